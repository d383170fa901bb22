#include "corner_check.hpp"

#include "Numbers.hpp"
#include "QuadSheet.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace quadloc::jet {

std::vector<CsvProblem> checkStatedCorners(std::span<const StatedCorner> corners) {
  std::vector<CsvProblem> warnings;
  for (const StatedCorner& c : corners) {
    const QuadSheetOutcome sheet = quadSheetForZem(static_cast<double>(c.code));
    if (!sheet.accepted) continue;
    const std::optional<double> lat = numberValue(c.lat);
    const std::optional<double> lon = numberValue(c.lon);
    std::string text;
    if (!lat || !lon) {
      text.assign("the south-east corner ").append(c.lat).append(", ").append(c.lon);
      text.append(" (se_lat, se_lon_west) is not two numbers; it is not checked");
      warnings.push_back({c.line, std::move(text)});
      continue;
    }
    const CellEdges& e = sheet.sheet.edges;
    if (std::fabs(*lat - e.south) <= kCornerTolerance && std::fabs(*lon - e.east) <= kCornerTolerance) continue;
    text.assign("the list puts the south-east corner of quad ").append(std::to_string(c.code)).append(" at ");
    text.append(c.lat).append(" N, ").append(c.lon).append(" W, but the grid has it at ");
    text.append(numberText(e.south)).append(" N, ").append(numberText(e.east)).append(" W; check the code");
    warnings.push_back({c.line, std::move(text)});
  }
  return warnings;
}

std::string cellIdOfCorner(double south, double east) {
  const int blockLat = static_cast<int>(std::floor(south));
  const int blockLon = static_cast<int>(std::floor(east));
  const int row = static_cast<int>((south - blockLat) / 0.125);
  const int col = static_cast<int>((east - blockLon) / 0.125);
  // Two and three digits, as USGS writes them; the grid's region has no
  // other widths.
  std::string id = std::to_string(blockLat);
  id.insert(0, id.size() < 2 ? 2 - id.size() : 0, '0');
  std::string lon = std::to_string(blockLon);
  lon.insert(0, lon.size() < 3 ? 3 - lon.size() : 0, '0');
  id.append(lon).append(1, '-').append(1, static_cast<char>('A' + row)).append(std::to_string(1 + col));
  return id;
}

namespace {

bool looksLikeUsgsCellId(std::u16string_view id) {
  if (id.size() != 8 || id[5] != u'-' || id[6] < u'A' || id[6] > u'H' || id[7] < u'1' || id[7] > u'8') return false;
  for (std::size_t i = 0; i < 5; ++i)
    if (id[i] < u'0' || id[i] > u'9') return false;
  return true;
}

}  // namespace

std::vector<CsvProblem> checkCellIds(std::span<const QuadRow> rows, std::span<const std::size_t> lines) {
  std::vector<CsvProblem> warnings;
  for (std::size_t i = 0; i < rows.size() && i < lines.size(); ++i) {
    const QuadRow& r = rows[i];
    if (!r.code || !looksLikeUsgsCellId(r.cellId)) continue;
    const QuadSheetOutcome sheet = quadSheetForZem(static_cast<double>(*r.code));
    if (!sheet.accepted) continue;
    const CellEdges& e = sheet.sheet.edges;
    const std::string want = cellIdOfCorner(e.south, e.east);
    const std::string given(r.cellId.begin(), r.cellId.end());  // ASCII, checked above
    if (given == want) continue;
    std::string text("the USGS cell id ");
    text.append(given).append(" is not that of quad ").append(std::to_string(*r.code));
    text.append(", whose south-east corner ").append(numberText(e.south)).append(" N, ").append(numberText(e.east));
    text.append(" W makes it ").append(want).append("; check the code and the cell id");
    warnings.push_back({lines[i], std::move(text)});
  }
  return warnings;
}

}  // namespace quadloc::jet
