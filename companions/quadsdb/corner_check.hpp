// The check of the south-east corners a quadrangle list states against the
// corners of the quads its codes name on the grid.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "quads_csv.hpp"

namespace quadloc::jet {

/// Largest difference, in degrees, between a stated corner and the grid's
/// that still counts as the same corner: half the last digit of a list
/// that writes corners to thousandths (1.8 arc-seconds), far below the
/// 0.125 degrees that separate two quads' corners.
inline constexpr double kCornerTolerance = 0.0005;

/// One warning (its line and text, as a CsvProblem: ListCornerNotChecked or
/// ListCornerElsewhere) for each stated corner
/// that is not a number, or lies farther than kCornerTolerance from the
/// south-east corner of the quad its ZEM map code names: a sign that the
/// code (or the corner) of that line is wrong.  Codes the grid does not
/// name uniquely (outside ZEM map codes 100 to 9999) have no corner to
/// compare and are passed over.  The list is still written.
[[nodiscard]] std::vector<csv::CsvProblem> checkStatedCorners(std::span<const StatedCorner> corners);

/// One warning (ListCellIdElsewhere) for each row whose cell id is written as USGS writes one
/// (DDDDD-LN, L from A to H, N from 1 to 8) but is not the id of the quad its
/// ZEM map code names.  Ids written otherwise, and codes the grid does not
/// name uniquely, are passed over.  \p lines holds each row's line.
[[nodiscard]] std::vector<csv::CsvProblem> checkCellIds(std::span<const QuadRow> rows,
                                                        std::span<const std::size_t> lines);

}  // namespace quadloc::jet
