#pragma once
/// \file GridExtent.hpp
/// \brief The part of the grid where the two map codes name quads uniquely,
/// and whether a code, a number or a point lies in it.
///
/// Why these bounds.  A ZEM map code is 100 x quadRow + quadCol with two
/// digits for each.  A column outside 0 to 99 runs into the row's digits
/// (row 3, column 100 gives 400, the code of row 4, column 0), so the
/// columns are 0 to 99; the rows start at 1 (row 0 lies north of
/// kGridNorthLat) and end at 99, the most two digits hold.  That is every
/// whole code from 100 to 9999.  In a WQ map number, 1000 x blockRow + 10 x
/// blockCol + quadrant, those quads are block columns 1 to 50 and block
/// rows 0 to 49, but block row 49 holds quad rows 99 and 100: its south
/// quadrants (2 and 3) are quad row 100, which no ZEM map code holds, so
/// they lie outside.  A block column of 0 (the number borrows from the row)
/// or 51 to 99 names a column outside 0 to 99.  A number or code with a
/// fraction names no quad at all.
///
/// In degrees (latitude north-positive, longitude west-positive) the quads
/// of rows 1 to 99 and columns 0 to 99 cover latitudes 42.25 - 0.125 x 99 =
/// 29.875 to 42.25 and longitudes 80.75 - 0.125 x 100 = 68.25 to 80.75.  A
/// point on a cell's edge belongs to the cell south or west of it
/// (latLongToOffsets), so the north edge 42.25 and the east edge 68.25 are
/// inside, and the south edge 29.875 (quad row 100) and the west edge 80.75
/// (quad column -1) are outside.  Plain data and pure functions, no Qt.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "MapGrid.hpp"

