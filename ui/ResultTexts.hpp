#pragma once
/// \file ResultTexts.hpp
/// \brief The texts of the results windows, made from the core's values:
/// the labels of their lines and the order each window shows them in.  The
/// core gives values; only a window shows a label, so the windows (and
/// their tests) compose these texts here.  Each number is written by the
/// core's numberText or secondsText.  Plain C++, no Qt.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "LatLongToOffsets.hpp"
#include "Numbers.hpp"
#include "OffsetsToLatLong.hpp"

namespace quadloc::ui {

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

/// The longest label.
inline constexpr std::size_t kLabelMax = 16;

/// The blanks between the two halves of a map-code result line.
inline constexpr std::string_view kMapCodeGap = "          ";

[[nodiscard]] constexpr std::string_view labelOf(ResultLabel label) noexcept {
  return kResultLabels[static_cast<int>(label)];
}

/// labelOf(\p label) + \p value.
[[nodiscard]] std::string labelledLine(ResultLabel label, std::string_view value);

/// The one line of the map-code results windows (Form13, Form14): "WQ Code: "
/// + \p wqText + kMapCodeGap + "ZEM Code: " + \p zemText.  The typed half is
/// the field's text as typed, the other numberText of the value.
[[nodiscard]] std::string mapCodeLine(std::string_view wqText, std::string_view zemText);

/// The six texts of Form12 and Form16, Text1 to Text6: latitude degrees,
/// longitude degrees, latitude minutes, longitude minutes, latitude seconds
/// and longitude seconds ("00.00").  Made without allocating; the views
/// point into the record.
class LatLongTexts {
 public:
  explicit LatLongTexts(const LatLongPoint& point) noexcept;
  LatLongTexts(const LatLongTexts&) = delete;
  LatLongTexts& operator=(const LatLongTexts&) = delete;
  [[nodiscard]] const std::array<std::string_view, 6>& texts() const noexcept { return texts_; }

 private:
  std::array<std::string_view, 6> texts_{};
  std::array<char, 6 * kNumberTextMax> room_;  // only what is written is read
};

/// The texts of Form15, Text1 to Text6: the WQ line, the ZEM line, the
/// feet south line ("Feet South: " alone without a height), the feet west
/// line, the section line, and the bare ZEM map code of the hidden field
/// that the lookup reads.  Made without allocating; the views point into
/// the record.
class OffsetsTexts {
 public:
  explicit OffsetsTexts(const LatLongOffsets& offsets) noexcept;
  OffsetsTexts(const OffsetsTexts&) = delete;
  OffsetsTexts& operator=(const OffsetsTexts&) = delete;
  /// The five labelled lines.
  [[nodiscard]] const std::array<std::string_view, 5>& lines() const noexcept { return lines_; }
  /// The ZEM map code alone, for the lookup.
  [[nodiscard]] std::string_view zemCode() const noexcept { return zemCode_; }

 private:
  std::array<std::string_view, 5> lines_{};
  std::string_view zemCode_;
  std::array<char, 5 * (kLabelMax + kNumberTextMax) + kNumberTextMax> room_;  // only what is written is read
};

}  // namespace quadloc::ui
