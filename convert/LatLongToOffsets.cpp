#include "LatLongToOffsets.hpp"

#include <cmath>

#include "Numbers.hpp"
#include "detail/Arithmetic.hpp"

namespace quadloc {

namespace {

// A section's south edge above its block's south edge, by quadrant (1 to
// 4) and row band (0 south, 1 middle, 2 north).  Fifteen-decimal literals
// just below the multiples of 1/24, apart from 0.125; 0 where nothing is
// added (adding 0 leaves an edge exactly as it was).  They differ from the row thresholds on purpose: a point just on a
// section's north edge measures -1 foot, which is then written as 0.
// clang-format off
constexpr double kSectionSouthEdge[4][3] = {
    {0.125, 0.166666666666666, 0.208333333333333},  // 1 north-east
    {0, 0.041666666666666, 0.083333333333333},      // 2 south-east
    {0, 0.041666666666666, 0.083333333333333},      // 3 south-west
    {0.125, 0.166666666666666, 0.208333333333333},  // 4 north-west
};
// clang-format on

// A section's east edge west of its block's east edge, by quadrant and
// column band (0 east, 1 middle, 2 west).  The same literals as the column
// thresholds, so a longitude past a threshold is never east of its edge.
// clang-format off
constexpr double kSectionEastEdge[4][3] = {
    {0, 0.0416666666, 0.0833333333},        // 1 north-east
    {0, 0.0416666666, 0.0833333333},        // 2 south-east
    {0.125, 0.1666666666, 0.2083333333},    // 3 south-west
    {0.125, 0.1666666666, 0.2083333333},    // 4 north-west
};
// clang-format on

// Section number by row band (rows) and column band (columns).
// clang-format off
constexpr double kSectionByBands[3][3] = {
    {9, 8, 7},  // row band 0 (south): column band 0 east, 1 middle, 2 west
    {6, 5, 4},  // row band 1 (middle)
    {3, 2, 1},  // row band 2 (north)
};
// clang-format on

/// The refusal of a result that is not finite.
bool finite(const LatLongOffsets& o) noexcept {
  return std::isfinite(o.wqNumber) && std::isfinite(o.zemCode) && std::isfinite(o.feetWest) &&
         (!o.feetSouth || std::isfinite(*o.feetSouth));
}

Outcome<LatLongOffsets> offsetsOf(const Dms& latitude, const Dms& longitude) noexcept {
  const LatLongOffsets o = detail::offsetsOfLatLong(latitude, longitude);
  if (!finite(o)) return Outcome<LatLongOffsets>::refused(RefusalCode::OffsetsOutOfRange);
  return o;
}

}  // namespace

LatLongOffsets detail::offsetsOfLatLong(const Dms& latitude, const Dms& longitude) noexcept {
  const double lat = latitude.decimalDegrees();
  const double lon = longitude.decimalDegrees();

  // Block: a longitude on a block boundary belongs to the block west of it,
  // a latitude on one to the block south of it.
  const double u = (80.75 - lon) / 0.25;
  double blockCol = std::floor(u);
  if (blockCol != u) blockCol = blockCol + 1;
  const double blockRow = std::floor((42.25 - lat) / 0.25);
  const double S = 42.25 - (blockRow + 1) * 0.25;  // block's south edge
  const double E = 80.75 - blockCol * 0.25;        // block's east edge

  // Quadrant: the middle latitude belongs to the south half, the middle
  // longitude to the west half.
  const bool north = lat > S + 0.125;
  const bool west = lon >= E + 0.125;
  double quadrant = 2;
  if (north && west) quadrant = 4;
  if (north && !west) quadrant = 1;
  if (!north && west) quadrant = 3;
  const double wq = (quadrant + blockCol * 10) + blockRow * 1000;

  // Row of sections: lower bounds exclusive, upper inclusive; ten-decimal
  // literals rounded up.
  int rowBand = 0;
  if (lat > S + 0.1666666667 && lat <= S + 0.2083333334) rowBand = 1;
  if (lat > S + 0.2083333334) rowBand = 2;
  if (lat > S + 0.0416666667 && lat <= S + 0.0833333334) rowBand = 1;
  if (lat > S + 0.0833333334 && lat <= S + 0.125) rowBand = 2;

  // Column of sections: lower bounds inclusive, upper exclusive; ten-decimal
  // literals cut short.
  int colBand = 0;
  if (lon >= E + 0.1666666666 && lon < E + 0.2083333333) colBand = 1;
  if (lon >= E + 0.2083333333) colBand = 2;
  if (lon >= E + 0.0416666666 && lon < E + 0.0833333333) colBand = 1;
  if (lon >= E + 0.0833333333 && lon < E + 0.125) colBand = 2;

  const double section = kSectionByBands[rowBand][colBand];
  const QuadCell quad = wqToQuad(wq);
  const double zem = wqToZem(wq);
  const int q = static_cast<int>(quadrant) - 1;

  std::optional<double> feetSouth;
  if (const std::optional<double> K = QuadHeightTable::heightFor(quad.quadRow)) {
    const double sectionSouthEdge = S + kSectionSouthEdge[q][rowBand];
    double feet = std::floor((((((sectionSouthEdge - lat) + 0.041666666666666) * 60) / 7.5) * *K) * 2000);
    if (feet == -1) feet = 0;
    feetSouth = feet;
  }

  const double sectionEastEdge = E + kSectionEastEdge[q][colBand];
  const double quadWidthInches = 22.7 * std::cos((lat - 27.5 / 60) * 0.01745329);
  const double feetWest = std::floor(((((lon - sectionEastEdge) * 60) / 7.5) * quadWidthInches) * 2000);

  return LatLongOffsets{wq, zem, section, feetSouth, feetWest, lat, lon};
}

Outcome<LatLongOffsets> latLongToOffsets(std::string_view latDegrees, std::string_view latMinutes,
                                         std::string_view latSeconds, std::string_view lonDegrees,
                                         std::string_view lonMinutes, std::string_view lonSeconds) noexcept {
  const std::string_view texts[6] = {latDegrees, latMinutes, latSeconds, lonDegrees, lonMinutes, lonSeconds};
  double values[6] = {};
  for (int i = 0; i < 6; ++i) {
    const std::optional<double> v = numberValue(filledText(kLatLongRules[i], texts[i]));
    if (!v) return Outcome<LatLongOffsets>::refused(kLatLongRules[i].notANumber, i);
    values[i] = *v;
  }
  return offsetsOf(Dms{values[0], values[1], values[2]}, Dms{values[3], values[4], values[5]});
}

Outcome<LatLongOffsets> latLongToOffsetsOfNumbers(std::optional<double> latDegrees, std::optional<double> latMinutes,
                                                  std::optional<double> latSeconds, std::optional<double> lonDegrees,
                                                  std::optional<double> lonMinutes,
                                                  std::optional<double> lonSeconds) noexcept {
  const std::optional<double> values[6] = {latDegrees, latMinutes, latSeconds, lonDegrees, lonMinutes, lonSeconds};
  for (int i = 0; i < 6; ++i)
    if (!values[i]) return Outcome<LatLongOffsets>::refused(kLatLongRules[i].notANumber, i);
  return offsetsOf(Dms{*latDegrees, *latMinutes, *latSeconds}, Dms{*lonDegrees, *lonMinutes, *lonSeconds});
}

}  // namespace quadloc
