#include "Conversions.hpp"

#include "LatLongToOffsets.hpp"
#include "MapCodeConversion.hpp"
#include "Numbers.hpp"
#include "OffsetsToLatLong.hpp"

namespace quadloc::quadconv {

namespace {

// The limit warnings of the input windows, word for word.
constexpr std::string_view kFiveDigitCode = "Code May Only be Five Digits Long!";
constexpr std::string_view kSectionOverNine = "Section Number May Not Exceed Nine (9)!";
constexpr std::string_view kWqFiveDigitMaximum = "Re-Enter (5 Digit Maximum)";
constexpr std::string_view kZemFourDigitMaximum = "Re-Enter (4 Digit Maximum)";

constexpr FieldSpec kFeetFields[] = {
    {"CODE", "ZEM map code", 99999, kFiveDigitCode},
    {"SECTION", "section number, 1 to 9", 9, kSectionOverNine},
    {"SOUTH", "feet south of the section's north edge", std::nullopt, {}},
    {"WEST", "feet west of the section's east edge", std::nullopt, {}},
};
constexpr FieldSpec kInchesFields[] = {
    {"CODE", "ZEM map code", 99999, kFiveDigitCode},
    {"SECTION", "section number, 1 to 9", 9, kSectionOverNine},
    {"SOUTH", "map inches south of the section's north edge", std::nullopt, {}},
    {"WEST", "map inches west of the section's east edge", std::nullopt, {}},
};
// The latitude/longitude window checks nothing while typing.
constexpr FieldSpec kLatLongFields[] = {
    {"LATDEG", "latitude degrees (north)", std::nullopt, {}},
    {"LATMIN", "latitude minutes", std::nullopt, {}},
    {"LATSEC", "latitude seconds", std::nullopt, {}},
    {"LONDEG", "longitude degrees (west)", std::nullopt, {}},
    {"LONMIN", "longitude minutes", std::nullopt, {}},
    {"LONSEC", "longitude seconds", std::nullopt, {}},
};
constexpr FieldSpec kZemFields[] = {
    {"CODE", "ZEM map code", 9999, kZemFourDigitMaximum},
};
constexpr FieldSpec kWqFields[] = {
    {"NUMBER", "WQ map number", 99999, kWqFiveDigitMaximum},
};

constexpr ConversionSpec kConversions[] = {
    {Conversion::Feet, "feet", kFeetFields, "feet on the ground to latitude and longitude"},
    {Conversion::Inches, "inches", kInchesFields, "inches on the map to latitude and longitude"},
    {Conversion::LatLong, "latlong", kLatLongFields, "latitude and longitude to map codes, section and feet"},
    {Conversion::Zem, "zem", kZemFields, "ZEM map code to WQ map number"},
    {Conversion::Wq, "wq", kWqFields, "WQ map number to ZEM map code"},
};

constexpr std::string_view kColumnNames[kColumnCount] = {
    "lat_deg", "lat_min", "lat_sec", "lon_deg", "lon_min", "lon_sec",
    "wq", "zem", "section", "feet_south", "feet_west", "quadrangle",
};

constexpr Column kLatLongResultColumns[] = {Column::LatDeg, Column::LatMin, Column::LatSec,
                                            Column::LonDeg, Column::LonMin, Column::LonSec};
constexpr Column kOffsetsColumns[] = {Column::Wq, Column::Zem, Column::Section, Column::FeetSouth,
                                      Column::FeetWest, Column::Quadrangle};
constexpr Column kCodeColumns[] = {Column::Wq, Column::Zem};

std::string& col(RowResult& r, Column c) { return r.columns[static_cast<std::size_t>(c)]; }

/// \p line without its label.  The labels are the results window's own; a
/// line without the expected label is kept whole so a changed core shows up.
std::string_view unlabelled(std::string_view line, std::string_view label) {
  return line.starts_with(label) ? line.substr(label.size()) : line;
}

/// The windows' limit warnings: a number over a field's limit is reported
/// and refuses nothing.
void warnOverLimits(const ConversionSpec& spec, std::span<const std::string_view> fields, RowResult& out) {
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    const FieldSpec& f = spec.fields[i];
    if (!f.limit || fields[i].empty()) continue;
    const std::optional<double> v = numberValue(fields[i]);
    if (v && *v > *f.limit && out.warningCount < out.warnings.size())
      out.warnings[out.warningCount++] = Warning{f.limitMessage, f.name};
  }
}

/// The windows' number check: the first non-empty text that is not a
/// number (the windows re-prompt with "Enter a number" until it is one).
/// Empty texts pass: each conversion gives them the window's own treatment.
/// Returns false and sets the message for such a text.
bool numberCheck(const ConversionSpec& spec, std::span<const std::string_view> fields, RowResult& out) {
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    if (fields[i].empty() || isNumber(fields[i])) continue;
    out.refuse(kEnterANumber);
    out.message.append(": ").append(spec.fields[i].name);
    return false;
  }
  return true;
}

void convertLatLong(std::span<const std::string_view> fields, RowResult& out, const QuadNameSource* quads);

