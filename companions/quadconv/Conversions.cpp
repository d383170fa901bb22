#include "Conversions.hpp"

#include "GridExtent.hpp"
#include "LayerFeatures.hpp"

#include <charconv>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace quadloc::quadconv {

namespace {

// clang-format off
constexpr FieldInfo kFeetFields[] = {
    {"CODE", "ZEM map code", kFeetRules[0]},
    {"SECTION", "section number, 1 to 9", kFeetRules[1]},
    {"SOUTH", "feet south of the section's north edge", kFeetRules[2]},
    {"WEST", "feet west of the section's east edge", kFeetRules[3]},
};
// clang-format on
// clang-format off
constexpr FieldInfo kInchesFields[] = {
    {"CODE", "ZEM map code", kInchesRules[0]},
    {"SECTION", "section number, 1 to 9", kInchesRules[1]},
    {"SOUTH", "map inches south of the section's north edge", kInchesRules[2]},
    {"WEST", "map inches west of the section's east edge", kInchesRules[3]},
};
// clang-format on
// clang-format off
constexpr FieldInfo kLatLongFields[] = {
    {"LATDEG", "latitude degrees (north)", kLatLongRules[0]},
    {"LATMIN", "latitude minutes", kLatLongRules[1]},
    {"LATSEC", "latitude seconds", kLatLongRules[2]},
    {"LONDEG", "longitude degrees (west)", kLatLongRules[3]},
    {"LONMIN", "longitude minutes", kLatLongRules[4]},
    {"LONSEC", "longitude seconds", kLatLongRules[5]},
};
// clang-format on
constexpr FieldInfo kZemFields[] = {
    {"CODE", "ZEM map code", kZemRules[0]},
};
constexpr FieldInfo kWqFields[] = {
    {"NUMBER", "WQ map number", kWqRules[0]},
};
// The reader's refusal names what it read, so the text has no number check
// and no limit of its own; the six texts it gives get latlong's rules.
constexpr FieldRule kPointTextRule{.caption = "Point"};
constexpr FieldInfo kPointFields[] = {
    {"TEXT", "a latitude and longitude written as one text", kPointTextRule},
};

// clang-format off
constexpr ConversionInfo kConversions[] = {
    {Conversion::Feet, "feet", kFeetFields, "feet on the ground to latitude and longitude"},
    {Conversion::Inches, "inches", kInchesFields, "inches on the map to latitude and longitude"},
    {Conversion::LatLong, "latlong", kLatLongFields, "latitude and longitude to map codes, section and feet"},
    {Conversion::Zem, "zem", kZemFields, "ZEM map code to WQ map number"},
    {Conversion::Wq, "wq", kWqFields, "WQ map number to ZEM map code"},
    {Conversion::Point, "point", kPointFields, "a point written as one text to map codes, section and feet"},
};
// clang-format on

// clang-format off
constexpr std::string_view kColumnNames[kColumnCount] = {
    "lat_deg", "lat_min", "lat_sec", "lon_deg",    "lon_min",   "lon_sec",
    "wq",      "zem",     "section", "feet_south", "feet_west", "quadrangle", "usgs_cell_id",
    "lat_decimal", "lon_decimal", "datum_operation", "datum_accuracy_m",
    "utm_datum", "utm_zone", "utm_band", "utm_easting", "utm_northing", "mgrs",
};
// clang-format on

// What a GIS layer stores each column as: codes, whole degrees, minutes,
// feet and zones as integers, seconds, decimal degrees and metres as reals
// (a column without its type here does not compile).
constexpr LayerProperty::Type kColumnTypes[] = {
    LayerProperty::Type::Integer, LayerProperty::Type::Integer, LayerProperty::Type::Real,
    LayerProperty::Type::Integer, LayerProperty::Type::Integer, LayerProperty::Type::Real,
    LayerProperty::Type::Integer, LayerProperty::Type::Integer, LayerProperty::Type::Integer,
    LayerProperty::Type::Integer, LayerProperty::Type::Integer, LayerProperty::Type::Text,
    LayerProperty::Type::Text,    LayerProperty::Type::Real,    LayerProperty::Type::Real,
    LayerProperty::Type::Text,    LayerProperty::Type::Real,    LayerProperty::Type::Text,
    LayerProperty::Type::Integer, LayerProperty::Type::Text,    LayerProperty::Type::Real,
    LayerProperty::Type::Real,    LayerProperty::Type::Text,
};
static_assert(std::size(kColumnTypes) == kColumnCount);

constexpr Column kLatLongResultColumns[] = {Column::LatDeg, Column::LatMin, Column::LatSec,
                                            Column::LonDeg, Column::LonMin, Column::LonSec};
constexpr Column kOffsetsColumns[] = {Column::Wq,        Column::Zem,      Column::Section,
                                      Column::FeetSouth, Column::FeetWest, Column::Quadrangle};
constexpr Column kCodeColumns[] = {Column::Wq, Column::Zem};

std::string_view& col(RowResult& r, Column c) { return r.columns[static_cast<std::size_t>(c)]; }

/// Writes the columns' numbers one after another into the record's buffer,
/// which holds six of the longest.
class NumberWriter {
 public:
  explicit NumberWriter(RowResult& r) : r_(r), next_(r.numberTexts.data()) {}
  void number(Column c, double x) { put(c, writeNumberText(next_, x)); }
  void seconds(Column c, double x) { put(c, writeSecondsText(next_, x)); }

