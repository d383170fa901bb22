#include "AngleText.hpp"

#include "DmsOfDegrees.hpp"
#include "Numbers.hpp"

#include <charconv>
#include <cmath>

namespace quadloc::quadconv {

void appendDms(std::string& out, double degrees, bool latitude) {
  // The split and carries of every shifted angle quadconv writes, so no
  // corner shows 60.00 seconds.
  const Dms d = dmsOfDegrees(std::fabs(degrees));
  out.append(numberText(d.degrees)).push_back(' ');
  if (d.minutes < 10) out.push_back('0');
  out.append(numberText(d.minutes)).push_back(' ');
  out.append(secondsText(d.seconds)).push_back(' ');
  if (latitude) out.push_back(degrees < 0 ? 'S' : 'N');
  else out.push_back(degrees < 0 ? 'E' : 'W');
}

void appendDecimal(std::string& out, double x) {
  if (x == 0) x = 0;  // no "-0"
  char buffer[32];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, x);
  out.append(buffer, r.ptr);
}

}  // namespace quadloc::quadconv
