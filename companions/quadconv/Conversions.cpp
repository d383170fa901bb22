#include "Conversions.hpp"

#include "LatLongToOffsets.hpp"
#include "MapCodeConversion.hpp"
#include "Numbers.hpp"

#include <iterator>
#include "OffsetsToLatLong.hpp"

namespace quadloc::quadconv {

namespace {

constexpr FieldInfo kFeetFields[] = {
    {"CODE", "ZEM map code", kFeetRules[0]},
    {"SECTION", "section number, 1 to 9", kFeetRules[1]},
    {"SOUTH", "feet south of the section's north edge", kFeetRules[2]},
    {"WEST", "feet west of the section's east edge", kFeetRules[3]},
};
constexpr FieldInfo kInchesFields[] = {
    {"CODE", "ZEM map code", kInchesRules[0]},
    {"SECTION", "section number, 1 to 9", kInchesRules[1]},
    {"SOUTH", "map inches south of the section's north edge", kInchesRules[2]},
    {"WEST", "map inches west of the section's east edge", kInchesRules[3]},
};
constexpr FieldInfo kLatLongFields[] = {
    {"LATDEG", "latitude degrees (north)", kLatLongRules[0]},
    {"LATMIN", "latitude minutes", kLatLongRules[1]},
    {"LATSEC", "latitude seconds", kLatLongRules[2]},
    {"LONDEG", "longitude degrees (west)", kLatLongRules[3]},
    {"LONMIN", "longitude minutes", kLatLongRules[4]},
    {"LONSEC", "longitude seconds", kLatLongRules[5]},
};
constexpr FieldInfo kZemFields[] = {
    {"CODE", "ZEM map code", kZemRules[0]},
};
constexpr FieldInfo kWqFields[] = {
    {"NUMBER", "WQ map number", kWqRules[0]},
};

constexpr ConversionInfo kConversions[] = {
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

std::string_view& col(RowResult& r, Column c) { return r.columns[static_cast<std::size_t>(c)]; }

/// Puts the result of \p make() straight into \p slot: the core's outcome
/// is built in place, not moved.
template <class T, class Make>
T& build(std::optional<T>& slot, Make make) {
  struct Maker {
    Make& make;
    operator T() const { return make(); }
  };
  slot.reset();
  return slot.emplace(Maker{make});
}

/// \p line without its label.  The labels are the results window's own; a
/// line without the expected label is kept whole so a changed core shows up.
std::string_view unlabelled(std::string_view line, std::string_view label) {
  return line.starts_with(label) ? line.substr(label.size()) : line;
}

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
/// and refuses nothing.
void warnOverLimits(const ConversionInfo& conv, std::span<const std::string_view> fields, RowResult& out) {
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
/// Returns false and sets the message for such a text.
bool numberCheck(const ConversionInfo& conv, std::span<const std::string_view> fields, RowResult& out) {
  for (std::size_t i = 0; i < conv.fields.size(); ++i) {
    if (fields[i].empty() || isNumber(fields[i])) continue;
    out.refuse(kEnterANumber);
    out.message.append(": ").append(conv.fields[i].name);
    return false;
  }
  return true;
}

void convertLatLong(std::span<const std::string_view> fields, RowResult& out, const QuadNameSource* quads);

void takeLatLong(const LatLongOutcome& o, RowResult& out) {
  if (!o.accepted) {
    out.refuse(o.message);
    return;
  }
  // The core gives the results window's Text1..Text6: lat deg, lon deg,
  // lat min, lon min, lat sec, lon sec.
  col(out, Column::LatDeg) = o.resultTexts[0];
  col(out, Column::LonDeg) = o.resultTexts[1];
  col(out, Column::LatMin) = o.resultTexts[2];
  col(out, Column::LonMin) = o.resultTexts[3];
  col(out, Column::LatSec) = o.resultTexts[4];
  col(out, Column::LonSec) = o.resultTexts[5];
  out.accepted = true;
}

/// Splits a map-code result line, "WQ Code: " + WQ + ten blanks +
/// "ZEM Code: " + ZEM, into its two values.  Both values are numbers, so the
/// words "ZEM Code: " occur once.
void takeMapCode(const MapCodeOutcome& o, RowResult& out) {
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
  col(out, Column::Wq) = line.substr(kWqLabel.size(), words - 10 - kWqLabel.size());
  col(out, Column::Zem) = line.substr(words + kZemLabel.size() - 10);
  out.accepted = true;
}

}  // namespace

void RowResult::clear() noexcept {
  accepted = false;
  message.clear();
  columns.fill({});
  warningCount = 0;
  quadWarning.clear();
}

void RowResult::refuse(std::string_view text) {
  accepted = false;
  message.assign(text);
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
  const ConversionInfo& conv = infoOf(id);
  if (fields.size() != conv.fields.size()) {
    out.message.assign("wrong number of fields");
    return;
  }
  warnOverLimits(conv, fields, out);

  // The number check comes before the conversion, as in the windows.  Every
  // core conversion refuses a text that is not a number, so it is enough to
  // run the check when the conversion refused: a row that converts holds
  // numbers only.  That reads each field once on the common path.
  switch (id) {
    case Conversion::Feet:
      takeLatLong(build(out.latLong, [&] { return feetToLatLong(fields[0], fields[1], fields[2], fields[3]); }), out);
      break;
    case Conversion::Inches:
      takeLatLong(build(out.latLong, [&] { return inchesToLatLong(fields[0], fields[1], fields[2], fields[3]); }), out);
      break;
    case Conversion::Zem: takeMapCode(build(out.mapCode, [&] { return convertZemCode(fields[0]); }), out); break;
    case Conversion::Wq: takeMapCode(build(out.mapCode, [&] { return convertWqNumber(fields[0]); }), out); break;
    case Conversion::LatLong: convertLatLong(fields, out, quads); break;
  }
  if (!out.accepted) numberCheck(conv, fields, out);
}

namespace {

void convertLatLong(std::span<const std::string_view> fields, RowResult& out, const QuadNameSource* quads) {

  // The latitude/longitude window writes "0" into each empty field before
  // it converts.
  std::array<std::string_view, 6> t;
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = fields[i].empty() ? std::string_view("0") : fields[i];
  const OffsetsOutcome& o = build(out.offsets, [&] { return latLongToOffsets(t[0], t[1], t[2], t[3], t[4], t[5]); });
  if (!o.accepted) {
    out.refuse(o.message);
    return;
  }
  col(out, Column::Wq) = unlabelled(o.wqLine, "WQ Map Number: ");
  col(out, Column::Zem) = unlabelled(o.zemLine, "ZEM Map Code: ");
  col(out, Column::Section) = unlabelled(o.sectionLine, "Section #: ");
  col(out, Column::FeetSouth) = unlabelled(o.feetSouthLine, "Feet South: ");
  col(out, Column::FeetWest) = unlabelled(o.feetWestLine, "Feet West: ");
  out.accepted = true;
  if (quads) {
    out.quadName.clear();
    if (!quads->nameFor(o.zemCodeText, out.quadName, out.quadWarning)) out.quadName.clear();
    col(out, Column::Quadrangle) = out.quadName;
  }
}

}  // namespace

}  // namespace quadloc::quadconv