 private:
  void put(Column c, char* end) {
    col(r_, c) = std::string_view(next_, static_cast<std::size_t>(end - next_));
    next_ = end;
  }
  RowResult& r_;
  char* next_;
};

/// True when \p text is only decimal digits, so few that its value cannot
/// exceed \p limit (k digits stay below 10^k).  Saves reading most fields
/// twice; any other text is read as a number.
bool plainDigitsWithin(std::string_view text, double limit) {
  constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (text.size() >= std::size(kPowers) || kPowers[text.size()] - 1 > limit) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

/// The windows' limit warnings: a number over a field's limit is reported
/// and refuses nothing.  Inlined: a batch asks it of every row.
[[gnu::always_inline]] inline void warnOverLimits(const ConversionInfo& conv, std::span<const std::string_view> fields,
                                                  RowResult& out) {
  for (std::size_t i = 0; i < conv.fields.size(); ++i) {
    const FieldInfo& f = conv.fields[i];
    const FieldRule& rule = f.rule;
    if (!rule.limit || fields[i].empty() || plainDigitsWithin(fields[i], *rule.limit)) continue;
    const std::optional<double> v = numberValue(fields[i]);
    if (v && overLimit(rule, *v) && out.warningCount < out.warnings.size())
      out.warnings[out.warningCount++] = Warning{rule.limitWarning, f.name};
  }
}

/// The windows' number check: the first non-empty text that is not a
/// number (the windows re-prompt with "Enter a number" until it is one).
/// Empty texts pass: each conversion gives them the window's own treatment.
/// Returns false and sets the refusal for such a text.
bool numberCheck(const ConversionInfo& conv, std::span<const std::string_view> fields, RowResult& out) {
  for (std::size_t i = 0; i < conv.fields.size(); ++i) {
    if (fields[i].empty() || isNumber(fields[i])) continue;
    out.refuse({RefusalCode::NotANumberField, static_cast<int>(i), std::string(conv.fields[i].name)});
    return false;
  }
  return true;
}

/// The warning of a code, number or point outside the grid's extent, in
/// the core's words: the code named as typed.  Inlined: a batch asks it of
/// every row, and nearly every row is inside.
[[gnu::always_inline]] inline void warnOutside(ExtentWarning w, std::string_view typed, RowResult& out) {
  if (w != ExtentWarning::None) writeExtentWarning(out.extentWarning, w, typed);
}

/// The operation of the run's datum shift, on every row it moved, named
/// the way it moved the row's point.
void takeDatumColumns(const DatumStep* datum, DatumStep::Direction d, RowResult& out) {
  if (!datum || !out.accepted) return;
  col(out, Column::DatumOperation) = datum->operationName(d);
  col(out, Column::DatumAccuracy) = datum->accuracyText();
}

void takeLatLong(const Outcome<LatLongValues>& o, std::string_view codeText, RowResult& out, const DatumStep* datum) {
  if (!o.ok()) {
    out.refuse(o.refusal());
    return;
  }
  const LatLongValues& v = o.value();
  warnOutside(zemExtentWarning(v.code), codeText, out);
  LatLongPoint p = v.point;
  if (datum) {
    const Outcome<LatLongPoint> moved = datum->toPoint(v.point);
    if (!moved.ok()) {
      out.refuse(moved.refusal());
      return;
    }
    p = moved.value();
  }
  out.shown = p;
  NumberWriter w(out);
  w.number(Column::LatDeg, p.latitude.degrees);
  w.number(Column::LatMin, p.latitude.minutes);
  w.seconds(Column::LatSec, p.latitude.seconds);
  w.number(Column::LonDeg, p.longitude.degrees);
  w.number(Column::LonMin, p.longitude.minutes);
  w.seconds(Column::LonSec, p.longitude.seconds);
  out.accepted = true;
  out.located = true;
  out.latitude = v.point.latitude.decimalDegrees();
  out.longitude = v.point.longitude.decimalDegrees();
  takeDatumColumns(datum, DatumStep::Direction::ToPoint, out);
}

/// A map-code result: the field's own half is its text as typed (0100
/// stays 0100), the other half the number's text.
void takeMapCode(const Outcome<MapCodeValues>& o, Conversion id, std::string_view typed, RowResult& out) {
  if (!o.ok()) {
    out.refuse(o.refusal());
    return;
  }
  const MapCodeValues& v = o.value();
  NumberWriter w(out);
  if (id == Conversion::Zem) {
    w.number(Column::Wq, v.wq);
    col(out, Column::Zem) = typed;
    warnOutside(zemExtentWarning(v.zem), typed, out);
  } else {
    col(out, Column::Wq) = typed;
    w.number(Column::Zem, v.zem);
    warnOutside(wqExtentWarning(v.wq), typed, out);
  }
  out.accepted = true;
}

/// The point of latlong's six fields on \p datum, the datum they are given
/// on, read as DatumStep::toMap reads them (which has seen they are numbers).
GivenPoint givenPoint(std::span<const std::string_view> f, Datum datum) {
  double v[kMaxFields];
  for (std::size_t i = 0; i < kMaxFields; ++i) v[i] = numberValue(filledText(kLatLongRules[i], f[i])).value_or(0);
  return {datum, {Dms{v[0], v[1], v[2]}.decimalDegrees(), Dms{v[3], v[4], v[5]}.decimalDegrees()}};
}

void convertLatLong(std::span<const std::string_view> f, RowResult& out, const QuadNameSource* quads,
                    const DatumStep* datum) {
  // The point given on the point datum, moved to the map's; texts that are
  // not numbers go on unshifted, to latlong's own refusal.
  DatumStep::ShiftedFields shifted;
  if (datum) {
    const Outcome<DatumStep::Fields> moved = datum->toMap(f, shifted);
    if (!moved.ok()) {
      out.refuse(moved.refusal());
      return;
    }
    if (moved.value() == DatumStep::Fields::Shifted) {
      out.given = givenPoint(f, datum->shift().from());
      f = shifted.texts;
    }
  }
  const Outcome<LatLongOffsets> v = latLongToOffsets(f[0], f[1], f[2], f[3], f[4], f[5]);
  if (!v.ok()) {
    out.refuse(v.refusal());
    return;
  }
  const LatLongOffsets& o = v.value();
  NumberWriter w(out);
  w.number(Column::Wq, o.wqNumber);
  w.number(Column::Zem, o.zemCode);
  w.number(Column::Section, o.section);
  if (o.feetSouth) w.number(Column::FeetSouth, *o.feetSouth);
  w.number(Column::FeetWest, o.feetWest);
  out.accepted = true;
  out.located = true;
  out.latitude = o.latitude;
  out.longitude = o.longitude;
  warnOutside(pointExtentWarning(o.latitude, o.longitude), {}, out);
  takeDatumColumns(datum, DatumStep::Direction::ToMap, out);
  if (quads) {
    // Off the grid the code can be a real quad elsewhere (80.75 W gives 299,
    // a quad at the east edge): its name would be another place's, so the
    // name stays empty and the extent warning says why.
    out.quadName.clear();
    if (out.extentWarning.empty()) {
      const Outcome<std::string_view> name = quads->nameFor(col(out, Column::Zem));
      if (name.ok()) out.quadName.assign(name.value());
      else out.quadWarning = quads->refusalMessage(name.refusal());
    }
    col(out, Column::Quadrangle) = out.quadName;
  }
}

/// A UTM position or MGRS reference: the point it names, put on the map
/// datum, converted as latlong converts the shortest decimal texts that
/// read back as the same doubles (as DatumStep::toMap gives them).
void convertReference(const Outcome<GridReferenceText>& reference, RowResult& out, const QuadNameSource* quads,
                      const DatumStep* datum, const GridReferences& references) {
  if (!reference.ok()) {
    out.refuse(reference.refusal());
    return;
  }
  GivenPoint given;
  const Outcome<GeoPoint> at = references.toMap(reference.value(), given);
  if (!at.ok()) {
    out.refuse(at.refusal());
    return;
  }
  const bool mgrs = reference.value().kind == GridReferenceText::Kind::Mgrs;
  const Datum on = mgrs ? Datum::WGS84 : datumOf(references.utmDatum());
  std::array<char, 64> texts;
  char* const latEnd = std::to_chars(texts.data(), texts.data() + 32, at.value().latitude).ptr;
  char* const lonEnd = std::to_chars(texts.data() + 32, texts.data() + 64, at.value().longitude).ptr;
  const std::array<std::string_view, kMaxFields> fields = {
      std::string_view(texts.data(), static_cast<std::size_t>(latEnd - texts.data())),           "0", "0",
      std::string_view(texts.data() + 32, static_cast<std::size_t>(lonEnd - texts.data() - 32)), "0", "0"};
  convertLatLong(fields, out, quads, nullptr);
  out.given = given;
  out.referenceShift = references.shiftTo(on);
  // The row's datum columns name the way this point came to the map.
  if (datum && out.accepted && out.referenceShift) {
    col(out, Column::DatumOperation) = out.referenceShift->inverseOperationName();
    const std::optional<double> accuracy = out.referenceShift->accuracyMetres();
    out.referenceAccuracy = accuracy ? numberText(*accuracy) : std::string("unknown");
    col(out, Column::DatumAccuracy) = out.referenceAccuracy;
  }
}

/// The point's text read into latlong's six field texts, which then take
/// exactly latlong's road: its limit warnings and its conversion.
void convertPoint(std::string_view text, RowResult& out, const QuadNameSource* quads, const DatumStep* datum,
                  const GridReferences* references) {
  const Outcome<PointFields> point = readPointText(text);
  if (!point.ok()) {
    // A text that is no latitude and longitude may be a grid reference;
    // one that is neither keeps the point reader's refusal.
    if (references) {
      const Outcome<GridReferenceText> reference = readGridReference(text);
      if (reference.code() != RefusalCode::NotAGridReference) {
        convertReference(reference, out, quads, datum, *references);
        return;
      }
    }
    out.refuse(point.refusal());
    return;
  }
  const std::array<std::string, 6>& t = point.value().fieldTexts;
  const std::array<std::string_view, kMaxFields> fields = {t[0], t[1], t[2], t[3], t[4], t[5]};
  warnOverLimits(infoOf(Conversion::LatLong), fields, out);
  convertLatLong(fields, out, quads, datum);
}

}  // namespace

void joinPointText(std::span<const std::string_view> pieces, char separator, std::string& text) {
  std::size_t n = pieces.size();
  while (n > 0 && pieces[n - 1].empty()) --n;
  text.clear();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) text.push_back(separator);
    text.append(pieces[i]);
  }
}

