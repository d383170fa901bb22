#pragma once
/// \file MapGrid.hpp
/// \brief The fixed grid of 7.5-minute quads: its constants, its cells, the
/// two quad numbering schemes (ZEM map code and WQ map number) and the four
/// pure operations between them.
///
/// Angles are decimal degrees in doubles; latitudes are north-positive and
/// longitudes west-positive, so a larger longitude lies further west and a
/// cell's east edge has the smaller longitude.  Row and column numbers are
/// whole numbers carried as doubles.  Every operation here is defined for
/// any double (fractions and negatives give what the arithmetic gives) and
/// never refuses a value.

#include <optional>

namespace quadloc {

/// Latitude of the grid's north edge, 42 degrees 15 minutes.
inline constexpr double kGridNorthLat = 42.25;
/// Longitude of the grid's west edge, 80 degrees 45 minutes west.
inline constexpr double kGridWestLon = 80.75;
/// Side of a block in degrees (15 minutes); a block holds four quads.
inline constexpr double kBlockSize = 0.25;
/// Side of a quad in degrees (7.5 minutes).
inline constexpr double kQuadSize = 0.125;
/// Feet of ground per inch of map at 1:24,000.
inline constexpr double kFeetPerMapInch = 2000;

/// 4-digit quad code: 100 x quadRow + quadCol.  quadRow counts quads south
/// from kGridNorthLat starting at 1, quadCol east from kGridWestLon starting
/// at 0.  4512 is quad row 45, column 12; 0100 is row 1, column 0.
using ZemMapCode = double;

/// Quad number: 1000 x blockRow + 10 x blockCol + quadrant.  blockRow counts
/// blocks south from 0, blockCol east from 1; quadrant is 1 north-east,
/// 2 south-east, 3 south-west, 4 north-west.  22074 is block row 22,
/// column 7, quadrant 4; block row 0 gives numbers below 1000.
using WqMapNumber = double;

/// Section of a quad, 1 to 9, row by row from the north-west corner:
/// 1 2 3 / 4 5 6 / 7 8 9.  Carried as a double like every typed value.
using SectionNumber = double;

/// The two parts of a ZEM map code.
struct QuadCell {
  double quadRow;
  double quadCol;
};

/// The three parts of a WQ map number.
struct BlockCell {
  double blockRow;
  double blockCol;
  double quadrant;
};

/// One angle as degrees, minutes and seconds, each a double of any size and
/// sign; a negative degree value does not change the sign of the others.
struct Dms {
  double degrees = 0;
  double minutes = 0;
  double seconds = 0;

  /// (degrees + minutes / 60) + seconds / 3600, summed in that order.
  [[nodiscard]] double decimalDegrees() const noexcept { return (degrees + minutes / 60) + seconds / 3600; }
};

/// The north-south height of a quad on the paper map, in map inches, by its
/// quad row, in bands of four rows.  Tested in order: below 5 -> 22.775;
/// above 4 and below 9 -> 22.773; above 8 and below 13 -> 22.771; above 12
/// and below 17 -> 22.769; above 16 and below 21 -> 22.767; and so on, four
/// rows a band, to above 96 and below 100 -> 22.730.  Each height is 7.5
/// minutes of meridian at the middle of its band on the Clarke 1866
/// ellipsoid, in US survey feet / 2000, rounded to the nearest thousandth.
/// Rows of 100 and more (and NaN) have no height; row 0 and negative rows
/// take the first band.
struct QuadHeightTable {
  /// The height in map inches (22.730 to 22.775), or none.
  [[nodiscard]] static std::optional<double> heightFor(double quadRow) noexcept;
  /// The number of bands of four rows that have a height.
  static constexpr int kBands = 25;
};

/// quadRow = floor(code / 100); quadCol = code - quadRow x 100.
[[nodiscard]] QuadCell splitZem(ZemMapCode code) noexcept;

/// The WQ map number of the quad that \p code names.  For whole codes:
/// blockRow = floor((quadRow - 1) / 2), blockCol = floor(quadCol / 2) + 1.
/// Codes below 100 (quad row 0) fall in block row -1: 5 gives -968.
[[nodiscard]] WqMapNumber zemToWq(ZemMapCode code) noexcept;

/// blockRow = floor(wq / 1000); blockCol = floor((wq - blockRow x 1000) /
/// 10); quadrant = floor((wq - blockRow x 1000) - blockCol x 10).
[[nodiscard]] BlockCell splitWq(WqMapNumber wq) noexcept;

/// The last digit of a WQ map number, wq - floor(wq / 10) x 10, with no
/// floor around the whole (1002.5 gives 2.5).
[[nodiscard]] double lastDigit(WqMapNumber wq) noexcept;

/// The quad row and column that wqToZem forms from \p wq.  Both stay 0 when
/// the last digit is not exactly 1, 2, 3 or 4.
[[nodiscard]] QuadCell wqToQuad(WqMapNumber wq) noexcept;

/// The ZEM map code of the quad that \p wq names: quad row x 100 + quad
/// column from wqToQuad; 0 when the last digit is not a quadrant.  A block
/// column of 0 borrows from the row: 1001 gives 299.
[[nodiscard]] ZemMapCode wqToZem(WqMapNumber wq) noexcept;

}  // namespace quadloc
