#pragma once
/// \file CellId.hpp
/// \brief The USGS cell id of a quad, from the quad's south-east corner
/// alone, and the quad a cell id names.
///
/// The grid is aligned with USGS's 1x1-degree blocks: each holds 8 x 8
/// quads, so every quad of the grid's extent (GridExtent.hpp) has its cell
/// id by arithmetic, with no database.  The id is the block's south-east
/// corner as two digits of latitude and three of longitude (west), a dash,
/// the quad's row in the block as a letter A to H counted from the south,
/// and its column as a digit 1 to 8 counted from the east: quad 329
/// (south-east corner 41.875 N, 77 W) is "41077-H1".

#include <cstddef>
#include <string>
#include <string_view>

#include "MapGrid.hpp"
#include "Outcome.hpp"

namespace quadloc {

/// Length of a cell id, "DDDDD-LN".
inline constexpr std::size_t kCellIdLength = 8;

/// The cell id of the quad whose south-east corner is \p south N, \p east W
/// (whole eighths of a degree, 0 to 99 and 0 to 999 degrees).
[[nodiscard]] std::string cellIdOfCorner(double south, double east);

/// The cell id of the quad that \p code names; refused with NoCellId when
/// the code names no quad of the extent (a whole number from 100 to 9999).
[[nodiscard]] Outcome<std::string> cellIdOfZem(ZemMapCode code);

/// True when \p text is written as a cell id is: five digits, a dash, a
/// letter A to H and a digit 1 to 8 (capital letter; no blanks).
[[nodiscard]] bool looksLikeCellId(std::string_view text) noexcept;

/// A quad's cell id by the grid, checked against the one a list or a
/// database keeps for the same code (quadsdb's UsgsCellId).  The grid's is
/// the one given: a kept id is only as good as the list it came from, the
/// grid's follows from the code.
struct CellIdCheck {
  std::string cellId;  ///< the grid's; empty when the code names no quad of the extent
  std::string stored;  ///< the id kept, when it is another than the grid's; empty when none or the same
  [[nodiscard]] bool disagrees() const noexcept { return !stored.empty(); }
};

/// The cell id of \p code, checked against \p stored (empty: none kept).
[[nodiscard]] CellIdCheck checkCellId(ZemMapCode code, std::string_view stored);

/// The warning for a check that disagrees, the code named by \p zemText:
/// what is kept, what the grid has, and which is given.
[[nodiscard]] std::string cellIdDisagreementText(std::string_view zemText, const CellIdCheck& check);

/// The ZEM map code of the quad that the cell id \p text names (a lower-case
/// row letter is read as its capital).  Refused with NotACellId when the
/// text is not written as a cell id, CellIdOffGrid when its quad lies
/// outside the grid's extent.
[[nodiscard]] Outcome<ZemMapCode> zemOfCellId(std::string_view text) noexcept;

}  // namespace quadloc