void RowResult::clear() noexcept {
  accepted = false;
  refusal.code = RefusalCode::Ok;
  refusal.field = kNoField;
  refusal.detail.clear();
  columns.fill({});
  warningCount = 0;
  quadWarning.clear();
  extentWarning.clear();
  referenceWarning.clear();
  referenceShift = nullptr;
  given.reset();
  located = false;
}

void RowResult::refuse(const Refusal& why) {
  accepted = false;
  refusal.code = why.code;
  refusal.field = why.field;
  refusal.detail.assign(why.detail);  // keeps its capacity from row to row
  columns.fill({});
}

std::span<const ConversionInfo> conversions() noexcept { return kConversions; }

const ConversionInfo* findConversion(std::string_view name) noexcept {
  for (const ConversionInfo& c : kConversions)
    if (c.name == name) return &c;
  return nullptr;
}

const ConversionInfo& infoOf(Conversion id) noexcept { return kConversions[static_cast<std::size_t>(id)]; }

std::string_view columnName(Column c) noexcept { return kColumnNames[static_cast<std::size_t>(c)]; }

LayerProperty::Type columnType(Column c) noexcept { return kColumnTypes[static_cast<std::size_t>(c)]; }

CellIdCheck cellIdOf(double zem, std::string_view zemText, const QuadNameSource* names) {
  std::string_view stored;
  Outcome<std::string_view> kept = Outcome<std::string_view>::refused(RefusalCode::NoCellId);
  if (names && names->hasCellIds()) kept = names->cellIdFor(zemText);
  if (kept.ok()) stored = kept.value();
  return checkCellId(zem, stored);
}

