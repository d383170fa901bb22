// The quad heights against the ellipsoid they come from, and the feet south
// against the ground distance along the meridian, both through GeographicLib
// on Clarke 1866 (NAD 1927's ellipsoid).

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <random>
#include <string>

#include "LatLongToOffsets.hpp"
#include "MapGrid.hpp"
#include "Numbers.hpp"
#include "OffsetsToLatLong.hpp"
#include "detail/Arithmetic.hpp"

using namespace quadloc;

namespace {

// Clarke 1866 as EPSG 7008 defines it: the two semi-axes in metres.
constexpr double kClarkeA = 6378206.4;
constexpr double kClarkeB = 6356583.8;
// One US survey foot, in metres.
constexpr double kUsSurveyFoot = 1200.0 / 3937.0;

const GeographicLib::Geodesic& clarke1866() {
  static const GeographicLib::Geodesic g(kClarkeA, 1 - kClarkeB / kClarkeA);
  return g;
}

// US survey feet along the meridian between two latitudes.
double meridianFeet(double latFrom, double latTo) {
  double metres = 0;
  clarke1866().Inverse(latFrom, -77, latTo, -77, metres);
  return metres / kUsSurveyFoot;
}

// Map inches of 7.5 minutes of meridian centred on the middle of band k
// (rows 4k-3 to 4k), at 1:24,000.
double exactBandHeight(int k) {
  const double middle = kGridNorthLat - kQuadSize * (4 * k - 2);
  return meridianFeet(middle - kQuadSize / 2, middle + kQuadSize / 2) / kFeetPerMapInch;
}

double roundedToThousandth(double x) { return std::round(x * 1000) / 1000; }

TEST(QuadHeights, EachBandIsItsMeridianArcRoundedToTheThousandth) {
  // The original map's five values lie just below half a thousandth, so
  // rounding and cutting agree on them; the derivation must land there.
  const double original[] = {22.775492, 22.773482, 22.771475, 22.769474, 22.767479};
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE("band " + std::to_string(k));
    EXPECT_NEAR(exactBandHeight(k), original[k - 1], 1e-6);
  }
  // Band 7 (rows 25-28) is where the two rules part: 22.763508 rounds to
  // 22.764 but cuts to 22.763.  The table rounds.
  EXPECT_NEAR(exactBandHeight(7), 22.763508, 1e-6);

  for (int k = 1; k <= QuadHeightTable::kBands; ++k) {
    const double exact = exactBandHeight(k);
    // Far enough from a tie that the rounding cannot be in doubt.
    const double thousandths = exact * 1000;
    ASSERT_GT(std::abs(thousandths - std::floor(thousandths) - 0.5), 0.005) << "band " << k;
    for (int row = 4 * k - 3; row <= std::min(4 * k, 99); ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      const auto h = QuadHeightTable::heightFor(row);
      ASSERT_TRUE(h.has_value());
      EXPECT_EQ(*h, roundedToThousandth(exact));
    }
  }
  EXPECT_FALSE(QuadHeightTable::heightFor(100).has_value());
}

std::string text(double x) { return numberText(x); }

// The feet south of a point against the ground: the distance along its
// meridian from its section's north edge.  A floor and one height per band
// of four rows give up to about 2 feet; 2.5 is the bound rows 1-20 met
// before the table went on.  Then the feet back to a latitude, and that
// latitude placed again, come back to the same feet.
TEST(QuadHeights, FeetSouthAreTheGroundDistanceOnEveryRow) {
  std::mt19937_64 rng(2126);
  std::uniform_real_distribution<double> latDist(29.876, 42.249);
  std::uniform_real_distribution<double> lonDist(68.26, 80.74);
  int southRows = 0;
  for (int n = 0; n < 600; ++n) {
    const double lat = latDist(rng);
    const double lon = lonDist(rng);
    const LatLongOffsets placed = detail::offsetsOfLatLong(Dms{lat, 0, 0}, Dms{lon, 0, 0});
    SCOPED_TRACE(text(lat) + " " + text(lon));
    ASSERT_TRUE(placed.feetSouth.has_value());
    const double quadRow = splitZem(placed.zemCode).quadRow;
    if (quadRow > 20) ++southRows;
    const double sectionRow = std::floor((placed.section - 1) / 3);
    const double northEdge = (kGridNorthLat - kQuadSize * (quadRow - 1)) - sectionRow / 24;
    EXPECT_NEAR(*placed.feetSouth, meridianFeet(northEdge, lat), 2.5);

    const LatLongPoint back = detail::latLongOfFeet(placed.zemCode, placed.section, *placed.feetSouth, placed.feetWest);
    const LatLongOffsets again = detail::offsetsOfLatLong(back.latitude, back.longitude);
    EXPECT_EQ(again.zemCode, placed.zemCode);
    EXPECT_EQ(again.section, placed.section);
    ASSERT_TRUE(again.feetSouth.has_value());
    EXPECT_LE(std::abs(*again.feetSouth - *placed.feetSouth), 1);
  }
  // Most of the grid's rows are south of row 20: at least 200 points there.
  EXPECT_GE(southRows, 200);
}

}  // namespace
