#pragma once
/// \file QuadSheet.hpp
/// \brief The sheet of one quad: its two codes, its four corners and its
/// nine sections with theirs, for a quad the codes name.
///
/// Angles are decimal degrees, latitudes north-positive and longitudes
/// west-positive (the grid's way: an east edge has the smaller longitude).
/// Corners are the nominal edges of the grid's cells: a quad is a
/// 0.125-degree square, a section a 1/24-degree square.  Each corner is the
/// double nearest to its exact value (a whole number of 24ths of a degree,
/// so quad corners, multiples of 1/8, are exact).
///
/// Only quads that the codes name uniquely have a sheet: quad rows 1 to 99
/// and quad columns 0 to 99 (ZEM map codes 100 to 9999), that is block rows
/// 0 to 49 and block columns 1 to 50 of the WQ map number, less the south
/// half of block row 49 (quad row 100).  Elsewhere the
/// grid's arithmetic still gives numbers, but a code there reads as another
/// quad or as none.

#include "GridExtent.hpp"
#include "MapGrid.hpp"
#include "Outcome.hpp"

#include <array>
#include <string>

namespace quadloc {

/// The edges of one cell, in degrees.
struct CellEdges {
  double north = 0;  ///< latitude of the north edge
  double south = 0;  ///< latitude of the south edge
  double west = 0;   ///< longitude of the west edge (west-positive, the larger)
  double east = 0;   ///< longitude of the east edge (west-positive, the smaller)
};

/// One of a quad's nine sections.
struct SheetSection {
  int number = 0;  ///< 1 to 9, row by row from the north-west: 1 2 3 / 4 5 6 / 7 8 9
  CellEdges edges;
};

/// One quad and its sections.
struct QuadSheet {
  int zemCode = 0;   ///< 100 x quadRow + quadCol, 100 to 9999
  int wqNumber = 0;  ///< 1000 x blockRow + 10 x blockCol + quadrant, 11 to 49504
  int quadRow = 0;   ///< 1 to 99, counted south from the grid's north edge
  int quadCol = 0;   ///< 0 to 99, counted east from the grid's west edge
  CellEdges edges;
  std::array<SheetSection, 9> sections{};
};

/// The smallest and largest quad row and column the codes name uniquely
/// (GridExtent.hpp), as the sheet's whole numbers.
inline constexpr int kSheetFirstQuadRow = static_cast<int>(kExtentFirstQuadRow);
inline constexpr int kSheetLastQuadRow = static_cast<int>(kExtentLastQuadRow);
inline constexpr int kSheetFirstQuadCol = static_cast<int>(kExtentFirstQuadCol);
inline constexpr int kSheetLastQuadCol = static_cast<int>(kExtentLastQuadCol);

/// The sheet of the quad in quad row \p quadRow, quad column \p quadCol;
/// refused outside the rows and columns above (SheetQuadOutside, the
/// detail "quad row R, quad column C").
Outcome<QuadSheet> quadSheetAt(int quadRow, int quadCol);

/// The sheet of the quad whose ZEM map code is \p code: a whole number
/// from 100 to 9999 whose last two digits are the column.  Refused with
/// SheetZemNotWhole or SheetZemOutside, the detail the code's numberText.
Outcome<QuadSheet> quadSheetForZem(ZemMapCode code);

/// The sheet of the quad whose WQ map number is \p wq: a whole number whose
/// last digit is a quadrant (1 to 4), block row 0 to 49, block column 1
/// to 50, and not quadrant 2 or 3 of block row 49.  Refused with
/// SheetWqNotWhole, SheetWqNotAQuadrant or SheetWqOutside.
Outcome<QuadSheet> quadSheetForWq(WqMapNumber wq);

}  // namespace quadloc
