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

Outcome<QuadSheet> refused(RefusalCode code, double value) {
  return Outcome<QuadSheet>::refused(code, numberText(value));
}

}  // namespace

Outcome<QuadSheet> quadSheetAt(int quadRow, int quadCol) {
  if (!quadInExtent({static_cast<double>(quadRow), static_cast<double>(quadCol)})) {
    std::string where("quad row ");
    where.append(std::to_string(quadRow)).append(", quad column ").append(std::to_string(quadCol));
    return Outcome<QuadSheet>::refused(RefusalCode::SheetQuadOutside, std::move(where));
  }
  QuadSheet s;
  s.quadRow = quadRow;
  s.quadCol = quadCol;
  s.zemCode = 100 * quadRow + quadCol;
  s.wqNumber = static_cast<int>(zemToWq(s.zemCode));
  const int north = kNorth24 - 3 * (quadRow - 1);
  const int west = kWest24 - 3 * quadCol;
  s.edges = edges24(north, west, 3);
  for (int k = 0; k < 9; ++k)
    s.sections[static_cast<std::size_t>(k)] = {k + 1, edges24(north - k / 3, west - k % 3, 1)};
  return s;
}

Outcome<QuadSheet> quadSheetForZem(ZemMapCode code) {
  if (!isWhole(code)) return refused(RefusalCode::SheetZemNotWhole, code);
  if (!zemInExtent(code)) return refused(RefusalCode::SheetZemOutside, code);
  const QuadCell cell = splitZem(code);
  return quadSheetAt(static_cast<int>(cell.quadRow), static_cast<int>(cell.quadCol));
}

Outcome<QuadSheet> quadSheetForWq(WqMapNumber wq) {
  if (!isWhole(wq)) return refused(RefusalCode::SheetWqNotWhole, wq);
  const double digit = lastDigit(wq);
  if (digit < 1 || digit > 4) {
    std::string found = numberText(wq);
    found.append(" names no quad: its last digit, ").append(numberText(digit));
    return Outcome<QuadSheet>::refused(RefusalCode::SheetWqNotAQuadrant, std::move(found));
  }
  // Block row 49's south quads would be quad row 100, which a ZEM map
  // code cannot hold in its two digits; wqInExtent leaves them out.
  if (!wqInExtent(wq)) return refused(RefusalCode::SheetWqOutside, wq);
  const QuadCell cell = wqToQuad(wq);
  return quadSheetAt(static_cast<int>(cell.quadRow), static_cast<int>(cell.quadCol));
}

}  // namespace quadloc
