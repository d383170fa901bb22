/*
 * Checks which ZEM codes, WQ numbers and points count as inside the grid, whose quads have rows 1
 * to 99 and columns 0 to 99. Tables pin the cases at the edges, and two sweeps compare the quick
 * checks with a second route that works out the quad and asks quadInExtent. For points that route
 * goes through offsetsOfLatLong and its WQ number. The bounds and the placing of points therefore
 * have to change together.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GridExtent.hpp"
#include "LatLongToOffsets.hpp"
#include "MapGrid.hpp"
#include "detail/Arithmetic.hpp"

using namespace quadloc;

namespace {

// A ZEM code is 100 times the row plus the column, so 4512 is row 45, column 12, and the codes
// inside are the whole numbers 100 to 9999. The value just below 329 must be refused, not rounded
// up to it.
TEST(GridExtent, ZemCodesOfTheExtent) {
  const struct {
    const char* label;
    double code;
    bool inside;
    // clang-format off
  } cases[] = {
      {"first row, first column",  100,     true},
      {"first row, last column",   199,     true},
      {"last row, first column",   9900,    true},
      {"last row, last column",    9999,    true},
      {"a worked code",            4512,    true},
      {"row 0, north of the grid", 99,      false},
      {"zero",                     0,       false},
      {"row 100",                  10000,   false},
      {"five digits",              12345,   false},
      {"negative",                 -1234,   false},
      {"a fraction",               1234.5,  false},
      {"just below a whole code",  std::nextafter(329.0, 0.0), false},
      {"not a number",             std::nan(""), false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(zemInExtent(c.code), c.inside);
  }
}

// A WQ number is 1000 times the block row, plus 10 times the block column, plus a quadrant from 1
// to 4. In 49502, quadrant 2 of block row 49 is quad row 2 * 49 + 2 = 100, one too many, though
// 49501 is row 99. 1001 has block column 0, so its quad column is 2 * 0 - 1 = -1, although its ZEM
// code, 299, looks valid.
TEST(GridExtent, WqNumbersOfTheExtent) {
  const struct {
    const char* label;
    double wq;
    bool inside;
    // clang-format off
  } cases[] = {
      {"block row 0, column 1, all quadrants", 11,     true},
      {"quadrant 2",                           12,     true},
      {"quadrant 3",                           13,     true},
      {"quadrant 4: ZEM 0100",                 14,     true},
      {"block column 50: ZEM 199",             501,    true},
      {"a worked number",                      22074,  true},
      {"block row 49, north: ZEM 9999",        49501,  true},
      {"block row 49, north-west: ZEM 9998",   49504,  true},
      {"block row 49, south: quad row 100",    49502,  false},
      {"block row 49, south-west: row 100",    49503,  false},
      {"block row 50",                         50001,  false},
      {"block column 51",                      511,    false},
      {"block column 0 borrows from the row",  1001,   false},
      {"last digit 0",                         1000,   false},
      {"last digit 5",                         1005,   false},
      {"a fraction",                           1002.5, false},
      {"negative: ZEM 5",                      -968,   false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(wqInExtent(c.wq), c.inside);
  }
}

// The quick checks in the codes' own digits say what the quads the codes
// name say, for every whole code and number around the grid and for
// halves.
TEST(GridExtent, CodeChecksAgreeWithTheQuadsTheyName) {
  // Counting in whole steps and halving keeps each x exact. The range runs from -1100 to 60000,
  // past both ends of the codes and of the WQ numbers.
  for (int i = -2200; i <= 120000; ++i) {
    const double x = i / 2.0;
    ASSERT_EQ(zemInExtent(x), quadInExtent(splitZem(x))) << x;
    ASSERT_EQ(wqInExtent(x), quadInExtent(wqToQuad(x))) << x;
  }
}

// The extent's edges, and a step across each, where latLongToOffsets
// places the point: the zem codes show the south-and-west tie-break, and
// that a code alone can look fine for a point off the grid (400, 299).
TEST(GridExtent, PointsOnAndAcrossTheEdges) {
  // A point on a shared edge belongs to the quad south or west of it, so the extent holds its
  // north and east edges but not its south and west ones. At latitude 41.9, row 3, a point past
  // the east edge is in column 100 and gets 300 + 100 = 400, while one on the west edge is in
  // column -1 and gets 299. A negative longitude keeps its sign: -76.9194444 lands in column 1261,
  // and 300 + 1261 = 1561.
  const struct {
    const char* label;
    double lat, lon;
    bool inside;
    double zem;
    // clang-format off
  } cases[] = {
      {"north edge is row 1",            42.25,      77.05,      true,  129},
      {"north of the north edge: row 0", 42.2500001, 77.05,      false, 29},
      {"just north of the south edge",   29.8750001, 77.05,      true,  9929},
      {"south edge is row 100",          29.875,     77.05,      false, 10029},
      {"east edge is column 99",         41.9,       68.25,      true,  399},
      {"east of the east edge",          41.9,       68.2499999, false, 400},
      {"just east of the west edge",     41.9,       80.7499999, true,  300},
      {"west edge is column -1",         41.9,       80.75,      false, 299},
      {"north-west corner",              42.25,      80.7499999, true,  100},
      {"south-east corner",              29.8750001, 68.25,      true,  9999},
      {"longitude written negative",     41.8777778, -76.9194444, false, 1561},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(pointInExtent(c.lat, c.lon), c.inside);
    // With minutes and seconds at zero the sum is the decimal degrees unchanged, so no rounding
    // shifts a point across an edge.
    const LatLongOffsets o = detail::offsetsOfLatLong(Dms{c.lat, 0, 0}, Dms{c.lon, 0, 0});
    EXPECT_EQ(o.zemCode, c.zem);
  }
  // Comparisons with NaN are false, so a bound rewritten as a negated test could let one in; each
  // coordinate is tried by itself.
  EXPECT_FALSE(pointInExtent(std::nan(""), 77));
  EXPECT_FALSE(pointInExtent(41, std::nan("")));
}

// The bounds agree with the quad latLongToOffsets places a point in, for
// the doubles right at and next to every edge and corner.
TEST(GridExtent, BoundsAgreeWithThePlacingOfPoints) {
  const double lats[] = {kExtentNorthLat, kExtentSouthLat, 36.0};
  // 36 and 75 lie well inside the extent, so each edge is also tried away from its corners.
  const double lons[] = {kExtentWestLon, kExtentEastLon, 75.0};
  for (const double lat0 : lats) {
    for (const double lon0 : lons) {
      double lat = lat0;
      // Three steps down and then seven values upward cover the edge itself and three neighbouring
      // doubles on either side.
      for (int i = 0; i < 3; ++i) lat = std::nextafter(lat, 0.0);
      for (int i = 0; i < 7; ++i, lat = std::nextafter(lat, 90.0)) {
        double lon = lon0;
        for (int j = 0; j < 3; ++j) lon = std::nextafter(lon, 0.0);
        for (int j = 0; j < 7; ++j, lon = std::nextafter(lon, 180.0)) {
          const LatLongOffsets o = detail::offsetsOfLatLong(Dms{lat, 0, 0}, Dms{lon, 0, 0});
          // The quad is taken from the WQ number because a ZEM code can hide an overflow: column
          // 100 of row 3 reads as 400, which passes for row 4, column 0.
          const bool placedInside = quadInExtent(wqToQuad(o.wqNumber));
          EXPECT_EQ(pointInExtent(lat, lon), placedInside) << lat << " " << lon;
        }
      }
    }
  }
}

}  // namespace
