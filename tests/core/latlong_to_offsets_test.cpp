#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "LatLongExamples.hpp"
#include "LatLongToOffsets.hpp"
#include "Numbers.hpp"
#include "OffsetsToLatLong.hpp"

using namespace quadloc;

namespace {

using Point = quadloc_test::PointTexts;

Outcome<LatLongOffsets> run(const Point& p) { return latLongToOffsets(p.latD, p.latM, p.latS, p.lonD, p.lonM, p.lonS); }

std::string text(double x) { return numberText(x); }

// The values; Form15's labelled lines of the same examples are the
// windows' (tests/ui/result_texts_test.cpp).
TEST(LatLongToOffsets, WorkedExamples) {
  for (const quadloc_test::LatLongExample& c : quadloc_test::kLatLongExamples) {
    SCOPED_TRACE(c.label);
    const Outcome<LatLongOffsets> o = run(c.p);
    ASSERT_TRUE(o.ok()) << refusalText(o.refusal());
    const LatLongOffsets& v = o.value();
    EXPECT_EQ(text(v.wqNumber), c.wq);
    EXPECT_EQ(text(v.zemCode), c.zem);
    EXPECT_EQ(text(v.section), c.section);
    EXPECT_EQ(v.feetSouth ? text(*v.feetSouth) : std::string(), c.feetSouth);
    EXPECT_EQ(text(v.feetWest), c.feetWest);
    EXPECT_EQ(v.feetSouth.has_value(), *c.feetSouth != '\0');
  }
}

TEST(LatLongToOffsets, SignsAndFractionsCountAsTyped) {
  // -41, 30, 0 is -40.5: the minutes keep their own sign.
  const Outcome<LatLongOffsets> neg = run({"-41", "30", "0", "77", "0", "0"});
  const Outcome<LatLongOffsets> same = run({"-40.5", "0", "0", "77", "0", "0"});
  const Outcome<LatLongOffsets> other = run({"-41.5", "0", "0", "77", "0", "0"});
  ASSERT_TRUE(neg.ok() && same.ok() && other.ok());
  EXPECT_EQ(neg.value().wqNumber, same.value().wqNumber);
  EXPECT_EQ(neg.value().feetSouth, same.value().feetSouth);
  EXPECT_NE(neg.value().wqNumber, other.value().wqNumber);
}

TEST(LatLongToOffsets, RefusesTextsThatAreNotNumbers) {
  const struct {
    const char* label;
    Point p;
    const char* message;
    int focus;
    // clang-format off
  } cases[] = {
      {"letters in latitude degrees", {"abc", "0", "0", "77", "0", "0"}, "Latitude Degrees must be a number.", fieldIndex(AngleField::LatDegrees)},
      {"blanks in latitude minutes", {"41", " ", "0", "77", "0", "0"}, "Latitude Minutes must be a number.", fieldIndex(AngleField::LatMinutes)},
      {"lone sign in latitude seconds", {"41", "0", "-", "77", "0", "0"}, "Latitude Seconds must be a number.", fieldIndex(AngleField::LatSeconds)},
      {"hex in longitude degrees", {"41", "0", "0", "0x10", "0", "0"}, "Longitude Degrees must be a number.", fieldIndex(AngleField::LonDegrees)},
      {"comma in longitude minutes", {"41", "0", "0", "77", "1,5", "0"}, "Longitude Minutes must be a number.", fieldIndex(AngleField::LonMinutes)},
      {"overflow in longitude seconds", {"41", "0", "0", "77", "0", "1e999"}, "Longitude Seconds must be a number.", fieldIndex(AngleField::LonSeconds)},
      {"first bad field wins", {"41", "x", "0", "y", "0", "0"}, "Latitude Minutes must be a number.", fieldIndex(AngleField::LatMinutes)},
      {"results past the doubles", {"41", "0", "0", "-1.7e308", "0", "0"}, "The latitude and longitude are too large to convert.", kNoField},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<LatLongOffsets> o = run(c.p);
    ASSERT_FALSE(o.ok());
    EXPECT_EQ(refusalText(o.refusal()), c.message);
    EXPECT_EQ(o.refusal().field, c.focus);
  }
}

// A point far off the grid still gets finite numbers, by the same arithmetic.
TEST(LatLongToOffsets, FarOffTheGridStillConverts) {
  const Outcome<LatLongOffsets> o = run({"-89", "0", "0", "-179", "0", "0"});
  ASSERT_TRUE(o.ok()) << refusalText(o.refusal());
  EXPECT_TRUE(std::isfinite(o.value().zemCode));
  EXPECT_EQ(text(o.value().zemCode).find("nan"), std::string::npos);
}

// Every section corner of one degree square: a point on a north or east
// edge belongs to the section south or west of it, with offset 0 there,
// and never to the one north or east with a whole section's offset.
TEST(LatLongToOffsets, BoundarySweepSouthAndWestCellsWin) {
  const double tiny = 0.01;  // seconds, about a foot
  for (int i = 0; i < 24; ++i) {
    for (int j = 0; j < 24; ++j) {
      const std::string latM = text(2.5 * i);
      const std::string lonM = text(2.5 * j);
      SCOPED_TRACE("41 deg " + latM + " min / 77 deg " + lonM + " min");
      const Outcome<LatLongOffsets> cornerOutcome = latLongToOffsets("41", latM, "0", "77", lonM, "0");
      // Just inside the section to the south-west of the corner.
      const Outcome<LatLongOffsets> insideOutcome = latLongToOffsets("41", latM, text(-tiny), "77", lonM, text(tiny));
      // Just outside, to the north-east.
      const Outcome<LatLongOffsets> outsideOutcome = latLongToOffsets("41", latM, text(tiny), "77", lonM, text(-tiny));
      ASSERT_TRUE(cornerOutcome.ok() && insideOutcome.ok() && outsideOutcome.ok());
      const LatLongOffsets& corner = cornerOutcome.value();
      const LatLongOffsets& inside = insideOutcome.value();
      const LatLongOffsets& outside = outsideOutcome.value();

      ASSERT_TRUE(corner.feetSouth.has_value());
      EXPECT_EQ(*corner.feetSouth, 0);
      EXPECT_EQ(corner.feetWest, 0);
      EXPECT_EQ(corner.wqNumber, inside.wqNumber);
      EXPECT_EQ(corner.section, inside.section);
      EXPECT_LE(*inside.feetSouth, 2);
      EXPECT_LE(inside.feetWest, 2);
      // The cell to the north-east is another section, measured from its
      // own edges: its offsets are nearly a whole section.
      EXPECT_FALSE(outside.wqNumber == corner.wqNumber && outside.section == corner.section);
      EXPECT_GT(*outside.feetSouth, 15000);
      EXPECT_GT(outside.feetWest, 11000);
    }
  }
}

// The two directions are each other's inverse to within a few feet: place a
// point, then walk back from its section corner with the feet found.
TEST(LatLongToOffsets, AgreesWithFeetToLatLongInsideTheGrid) {
  std::mt19937_64 rng(4512);
  // Every quad row of the grid, 1 to 99.
  std::uniform_real_distribution<double> latDist(29.876, 42.249);
  std::uniform_real_distribution<double> lonDist(74.501, 80.749);
  const double feetPerDegreeLat = 60 / 7.5 * 22.77 * 2000;
  for (int n = 0; n < 2000; ++n) {
    const double lat = latDist(rng);
    const double lon = lonDist(rng);
    const Outcome<LatLongOffsets> placedOutcome = latLongToOffsets(text(lat), "0", "0", text(lon), "0", "0");
    ASSERT_TRUE(placedOutcome.ok());
    const LatLongOffsets& placed = placedOutcome.value();
    ASSERT_TRUE(placed.feetSouth.has_value());
    const Outcome<LatLongValues> back =
        feetToLatLong(text(placed.zemCode), text(placed.section), text(*placed.feetSouth), text(placed.feetWest));
    ASSERT_TRUE(back.ok()) << refusalText(back.refusal());
    const double backLat = back.value().point.latitude.decimalDegrees();
    const double backLon = back.value().point.longitude.decimalDegrees();
    const double feetPerDegreeLon = feetPerDegreeLat * std::cos(lat * 0.01745329);
    EXPECT_LE(std::abs(backLat - lat) * feetPerDegreeLat, 3) << lat << " " << lon;
    EXPECT_LE(std::abs(backLon - lon) * feetPerDegreeLon, 3) << lat << " " << lon;
  }
}

}  // namespace
