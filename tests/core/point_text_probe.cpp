// Reads one point per line of standard input with readPointText and writes
// per line "ok LAT LON" (decimal degrees, north and west, 17 significant
// digits) or "refused MESSAGE", for the checks that hold the reader against
// other programs' spellings (geographiclib-check).
#include <cstdio>
#include <iostream>
#include <string>

#include "PointText.hpp"

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    const quadloc::Outcome<quadloc::PointFields> out = quadloc::readPointText(line);
    if (out.ok()) std::printf("ok %.17g %.17g\n", out.value().latitude, out.value().longitude);
    else std::printf("refused %s\n", quadloc::refusalText(out.refusal()).c_str());
  }
  return 0;
}
