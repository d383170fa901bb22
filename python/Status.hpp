#pragma once
/// \file Status.hpp
/// \brief The per-element outcome codes of the Python module: one uint8 per
/// element, 0 for a result, otherwise the refusal whose text statusText
/// gives (the windows' own texts where the windows refuse the same thing);
/// and beside it one uint8 warning per element (warningText).

#include <cmath>
#include <cstdint>
#include <string_view>

#include "GridExtent.hpp"

namespace quadloc::python {

/// A NaN input is an empty field: the code and section refusals of the
/// windows; a distance or angle without a value is "not a number" rather
/// than the window's silent "0", so a missing cell never turns into a
/// plausible point.
enum class Status : std::uint8_t {
  Ok = 0,
  CodeAndSectionMissing,
  CodeMissing,
  SectionMissing,
  FeetSouthNotANumber,
  FeetWestNotANumber,
  InchesSouthNotANumber,
  InchesWestNotANumber,
  LatLongOutOfRange,
  LatDegreesNotANumber,
  LatMinutesNotANumber,
  LatSecondsNotANumber,
  LonDegreesNotANumber,
  LonMinutesNotANumber,
  LonSecondsNotANumber,
  OffsetsOutOfRange,
  ZemMissing,
  MapCodeOutOfRange,
  WqFourDigitMinimum,
  WqInvalidLastDigit,
  PointUnreadable,
  NoSheet,
  NotAValidQuad,
  DatabaseUnreadable,
  KeyNotWhole,
  KeyOutOfRange,
  CodeNotANumber,
  SectionNotANumber,
  ZemNotANumber,
  WqNotANumber,
  NoNameOffGrid,
  NoCellId,       ///< cell_id: the code names no quad of the grid
  NotACellId,     ///< zem_of_cell_id: the text is not written as a cell id
  CellIdOffGrid,  ///< zem_of_cell_id: a cell id of a quad outside the extent
  NoWordsToFind,  ///< find_quads: the name holds no letter or digit
  NoQuadFound,    ///< find_quads: no name of the database matches
  Count
};

/// The status names exported to Python (quadloc.STATUS_NAMES), by code.
inline constexpr std::string_view kStatusNames[] = {
    "OK",
    "CODE_AND_SECTION_MISSING",
    "CODE_MISSING",
    "SECTION_MISSING",
    "FEET_SOUTH_NOT_A_NUMBER",
    "FEET_WEST_NOT_A_NUMBER",
    "INCHES_SOUTH_NOT_A_NUMBER",
    "INCHES_WEST_NOT_A_NUMBER",
    "LATLONG_OUT_OF_RANGE",
    "LAT_DEGREES_NOT_A_NUMBER",
    "LAT_MINUTES_NOT_A_NUMBER",
    "LAT_SECONDS_NOT_A_NUMBER",
    "LON_DEGREES_NOT_A_NUMBER",
    "LON_MINUTES_NOT_A_NUMBER",
    "LON_SECONDS_NOT_A_NUMBER",
    "OFFSETS_OUT_OF_RANGE",
    "ZEM_MISSING",
    "MAP_CODE_OUT_OF_RANGE",
    "WQ_FOUR_DIGIT_MINIMUM",
    "WQ_INVALID_LAST_DIGIT",
    "POINT_UNREADABLE",
    "NO_SHEET",
    "NOT_A_VALID_QUAD",
    "DATABASE_UNREADABLE",
    "KEY_NOT_WHOLE",
    "KEY_OUT_OF_RANGE",
    "CODE_NOT_A_NUMBER",
    "SECTION_NOT_A_NUMBER",
    "ZEM_NOT_A_NUMBER",
    "WQ_NOT_A_NUMBER",
    "NO_NAME_OFF_GRID",
    "NO_CELL_ID",
    "NOT_A_CELL_ID",
    "CELL_ID_OFF_GRID",
    "NO_WORDS_TO_FIND",
    "NO_QUAD_FOUND",
};
static_assert(std::size(kStatusNames) == static_cast<std::size_t>(Status::Count));

/// The text of \p code: the windows' refusal where there is one; empty for
/// Ok and for a code that is not a status.
[[nodiscard]] std::string_view statusText(std::uint8_t code) noexcept;

/// The per-element warning beside the status: a result that stands, as
/// quadconv gives it, but whose code, number or point lies outside the part
/// of the grid where the codes name quads (GridExtent.hpp).  quadconv warns
/// of the same rows in the same words.
enum class Warning : std::uint8_t {
  None = 0,
  OutsideGrid,        ///< the point lies outside the grid
  NegativeLongitude,  ///< the same, and its longitude is negative: most likely east-positive
  ZemOutsideGrid,     ///< a whole ZEM map code outside 100 to 9999
  ZemNotWhole,        ///< a ZEM map code with a fraction
  WqOutsideGrid,      ///< a whole WQ map number of no quad of the extent
  WqNotWhole,         ///< a WQ map number with a fraction
  Count
};

/// The warning names exported to Python (quadloc.WARNING_NAMES), by code.
inline constexpr std::string_view kWarningNames[] = {
    "NO_WARNING",    "OUTSIDE_GRID",    "NEGATIVE_LONGITUDE", "ZEM_OUTSIDE_GRID",
    "ZEM_NOT_WHOLE", "WQ_OUTSIDE_GRID", "WQ_NOT_WHOLE",
};
static_assert(std::size(kWarningNames) == static_cast<std::size_t>(Warning::Count));

/// The text of warning \p code; empty for None and for a code that is not
/// a warning.
[[nodiscard]] std::string_view warningText(std::uint8_t code);

/// The warning for a point placed at \p latitude north, \p longitude west
/// (the placed decimal degrees) by a call whose longitudes were given
/// west-positive (\p eastPositive false) or negated from east-positive.
[[nodiscard]] inline Warning pointWarning(double latitude, double longitude, bool eastPositive) noexcept {
  if (pointInExtent(latitude, longitude)) return Warning::None;
  // Negated from east-positive, a negative longitude was an east one: no
  // sign mistake to point out.
  return longitude < 0 && !eastPositive ? Warning::NegativeLongitude : Warning::OutsideGrid;
}

/// The warning for ZEM map code \p code of a conversion that accepted it.
[[nodiscard]] inline Warning zemWarning(double code) noexcept {
  if (zemInExtent(code)) return Warning::None;
  return std::floor(code) == code ? Warning::ZemOutsideGrid : Warning::ZemNotWhole;
}

/// The warning for WQ map number \p wq of a conversion that accepted it.
[[nodiscard]] inline Warning wqWarning(double wq) noexcept {
  if (wqInExtent(wq)) return Warning::None;
  return std::floor(wq) == wq ? Warning::WqOutsideGrid : Warning::WqNotWhole;
}

/// The status whose text is \p message (a text of InputRules.hpp that a
/// value entry refused with).
[[nodiscard]] Status statusOfMessage(std::string_view message) noexcept;

}  // namespace quadloc::python
