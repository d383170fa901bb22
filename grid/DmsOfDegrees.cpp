#include "DmsOfDegrees.hpp"

#include <cmath>
#include <string_view>

#include "Numbers.hpp"

namespace quadloc {

Dms dmsOfDegrees(double degrees) noexcept {
  double deg = std::floor(degrees);
  const double m = (degrees - deg) * 60;
  double min = std::floor(m);
  double sec = (m - min) * 60;
  // Decided on the text the seconds will be shown as, so that no rounding
  // rule here can disagree with the one secondsText applies.
  char text[kNumberTextMax];
  const char* end = writeSecondsText(text, sec);
  if (std::string_view(text, static_cast<std::size_t>(end - text)) == "60.00") {
    sec = 0;
    min = min + 1;
  }
  if (min >= 60) {
    min = 0;
    deg = deg + 1;
  }
  return Dms{deg, min, sec};
}

}  // namespace quadloc