constexpr Column kDecimalColumns[] = {Column::LatDecimal, Column::LonDecimal};

std::span<const Column> decimalColumns() noexcept { return kDecimalColumns; }

bool givesLatLong(Conversion id) noexcept { return id == Conversion::Feet || id == Conversion::Inches; }

void addDecimalDegrees(RowResult& r) noexcept {
  if (!r.accepted || col(r, Column::LatDeg).empty()) return;
  const std::optional<double> lat = shownDecimalDegrees(r.shown.latitude);
  const std::optional<double> lon = shownDecimalDegrees(r.shown.longitude);
  if (!lat || !lon) return;
  char* next = r.decimalTexts.data();
  char* const end = next + r.decimalTexts.size();
  for (const auto& [c, x] : {std::pair{Column::LatDecimal, *lat}, std::pair{Column::LonDecimal, *lon}}) {
    char* const written = writeDecimalDegrees(next, end, x);
    if (!written) return;
    col(r, c) = std::string_view(next, static_cast<std::size_t>(written - next));
    next = written;
  }
}

std::span<const Column> columnsOf(Conversion id) noexcept {
  switch (id) {
    case Conversion::Feet:
    case Conversion::Inches: return kLatLongResultColumns;
    case Conversion::LatLong:
    case Conversion::Point: return kOffsetsColumns;
    case Conversion::Zem:
    case Conversion::Wq: break;
  }
  return kCodeColumns;
}

