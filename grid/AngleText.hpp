#pragma once
/// \file AngleText.hpp
/// \brief How an angle is written outside the windows' fields: degrees,
/// minutes and seconds with a hemisphere letter (a quad's sheet), the
/// shortest decimal text that reads back as the same double (corners and
/// map layers), and the decimal degrees of an angle as the windows show it.

#include <cstddef>
#include <optional>
#include <string>

#include "MapGrid.hpp"

namespace quadloc {

/// Appends \p degrees as "DD MM SS.ss H": split and carried by dmsOfDegrees
/// (so no angle shows 60.00 seconds), minutes two digits, seconds to the
/// hundredth.  H is N or S for a latitude (north-positive), W or E for a
/// longitude (west-positive, the grid's way).  77.125 as a longitude is
/// "77 07 30.00 W".
/// \pre \p degrees is finite.
void appendDms(std::string& out, double degrees, bool latitude);

/// Appends \p x as the shortest decimal text that reads back as exactly
/// \p x: 42, 77.125, 41.958333333333336.  "-0" is written as "0".
/// \pre \p x is finite.
void appendShortestDecimal(std::string& out, double x);

/// Digits after the decimal point of decimal degrees: 1e-7 degree (about
/// 1 cm) keeps the hundredths of a second (2.8e-6 degree), so the seconds
/// read back from them and rounded to the hundredth are the seconds shown.
inline constexpr int kDecimalDegreesDigits = 7;

/// Room for one such text of any finite double: a sign, 309 digits, the
/// point and the decimals.
inline constexpr std::size_t kDecimalDegreesTextMax = 320;

/// \p angle in decimal degrees as the windows show it: its degrees and
/// minutes as numberText writes them and its seconds as secondsText does
/// (to the hundredth), read back and summed as Dms::decimalDegrees, so the
/// decimal and the shown angle name the same point.  None when a text does
/// not read back as a number (an angle that is not finite).
[[nodiscard]] std::optional<double> shownDecimalDegrees(const Dms& angle) noexcept;

/// Writes \p degrees with kDecimalDegreesDigits decimals into [first, last)
/// and returns the end of the text; nullptr when it does not fit.
char* writeDecimalDegrees(char* first, char* last, double degrees) noexcept;

}  // namespace quadloc
