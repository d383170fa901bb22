// A GPS point placed on a quad map of NAD 1927: the installed services'
// datum step moves it from WGS 84 (PROJ, loaded on this first shift), and
// the core places the moved point on the grid.  Exits 77 when PROJ cannot
// be had on this machine, the refusal said.
#include <quadloc/DatumStep.hpp>
#include <quadloc/quadloc.hpp>

#include <cstdio>
#include <string>

int main() {
  // 41 52 40 N, 77 4 50 W as a GPS unit gives it, on WGS 84.
  const quadloc::GeoPoint gps{quadloc::Dms{41, 52, 40}.decimalDegrees(), quadloc::Dms{77, 4, 50}.decimalDegrees()};
  const quadloc::DatumChoice datums{quadloc::Datum::NAD27, quadloc::Datum::WGS84};
  const quadloc::Outcome<quadloc::DatumStep> step = quadloc::DatumStep::make(datums);
  if (!step.ok()) {
    std::printf("no shift (%s): %s\n", std::string(quadloc::refusalName(step.code())).c_str(),
                quadloc::refusalText(step.refusal()).c_str());
    return step.code() == quadloc::RefusalCode::DatumProjMissing ? 77 : 1;
  }
  std::printf("%s\n", step.value().report(quadloc::DatumStep::Direction::ToMap).c_str());

  const quadloc::Outcome<quadloc::GeoPoint> moved = step.value().shift().forward(gps);
  if (!moved.ok()) {
    std::printf("not moved: %s\n", quadloc::refusalText(moved.refusal()).c_str());
    return 1;
  }
  const quadloc::GeoPoint& p = moved.value();
  std::string where;
  quadloc::appendDms(where, p.latitude, true);
  where.append(", ");
  quadloc::appendDms(where, p.longitude, false);
  std::printf("on NAD 1927: %s\n", where.c_str());

  // Degrees alone, minutes and seconds 0: the moved point exactly.
  const quadloc::Outcome<quadloc::LatLongOffsets> placed =
      quadloc::latLongToOffsetsOfNumbers(p.latitude, 0, 0, p.longitude, 0, 0);
  if (!placed.ok()) {
    std::printf("not placed: %s\n", quadloc::refusalText(placed.refusal()).c_str());
    return 1;
  }
  const quadloc::LatLongOffsets& o = placed.value();
  std::printf("WQ %s, ZEM %s, section %s, feet south %s, feet west %s\n", quadloc::numberText(o.wqNumber).c_str(),
              quadloc::numberText(o.zemCode).c_str(), quadloc::numberText(o.section).c_str(),
              o.feetSouth ? quadloc::numberText(*o.feetSouth).c_str() : "", quadloc::numberText(o.feetWest).c_str());
  return 0;
}
