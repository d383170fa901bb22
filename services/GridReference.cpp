/*
 * Turns map points into UTM and MGRS references and references back into map points, by chaining a
 * datum shift with a projection. readGridReference only parses: it checks form, zone and
 * hemisphere, and leaves the band's fit and the MGRS square to toMap, which works out the
 * position. Outward, utm and mgrs shift the point and then project it; inward, toMap unprojects on
 * the reference's own datum and then runs the shift's inverse. Shifts and NAD27 projections are
 * kept in mutable members that const methods fill. Longitudes are west-positive here but
 * east-positive in GeographicLib, so the sign flips around its UTMUPS calls.
 */
#include "GridReference.hpp"

#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include <charconv>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "Numbers.hpp"

namespace quadloc {

namespace {

// The order matters: a letter's index is its count of 8-degree bands from 80 S, so N, the first
// band north of the equator, is at 10.
constexpr std::string_view kBandLetters = "CDEFGHJKLMNPQRSTUVWX";

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }
bool isLetter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isBlank(char c) noexcept { return c == ' ' || c == '\t'; }

// Strips spaces and tabs only; a line break stays and makes readGridReference refuse the text.
std::string_view trimmed(std::string_view s) noexcept {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

/// A plain unsigned decimal number, digits with at most one point.
std::optional<double> plainMetres(std::string_view t) noexcept {
  bool digit = false;
  bool point = false;
  // This scan keeps out forms that from_chars would take, such as "-5", "1e5" and "inf". "5." and
  // ".5" pass; an empty text or a lone point has no digit and does not.
  for (const char c : t) {
    if (isDigit(c)) digit = true;
    else if (c == '.' && !point) point = true;
    else return std::nullopt;
  }
  if (!digit) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // A run of digits too large for a double is refused here through ec.
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

Outcome<GridReferenceText> notOne(std::string_view text) {
  return Outcome<GridReferenceText>::refused(RefusalCode::NotAGridReference, std::string(text));
}

/// GeographicLib's account of a failure, as a refusal.
template <class T>
Outcome<T> libraryRefusal(RefusalCode code, std::string what, const std::exception& e) {
  return Outcome<T>::refused(code, what.append(": ").append(e.what()));
}

std::string pointText(GeoPoint p) {
  return numberText(p.latitude).append(" N ").append(numberText(p.longitude)).append(" W");
}

std::string positionText(int zone, char band, UtmPosition m) {
  std::string s = std::to_string(zone);
  s.push_back(band);
  return s.append(" ").append(numberText(m.easting)).append(" ").append(numberText(m.northing));
}

}  // namespace

std::optional<UtmDatum> parseUtmDatum(std::string_view text) noexcept {
  const std::optional<Datum> d = parseDatum(text);
  if (d == Datum::WGS84) return UtmDatum::WGS84;
  if (d == Datum::NAD27) return UtmDatum::NAD27;
  // An unknown text and NAD83 both end here, since an empty optional equals neither datum above.
  return std::nullopt;
}

Datum datumOf(UtmDatum d) noexcept { return d == UtmDatum::NAD27 ? Datum::NAD27 : Datum::WGS84; }

char utmBandLetter(double latitude) noexcept {
  // For 41.9 this is floor(121.9 / 8) = 15, which is T; 40 gives exactly 15 too, so an edge
  // belongs to the band north of it. Latitudes from 80 N up give 20 or more and are held at 19,
  // the letter X.
  const double band = std::floor((latitude + 80) / 8);
  const double last = static_cast<double>(kBandLetters.size() - 1);
  return kBandLetters[static_cast<std::size_t>(band < 0 ? 0 : band > last ? last : band)];
}

Outcome<GridReferenceText> readGridReference(std::string_view text) {
  const std::string_view t = trimmed(text);
  // Counts up to three digits so that "118T" stops at 3 and is refused, not read as zone 11.
  std::size_t i = 0;
  while (i < t.size() && i < 3 && isDigit(t[i])) ++i;
  if (i == 0 || i > 2 || i >= t.size() || !isLetter(t[i])) return notOne(text);
  GridReferenceText r;
  r.utm.zone = (t[0] - '0') * (i == 2 ? 10 : 1) + (i == 2 ? t[1] - '0' : 0);
  const char letter = upper(t[i]);
  if (kBandLetters.find(letter) == std::string_view::npos) return notOne(text);
  r.utm.band = letter;
  std::string_view rest = trimmed(t.substr(i + 1));
  if (!rest.empty() && rest.front() == ',') rest = trimmed(rest.substr(1));

  if (rest.size() >= 2 && isLetter(rest[0]) && isLetter(rest[1])) {
    // MGRS: the square's letters, then digits in blank-separated groups.
    r.kind = GridReferenceText::Kind::Mgrs;
    // Copies the zone digits and the band letter as typed, so the letter sits at index i and can
    // be put in upper case there at the end.
    r.mgrs.assign(t.substr(0, i + 1));
    r.mgrs.push_back(upper(rest[0]));
    r.mgrs.push_back(upper(rest[1]));
    std::size_t digits = 0;
    for (const char c : rest.substr(2)) {
      if (isBlank(c)) continue;
      if (!isDigit(c)) return notOne(text);
      r.mgrs.push_back(c);
      ++digits;
    }
    // The digits split evenly into easting and northing, so an odd count has no reading; 22 is 11
    // for each. Blanks do not decide the split: only the total counts.
    if (digits % 2 != 0 || digits > 22) return notOne(text);
    r.mgrs[i] = letter;
  } else {
    // UTM: two numbers apart by blanks or a comma.
    std::array<std::string_view, 2> numbers;
    std::size_t n = 0;
    while (!rest.empty()) {
      std::size_t end = 0;
      while (end < rest.size() && !isBlank(rest[end]) && rest[end] != ',') ++end;
      // end is 0 when a second comma follows the one already dropped, as in "1,,2"; n is at its
      // limit when a third number begins.
      if (end == 0 || n == numbers.size()) return notOne(text);
      numbers[n++] = rest.substr(0, end);
      rest.remove_prefix(end);
      rest = trimmed(rest);
      if (!rest.empty() && rest.front() == ',') rest = trimmed(rest.substr(1));
    }
    const std::optional<double> easting = n == 2 ? plainMetres(numbers[0]) : std::nullopt;
    const std::optional<double> northing = n == 2 ? plainMetres(numbers[1]) : std::nullopt;
    if (!easting || !northing) return notOne(text);
    r.utm.metres = UtmPosition{*easting, *northing};
    // N names the hemisphere here: its band, 0 to 8 N, holds no quad of the grid.
    r.bandGiven = letter != 'N';
  }
  // Checked for both kinds, after the form, so that "61T" with sound numbers is refused for its
  // zone.
  if (r.utm.zone < 1 || r.utm.zone > 60)
    return Outcome<GridReferenceText>::refused(RefusalCode::UtmZoneOutOfRange,
                                               std::to_string(r.utm.zone) + " is not 1 to 60");
  if (letter < 'N')
    return Outcome<GridReferenceText>::refused(RefusalCode::GridReferenceSouth, std::string(trimmed(text)));
  return r;
}

char* writeMetresText(char* first, double metres) noexcept {
  // Three decimals and the point take 4 of the 24 characters, which leaves 20 for the whole part.
  // A longer value fails, and returning first then means an empty text.
  const auto [end, ec] = std::to_chars(first, first + kMetresTextMax, metres, std::chars_format::fixed, 3);
  return ec == std::errc() ? end : first;
}

Outcome<const DatumShift*> GridReferences::shift(Datum to) const {
  // Any datum but WGS84 lands in the NAD27 slot, so callers must pass one of these two.
  std::optional<DatumShift>& held = to == Datum::WGS84 ? toWgs84_ : toNad27_;
  if (!held) {
    Outcome<DatumShift> made = DatumShift::create(map_, to, options_);
    // A refusal is not kept, so the next point tries again.
    if (!made.ok()) return made.refusal();
    held.emplace(std::move(made.value()));
  }
  // Points into this object, so it must not be used after the object is gone.
  return &*held;
}

const DatumShift* GridReferences::shiftTo(Datum d) const noexcept {
  const std::optional<DatumShift>& held = d == Datum::WGS84 ? toWgs84_ : toNad27_;
  return held ? &*held : nullptr;
}

Outcome<const UtmProjection*> GridReferences::projection(int zone) const {
  if (zone < 1 || zone > 60)
    return Outcome<const UtmProjection*>::refused(RefusalCode::UtmZoneOutOfRange,
                                                  std::to_string(zone) + " is not 1 to 60");
  // Indexed by the zone itself, which is why the array has 61 places and the range is checked
  // first.
  std::optional<UtmProjection>& held = zones_[static_cast<std::size_t>(zone)];
  if (!held) {
    Outcome<UtmProjection> made = UtmProjection::create(Datum::NAD27, zone);
    if (!made.ok()) return made.refusal();
    held.emplace(std::move(made.value()));
  }
  return &*held;
}

Outcome<GeoPoint> GridReferences::pointOn(Datum on, GeoPoint mapPoint, const std::optional<GivenPoint>& given) const {
  // Returning here also avoids creating a shift that this point does not need.
  if (given && given->datum == on) return given->point;
  const Outcome<const DatumShift*> s = shift(on);
  if (!s.ok()) return s.refusal();
  return s.value()->forward(mapPoint);
}

Outcome<UtmCoordinates> GridReferences::utm(GeoPoint mapPoint, const std::optional<GivenPoint>& given) const {
  const Datum on = datumOf(utm_);
  const Outcome<GeoPoint> moved = pointOn(on, mapPoint, given);
  if (!moved.ok()) return moved.refusal();
  const GeoPoint p = moved.value();
  UtmCoordinates c;
  c.band = utmBandLetter(p.latitude);
  try {
    c.zone = GeographicLib::UTMUPS::StandardZone(p.latitude, -p.longitude);
    // UPS is what StandardZone returns for the polar areas outside the UTM zones. Latitude 0
    // counts as north.
    if (c.zone == GeographicLib::UTMUPS::UPS || p.latitude < 0)
      return Outcome<UtmCoordinates>::refused(RefusalCode::UtmNotComputed,
                                              pointText(p) + " lies outside the northern UTM zones");
    if (on == Datum::WGS84) {
      int zone = 0;
      bool north = true;
      // Passing c.zone fixes the zone, so the metres belong to the zone that is reported.
      GeographicLib::UTMUPS::Forward(p.latitude, -p.longitude, zone, north, c.metres.easting, c.metres.northing,
                                     c.zone);
      return c;
    }
  } catch (const std::exception& e) {
    return libraryRefusal<UtmCoordinates>(RefusalCode::UtmNotComputed, pointText(p), e);
  }
  // The NAD27 branch uses the same standard zone, as zones are plain ranges of degrees on either
  // datum.
  const Outcome<const UtmProjection*> zone = projection(c.zone);
  if (!zone.ok()) return zone.refusal();
  const Outcome<UtmPosition> m = zone.value()->forward(p);
  if (!m.ok()) return m.refusal();
  c.metres = m.value();
  return c;
}

Outcome<void> GridReferences::mgrs(GeoPoint mapPoint, std::string& out, const std::optional<GivenPoint>& given,
                                   int digits) const {
  const Outcome<GeoPoint> moved = pointOn(Datum::WGS84, mapPoint, given);
  if (!moved.ok()) return moved.refusal();
  const GeoPoint p = moved.value();
  try {
    int zone = 0;
    bool north = true;
    double x = 0, y = 0;
    GeographicLib::UTMUPS::Forward(p.latitude, -p.longitude, zone, north, x, y);
    // The latitude settles the band letter. More than 11 digits makes the library throw, which
    // becomes a refusal below.
    GeographicLib::MGRS::Forward(zone, north, x, y, p.latitude, digits, out);
  } catch (const std::exception& e) {
    return libraryRefusal<void>(RefusalCode::UtmNotComputed, pointText(p), e);
  }
  return Outcome<void>::success();
}

Outcome<GeoPoint> GridReferences::toMap(const GridReferenceText& reference) const {
  GivenPoint unused;
  return toMap(reference, unused);
}

Outcome<GeoPoint> GridReferences::toMap(const GridReferenceText& reference, GivenPoint& given) const {
  GeoPoint p;
  Datum on = Datum::WGS84;
  if (reference.kind == GridReferenceText::Kind::Mgrs) {
    try {
      int zone = 0, precision = 0;
      bool north = true;
      double x = 0, y = 0;
      // The last argument asks for the centre of the square, not its south-west corner.
      GeographicLib::MGRS::Reverse(reference.mgrs, zone, north, x, y, precision, true);
      double lon = 0;
      GeographicLib::UTMUPS::Reverse(zone, north, x, y, p.latitude, lon);
      p.longitude = -lon;
    } catch (const std::exception& e) {
      return Outcome<GeoPoint>::refused(RefusalCode::MgrsUnreadable, std::string(e.what()));
    }
  } else {
    const UtmCoordinates& u = reference.utm;
    on = datumOf(utm_);
    if (on == Datum::WGS84) {
      try {
        double lon = 0;
        // The hemisphere can be fixed as north because readGridReference refuses letters before N.
        GeographicLib::UTMUPS::Reverse(u.zone, true, u.metres.easting, u.metres.northing, p.latitude, lon);
        p.longitude = -lon;
      } catch (const std::exception& e) {
        return libraryRefusal<GeoPoint>(RefusalCode::UtmPositionInvalid, positionText(u.zone, u.band, u.metres), e);
      }
    } else {
      const Outcome<const UtmProjection*> zone = projection(u.zone);
      if (!zone.ok()) return zone.refusal();
      const Outcome<GeoPoint> at = zone.value()->inverse(u.metres);
      if (!at.ok()) return Outcome<GeoPoint>::refused(RefusalCode::UtmPositionInvalid, at.refusal().detail);
      p = at.value();
    }
    // A position a millimetre across a band's edge still names that band.
    constexpr double kEdge = 1e-7;
    // Tries the latitude and 1e-7 degrees, about 11 mm, to either side. A position written 18T
    // that comes out at 39.99999999 falls in S, but 40.00000009 is in T, so it is accepted.
    if (reference.bandGiven && utmBandLetter(p.latitude) != u.band && utmBandLetter(p.latitude + kEdge) != u.band &&
        utmBandLetter(p.latitude - kEdge) != u.band) {
      std::string why = positionText(u.zone, u.band, u.metres);
      why.append(" lies at ").append(numberText(p.latitude)).append(" N, in band ");
      why.push_back(utmBandLetter(p.latitude));
      why.append(", not ");
      why.push_back(u.band);
      why.append(" (S is the band 32 N to 40 N; N alone names the northern hemisphere)");
      return Outcome<GeoPoint>::refused(RefusalCode::UtmBandMismatch, std::move(why));
    }
  }
  // Set before the shift is asked for, so given holds the point even when the shift is refused;
  // the earlier refusals leave it as it was.
  given = GivenPoint{on, p};
  const Outcome<const DatumShift*> s = shift(on);
  if (!s.ok()) return s.refusal();
  // The held shift runs from the map datum to the reference's, so the way back is its inverse.
  return s.value()->inverse(p);
}

}  // namespace quadloc
