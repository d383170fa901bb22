#pragma once
/// \file MapCodeConversion.hpp
/// \brief The two map-code conversions behind the "ZEM to WQ" and "WQ to
/// ZEM" windows: one input text in, the two numbers or a refusal out.

#include <optional>
#include <string>
#include <string_view>

#include "InputRules.hpp"

namespace quadloc {

/// The values of convertZemCodeValues and convertWqNumberValues.
struct [[nodiscard]] MapCodeValues {
  /// True when a result was produced.
  bool accepted = false;
  /// When refused: the message to show (a text of InputRules.hpp).
  std::string_view message;
  /// When refused: whether the input field gets the focus after the message.
  bool refocus = false;
  /// When accepted: the WQ map number and the ZEM map code.  The field's
  /// own half of the result is its text as typed, not the number's text.
  double wq = 0;
  double zem = 0;
};

/// The outcome of convertZemCode and convertWqNumber.
struct [[nodiscard]] MapCodeOutcome {
  /// True when a result was produced.
  bool accepted = false;
  /// When accepted: mapCodeLine(WQ, ZEM) of ResultLabels.hpp.
  std::string resultText;
  /// When refused: the message to show.
  std::string message;
  /// When refused: whether the input field gets the focus after the message.
  bool refocus = false;
};

/// ZEM map code text to its WQ map number (kZemRules).  Empty text: refused
/// with kZemMustBeEntered, refocus set.  Any number is converted, of any
/// sign and size.  A text that is not a number, or a code whose WQ number
/// leaves the range of doubles, is refused (refocus set).
MapCodeValues convertZemCodeValues(std::string_view text) noexcept;

/// WQ map number text to its ZEM map code (kWqRules).  Tested in order:
/// empty or below 1000 -> kWqFourDigitMinimum (refocus); last digit below 1
/// or above 4 -> kWqInvalidLastDigit (no refocus).
MapCodeValues convertWqNumberValues(std::string_view text) noexcept;

/// convertZemCodeValues on a number already read: no value is the empty
/// text (kZemMustBeEntered).  The same checks and arithmetic, for callers
/// that hold numbers, not texts.
MapCodeValues zemCodeValues(std::optional<double> code) noexcept;

/// convertWqNumberValues on a number already read: no value is the empty
/// text (kWqFourDigitMinimum).
MapCodeValues wqNumberValues(std::optional<double> wq) noexcept;

/// convertZemCodeValues with the result line of the ZEM-to-WQ results
/// window; its ZEM part is the typed text exactly (0100 stays 0100).
MapCodeOutcome convertZemCode(std::string_view text);

/// convertWqNumberValues with the result line of the WQ-to-ZEM results
/// window; its WQ part is the typed text exactly (01011 stays 01011).
MapCodeOutcome convertWqNumber(std::string_view text);

}  // namespace quadloc
