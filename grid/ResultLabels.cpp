#include "ResultLabels.hpp"

namespace quadloc {

std::string labelledLine(ResultLabel label, std::string_view value) {
  const std::string_view l = labelOf(label);
  std::string line;
  line.reserve(l.size() + value.size());
  line.append(l).append(value);
  return line;
}

std::string mapCodeLine(std::string_view wqText, std::string_view zemText) {
  const std::string_view wq = labelOf(ResultLabel::WqCode);
  const std::string_view zem = labelOf(ResultLabel::ZemCode);
  std::string line;
  line.reserve(wq.size() + wqText.size() + kMapCodeGap.size() + zem.size() + zemText.size());
  line.append(wq).append(wqText).append(kMapCodeGap).append(zem).append(zemText);
  return line;
}

}  // namespace quadloc
