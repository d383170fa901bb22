#include "AngleText.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace quadloc::quadconv {

namespace {

void appendTwoDigits(std::string& out, std::int64_t n) {
  out.push_back(static_cast<char>('0' + n / 10));
  out.push_back(static_cast<char>('0' + n % 10));
}

}  // namespace

void appendDms(std::string& out, double degrees, bool latitude) {
  const bool negative = degrees < 0;
  // Hundredths of a second, rounded once, then split: the carries come out
  // of the integer division, never as 60.00 seconds.
  const std::int64_t total = std::llround(std::fabs(degrees) * 360000.0);
  const std::int64_t wholeDegrees = total / 360000;
  const std::int64_t minutes = total % 360000 / 6000;
  const std::int64_t hundredths = total % 6000;
  out.append(std::to_string(wholeDegrees)).push_back(' ');
  appendTwoDigits(out, minutes);
  out.push_back(' ');
  appendTwoDigits(out, hundredths / 100);
  out.push_back('.');
  appendTwoDigits(out, hundredths % 100);
  out.push_back(' ');
  if (latitude) out.push_back(negative ? 'S' : 'N');
  else out.push_back(negative ? 'E' : 'W');
}

void appendDecimal(std::string& out, double x) {
  if (x == 0) x = 0;  // no "-0"
  char buffer[32];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, x);
  out.append(buffer, r.ptr);
}

}  // namespace quadloc::quadconv
