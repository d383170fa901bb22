#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "LatLongToOffsets.hpp"
#include "Numbers.hpp"
#include "OffsetsToLatLong.hpp"

using namespace quadloc;

namespace {

struct Point {
  const char *latD, *latM, *latS, *lonD, *lonM, *lonS;
};

OffsetsOutcome run(const Point& p) { return latLongToOffsets(p.latD, p.latM, p.latS, p.lonD, p.lonM, p.lonS); }

TEST(LatLongToOffsets, WorkedExamples) {
  const struct {
    const char* label;
    Point p;
    const char *wq, *zem, *section, *feetSouth, *feetWest;  // feetSouth "" = no value
    // clang-format off
  } cases[] = {
      {"inside a quad", {"41", "52", "40", "77", "4", "50"}, "1151", "329", "8", "14171", "10591"},
      {"south-east quadrant", {"40", "4", "20", "75", "21", "40"}, "8222", "1843", "4", "4047", "7772"},
      {"all zero: quad row 345 has no height", {"0", "0", "0", "0", "0", "0"}, "172231", "34545", "3", "", "0"},
      {"latitude on a block boundary", {"42", "0", "0", "77", "3", "0"}, "1151", "329", "2", "0", "2265"},
      {"latitude on the block's middle line", {"41", "52", "30", "77", "3", "0"}, "1152", "429", "2", "0", "2269"},
      {"-1 feet south written as 0", {"41", "50", "0", "77", "7", "30"}, "1153", "428", "6", "0", "0"},
      {"bound 0.0416666666 below 1/24", {"40", "10", "0", "77", "2", "30"}, "8151", "1729", "8", "0", "0"},
      {"quad row 21", {"39", "45", "0", "77", "3", "0"}, "10151", "2129", "2", "0", "2342"},
      {"quad row 20", {"39", "45", "1", "77", "3", "0"}, "9152", "2029", "8", "15076", "2342"},
      // An empty field counts as 0, as the window writes it.
      {"every field empty", {"", "", "", "", "", ""}, "172231", "34545", "3", "", "0"},
      {"empty minutes and seconds", {"41", "", "40", "77", "4", ""}, "4152", "1029", "8", "11132", "6899"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const OffsetsOutcome o = run(c.p);
    ASSERT_TRUE(o.accepted) << o.message;
    EXPECT_EQ(o.wqLine, std::string("WQ Map Number: ") + c.wq);
    EXPECT_EQ(o.zemLine, std::string("ZEM Map Code: ") + c.zem);
    EXPECT_EQ(o.sectionLine, std::string("Section #: ") + c.section);
    EXPECT_EQ(o.feetSouthLine, std::string("Feet South: ") + c.feetSouth);
    EXPECT_EQ(o.feetWestLine, std::string("Feet West: ") + c.feetWest);
    EXPECT_EQ(o.zemCodeText, c.zem);
    EXPECT_EQ(o.offsets.feetSouth.has_value(), *c.feetSouth != '\0');
  }
}

TEST(LatLongToOffsets, SignsAndFractionsCountAsTyped) {
  // -41, 30, 0 is -40.5: the minutes keep their own sign.
  const OffsetsOutcome neg = run({"-41", "30", "0", "77", "0", "0"});
  const OffsetsOutcome same = run({"-40.5", "0", "0", "77", "0", "0"});
  ASSERT_TRUE(neg.accepted && same.accepted);
  EXPECT_EQ(neg.wqLine, same.wqLine);
  EXPECT_EQ(neg.feetSouthLine, same.feetSouthLine);
  EXPECT_NE(neg.wqLine, run({"-41.5", "0", "0", "77", "0", "0"}).wqLine);
}

TEST(LatLongToOffsets, RefusesTextsThatAreNotNumbers) {
  const struct {
    const char* label;
    Point p;
    const char* message;
    AngleField focus;
    // clang-format off
  } cases[] = {
      {"letters in latitude degrees", {"abc", "0", "0", "77", "0", "0"}, "Latitude Degrees must be a number.", AngleField::LatDegrees},
      {"blanks in latitude minutes", {"41", " ", "0", "77", "0", "0"}, "Latitude Minutes must be a number.", AngleField::LatMinutes},
      {"lone sign in latitude seconds", {"41", "0", "-", "77", "0", "0"}, "Latitude Seconds must be a number.", AngleField::LatSeconds},
      {"hex in longitude degrees", {"41", "0", "0", "0x10", "0", "0"}, "Longitude Degrees must be a number.", AngleField::LonDegrees},
      {"comma in longitude minutes", {"41", "0", "0", "77", "1,5", "0"}, "Longitude Minutes must be a number.", AngleField::LonMinutes},
      {"overflow in longitude seconds", {"41", "0", "0", "77", "0", "1e999"}, "Longitude Seconds must be a number.", AngleField::LonSeconds},
      {"first bad field wins", {"41", "x", "0", "y", "0", "0"}, "Latitude Minutes must be a number.", AngleField::LatMinutes},
      {"results past the doubles", {"41", "0", "0", "-1.7e308", "0", "0"}, "The latitude and longitude are too large to convert.", AngleField::None},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const OffsetsOutcome o = run(c.p);
    EXPECT_FALSE(o.accepted);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(o.focusField, c.focus);
    EXPECT_TRUE(o.wqLine.empty() && o.zemCodeText.empty());
  }
}

// A point far off the grid still gets finite numbers, by the same arithmetic.
TEST(LatLongToOffsets, FarOffTheGridStillConverts) {
  const OffsetsOutcome o = run({"-89", "0", "0", "-179", "0", "0"});
  ASSERT_TRUE(o.accepted) << o.message;
  EXPECT_TRUE(std::isfinite(o.offsets.zemCode));
  EXPECT_EQ(o.zemLine.find("nan"), std::string::npos);
}

std::string text(double x) { return numberText(x); }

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
      const OffsetsOutcome corner = latLongToOffsets("41", latM, "0", "77", lonM, "0");
      // Just inside the section to the south-west of the corner.
      const OffsetsOutcome inside = latLongToOffsets("41", latM, text(-tiny), "77", lonM, text(tiny));
      // Just outside, to the north-east.
      const OffsetsOutcome outside = latLongToOffsets("41", latM, text(tiny), "77", lonM, text(-tiny));
      ASSERT_TRUE(corner.accepted && inside.accepted && outside.accepted);

      ASSERT_TRUE(corner.offsets.feetSouth.has_value());
      EXPECT_EQ(*corner.offsets.feetSouth, 0);
      EXPECT_EQ(corner.offsets.feetWest, 0);
      EXPECT_EQ(corner.offsets.wqNumber, inside.offsets.wqNumber);
      EXPECT_EQ(corner.offsets.section, inside.offsets.section);
      EXPECT_LE(*inside.offsets.feetSouth, 2);
      EXPECT_LE(inside.offsets.feetWest, 2);
      // The cell to the north-east is another section, measured from its
      // own edges: its offsets are nearly a whole section.
      EXPECT_FALSE(outside.offsets.wqNumber == corner.offsets.wqNumber &&
                   outside.offsets.section == corner.offsets.section);
      EXPECT_GT(*outside.offsets.feetSouth, 15000);
      EXPECT_GT(outside.offsets.feetWest, 11000);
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
    const OffsetsOutcome placed = latLongToOffsets(text(lat), "0", "0", text(lon), "0", "0");
    ASSERT_TRUE(placed.accepted);
    ASSERT_TRUE(placed.offsets.feetSouth.has_value());
    const LatLongOutcome back = feetToLatLong(placed.zemCodeText, text(placed.offsets.section),
                                              text(*placed.offsets.feetSouth), text(placed.offsets.feetWest));
    ASSERT_TRUE(back.accepted) << back.message;
    const double backLat = back.latitude.decimalDegrees();
    const double backLon = back.longitude.decimalDegrees();
    const double feetPerDegreeLon = feetPerDegreeLat * std::cos(lat * 0.01745329);
    EXPECT_LE(std::abs(backLat - lat) * feetPerDegreeLat, 3) << lat << " " << lon;
    EXPECT_LE(std::abs(backLon - lon) * feetPerDegreeLon, 3) << lat << " " << lon;
  }
}

}  // namespace