void runConversion(Conversion id, std::span<const std::string_view> fields, RowResult& out, const QuadNameSource* quads,
                   const DatumStep* datum, const GridReferences* references) {
  out.clear();
  const ConversionInfo& conv = infoOf(id);
  if (fields.size() != conv.fields.size()) {
    out.refuse({RefusalCode::WrongFieldCount});
    return;
  }
  warnOverLimits(conv, fields, out);

  // The number check comes before the conversion, as in the windows.  Every
  // core conversion refuses a text that is not a number, so it is enough to
  // run the check when the conversion refused: a row that converts holds
  // numbers only.  That reads each field once on the common path.
  switch (id) {
    case Conversion::Feet:
      takeLatLong(feetToLatLong(fields[0], fields[1], fields[2], fields[3]), fields[0], out, datum);
      break;
    case Conversion::Inches:
      takeLatLong(inchesToLatLong(fields[0], fields[1], fields[2], fields[3]), fields[0], out, datum);
      break;
    case Conversion::Zem: takeMapCode(convertZemCode(fields[0]), id, fields[0], out); break;
    case Conversion::Wq: takeMapCode(convertWqNumber(fields[0]), id, fields[0], out); break;
    case Conversion::LatLong: convertLatLong(fields, out, quads, datum); break;
    case Conversion::Point: convertPoint(fields[0], out, quads, datum, references); break;
  }
  if (!out.accepted && id != Conversion::Point) numberCheck(conv, fields, out);
}

}  // namespace quadloc::quadconv

