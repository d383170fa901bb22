#pragma once
/// \file MapCodeConversion.hpp
/// \brief The two map-code conversions behind the "ZEM to WQ" and "WQ to
/// ZEM" windows: one input text (or number) in, the two numbers or a
/// refusal out.  The refusals that put the focus back on the input field
/// name field 0; the invalid last digit names none (the focus stays).
/// The results windows show the typed text for the half that was typed
/// (0100 stays 0100) and numberText of the other.

#include <optional>
#include <string_view>

#include "InputRules.hpp"
#include "Outcome.hpp"

namespace quadloc {

/// What both conversions give: the WQ map number and the ZEM map code.
struct MapCodeValues {
  double wq = 0;
  double zem = 0;
};

/// ZEM map code text to its WQ map number (kZemRules).  Refused: an empty
/// text (ZemMissing), a text that is not a number (ZemNotANumber), a code
/// whose WQ number leaves the range of doubles (MapCodeOutOfRange), each
/// naming the field.  Any other number converts, of any sign and size.
Outcome<MapCodeValues> convertZemCode(std::string_view text) noexcept;

/// WQ map number text to its ZEM map code (kWqRules).  Tested in order: an
/// empty text or a number below 1000 (WqFourDigitMinimum), a text that is
/// not a number (WqNotANumber), each naming the field; a last digit below 1
/// or above 4 (WqInvalidLastDigit, naming none); a code beyond the doubles
/// (MapCodeOutOfRange, naming the field).
Outcome<MapCodeValues> convertWqNumber(std::string_view text) noexcept;

/// convertZemCode on a number already read: no value is the empty text.
Outcome<MapCodeValues> convertZemCodeOfNumber(std::optional<double> code) noexcept;

/// convertWqNumber on a number already read: no value is the empty text.
Outcome<MapCodeValues> convertWqNumberOfNumber(std::optional<double> wq) noexcept;

}  // namespace quadloc
