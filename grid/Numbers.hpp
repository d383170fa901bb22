#pragma once
/// \file Numbers.hpp
/// \brief How the program reads a typed text as a number and writes a
/// computed number back as text.  Both are independent of the locale.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quadloc {

/// Reads \p text as a number.
///
/// A text is a number when, after optional surrounding blanks (spaces or
/// tabs), it is plain decimal notation: an optional leading '+' or '-',
/// digits with an optional decimal point ('.', never a comma), and an
/// optional exponent ('e' or 'E', optional sign, at least one digit).  At
/// least one digit must stand before or after the point.
///
/// Not numbers: the empty text, a lone sign, a lone point, blanks only,
/// hexadecimal, "inf"/"nan", digit grouping, a trailing sign, a sign
/// followed by a blank, and any text whose value overflows a double.  A
/// value below the smallest double reads as zero (or a subnormal), the
/// nearest double.
///
/// \return the nearest double, always finite; no value when not a number.
[[nodiscard]] std::optional<double> numberValue(std::string_view text) noexcept;

/// True when numberValue(\p text) has a value.
[[nodiscard]] inline bool isNumber(std::string_view text) noexcept { return numberValue(text).has_value(); }

/// Writes \p x as plain decimal text, rounded to 15 significant digits:
/// no exponent, no grouping, no leading '+', no leading zeros before a
/// whole part, trailing fractional zeros and a bare point dropped, "-0"
/// written as "0".  Examples: 22074, -968, 5185.5, 0.0001.
///
/// \pre \p x is finite.  Callers refuse non-finite results before writing
/// them; for a non-finite \p x the text is "inf", "-inf" or "nan" so that a
/// broken caller shows up in tests instead of printing digits.
[[nodiscard]] std::string numberText(double x);

/// Writes non-negative seconds as "00.00": at least two digits before the
/// point, exactly two after it, rounded to the nearest hundredth.
///
/// Ties: a double that lies exactly halfway between two hundredths (only
/// odd multiples of 1/8, such as 12.125) is rounded up, away from zero;
/// every other value goes to the nearer hundredth of its exact binary value.
///
/// \pre \p seconds is finite and not negative.
[[nodiscard]] std::string secondsText(double seconds);

/// Room for any text numberText or secondsText writes, for any double
/// (the longest, a small subnormal written without exponent, has 341
/// characters).
inline constexpr std::size_t kNumberTextMax = 352;

/// Writes numberText(\p x) at \p first, which has room for kNumberTextMax
/// characters, and returns the end of what it wrote.  No allocation.
char* writeNumberText(char* first, double x) noexcept;

/// Writes secondsText(\p seconds) likewise.
char* writeSecondsText(char* first, double seconds) noexcept;

}  // namespace quadloc