void takeLatLong(LatLongOutcome&& o, RowResult& out) {
  if (!o.accepted) {
    out.refuse(o.message);
    return;
  }
  // The core gives the results window's Text1..Text6: lat deg, lon deg,
  // lat min, lon min, lat sec, lon sec.
  col(out, Column::LatDeg) = std::move(o.resultTexts[0]);
  col(out, Column::LonDeg) = std::move(o.resultTexts[1]);
  col(out, Column::LatMin) = std::move(o.resultTexts[2]);
  col(out, Column::LonMin) = std::move(o.resultTexts[3]);
  col(out, Column::LatSec) = std::move(o.resultTexts[4]);
  col(out, Column::LonSec) = std::move(o.resultTexts[5]);
  out.accepted = true;
}

/// Splits a map-code result line, "WQ Code: " + WQ + ten blanks +
/// "ZEM Code: " + ZEM, into its two values.  Both values are numbers, so the
/// words "ZEM Code: " occur once.
void takeMapCode(MapCodeOutcome&& o, RowResult& out) {
  if (!o.accepted) {
    out.refuse(o.message);
    return;
  }
  constexpr std::string_view kWqLabel = "WQ Code: ";
  constexpr std::string_view kZemLabel = "          ZEM Code: ";
  const std::string_view line = o.resultText;
  const std::size_t words = line.find(kZemLabel.substr(10));
  if (!line.starts_with(kWqLabel) || words == std::string_view::npos || words < kWqLabel.size() + 10 ||
      line.substr(words - 10, kZemLabel.size()) != kZemLabel) {
    // Not the line the window shows; refuse rather than print a wrong split.
    out.refuse("unexpected result line: " + o.resultText);
    return;
  }
  col(out, Column::Wq).assign(line.substr(kWqLabel.size(), words - 10 - kWqLabel.size()));
  col(out, Column::Zem).assign(line.substr(words + kZemLabel.size() - 10));
  out.accepted = true;
}

}  // namespace

void RowResult::clear() noexcept {
  accepted = false;
  message.clear();
  for (std::string& c : columns) c.clear();
  warningCount = 0;
  quadWarning.clear();
}

void RowResult::refuse(std::string_view text) {
  accepted = false;
  message.assign(text);
  for (std::string& c : columns) c.clear();
}

std::span<const ConversionSpec> conversions() noexcept { return kConversions; }

const ConversionSpec* findConversion(std::string_view name) noexcept {
  for (const ConversionSpec& c : kConversions)
    if (c.name == name) return &c;
  return nullptr;
}

const ConversionSpec& specOf(Conversion id) noexcept { return kConversions[static_cast<std::size_t>(id)]; }

std::string_view columnName(Column c) noexcept { return kColumnNames[static_cast<std::size_t>(c)]; }

std::span<const Column> columnsOf(Conversion id) noexcept {
  switch (id) {
    case Conversion::Feet:
    case Conversion::Inches: return kLatLongResultColumns;
    case Conversion::LatLong: return kOffsetsColumns;
    case Conversion::Zem:
    case Conversion::Wq: break;
  }
  return kCodeColumns;
}

void runConversion(Conversion id, std::span<const std::string_view> fields, RowResult& out,
                   const QuadNameSource* quads) {
  out.clear();
  const ConversionSpec& spec = specOf(id);
  if (fields.size() != spec.fields.size()) {
    out.message.assign("wrong number of fields");
    return;
  }
  warnOverLimits(spec, fields, out);

  // The number check comes before the conversion, as in the windows.  Every
  // core conversion refuses a text that is not a number, so it is enough to
  // run the check when the conversion refused: a row that converts holds
  // numbers only.  That reads each field once on the common path.
  switch (id) {
    case Conversion::Feet:
      takeLatLong(feetToLatLong(fields[0], fields[1], fields[2], fields[3]), out);
      break;
    case Conversion::Inches:
      takeLatLong(inchesToLatLong(fields[0], fields[1], fields[2], fields[3]), out);
      break;
    case Conversion::Zem: takeMapCode(convertZemCode(fields[0]), out); break;
    case Conversion::Wq: takeMapCode(convertWqNumber(fields[0]), out); break;
    case Conversion::LatLong: convertLatLong(fields, out, quads); break;
  }
  if (!out.accepted) numberCheck(spec, fields, out);
}

namespace {

void convertLatLong(std::span<const std::string_view> fields, RowResult& out, const QuadNameSource* quads) {

  // The latitude/longitude window writes "0" into each empty field before
  // it converts.
  std::array<std::string_view, 6> t;
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = fields[i].empty() ? std::string_view("0") : fields[i];
  OffsetsOutcome o = latLongToOffsets(t[0], t[1], t[2], t[3], t[4], t[5]);
  if (!o.accepted) {
    out.refuse(o.message);
    return;
  }
  col(out, Column::Wq).assign(unlabelled(o.wqLine, "WQ Map Number: "));
  col(out, Column::Zem).assign(unlabelled(o.zemLine, "ZEM Map Code: "));
  col(out, Column::Section).assign(unlabelled(o.sectionLine, "Section #: "));
  col(out, Column::FeetSouth).assign(unlabelled(o.feetSouthLine, "Feet South: "));
  col(out, Column::FeetWest).assign(unlabelled(o.feetWestLine, "Feet West: "));
  out.accepted = true;
  if (quads && !quads->nameFor(o.zemCodeText, col(out, Column::Quadrangle), out.quadWarning))
    col(out, Column::Quadrangle).clear();
}

}  // namespace

}  // namespace quadloc::quadconv
