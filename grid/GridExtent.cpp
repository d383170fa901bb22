#include "GridExtent.hpp"

#include <cmath>

namespace quadloc {

namespace {

bool isWhole(double x) noexcept { return std::floor(x) == x; }

}  // namespace

bool quadInExtent(const QuadCell& quad) noexcept {
  return isWhole(quad.quadRow) && isWhole(quad.quadCol) && quad.quadRow >= kExtentFirstQuadRow &&
         quad.quadRow <= kExtentLastQuadRow && quad.quadCol >= kExtentFirstQuadCol &&
         quad.quadCol <= kExtentLastQuadCol;
}

}  // namespace quadloc
