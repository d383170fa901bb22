/*
 * Moves points between the datum they are given on and the map's datum, around the grid
 * conversion: forward before latLongToOffsets, inverse on a finished latitude and longitude. make
 * must come first: it creates the shift and both report texts, and the const methods then only
 * read them. Text input passes through toMap, which turns six fields into two decimal degree
 * texts; number input takes the same forward shift without the text. A refusal from the shift goes
 * on to the caller, with a hint added for a negative longitude.
 */
#include "DatumStep.hpp"

#include "DmsOfDegrees.hpp"
#include "InputRules.hpp"
#include "Numbers.hpp"

#include <charconv>
#include <utility>

namespace quadloc {

namespace {

/// The shortest text that reads back as exactly \p x.
std::string_view shortestText(double x, std::array<char, 32>& buffer) {
  // With no format given, to_chars writes the fewest digits that round-trip. That takes at most 24
  // characters for a double, such as -2.2250738585072014e-308, so the 32 here cannot run out and
  // r.ec needs no test. The returned view points into buffer, which must outlive it.
  const std::to_chars_result r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x);
  return std::string_view(buffer.data(), static_cast<std::size_t>(r.ptr - buffer.data()));
}

}  // namespace

Outcome<DatumStep> DatumStep::make(const DatumChoice& choice, const DatumShiftOptions& options) {
  Outcome<DatumShift> c = DatumShift::create(choice.pointDatum(), choice.map, options);
  if (!c.ok()) return c.refusal();
  // Read before the next line moves the shift out of c.
  const std::optional<double> metres = c.value().accuracyMetres();
  DatumStep step(std::move(c.value()), metres ? numberText(*metres) : std::string("unknown"));
  // reportOf reads shift_ and accuracy_, so both reports wait until the step holds them.
  step.toMapReport_ = step.reportOf(Direction::ToMap);
  step.toPointReport_ = step.reportOf(Direction::ToPoint);
  return step;
}

std::string DatumStep::reportOf(Direction d) const {
  const bool toMap = d == Direction::ToMap;
  const std::optional<double> metres = shift_.accuracyMetres();
  std::string report(datumName(toMap ? shift_.from() : shift_.to()));
  report.append(" to ").append(datumName(toMap ? shift_.to() : shift_.from())).append(" by ");
  report.append(operationName(d)).append(", accuracy ").append(accuracy_);
  // An accuracy of 0.15 ends as "0.15 m", 14 as "14 m, not fit for survey work"; exactly 1 still
  // passes, as the test is greater than.
  if (!metres) report.append(", so not fit for survey work");
  else if (*metres > kSurveyAccuracyMetres) report.append(" m, not fit for survey work");
  else report.append(" m");
  if (const std::optional<MissingGridOperation>& better = shift_.betterWithGrids()) {
    report.append("; with the grid file");
    if (better->grids.size() > 1) report.append("s");
    for (std::size_t g = 0; g < better->grids.size(); ++g) report.append(g == 0 ? " " : ", ").append(better->grids[g]);
    report.append(", not installed here, PROJ would use ").append(toMap ? better->name : better->inverseName);
    if (better->accuracy) report.append(", accuracy ").append(numberText(*better->accuracy)).append(" m");
  }
  return report;
}

Outcome<GeoPoint> DatumStep::forwardOrWhy(GeoPoint given) const {
  Outcome<GeoPoint> moved = shift_.forward(given);
  if (moved.ok() || !(given.longitude < 0)) return moved;
  // The usual cause: a west longitude written negative, as GIS tools do.
  Refusal why = moved.refusal();
  why.detail = refusalText(why);
  why.detail.append("; longitudes here are west-positive (77 W is 77, not -77)");
  return why;
}

Outcome<DatumStep::Fields> DatumStep::toMap(std::span<const std::string_view> fields, ShiftedFields& shifted) const {
  double v[6];
  // fields must hold at least six texts, latitude parts in 0 to 2 and longitude parts in 3 to 5.
  // The first that is no number ends the call with shifted still unwritten.
  for (std::size_t i = 0; i < 6; ++i) {
    const std::optional<double> n = numberValue(filledText(kLatLongRules[i], fields[i]));
    if (!n) return Fields::NotNumbers;
    v[i] = *n;
  }
  const Outcome<GeoPoint> moved =
      forwardOrWhy({Dms{v[0], v[1], v[2]}.decimalDegrees(), Dms{v[3], v[4], v[5]}.decimalDegrees()});
  if (!moved.ok()) return moved.refusal();
  // (d + 0 / 60) + 0 / 3600 is d itself, so latLongToOffsets reads back the
  // shifted point exactly.
  shifted.texts = {shortestText(moved.value().latitude, shifted.latitude),   "0", "0",
                   shortestText(moved.value().longitude, shifted.longitude), "0", "0"};
  return Fields::Shifted;
}

Outcome<LatLongPoint> DatumStep::toPoint(const LatLongPoint& point) const {
  const Outcome<GeoPoint> moved =
      shift_.inverse(GeoPoint{point.latitude.decimalDegrees(), point.longitude.decimalDegrees()});
  if (!moved.ok()) return moved.refusal();
  return LatLongPoint{dmsOfDegrees(moved.value().latitude), dmsOfDegrees(moved.value().longitude)};
}

Outcome<LatLongValues> DatumStep::toPoint(const LatLongValues& values) const {
  const Outcome<LatLongPoint> moved = toPoint(values.point);
  if (!moved.ok()) return moved.refusal();
  return LatLongValues{moved.value(), values.code};
}

Outcome<LatLongOffsets> DatumStep::latLongToOffsets(std::span<const std::string_view> fields) const {
  // Has to live as long as f: after a shift f views shifted.texts, whose entries view the two
  // character buffers beside it.
  ShiftedFields shifted;
  const Outcome<Fields> moved = toMap(fields, shifted);
  if (!moved.ok()) return moved.refusal();
  const std::span<const std::string_view> f = moved.value() == Fields::Shifted ? shifted.texts : fields;
  // The qualifier is needed: inside the class the plain name finds the member function, which
  // hides the free one.
  return quadloc::latLongToOffsets(f[0], f[1], f[2], f[3], f[4], f[5]);
}

Outcome<LatLongOffsets> DatumStep::latLongToOffsetsOfNumbers(
    std::optional<double> latDegrees, std::optional<double> latMinutes, std::optional<double> latSeconds,
    std::optional<double> lonDegrees, std::optional<double> lonMinutes, std::optional<double> lonSeconds) const {
  // All six are dereferenced below, so one missing part is enough to turn back here.
  if (!latDegrees || !latMinutes || !latSeconds || !lonDegrees || !lonMinutes || !lonSeconds)
    return quadloc::latLongToOffsetsOfNumbers(latDegrees, latMinutes, latSeconds, lonDegrees, lonMinutes, lonSeconds);
  const Outcome<GeoPoint> moved = forwardOrWhy({Dms{*latDegrees, *latMinutes, *latSeconds}.decimalDegrees(),
                                                Dms{*lonDegrees, *lonMinutes, *lonSeconds}.decimalDegrees()});
  if (!moved.ok()) return moved.refusal();
  // (d + 0 / 60) + 0 / 3600 is d itself.
  return quadloc::latLongToOffsetsOfNumbers(moved.value().latitude, 0, 0, moved.value().longitude, 0, 0);
}

}  // namespace quadloc
