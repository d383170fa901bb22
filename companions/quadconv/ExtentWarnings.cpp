#include "ExtentWarnings.hpp"

#include "GridExtent.hpp"
#include "Numbers.hpp"

#include <cmath>

namespace quadloc::quadconv {

namespace {

// A code or number with a fraction, named by its text as typed.
void notWhole(std::string_view what, std::string_view text, std::string& warning) {
  warning.assign(what).append(text).append(" is not a whole number, so it names no quad of the grid");
}

}  // namespace

std::optional<double> typedCodeValue(std::string_view text) noexcept {
  if (!text.empty() && text.size() <= 4) {
    double v = 0;
    bool digits = true;
    for (const char c : text) {
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      v = v * 10 + (c - '0');
    }
    if (digits) return v;
  }
  return numberValue(text);
}

void warnZemOutside(std::string_view text, double code, std::string& warning) {
  if (zemInExtent(code)) return;
  if (std::floor(code) != code) {
    notWhole("ZEM map code ", text, warning);
    return;
  }
  warning.assign("ZEM map code ")
      .append(text)
      .append(" names no quad of the grid: its codes run from 100 to 9999 (quad rows 1 to 99, columns 0 to 99)");
}

void warnWqOutside(std::string_view text, double wq, std::string& warning) {
  if (wqInExtent(wq)) return;
  if (std::floor(wq) != wq) {
    notWhole("WQ map number ", text, warning);
    return;
  }
  warning.assign("WQ map number ")
      .append(text)
      .append(
          " names no quad of the grid: its numbers have block rows 0 to 49, block columns 1 to 50 and quadrants "
          "1 to 4, and in block row 49 only quadrants 1 and 4 (quad rows 1 to 99)");
}

void warnPointOutside(double latitude, double longitude, std::string& warning) {
  if (pointInExtent(latitude, longitude)) return;
  warning.assign("the point lies outside the grid, so its WQ and ZEM numbers name no quad: the grid runs from ")
      .append(numberText(kExtentSouthLat))
      .append(" N (not included) to ")
      .append(numberText(kExtentNorthLat))
      .append(" N and from ")
      .append(numberText(kExtentEastLon))
      .append(" W to ")
      .append(numberText(kExtentWestLon))
      .append(" W (not included)");
  if (longitude < 0) warning.append("; longitudes here are west-positive: 77 W is 77, not -77");
}

}  // namespace quadloc::quadconv
