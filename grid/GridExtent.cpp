#include "GridExtent.hpp"

#include <cmath>

#include "Numbers.hpp"

namespace quadloc {

namespace {

bool isWhole(double x) noexcept { return std::floor(x) == x; }

}  // namespace

bool quadInExtent(const QuadCell& quad) noexcept {
  return isWhole(quad.quadRow) && isWhole(quad.quadCol) && quad.quadRow >= kExtentFirstQuadRow &&
         quad.quadRow <= kExtentLastQuadRow && quad.quadCol >= kExtentFirstQuadCol &&
         quad.quadCol <= kExtentLastQuadCol;
}

const std::string& pointOutsideText() {
  // Made once: rows outside the grid may be many.
  static const std::string kText = [] {
    std::string t("the point lies outside the grid and its WQ and ZEM numbers name no quad: the grid runs from ");
    t.append(numberText(kExtentSouthLat))
        .append(" N (not included) to ")
        .append(numberText(kExtentNorthLat))
        .append(" N and from ")
        .append(numberText(kExtentEastLon))
        .append(" W to ")
        .append(numberText(kExtentWestLon))
        .append(" W (not included)");
    return t;
  }();
  return kText;
}

}  // namespace quadloc
