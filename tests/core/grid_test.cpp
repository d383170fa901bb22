/*
 * Pins the grid's arithmetic: ZEM codes to WQ numbers and back, the splitting of each into rows
 * and columns, the quad heights by row, and the sum of degrees, minutes and seconds. Tables give
 * worked values, including codes off the grid, which the conversions still compute. A sweep over 0
 * to 9999 then ties the two conversions and the two splits together. Doubles are compared exactly
 * throughout, so a reordered calculation that changes the last bit can fail.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MapGrid.hpp"

using namespace quadloc;

namespace {

// For 4512, row 45 is 2 * 22 + 1 and column 12 is 2 * 7 - 2, which is the north-west quadrant, 4,
// of block row 22, block column 7: 22000 + 70 + 4 = 22074. Code 5 has row 0 = 2 * -1 + 2, so its
// block row is -1 and the number is -1000 + 30 + 2 = -968.
TEST(MapGrid, ZemToWq) {
  const struct {
    const char* label;
    double zem;
    double wq;
    // clang-format off
  } cases[] = {
      {"block 0/1 north-west", 100, 14},
      {"block 0/1 north-east", 101, 11},
      {"block 0/1 south-west", 200, 13},
      {"block 0/1 south-east", 201, 12},
      {"mid grid", 4512, 22074},
      {"mid grid 2", 2029, 9152},
      {"largest four-digit code", 9999, 49501},
      {"quad row 0 lies in block row -1", 5, -968},
      {"code 0", 0, -987},
      {"five digits", 12345, 61231},
      {"fractional column", 1234.5, 5185.5},
      {"negative code", -1234, -6656},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(zemToWq(c.zem), c.wq);
  }
}

// A last digit other than 1 to 4 names no quadrant and gives 0. That result is not a sure sign of
// a bad number, since -987 also gives 0, as the code it stands for. Block column 0 is not refused:
// 1001 is row 3, column -1, so 300 - 1 = 299.
TEST(MapGrid, WqToZem) {
  const struct {
    const char* label;
    double wq;
    double zem;
    // clang-format off
  } cases[] = {
      {"mid grid", 22074, 4512},
      {"mid grid 2", 9152, 2029},
      {"largest", 49501, 9999},
      {"block row -1", -968, 5},
      {"no leading zeros", 1011, 301},
      {"block column 0 borrows, quadrant 1", 1001, 299},
      {"block column 0 borrows, quadrant 4", 1004, 298},
      {"last digit 0", 1000, 0},
      {"last digit 0 again", 1010, 0},
      {"last digit 5", 12345, 0},
      {"last digit 9", 99999, 0},
      {"fractional last digit", 1002.5, 0},
      {"six digits", 123454, 24788},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(wqToZem(c.wq), c.zem);
  }
}

TEST(MapGrid, SplitZemAndSplitWq) {
  EXPECT_EQ(splitZem(4512).quadRow, 45);
  EXPECT_EQ(splitZem(4512).quadCol, 12);
  EXPECT_EQ(splitZem(1234.5).quadRow, 12);
  EXPECT_EQ(splitZem(1234.5).quadCol, 34.5);
  // The row is rounded down, not toward zero, which keeps the column from going negative: -13 *
  // 100 + 66 = -1234.
  EXPECT_EQ(splitZem(-1234).quadRow, -13);
  EXPECT_EQ(splitZem(-1234).quadCol, 66);

  const struct {
    const char* label;
    double wq, row, col, quadrant;
    // clang-format off
  } cases[] = {
      {"mid grid", 9152, 9, 15, 2},
      {"block row -1", -968, -1, 3, 2},
      {"block row 0", 14, 0, 1, 4},
      {"five digits", 22074, 22, 7, 4},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Negative numbers split the same way: -968 is -1 * 1000 + 32, and 32 is block column 3,
    // quadrant 2.
    const BlockCell b = splitWq(c.wq);
    EXPECT_EQ(b.blockRow, c.row);
    EXPECT_EQ(b.blockCol, c.col);
    EXPECT_EQ(b.quadrant, c.quadrant);
  }
  // The fraction stays in the digit, so 1002.5 cannot pass for quadrant 2.
  EXPECT_EQ(lastDigit(1002.5), 2.5);
}

// Every whole four-digit code survives the trip, and each direction agrees
// with the quadrant table: quadrant 1 NE (row 2R+1, col 2C-1), 2 SE (2R+2,
// 2C-1), 3 SW (2R+2, 2C-2), 4 NW (2R+1, 2C-2).
TEST(MapGrid, EveryCodeRoundTripsAndMatchesTheQuadrantTable) {
  // Starting at 0 takes in quad row 0, whose block row is -1, so the table is also checked below
  // zero.
  for (int code = 0; code <= 9999; ++code) {
    const double wq = zemToWq(code);
    ASSERT_EQ(wqToZem(wq), code) << code;
    const QuadCell q = splitZem(code);
    const BlockCell b = splitWq(wq);
    const double R = b.blockRow;
    const double C = b.blockCol;
    double row = 0, col = 0;
    switch (static_cast<int>(b.quadrant)) {
      case 1:
        row = 2 * R + 1;
        col = 2 * C - 1;
        break;
      case 2:
        row = 2 * R + 2;
        col = 2 * C - 1;
        break;
      case 3:
        row = 2 * R + 2;
        col = 2 * C - 2;
        break;
      case 4:
        row = 2 * R + 1;
        col = 2 * C - 2;
        break;
      // FAIL leaves the test at once, so the zeros set above are not compared as if they were a
      // quad.
      default: FAIL() << "quadrant " << b.quadrant << " for code " << code;
    }
    ASSERT_EQ(row, q.quadRow) << code;
    ASSERT_EQ(col, q.quadCol) << code;
  }
}

// The bands have no lower end, so row -7 gets the first height, but they do have an upper one:
// 99.5 still has a height and 100 has none. The half rows 4.5 and 20.5 fall in two bands, so the
// order in which bands are searched decides the result. Heights must equal the three-decimal
// literals exactly.
TEST(MapGrid, QuadHeightTableBands) {
  const struct {
    const char* label;
    double row;
    double height;  // 0 for no height
    // clang-format off
  } cases[] = {
      {"row 0", 0, 22.775}, {"negative row", -7, 22.775}, {"row 4", 4, 22.775},
      {"row 4.5 is in both first bands, first wins", 4.5, 22.775},
      {"row 5", 5, 22.773}, {"row 8", 8, 22.773}, {"row 9", 9, 22.771},
      {"row 12", 12, 22.771}, {"row 13", 13, 22.769}, {"row 16", 16, 22.769},
      {"row 17", 17, 22.767}, {"row 20", 20, 22.767},
      {"row 20.5 is in two bands, first wins", 20.5, 22.767},
      {"row 21", 21, 22.765}, {"row 24", 24, 22.765}, {"row 25: rounding, not cutting", 25, 22.764},
      {"row 28", 28, 22.764}, {"row 29", 29, 22.762}, {"row 77", 77, 22.739}, {"row 96", 96, 22.731},
      {"row 97", 97, 22.730}, {"row 99", 99, 22.730}, {"row 99.5", 99.5, 22.730},
      {"row 100 has no code", 100, 0}, {"row 345", 345, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto h = QuadHeightTable::heightFor(c.row);
    if (c.height == 0) {
      EXPECT_FALSE(h.has_value());
    } else {
      ASSERT_TRUE(h.has_value());
      EXPECT_EQ(*h, c.height);
    }
  }
  // NaN lies in no band, so the search has to end without a height.
  EXPECT_FALSE(QuadHeightTable::heightFor(std::nan("")).has_value());
}

TEST(MapGrid, DmsSumsInOrder) {
  // The minutes are added to the signed degrees, so -77 and 30 give -76.5 and not -77.5.
  EXPECT_EQ((Dms{-77, 30, 0}.decimalDegrees()), -76.5);
  EXPECT_EQ((Dms{41, 52, 30}.decimalDegrees()), 41.875);
  // 40/3600 has no exact double, so the expected value is built in the same order, minutes before
  // seconds; another grouping could differ in the last bit.
  EXPECT_EQ((Dms{41, 52, 40}.decimalDegrees()), (41 + 52.0 / 60) + 40.0 / 3600);
}

}  // namespace