namespace quadloc {

/// First and last quad row and quad column of the extent.
inline constexpr double kExtentFirstQuadRow = 1;
inline constexpr double kExtentLastQuadRow = 99;
inline constexpr double kExtentFirstQuadCol = 0;
inline constexpr double kExtentLastQuadCol = 99;

/// The extent's edges in degrees: north 42.25 (inside), south 29.875
/// (outside), west 80.75 (outside), east 68.25 (inside).
inline constexpr double kExtentNorthLat = 42.25;
inline constexpr double kExtentSouthLat = 29.875;
inline constexpr double kExtentWestLon = 80.75;
inline constexpr double kExtentEastLon = 68.25;

/// True when \p quad is a whole quad row 1 to 99 and a whole quad column 0
/// to 99.
[[nodiscard]] bool quadInExtent(const QuadCell& quad) noexcept;

/// True when \p code is a whole number from 100 to 9999, the code of a quad
/// of the extent (its row is then 1 to 99 and its column 0 to 99).
[[nodiscard]] inline bool zemInExtent(ZemMapCode code) noexcept {
  // In the range, a code is whole exactly when it equals its int: a
  // cheaper test than std::floor, as a batch asks it of every row.
  return code >= 100 && code <= 9999 && static_cast<double>(static_cast<int>(code)) == code;
}

/// True when \p wq is a whole number whose quadrant is 1 to 4 and whose
/// quad (wqToQuad) lies in the extent: block rows 0 to 49, block columns 1
/// to 50, and in block row 49 only quadrants 1 and 4 (2R + 1 <= 99, 2R + 2
/// <= 99).  Checked in the number's own digits, as a batch asks it of
/// every row.
[[nodiscard]] inline bool wqInExtent(WqMapNumber wq) noexcept {
  if (!(wq >= 11 && wq <= 49504)) return false;
  // In the range, a whole number is exactly its int, whose digits integer
  // division reads.
  const int n = static_cast<int>(wq);
  if (static_cast<double>(n) != wq) return false;
  const int blockRow = n / 1000;
  const int blockCol = n % 1000 / 10;
  const int quadrant = n % 10;
  return blockCol >= 1 && blockCol <= 50 && quadrant >= 1 && quadrant <= 4 &&
         (blockRow < 49 || quadrant == 1 || quadrant == 4);
}

/// True when the point (\p latitude north, \p longitude west, decimal
/// degrees) falls in a quad of the extent by latLongToOffsets's placing:
/// latitude above 29.875 up to 42.25, longitude from 68.25 up to, not
/// including, 80.75.  False for NaN.
///
/// latLongToOffsets computes 42.25 - latitude and 80.75 - longitude for
/// the block; near and inside these bounds both differences are exact (the
/// two values are within a factor of two of each other), so these
/// comparisons and its floor and edge tests agree on every double.
[[nodiscard]] inline bool pointInExtent(double latitude, double longitude) noexcept {
  return latitude > kExtentSouthLat && latitude <= kExtentNorthLat && longitude >= kExtentEastLon &&
         longitude < kExtentWestLon;
}

// ---- the warnings ---------------------------------------------------------
// A code, number or point outside the extent still converts, as in the
// windows; every face that converts it warns in these words, so that a
// table converted by one face reads as the same table converted by
// another.  None holds a comma, semicolon or quote: a CSV cell holds each
// unquoted.

/// What follows the name of a ZEM map code outside the extent (quadconv:
/// "ZEM map code 5"; "the ZEM map code" where the code is not quoted).
inline constexpr std::string_view kZemNamesNoQuad =
    " names no quad of the grid: its codes run from 100 to 9999 (quad rows 1 to 99 and columns 0 to 99)";

/// The same for a WQ map number.
inline constexpr std::string_view kWqNamesNoQuad =
    " names no quad of the grid: its numbers have block rows 0 to 49 and block columns 1 to 50 with quadrants 1 to 4 "
    "(in block row 49 only quadrants 1 and 4 as quad row 100 has no ZEM map code)";

/// The same for a code or number with a fraction.
inline constexpr std::string_view kNotWholeNamesNoQuad = " is not a whole number so it names no quad of the grid";

/// The warning for a point outside the extent, its bounds written from the
/// constants above.  Made once; the reference stays valid.
[[nodiscard]] const std::string& pointOutsideText();

/// Put after pointOutsideText() for a negative longitude, the usual sign of
/// a west longitude elsewhere.
inline constexpr std::string_view kLongitudesWestPositive =
    " and longitudes here are west-positive (77 W is 77 and not -77)";

/// What a converted code, number or point is warned of: nothing, or why its
/// result names no quad.  The numbers are the Python module's warning codes
/// (quadloc.WARNING_NAMES), one byte per element.
enum class ExtentWarning : std::uint8_t {
  None = 0,
  OutsideGrid,        ///< the point lies outside the extent
  NegativeLongitude,  ///< the same, and its longitude, given west-positive, is negative
  ZemOutsideGrid,     ///< a whole ZEM map code outside 100 to 9999
  ZemNotWhole,        ///< a ZEM map code with a fraction
  WqOutsideGrid,      ///< a whole WQ map number of no quad of the extent
  WqNotWhole,         ///< a WQ map number with a fraction
  Count
};

/// The warning for ZEM map code \p code of a conversion that accepted it.
/// Inline: a batch asks it of every row.
[[nodiscard]] inline ExtentWarning zemExtentWarning(ZemMapCode code) noexcept {
  if (zemInExtent(code)) return ExtentWarning::None;
  return std::floor(code) == code ? ExtentWarning::ZemOutsideGrid : ExtentWarning::ZemNotWhole;
}

/// The warning for WQ map number \p wq of a conversion that accepted it.
[[nodiscard]] inline ExtentWarning wqExtentWarning(WqMapNumber wq) noexcept {
  if (wqInExtent(wq)) return ExtentWarning::None;
  return std::floor(wq) == wq ? ExtentWarning::WqOutsideGrid : ExtentWarning::WqNotWhole;
}

/// The warning for the point placed at \p latitude north, \p longitude west
/// (decimal degrees).  \p givenWestPositive: the longitude was given
/// west-positive, so a negative one is most likely an east-positive
/// longitude of a GIS tool (NegativeLongitude); false for a longitude
/// negated from east-positive by the caller, where a negative one is east.
[[nodiscard]] inline ExtentWarning pointExtentWarning(double latitude, double longitude,
                                                      bool givenWestPositive = true) noexcept {
  if (pointInExtent(latitude, longitude)) return ExtentWarning::None;
  return longitude < 0 && givenWestPositive ? ExtentWarning::NegativeLongitude : ExtentWarning::OutsideGrid;
}

/// Writes the words of \p warning into \p out, replacing what it held.  A
/// code or number is named by \p typed, its text as typed ("ZEM map code 5
/// names no quad of the grid: ..."), or as "the ZEM map code" when \p typed
/// is empty; a point by pointOutsideText(), with kLongitudesWestPositive
/// after it for NegativeLongitude.  Nothing (out emptied) for None.
void writeExtentWarning(std::string& out, ExtentWarning warning, std::string_view typed = {});

}  // namespace quadloc
