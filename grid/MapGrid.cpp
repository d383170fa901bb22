#include "MapGrid.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace quadloc {

namespace {
bool isWhole(double x) noexcept { return std::floor(x) == x; }
}  // namespace

namespace {

// Map inches of 7.5 minutes of meridian at 1:24,000 for each band of four
// quad rows (1-4, 5-8, ..., 97-100), measured at the middle of the band on
// the Clarke 1866 ellipsoid in US survey feet / 2000 and rounded to the
// nearest thousandth.  The first five are the original map's own; the rest
// follow by the same rule.
constexpr std::array<double, QuadHeightTable::kBands> kBandHeights = {
    22.775, 22.773, 22.771, 22.769, 22.767, 22.765, 22.764, 22.762, 22.760, 22.758, 22.756, 22.754, 22.752,
    22.750, 22.748, 22.746, 22.744, 22.742, 22.740, 22.739, 22.737, 22.735, 22.733, 22.731, 22.730,
};

// Rows 100 and beyond have no two-digit code, so no quad and no height.
constexpr double kFirstRowWithoutHeight = 100;

}  // namespace

std::optional<double> QuadHeightTable::heightFor(double quadRow) noexcept {
  // The original tests, in their order: below 5, then "above 4 and below
  // 9", "above 8 and below 13", ... one band of four rows at a time.
  if (quadRow < 5) return kBandHeights[0];
  for (std::size_t band = 1; band < kBandHeights.size(); ++band) {
    const double above = 4.0 * static_cast<double>(band);
    const double below = std::min(above + 5, kFirstRowWithoutHeight);
    if (quadRow > above && quadRow < below) return kBandHeights[band];
  }
  return std::nullopt;
}

QuadCell splitZem(ZemMapCode code) noexcept {
  const double quadRow = std::floor(code / 100);
  const double quadCol = code - quadRow * 100;
  return {quadRow, quadCol};
}

WqMapNumber zemToWq(ZemMapCode code) noexcept {
  const QuadCell cell = splitZem(code);
  double a = (cell.quadRow - 1) / 2;
  double b = (cell.quadCol + 1) / 2;
  const bool aWhole = isWhole(a);
  const bool bWhole = isWhole(b);
  double quadrant = 0;
  if (aWhole && bWhole) quadrant = 1;
  if (aWhole && !bWhole) quadrant = 4;
  if (!aWhole && bWhole) quadrant = 2;
  if (!aWhole && !bWhole) quadrant = 3;
  a = std::floor(a);
  if (!bWhole) b = b + 0.5;
  return (a * 1000 + b * 10) + quadrant;
}

BlockCell splitWq(WqMapNumber wq) noexcept {
  const double blockRow = std::floor(wq / 1000);
  const double blockCol = std::floor((wq - blockRow * 1000) / 10);
  const double quadrant = std::floor((wq - blockRow * 1000) - blockCol * 10);
  return {blockRow, blockCol, quadrant};
}

double lastDigit(WqMapNumber wq) noexcept { return wq - std::floor(wq / 10) * 10; }

QuadCell wqToQuad(WqMapNumber wq) noexcept {
  const double d = lastDigit(wq);
  const double r = std::floor(wq / 1000);
  const double c = std::floor((wq - r * 1000) / 10);
  double quadRow = 0;
  double quadCol = 0;
  if (d == 1 || d == 4) quadRow = r * 2 + 1;
  if (d == 2 || d == 3) quadRow = r * 2 + 2;
  if (d == 1 || d == 2) quadCol = c * 2 - 1;
  if (d == 3 || d == 4) quadCol = c * 2 - 2;
  return {quadRow, quadCol};
}

ZemMapCode wqToZem(WqMapNumber wq) noexcept {
  const QuadCell cell = wqToQuad(wq);
  return cell.quadRow * 100 + cell.quadCol;
}

}  // namespace quadloc
