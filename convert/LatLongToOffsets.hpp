#pragma once
/// \file LatLongToOffsets.hpp
/// \brief A latitude and longitude to the quad that holds it (WQ map number
/// and ZEM map code), its section, and the feet from the section's north
/// edge (south) and east edge (west).
///
/// Two entries: the six field texts as the window reads them
/// (latLongToOffsets), and numbers already read (latLongToOffsetsOfNumbers),
/// with the same checks.  Both give the values; the face writes them
/// (numberText) and labels them.

#include <optional>
#include <string_view>

#include "InputRules.hpp"
#include "MapGrid.hpp"
#include "Outcome.hpp"

namespace quadloc {

/// Where a point lies on the grid.  Every value but the point's own
/// degrees is whole.
struct LatLongOffsets {
  WqMapNumber wqNumber = 0;
  ZemMapCode zemCode = 0;
  SectionNumber section = 0;
  /// Feet from the section's north edge down to the point; no value when
  /// the quad row has no height (100 and more, off the grid).
  std::optional<double> feetSouth;
  /// Feet from the section's east edge west to the point.
  double feetWest = 0;
  /// The point placed, in decimal degrees (latitude north, longitude west):
  /// Dms::decimalDegrees of the two angles.
  double latitude = 0;
  double longitude = 0;
};

/// The six input fields of a latitude and longitude, in the order of the
/// entries' parameters (and of the window's Enter walk): the field a
/// Refusal names is fieldIndex of one of these.
enum class AngleField { LatDegrees, LatMinutes, LatSeconds, LonDegrees, LonMinutes, LonSeconds };

[[nodiscard]] constexpr int fieldIndex(AngleField f) noexcept { return static_cast<int>(f); }

/// The rules of angle field \p f.
[[nodiscard]] constexpr const FieldRule& angleRule(AngleField f) noexcept { return kLatLongRules[fieldIndex(f)]; }

/// Places the point (latDegrees, latMinutes, latSeconds) north, (lonDegrees,
/// lonMinutes, lonSeconds) west on the grid.  An empty text counts as "0"
/// (kLatLongRules; the window also writes the "0" into its field).  No
/// range is checked: a point off the grid gets numbers by the same
/// arithmetic.  A point on a block, quad or section boundary belongs to
/// the cell south or west of it, with offset 0.  Refuses the first text
/// that is not a number (blanks only included) with its field's
/// notANumber, naming it, and a result that is not finite
/// (OffsetsOutOfRange, no field).  No allocation.
Outcome<LatLongOffsets> latLongToOffsets(std::string_view latDegrees, std::string_view latMinutes,
                                         std::string_view latSeconds, std::string_view lonDegrees,
                                         std::string_view lonMinutes, std::string_view lonSeconds) noexcept;

/// latLongToOffsets on numbers already read: the first without a value is
/// a field that is not a number.  The same checks and arithmetic.
Outcome<LatLongOffsets> latLongToOffsetsOfNumbers(std::optional<double> latDegrees, std::optional<double> latMinutes,
                                                  std::optional<double> latSeconds, std::optional<double> lonDegrees,
                                                  std::optional<double> lonMinutes,
                                                  std::optional<double> lonSeconds) noexcept;

}  // namespace quadloc
