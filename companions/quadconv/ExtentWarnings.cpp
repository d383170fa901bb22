#include "ExtentWarnings.hpp"

#include "Numbers.hpp"

#include <cmath>

namespace quadloc::quadconv {

namespace {

// A code or number with a fraction, named by its text as typed.  The
// warnings hold no comma, semicolon or quote, so a CSV cell holds them
// unquoted.
void notWhole(std::string_view what, std::string_view text, std::string& warning) {
  warning.assign(what).append(text).append(" is not a whole number so it names no quad of the grid");
}

}  // namespace

void zemOutsideWarning(std::string_view text, double code, std::string& warning) {
  if (std::floor(code) != code) {
    notWhole("ZEM map code ", text, warning);
    return;
  }
  warning.assign("ZEM map code ")
      .append(text)
      .append(" names no quad of the grid: its codes run from 100 to 9999 (quad rows 1 to 99 and columns 0 to 99)");
}

void wqOutsideWarning(std::string_view text, double wq, std::string& warning) {
  if (std::floor(wq) != wq) {
    notWhole("WQ map number ", text, warning);
    return;
  }
  warning.assign("WQ map number ")
      .append(text)
      .append(
          " names no quad of the grid: its numbers have block rows 0 to 49 and block columns 1 to 50 with "
          "quadrants 1 to 4 (in block row 49 only quadrants 1 and 4 as quad row 100 has no ZEM map code)");
}

void pointOutsideWarning(double longitude, std::string& warning) {
  // Made once: rows outside the grid may be many.  No comma, semicolon or
  // quote in it, so a CSV cell holds it unquoted.
  static const std::string kOutside = [] {
    std::string t("the point lies outside the grid and its WQ and ZEM numbers name no quad: the grid runs from ");
    t.append(numberText(kExtentSouthLat))
        .append(" N (not included) to ")
        .append(numberText(kExtentNorthLat))
        .append(" N and from ")
        .append(numberText(kExtentEastLon))
        .append(" W to ")
        .append(numberText(kExtentWestLon))
        .append(" W (not included)");
    return t;
  }();
  warning.assign(kOutside);
  if (longitude < 0) warning.append(" and longitudes here are west-positive (77 W is 77 and not -77)");
}

}  // namespace quadloc::quadconv
