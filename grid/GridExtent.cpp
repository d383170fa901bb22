/*
 * Decides whether a quad lies in the extent and words the warnings for what does not. The edges
 * quoted for a point come from the extent's constants, so text and test change together.
 * writeExtentWarning reuses that one sentence for both point warnings and puts a name before a
 * fixed ending for codes and numbers.
 */
#include "GridExtent.hpp"

#include <cmath>

#include "Numbers.hpp"

namespace quadloc {

namespace {

// False for NaN, which equals nothing; an infinity passes here and is stopped by the range tests
// in quadInExtent.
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

// The text behind typed must not be out's own, since out is overwritten before typed is appended.
void writeExtentWarning(std::string& out, ExtentWarning warning, std::string_view typed) {
  const auto named = [&](std::string_view what) {
    if (typed.empty()) out.assign("the ").append(what);
    else out.assign(what).append(" ").append(typed);
  };
  switch (warning) {
    case ExtentWarning::None:
    // Count is no warning, but naming it lets the switch cover the whole enum without a default.
    case ExtentWarning::Count: out.clear(); return;
    case ExtentWarning::OutsideGrid: out.assign(pointOutsideText()); return;
    case ExtentWarning::NegativeLongitude: out.assign(pointOutsideText()).append(kLongitudesWestPositive); return;
    case ExtentWarning::ZemOutsideGrid:
      // named replaces what out held, so it has to run before the ending is appended.
      named("ZEM map code");
      out.append(kZemNamesNoQuad);
      return;
    case ExtentWarning::ZemNotWhole:
      named("ZEM map code");
      out.append(kNotWholeNamesNoQuad);
      return;
    case ExtentWarning::WqOutsideGrid:
      named("WQ map number");
      out.append(kWqNamesNoQuad);
      return;
    case ExtentWarning::WqNotWhole:
      named("WQ map number");
      out.append(kNotWholeNamesNoQuad);
      return;
  }
}

}  // namespace quadloc
