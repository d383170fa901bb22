#pragma once
/// \file ResultLabels.hpp
/// \brief The labels of the results windows' lines, and the lines made of
/// them.  The conversions give bare values and texts; only a window shows
/// a label, so only a window (or a test of one) composes these lines.

#include <string>
#include <string_view>

namespace quadloc {

/// The labelled lines of the results windows.
enum class ResultLabel {
  WqMapNumber,  ///< latitude/longitude results: "WQ Map Number: " + WQ
  ZemMapCode,   ///< "ZEM Map Code: " + ZEM
  FeetSouth,    ///< "Feet South: " + feet, or the label alone without a height
  FeetWest,     ///< "Feet West: " + feet
  Section,      ///< "Section #: " + section
  WqCode,       ///< map-code results: "WQ Code: " + WQ, first half of the line
  ZemCode,      ///< "ZEM Code: " + ZEM, second half after kMapCodeGap
};

/// The label table, in ResultLabel order.
inline constexpr std::string_view kResultLabels[] = {
    "WQ Map Number: ", "ZEM Map Code: ", "Feet South: ", "Feet West: ", "Section #: ", "WQ Code: ", "ZEM Code: ",
};

/// The blanks between the two halves of a map-code result line.
inline constexpr std::string_view kMapCodeGap = "          ";

[[nodiscard]] constexpr std::string_view labelOf(ResultLabel label) noexcept {
  return kResultLabels[static_cast<int>(label)];
}

/// labelOf(\p label) + \p value.
[[nodiscard]] std::string labelledLine(ResultLabel label, std::string_view value);

/// labelOf(\p label) + numberText(\p value), made in one piece.
[[nodiscard]] std::string labelledLine(ResultLabel label, double value);

/// The one line of the map-code results windows: "WQ Code: " + \p wqText +
/// kMapCodeGap + "ZEM Code: " + \p zemText.
[[nodiscard]] std::string mapCodeLine(std::string_view wqText, std::string_view zemText);

}  // namespace quadloc
