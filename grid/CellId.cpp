/*
 * Converts between ZEM map codes and cell ids by grid arithmetic, in both directions. Going out, a
 * code is checked against the extent, split into quad row and column, turned into the south-east
 * corner and spelled from it. Coming back, the text is checked for its form, counted in eighths of
 * a degree and tested against the extent before a code is packed. The stored-id check builds on
 * the first direction, and its warning text on that check's result.
 */
#include "CellId.hpp"

#include <cmath>
#include <utility>

#include "GridExtent.hpp"

namespace quadloc {

namespace {

// Quads per block side: a 1-degree block of 0.125-degree quads.
constexpr int kQuadsPerDegree = 8;

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

std::string cellIdOfCorner(double south, double east) {
  const int blockLat = static_cast<int>(std::floor(south));
  const int blockLon = static_cast<int>(std::floor(east));
  // The corner lies on whole eighths, so the division is exact and the cast cuts nothing off: 38.5
  // N, 76.625 W gives row 4 and column 5, hence "38076-E6".
  const int row = static_cast<int>((south - blockLat) / kQuadSize);
  const int col = static_cast<int>((east - blockLon) / kQuadSize);
  std::string id(kCellIdLength, '0');
  id[0] = static_cast<char>('0' + blockLat / 10 % 10);
  id[1] = static_cast<char>('0' + blockLat % 10);
  id[2] = static_cast<char>('0' + blockLon / 100 % 10);
  id[3] = static_cast<char>('0' + blockLon / 10 % 10);
  id[4] = static_cast<char>('0' + blockLon % 10);
  id[5] = '-';
  id[6] = static_cast<char>('A' + row);
  id[7] = static_cast<char>('1' + col);
  return id;
}

Outcome<std::string> cellIdOfZem(ZemMapCode code) {
  if (!zemInExtent(code)) return Outcome<std::string>::refused(RefusalCode::NoCellId);
  const QuadCell q = splitZem(code);
  // Quad edges are whole eighths of a degree, exact in a double.
  const double south = kGridNorthLat - kQuadSize * q.quadRow;
  // Quad columns count westward-edge first, so column 0 has its west edge on kGridWestLon and the
  // east edge is one quad further on: column 29 gives 80.75 - 0.125 x 30 = 77.
  const double east = kGridWestLon - kQuadSize * (q.quadCol + 1);
  return cellIdOfCorner(south, east);
}

bool looksLikeCellId(std::string_view t) noexcept {
  // The length is tested first, as the indexing after it relies on eight characters.
  if (t.size() != kCellIdLength || t[5] != '-' || t[6] < 'A' || t[6] > 'H' || t[7] < '1' || t[7] > '8') return false;
  for (std::size_t i = 0; i < 5; ++i)
    if (!isDigit(t[i])) return false;
  return true;
}

Outcome<ZemMapCode> zemOfCellId(std::string_view text) noexcept {
  const auto refused = [](RefusalCode code) { return Outcome<ZemMapCode>::refused(code); };
  if (text.size() != kCellIdLength) return refused(RefusalCode::NotACellId);
  char id[kCellIdLength];
  for (std::size_t i = 0; i < kCellIdLength; ++i) id[i] = text[i];
  if (id[6] >= 'a' && id[6] <= 'h') id[6] = static_cast<char>(id[6] - 'a' + 'A');
  if (!looksLikeCellId(std::string_view(id, kCellIdLength))) return refused(RefusalCode::NotACellId);
  const int blockLat = (id[0] - '0') * 10 + (id[1] - '0');
  const int blockLon = (id[2] - '0') * 100 + (id[3] - '0') * 10 + (id[4] - '0');
  const int row = id[6] - 'A';
  const int col = id[7] - '1';
  // Counted in eighths of a degree from the grid's north-west corner, where
  // every quantity is a whole number.
  const int southEighths = blockLat * kQuadsPerDegree + row;
  const int eastEighths = blockLon * kQuadsPerDegree + col;
  const int northEdgeEighths = static_cast<int>(kGridNorthLat * kQuadsPerDegree);
  const int westEdgeEighths = static_cast<int>(kGridWestLon * kQuadsPerDegree);
  const int quadRow = northEdgeEighths - southEighths;
  // The 1 taken off matches the one added in cellIdOfZem. "41077-H1" gives 338 - 335 = row 3 and
  // 646 - 616 - 1 = column 29, so code 329.
  const int quadCol = westEdgeEighths - eastEighths - 1;
  const QuadCell quad{static_cast<double>(quadRow), static_cast<double>(quadCol)};
  // Must come before the packing: a well-formed id can still give a negative row or a column past
  // 99, which would run into the row's digits and name another quad.
  if (!quadInExtent(quad)) return refused(RefusalCode::CellIdOffGrid);
  return Outcome<ZemMapCode>(quad.quadRow * 100 + quad.quadCol);
}

CellIdCheck checkCellId(ZemMapCode code, std::string_view stored) {
  CellIdCheck c;
  if (Outcome<std::string> id = cellIdOfZem(code); id.ok()) c.cellId = std::move(id.value());
  // With nothing stored, this assigns an empty text, so a missing id does not count as a
  // disagreement.
  if (stored != c.cellId) c.stored.assign(stored);
  return c;
}

std::string cellIdDisagreementText(std::string_view zemText, const CellIdCheck& check) {
  std::string s("the database keeps the USGS cell id \"");
  s.append(check.stored).append("\" for ZEM map code ").append(zemText);
  if (check.cellId.empty()) return s.append(", which names no quad of the grid; no cell id is given");
  return s.append(", but the grid's is ").append(check.cellId).append(", which is given");
}

}  // namespace quadloc