namespace quadloc::quadconv {

namespace {
constexpr Column kUtmColumns[] = {Column::UtmDatum, Column::UtmZone, Column::UtmBand, Column::UtmEasting,
                                  Column::UtmNorthing};
}  // namespace

std::span<const Column> utmColumns() noexcept { return kUtmColumns; }

std::string referenceShiftText(const DatumShift& toReference) {
  std::string s("grid references on ");
  s.append(datumName(toReference.to())).append(" put on ").append(datumName(toReference.from()));
  if (toReference.isIdentity()) return s.append(" unchanged (the same datum)");
  s.append(" by \"").append(toReference.inverseOperationName()).append("\", accuracy ");
  const std::optional<double> accuracy = toReference.accuracyMetres();
  return s.append(accuracy ? numberText(*accuracy) + " m" : std::string("unknown"));
}

void addGridReferences(RowResult& r, const GridReferences& references, bool utm, bool mgrs) {
  if (!r.accepted || (!utm && !mgrs)) return;
  const std::optional<GeoPoint> at = rowPoint(
      r.located ? std::optional<GeoPoint>(GeoPoint{r.latitude, r.longitude}) : std::nullopt, col(r, Column::Zem));
  if (!at) return;
  if (utm) {
    const Outcome<UtmCoordinates> u = references.utm(*at, r.given);
    if (!u.ok()) {
      r.referenceWarning = refusalText(u.refusal());
    } else {
      char* next = r.referenceTexts.data();
      const auto put = [&](Column c, char* end) {
        col(r, c) = std::string_view(next, static_cast<std::size_t>(end - next));
        next = end;
      };
      col(r, Column::UtmDatum) = datumName(datumOf(references.utmDatum()));
      put(Column::UtmZone, std::to_chars(next, next + 4, u.value().zone).ptr);
      *next = u.value().band;
      put(Column::UtmBand, next + 1);
      put(Column::UtmEasting, writeMetresText(next, u.value().metres.easting));
      put(Column::UtmNorthing, writeMetresText(next, u.value().metres.northing));
    }
  }
  if (mgrs) {
    const Outcome<void> m = references.mgrs(*at, r.mgrs, r.given);
    if (!m.ok()) {
      if (r.referenceWarning.empty()) r.referenceWarning = refusalText(m.refusal());
    } else {
      col(r, Column::Mgrs) = r.mgrs;
    }
  }
}

}  // namespace quadloc::quadconv
