#include "OffsetsToLatLong.hpp"

#include <cmath>
#include <optional>
#include <span>

#include "Numbers.hpp"
#include "detail/Arithmetic.hpp"

namespace quadloc {

namespace {

// Which sections a row or column test of the offset table lets through.
// Rows are comparisons and columns equalities, exactly as the tests are
// written, so a section outside 1 to 9 may pass a row test but never a
// column test.
enum class SectionTest { SouthRow, MiddleRow, NorthRow, WestColumn, MiddleColumn, EastColumn };

bool passes(SectionTest test, double s) noexcept {
  switch (test) {
    case SectionTest::SouthRow: return s > 6;
    case SectionTest::MiddleRow: return s > 3 && s < 7;
    case SectionTest::NorthRow: return s < 4;
    case SectionTest::WestColumn: return s == 1 || s == 4 || s == 7;
    case SectionTest::MiddleColumn: return s == 2 || s == 5 || s == 8;
    case SectionTest::EastColumn: return s == 3 || s == 6 || s == 9;
  }
  return false;
}

enum class Adds { Lat, Lon };

struct SectionOffset {
  double quadrant;
  SectionTest test;
  Adds adds;
  double feet;    // literal of the feet conversion
  double inches;  // literal of the inches conversion
};

// The twenty tests that carry a block's south-east corner to the section's
// south-east corner, in the order they are applied.  The literals are the
// program's own truncations of 1/24, 1/12, 1/6 and 5/24 and differ between
// the columns and within them; they are not to be replaced by fractions.
using enum SectionTest;
// clang-format off
constexpr SectionOffset kSectionOffsetTable[] = {
    {1, SouthRow,     Adds::Lat, 0.125,              0.125},
    {1, MiddleRow,    Adds::Lat, 0.166666666666666,  0.166666},
    {1, NorthRow,     Adds::Lat, 0.208333333333333,  0.20833333},
    {1, MiddleColumn, Adds::Lon, 0.0416666666666666, 0.0416666},
    {1, WestColumn,   Adds::Lon, 0.0833333333333333, 0.0833333},
    {3, EastColumn,   Adds::Lon, 0.125,              0.125},
    {3, MiddleColumn, Adds::Lon, 0.166666666666667,  0.1666666},
    {3, WestColumn,   Adds::Lon, 0.208333333333333,  0.208333333},
    {3, MiddleRow,    Adds::Lat, 0.0416666666666667, 0.041666666},
    {3, NorthRow,     Adds::Lat, 0.0833333333333333, 0.083333333},
    {4, EastColumn,   Adds::Lon, 0.125,              0.125},
    {4, MiddleColumn, Adds::Lon, 0.166666666666667,  0.1666666666},
    {4, WestColumn,   Adds::Lon, 0.208333333333333,  0.2083333333},
    {2, MiddleRow,    Adds::Lat, 0.0416666666666667, 0.0416666666},
    {2, NorthRow,     Adds::Lat, 0.083333333333333,  0.0833333333},
    {4, NorthRow,     Adds::Lat, 0.208333333333333,  0.2083333333},
    {4, MiddleRow,    Adds::Lat, 0.166666666666667,  0.1666666666},
    {4, SouthRow,     Adds::Lat, 0.125,              0.125},
    {2, MiddleColumn, Adds::Lon, 0.0416666666666667, 0.0416666666},
    {2, WestColumn,   Adds::Lon, 0.0833333333333333, 0.0833333333},
};
// clang-format on

enum class Unit { Feet, Inches };

struct UnitConstants {
  double sectionHeight;  // added back to reach the section's north edge
  double latNudge;       // nudge of the latitude seconds before the carry
  double lonNudge;       // nudge of the longitude seconds before the carry
  std::span<const FieldRule> rules;
};

constexpr UnitConstants constantsFor(Unit unit) {
  return unit == Unit::Feet ? UnitConstants{0.04166666666666, 0.000001, 0.000001, kFeetRules}
                            : UnitConstants{0.0416666666, 0.0005, 0.005, kInchesRules};
}

// Degrees, minutes and seconds of one angle, nudged and carried.
Dms splitAndCarry(double a, double nudge) {
  Dms out;
  out.degrees = std::floor(a);
  const double m = (a - out.degrees) * 60;
  out.minutes = std::floor(m);
  out.seconds = (m - out.minutes) * 60;
  out.seconds = ((out.seconds * 10) + nudge) / 10;
  if (out.seconds >= 60) {
    out.minutes = out.minutes + 1;
    out.seconds = 0;
  }
  if (out.minutes == 60) {
    out.degrees = out.degrees + 1;
    out.minutes = 0;
  }
  return out;
}

bool finite(const Dms& d) { return std::isfinite(d.degrees) && std::isfinite(d.minutes) && std::isfinite(d.seconds); }

LatLongPoint latLongOf(Unit unit, double code, double section, double south, double west) noexcept {
  const UnitConstants k = constantsFor(unit);
  const double quadRow = std::floor(code / 100);
  const BlockCell block = splitWq(zemToWq(code));

  // The block's south-east corner, then the section's south-east corner.
  double lat = kGridNorthLat - ((block.blockRow + 1) * kBlockSize);
  double lon = kGridWestLon - (block.blockCol * kBlockSize);
  for (const SectionOffset& row : kSectionOffsetTable) {
    if (block.quadrant == row.quadrant && passes(row.test, section)) {
      const double literal = unit == Unit::Feet ? row.feet : row.inches;
      if (row.adds == Adds::Lat) {
        lat = lat + literal;
      } else {
        lon = lon + literal;
      }
    }
  }

  // South distance as a share of the quad's height on the map.
  double d = 0;
  if (const std::optional<double> h = QuadHeightTable::heightFor(quadRow)) {
    d = unit == Unit::Feet ? ((south / kFeetPerMapInch) / *h) * kQuadSize : (south / *h) * kQuadSize;
  }
  lat = (lat - d) + k.sectionHeight;

  // Seconds of longitude per map inch at the point's latitude.
  const double secondsPerMapInch = (450 / 22.7) / std::cos((lat - (27.25 / 60)) * 0.01745329);
  const double w = unit == Unit::Feet ? (secondsPerMapInch * west) / kFeetPerMapInch : secondsPerMapInch * west;
  lon = lon + (w / 3600);

  return {splitAndCarry(lat, k.latNudge), splitAndCarry(lon, k.lonNudge)};
}

Outcome<LatLongValues> refused(RefusalCode code, OffsetField field) noexcept {
  return Outcome<LatLongValues>::refused(code, fieldIndex(field));
}

Outcome<LatLongValues> valuesOfNumbers(Unit unit, std::optional<double> code, std::optional<double> section,
                                       std::optional<double> south, std::optional<double> west) noexcept {
  const std::span<const FieldRule> rules = constantsFor(unit).rules;
  if (!code && !section) return refused(RefusalCode::CodeAndSectionMissing, OffsetField::Code);
  if (!code) return refused(rules[0].emptyRefusal, OffsetField::Code);
  if (!section) return refused(rules[1].emptyRefusal, OffsetField::Section);
  if (!south) return refused(rules[2].notANumber, OffsetField::South);
  if (!west) return refused(rules[3].notANumber, OffsetField::West);

  const LatLongPoint point = latLongOf(unit, *code, *section, *south, *west);
  if (!finite(point.latitude) || !finite(point.longitude))
    return Outcome<LatLongValues>::refused(RefusalCode::LatLongOutOfRange);
  return LatLongValues{point, *code};
}

Outcome<LatLongValues> valuesOf(Unit unit, std::string_view codeText, std::string_view sectionText,
                                std::string_view southText, std::string_view westText) noexcept {
  const std::span<const FieldRule> rules = constantsFor(unit).rules;
  if (codeText.empty() && sectionText.empty()) return refused(RefusalCode::CodeAndSectionMissing, OffsetField::Code);
  if (codeText.empty()) return refused(rules[0].emptyRefusal, OffsetField::Code);
  if (sectionText.empty()) return refused(rules[1].emptyRefusal, OffsetField::Section);

  const std::optional<double> code = numberValue(codeText);
  const std::optional<double> section = numberValue(sectionText);
  if (!code) return refused(rules[0].notANumber, OffsetField::Code);
  if (!section) return refused(rules[1].notANumber, OffsetField::Section);
  return valuesOfNumbers(unit, code, section, numberValue(filledText(rules[2], southText)),
                         numberValue(filledText(rules[3], westText)));
}

}  // namespace

namespace detail {

LatLongPoint latLongOfFeet(double code, double section, double south, double west) noexcept {
  return latLongOf(Unit::Feet, code, section, south, west);
}

LatLongPoint latLongOfInches(double code, double section, double south, double west) noexcept {
  return latLongOf(Unit::Inches, code, section, south, west);
}

}  // namespace detail

Outcome<LatLongValues> feetToLatLongOfNumbers(std::optional<double> code, std::optional<double> section,
                                              std::optional<double> south, std::optional<double> west) noexcept {
  return valuesOfNumbers(Unit::Feet, code, section, south, west);
}

Outcome<LatLongValues> inchesToLatLongOfNumbers(std::optional<double> code, std::optional<double> section,
                                                std::optional<double> south, std::optional<double> west) noexcept {
  return valuesOfNumbers(Unit::Inches, code, section, south, west);
}

Outcome<LatLongValues> feetToLatLong(std::string_view codeText, std::string_view sectionText,
                                     std::string_view southText, std::string_view westText) noexcept {
  return valuesOf(Unit::Feet, codeText, sectionText, southText, westText);
}

Outcome<LatLongValues> inchesToLatLong(std::string_view codeText, std::string_view sectionText,
                                       std::string_view southText, std::string_view westText) noexcept {
  return valuesOf(Unit::Inches, codeText, sectionText, southText, westText);
}

}  // namespace quadloc
