/*
 * Writes angles as text and, for an angle on show, works back from that text to decimal degrees.
 * The degrees-minutes-seconds writer takes its carries from dmsOfDegrees, while the decimal
 * writers go through std::to_chars, so the locale has no say in the point.
 */
#include "AngleText.hpp"

#include <charconv>
#include <cmath>

#include "DmsOfDegrees.hpp"
#include "Numbers.hpp"

namespace quadloc {

namespace {

/// \p text's number as the program reads its own output back.
std::optional<double> readBack(char* text, char* end) noexcept {
  return numberValue(std::string_view(text, static_cast<std::size_t>(end - text)));
}

}  // namespace

void appendDms(std::string& out, double degrees, bool latitude) {
  // The split floors, so it gets the magnitude: -0.5 would come back as -1 degree 30 minutes,
  // while 0.5 gives 0 and 30, and the sign goes into the letter.
  const Dms d = dmsOfDegrees(std::fabs(degrees));
  out.append(numberText(d.degrees)).push_back(' ');
  if (d.minutes < 10) out.push_back('0');
  out.append(numberText(d.minutes)).push_back(' ');
  out.append(secondsText(d.seconds)).push_back(' ');
  if (latitude) out.push_back(degrees < 0 ? 'S' : 'N');
  else out.push_back(degrees < 0 ? 'E' : 'W');
}

void appendShortestDecimal(std::string& out, double x) {
  if (x == 0) x = 0;  // no "-0"
  char buffer[32];
  // The shortest form of a double takes at most 24 characters, so r.ec needs no test.
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, x);
  out.append(buffer, r.ptr);
}

std::optional<double> shownDecimalDegrees(const Dms& angle) noexcept {
  char text[kNumberTextMax];
  // The three texts share one buffer, so each is read back before the next overwrites it.
  const std::optional<double> degrees = readBack(text, writeNumberText(text, angle.degrees));
  const std::optional<double> minutes = readBack(text, writeNumberText(text, angle.minutes));
  const std::optional<double> seconds = readBack(text, writeSecondsText(text, angle.seconds));
  if (!degrees || !minutes || !seconds) return std::nullopt;
  return Dms{*degrees, *minutes, *seconds}.decimalDegrees();
}

char* writeDecimalDegrees(char* first, char* last, double degrees) noexcept {
  const std::to_chars_result w = std::to_chars(first, last, degrees, std::chars_format::fixed, kDecimalDegreesDigits);
  return w.ec == std::errc() ? w.ptr : nullptr;
}

}  // namespace quadloc
