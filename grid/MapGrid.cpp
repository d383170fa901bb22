#include "MapGrid.hpp"

#include <cmath>

namespace quadloc {

namespace {
bool isWhole(double x) noexcept { return std::floor(x) == x; }
}  // namespace

std::optional<double> QuadHeightTable::heightFor(double quadRow) noexcept {
  if (quadRow < 5) return 22.775;
  if (quadRow > 4 && quadRow < 9) return 22.773;
  if (quadRow > 8 && quadRow < 13) return 22.771;
  if (quadRow > 12 && quadRow < 17) return 22.769;
  if (quadRow > 16 && quadRow < 21) return 22.767;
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
