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

bool zemInExtent(ZemMapCode code) noexcept {
  // A whole code splits into a whole row and a column of 0 to 99.
  return isWhole(code) && quadInExtent(splitZem(code));
}

bool wqInExtent(WqMapNumber wq) noexcept {
  // wqToQuad gives row 0 for a last digit that is not a quadrant.
  return isWhole(wq) && quadInExtent(wqToQuad(wq));
}

bool pointInExtent(double latitude, double longitude) noexcept {
  // latLongToOffsets computes 42.25 - latitude and 80.75 - longitude for
  // the block; inside these bounds both differences are exact (the two
  // values are within a factor of two of each other), so the comparisons
  // here and its floor and edge tests agree on every double.
  return latitude > kExtentSouthLat && latitude <= kExtentNorthLat && longitude >= kExtentEastLon &&
         longitude < kExtentWestLon;
}

}  // namespace quadloc
