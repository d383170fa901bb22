/*
 * Builds the result windows' lines by putting each label from labelOf before its value; text
 * pieces are joined in a string sized beforehand, while a number is formatted in a stack buffer
 * right behind its label.
 */
#include "ResultLabels.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "Numbers.hpp"

namespace quadloc {

namespace {

/// The pieces one after another, in one allocation.
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::size_t n = 0;
  for (const std::string_view p : pieces) n += p.size();
  // Must have the full summed size, since the copies below write through a raw pointer and never
  // grow it.
  std::string line(n, '\0');
  char* out = line.data();
  for (const std::string_view p : pieces) out = std::copy(p.begin(), p.end(), out);
  return line;
}

}  // namespace

std::string labelledLine(ResultLabel label, std::string_view value) { return joined({labelOf(label), value}); }

std::string labelledLine(ResultLabel label, double value) {
  const std::string_view l = labelOf(label);
  std::array<char, 16 + kNumberTextMax> buf;  // only what is written is read
  // The longest label, "WQ Map Number: ", takes 15 of the 16 chars kept for it; a label added to
  // the table must be added here too, or its length goes unchecked.
  static_assert(
      std::max({kResultLabels[0].size(), kResultLabels[1].size(), kResultLabels[2].size(), kResultLabels[3].size(),
                kResultLabels[4].size(), kResultLabels[5].size(), kResultLabels[6].size()}) <= 16);
  std::copy(l.begin(), l.end(), buf.begin());
  return std::string(buf.data(), writeNumberText(buf.data() + l.size(), value));
}

std::string mapCodeLine(std::string_view wqText, std::string_view zemText) {
  return joined({labelOf(ResultLabel::WqCode), wqText, kMapCodeGap, labelOf(ResultLabel::ZemCode), zemText});
}

}  // namespace quadloc
