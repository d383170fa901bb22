#include "ExtentWarnings.hpp"

#include <cmath>

namespace quadloc::quadconv {

namespace {

// A code or number with a fraction, named by its text as typed.  The
// wording is the core's (GridExtent.hpp), which every face shares.
void notWhole(std::string_view what, std::string_view text, std::string& warning) {
  warning.assign(what).append(text).append(kNotWholeNamesNoQuad);
}

}  // namespace

void zemOutsideWarning(std::string_view text, double code, std::string& warning) {
  if (std::floor(code) != code) {
    notWhole("ZEM map code ", text, warning);
    return;
  }
  warning.assign("ZEM map code ").append(text).append(kZemNamesNoQuad);
}

void wqOutsideWarning(std::string_view text, double wq, std::string& warning) {
  if (std::floor(wq) != wq) {
    notWhole("WQ map number ", text, warning);
    return;
  }
  warning.assign("WQ map number ").append(text).append(kWqNamesNoQuad);
}

void pointOutsideWarning(double longitude, std::string& warning) {
  warning.assign(pointOutsideText());
  if (longitude < 0) warning.append(kLongitudesWestPositive);
}

}  // namespace quadloc::quadconv
