#include "corner_check.hpp"

#include "Numbers.hpp"
#include "QuadSheet.hpp"

#include <cmath>
#include <optional>
#include <string>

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

}  // namespace quadloc::jet
