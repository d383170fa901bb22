// A GPS point placed on a quad map of NAD 1927: the installed services'
// datum step moves it from WGS 84 (PROJ, loaded on this first shift) and
// places the moved point on the grid, as quadconv --point-datum WGS84 does.
// Prints the operation and its accuracy as quadconv reports them, the
// point on NAD 1927, then its quad.  Exits 77 when PROJ cannot be had on
// this machine, the refusal said.
#include <quadloc/DatumStep.hpp>
#include <quadloc/quadloc.hpp>

#include <cstdio>
#include <string>

int main() {
  // 41.877778, -77.080556 as a GPS unit gives it: WGS 84, a west longitude
  // negative.  The grid's longitudes are west-positive.
  const double latitude = 41.877778;
  const double gpsLongitude = -77.080556;
  const double longitude = -gpsLongitude;
  const quadloc::DatumChoice datums{quadloc::Datum::NAD27, quadloc::Datum::WGS84};
  const quadloc::Outcome<quadloc::DatumStep> made = quadloc::DatumStep::make(datums);
  if (!made.ok()) {
    std::printf("no shift (%s): %s\n", std::string(quadloc::refusalName(made.code())).c_str(),
                quadloc::refusalText(made.refusal()).c_str());
    return made.code() == quadloc::RefusalCode::DatumProjMissing ? 77 : 1;
  }
  const quadloc::DatumStep& step = made.value();
  std::printf("%s\n", step.report(quadloc::DatumStep::Direction::ToMap).c_str());
  std::printf("operation: %s; accuracy: %s m\n",
              std::string(step.operationName(quadloc::DatumStep::Direction::ToMap)).c_str(),
              std::string(step.accuracyText()).c_str());

  const quadloc::Outcome<quadloc::GeoPoint> moved = step.shift().forward({latitude, longitude});
  if (!moved.ok()) {
    std::printf("not moved: %s\n", quadloc::refusalText(moved.refusal()).c_str());
    return 1;
  }
  std::string where;
  quadloc::appendDms(where, moved.value().latitude, true);
  where.append(", ");
  quadloc::appendDms(where, moved.value().longitude, false);
  std::printf("on NAD 1927: %s\n", where.c_str());

  // Degrees alone, minutes and seconds 0: moved and placed by the step.
  const quadloc::Outcome<quadloc::LatLongOffsets> placed =
      step.latLongToOffsetsOfNumbers(latitude, 0, 0, longitude, 0, 0);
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
