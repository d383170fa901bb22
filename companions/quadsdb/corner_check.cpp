/*
 * Checks what a quadrangle list says about each quad against the grid, and turns disagreements
 * into warnings. Both checks take the same path: a code goes to quadSheetForZem, and the edges of
 * the sheet it returns are set against the stated corner, or against the id that cellIdOfCorner
 * builds from them. They share no state and only read their input, so either can run first.
 */
#include "corner_check.hpp"

#include "CellId.hpp"
#include "Numbers.hpp"
#include "QuadSheet.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace quadloc::jet {

std::vector<csv::CsvProblem> checkStatedCorners(std::span<const StatedCorner> corners) {
  std::vector<csv::CsvProblem> warnings;
  for (const StatedCorner& c : corners) {
    const Outcome<QuadSheet> sheet = quadSheetForZem(static_cast<double>(c.code));
    // Tested before the numbers are read, so a line whose code has no sheet gives no warning even
    // when its corner is not numeric.
    if (!sheet.ok()) continue;
    const std::optional<double> lat = numberValue(c.lat);
    const std::optional<double> lon = numberValue(c.lon);
    std::string text;
    if (!lat || !lon) {
      text.assign("the south-east corner ").append(c.lat).append(", ").append(c.lon);
      text.append(" (se_lat, se_lon_west) is not two numbers; it is not checked");
      warnings.push_back({c.line, {RefusalCode::ListCornerNotChecked, kNoField, std::move(text)}});
      continue;
    }
    const CellEdges& e = sheet.value().edges;
    // Both axes must agree, limits included. Longitude counts positive to the west: against
    // 105.125, a stated 105.13 is off by 0.005, ten times the tolerance, and is reported.
    if (std::fabs(*lat - e.south) <= kCornerTolerance && std::fabs(*lon - e.east) <= kCornerTolerance) continue;
    text.assign("the list puts the south-east corner of quad ").append(std::to_string(c.code)).append(" at ");
    text.append(c.lat).append(" N, ").append(c.lon).append(" W, but the grid has it at ");
    text.append(numberText(e.south)).append(" N, ").append(numberText(e.east)).append(" W; check the code");
    warnings.push_back({c.line, {RefusalCode::ListCornerElsewhere, kNoField, std::move(text)}});
  }
  return warnings;
}

namespace {

// The list's cell ids are UTF-16; one written as USGS writes one is ASCII.
std::optional<std::string> asciiCellId(std::u16string_view id) {
  std::string ascii;
  for (const char16_t c : id) {
    // Must come before the cast, which keeps only the low byte: U+0130 would turn into 0x30, the
    // digit 0, and could pass for part of an id.
    if (c > 0x7f) return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  if (!looksLikeCellId(ascii)) return std::nullopt;
  return ascii;
}

}  // namespace

std::vector<csv::CsvProblem> checkCellIds(std::span<const QuadRow> rows, std::span<const std::size_t> lines) {
  std::vector<csv::CsvProblem> warnings;
  // Stops at the shorter span, since a row without a line number could not be reported.
  for (std::size_t i = 0; i < rows.size() && i < lines.size(); ++i) {
    const QuadRow& r = rows[i];
    if (!r.code) continue;
    const std::optional<std::string> given = asciiCellId(r.cellId);
    if (!given) continue;
    const Outcome<QuadSheet> sheet = quadSheetForZem(static_cast<double>(*r.code));
    if (!sheet.ok()) continue;
    const CellEdges& e = sheet.value().edges;
    const std::string want = cellIdOfCorner(e.south, e.east);
    if (*given == want) continue;
    std::string text("the USGS cell id ");
    text.append(*given).append(" is not that of quad ").append(std::to_string(*r.code));
    text.append(", whose south-east corner ").append(numberText(e.south)).append(" N, ").append(numberText(e.east));
    text.append(" W makes it ").append(want).append("; check the code and the cell id");
    warnings.push_back({lines[i], {RefusalCode::ListCellIdElsewhere, kNoField, std::move(text)}});
  }
  return warnings;
}

}  // namespace quadloc::jet
