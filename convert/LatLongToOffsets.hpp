#pragma once
/// \file LatLongToOffsets.hpp
/// \brief A latitude and longitude to the quad that holds it (WQ map number
/// and ZEM map code), its section, and the feet from the section's north
/// edge (south) and east edge (west).

#include <optional>
#include <string>
#include <string_view>

#include "InputRules.hpp"
#include "MapGrid.hpp"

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

/// The six input texts of a latitude and longitude, in the order the
/// window's Enter walk visits them.
enum class AngleField { None, LatDegrees, LatMinutes, LatSeconds, LonDegrees, LonMinutes, LonSeconds };

/// The rules of angle field \p f (not None).
[[nodiscard]] constexpr const FieldRule& angleRule(AngleField f) noexcept {
  return kLatLongRules[static_cast<int>(f) - 1];
}

/// The arithmetic of latLongToOffsets alone, on numbers.  A value that is
/// not finite when the point is too far off.
[[nodiscard]] LatLongOffsets offsetsOfLatLong(const Dms& latitude, const Dms& longitude) noexcept;

/// The values of latLongToOffsetsValues.
struct [[nodiscard]] OffsetsValues {
  bool accepted = false;
  /// When refused: the message (a text of InputRules.hpp) and the field to
  /// focus.
  std::string_view message;
  AngleField focusField = AngleField::None;
  /// When accepted: the record.  Its bare texts are numberText of each
  /// value; feetSouth without a value has the empty text.
  LatLongOffsets offsets;
};

/// latLongToOffsets without its texts (kLatLongRules).  No allocation.
OffsetsValues latLongToOffsetsValues(std::string_view latDegrees, std::string_view latMinutes,
                                     std::string_view latSeconds, std::string_view lonDegrees,
                                     std::string_view lonMinutes, std::string_view lonSeconds) noexcept;

/// latLongToOffsetsValues on angles already read: offsetsOfLatLong and the
/// refusal of a result that is not finite (kOffsetsOutOfRange).
OffsetsValues offsetsValuesOf(const Dms& latitude, const Dms& longitude) noexcept;

/// The outcome of latLongToOffsets.
struct [[nodiscard]] OffsetsOutcome {
  bool accepted = false;
  /// When refused: the message and the field to focus.
  std::string message;
  AngleField focusField = AngleField::None;
  /// When accepted: the record and the texts of the results window, each
  /// labelled from ResultLabels.hpp.
  LatLongOffsets offsets;
  std::string wqLine;         ///< "WQ Map Number: " + WQ
  std::string zemLine;        ///< "ZEM Map Code: " + ZEM
  std::string feetSouthLine;  ///< "Feet South: " + feet, or "Feet South: " alone
  std::string feetWestLine;   ///< "Feet West: " + feet
  std::string sectionLine;    ///< "Section #: " + section
  std::string zemCodeText;    ///< the ZEM map code alone, for the lookup
};

/// Places the point (latDeg, latMin, latSec) north, (lonDeg, lonMin, lonSec)
/// west on the grid.  An empty text counts as "0" (kLatLongRules; the window
/// also writes the "0" into its field).  No range is checked: a point off the grid gets numbers by the same arithmetic.
/// A point on a block, quad or section boundary belongs to the cell south
/// or west of it, with offset 0.  Refuses a text that is not a number (blanks
/// only included), naming the field, and a result that is not finite.
OffsetsOutcome latLongToOffsets(std::string_view latDegrees, std::string_view latMinutes, std::string_view latSeconds,
                                std::string_view lonDegrees, std::string_view lonMinutes, std::string_view lonSeconds);

}  // namespace quadloc
