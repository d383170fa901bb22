#include "QuadSheet.hpp"

#include "Numbers.hpp"

#include <cmath>
#include <string_view>

namespace quadloc {

namespace {

bool isWhole(double x) noexcept { return std::isfinite(x) && std::floor(x) == x; }

// The grid's north and west edges in 24ths of a degree (42.25 x 24 and
// 80.75 x 24); a quad is 3 of them on a side, a section 1.
constexpr int kNorth24 = 1014;
constexpr int kWest24 = 1938;

double from24ths(int n) noexcept { return n / 24.0; }

CellEdges edges24(int north, int west, int side) noexcept {
  return {from24ths(north), from24ths(north - side), from24ths(west), from24ths(west - side)};
}

constexpr std::string_view kUniqueZem =
    " is outside the part of the grid where the codes name quads uniquely: ZEM map codes 100 to 9999 "
    "(quad rows 1 to 99, quad columns 0 to 99)";
constexpr std::string_view kUniqueWq =
    " is outside the part of the grid where the codes name quads uniquely: block rows 0 to 49 and "
    "block columns 1 to 50, without the south half of block row 49 (quad row 100)";

QuadSheetOutcome refused(std::string_view what, double value, std::string_view why) {
  QuadSheetOutcome o;
  o.message.assign(what).append(" ").append(numberText(value)).append(why);
  return o;
}

}  // namespace

QuadSheetOutcome quadSheetAt(int quadRow, int quadCol) {
  QuadSheetOutcome o;
  if (!quadInExtent({static_cast<double>(quadRow), static_cast<double>(quadCol)})) {
    o.message.assign("quad row ")
        .append(std::to_string(quadRow))
        .append(", quad column ")
        .append(std::to_string(quadCol))
        .append(kUniqueZem);
    return o;
  }
  QuadSheet& s = o.sheet;
  s.quadRow = quadRow;
  s.quadCol = quadCol;
  s.zemCode = 100 * quadRow + quadCol;
  s.wqNumber = static_cast<int>(zemToWq(s.zemCode));
  const int north = kNorth24 - 3 * (quadRow - 1);
  const int west = kWest24 - 3 * quadCol;
  s.edges = edges24(north, west, 3);
  for (int k = 0; k < 9; ++k) s.sections[k] = {k + 1, edges24(north - k / 3, west - k % 3, 1)};
  o.accepted = true;
  return o;
}

QuadSheetOutcome quadSheetForZem(ZemMapCode code) {
  if (!isWhole(code)) return refused("ZEM map code", code, " is not a whole number, so it names no quad");
  if (!zemInExtent(code)) return refused("ZEM map code", code, kUniqueZem);
  const QuadCell cell = splitZem(code);
  return quadSheetAt(static_cast<int>(cell.quadRow), static_cast<int>(cell.quadCol));
}

QuadSheetOutcome quadSheetForWq(WqMapNumber wq) {
  if (!isWhole(wq)) return refused("WQ map number", wq, " is not a whole number, so it names no quad");
  const double digit = lastDigit(wq);
  if (digit < 1 || digit > 4) {
    QuadSheetOutcome o = refused("WQ map number", wq, " names no quad: its last digit, ");
    o.message.append(numberText(digit)).append(", is not a quadrant (1 to 4)");
    return o;
  }
  // Block row 49's south quads would be quad row 100, which a ZEM map
  // code cannot hold in its two digits; wqInExtent leaves them out.
  if (!wqInExtent(wq)) return refused("WQ map number", wq, kUniqueWq);
  const QuadCell cell = wqToQuad(wq);
  return quadSheetAt(static_cast<int>(cell.quadRow), static_cast<int>(cell.quadCol));
}

}  // namespace quadloc
