#pragma once
/// \file MapCodeConversion.hpp
/// \brief The two map-code conversions behind the "ZEM to WQ" and "WQ to
/// ZEM" windows: one input text in, the result line or a refusal out.

#include <string>
#include <string_view>

namespace quadloc {

/// The outcome of convertZemCode and convertWqNumber.
struct [[nodiscard]] MapCodeOutcome {
  /// True when a result was produced.
  bool accepted = false;
  /// When accepted: "WQ Code: " + WQ + ten blanks + "ZEM Code: " + ZEM.
  std::string resultText;
  /// When refused: the message to show.
  std::string message;
  /// When refused: whether the input field gets the focus after the message.
  bool refocus = false;
};

/// Refusals of the map-code conversions.
inline constexpr std::string_view kZemMustBeEntered = "ZEM Map Code Must Be Entered!";
inline constexpr std::string_view kWqFourDigitMinimum = "Re-Enter (4 Digit Minimum)";
inline constexpr std::string_view kWqInvalidLastDigit = "Re-Enter (Invalid Last Digit)";
/// Our own refusals: the window's number check lets no such text through,
/// but the conversion stands on its own.
inline constexpr std::string_view kZemNotANumber = "ZEM Map Code must be a number.";
inline constexpr std::string_view kWqNotANumber = "WQ Map Code must be a number.";
inline constexpr std::string_view kMapCodeOutOfRange = "The map code is too large to convert.";

/// ZEM map code text to the result line of the ZEM-to-WQ results window.
/// Empty text: refused with kZemMustBeEntered, refocus set.  Any number is
/// converted, of any sign and size; the ZEM part of the line is the typed
/// text exactly (0100 stays 0100).  A text that is not a number, or a code
/// whose WQ number leaves the range of doubles, is refused (refocus set).
MapCodeOutcome convertZemCode(std::string_view text);

/// WQ map number text to the result line of the WQ-to-ZEM results window.
/// Tested in order: empty or below 1000 -> kWqFourDigitMinimum (refocus);
/// last digit below 1 or above 4 -> kWqInvalidLastDigit (no refocus).  The
/// WQ part of the line is the typed text exactly (01011 stays 01011).
MapCodeOutcome convertWqNumber(std::string_view text);

}  // namespace quadloc
