// The quad sheet: codes, corners and sections of the quads the codes name,
// and the refusals of codes that name none.

#include <gtest/gtest.h>

#include "QuadSheet.hpp"

using namespace quadloc;

namespace {

TEST(QuadSheet, CodesAndCorners) {
  struct Case {
    const char* label;
    bool byWq;
    double code;
    int zem, wq, row, col;
    double north, south, west, east;
  };
  // clang-format off
  const Case cases[] = {
      {"329 Jackson Summit",           false, 329,   329,  1151,  3, 29, 42,    41.875, 77.125, 77},
      {"the same by its WQ number",    true,  1151,  329,  1151,  3, 29, 42,    41.875, 77.125, 77},
      {"grid's north-west quad",       false, 100,   100,  14,    1, 0,  42.25, 42.125, 80.75,  80.625},
      {"the same by its WQ number",    true,  14,    100,  14,    1, 0,  42.25, 42.125, 80.75,  80.625},
      {"block 0/1 south-east",         true,  12,    201,  12,    2, 1,  42.125, 42,    80.625, 80.5},
      {"the unique region's last quad", false, 9999, 9999, 49501, 99, 99, 30,   29.875, 68.375, 68.25},
      {"WQ of a north-west quadrant", true,  49504, 9998, 49504, 99, 98, 30,   29.875, 68.5,   68.375},
      {"4512 mid grid",                false, 4512,  4512, 22074, 45, 12, 36.75, 36.625, 79.25,  79.125},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<QuadSheet> o = c.byWq ? quadSheetForWq(c.code) : quadSheetForZem(c.code);
    ASSERT_TRUE(o.ok()) << refusalText(o.refusal());
    EXPECT_EQ(o.value().zemCode, c.zem);
    EXPECT_EQ(o.value().wqNumber, c.wq);
    EXPECT_EQ(o.value().quadRow, c.row);
    EXPECT_EQ(o.value().quadCol, c.col);
    EXPECT_EQ(o.value().edges.north, c.north);
    EXPECT_EQ(o.value().edges.south, c.south);
    EXPECT_EQ(o.value().edges.west, c.west);
    EXPECT_EQ(o.value().edges.east, c.east);
  }
}

TEST(QuadSheet, SectionsAreNinthsFromTheNorthWest) {
  const Outcome<QuadSheet> o = quadSheetForZem(329);
  ASSERT_TRUE(o.ok()) << refusalText(o.refusal());
  // Edges of the three rows and columns of sections of 329, each the double
  // nearest to its 24ths of a degree.
  const double rows[] = {42, 41.958333333333336, 41.916666666666664, 41.875};
  const double cols[] = {77.125, 77.083333333333329, 77.041666666666671, 77};
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k + 1);
    const SheetSection& s = o.value().sections[k];
    EXPECT_EQ(s.number, k + 1);
    EXPECT_EQ(s.edges.north, rows[k / 3]);
    EXPECT_EQ(s.edges.south, rows[k / 3 + 1]);
    EXPECT_EQ(s.edges.west, cols[k % 3]);
    EXPECT_EQ(s.edges.east, cols[k % 3 + 1]);
  }
}

TEST(QuadSheet, RefusesWhatNamesNoQuad) {
  struct Case {
    const char* label;
    bool byWq;
    double code;
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
      {"quad row 0", false, 99,
       "ZEM map code 99 is outside the part of the grid where the codes name quads uniquely: ZEM map codes 100 to "
       "9999 (quad rows 1 to 99, quad columns 0 to 99)"},
      {"five digits", false, 10000,
       "ZEM map code 10000 is outside the part of the grid where the codes name quads uniquely: ZEM map codes 100 "
       "to 9999 (quad rows 1 to 99, quad columns 0 to 99)"},
      {"negative", false, -1234,
       "ZEM map code -1234 is outside the part of the grid where the codes name quads uniquely: ZEM map codes 100 "
       "to 9999 (quad rows 1 to 99, quad columns 0 to 99)"},
      {"fraction", false, 329.5, "ZEM map code 329.5 is not a whole number, so it names no quad"},
      {"WQ fraction", true, 1151.5, "WQ map number 1151.5 is not a whole number, so it names no quad"},
      {"last digit 0", true, 1000, "WQ map number 1000 names no quad: its last digit, 0, is not a quadrant (1 to 4)"},
      {"last digit 5", true, 12345, "WQ map number 12345 names no quad: its last digit, 5, is not a quadrant (1 to 4)"},
      {"block column 0", true, 1001,
       "WQ map number 1001 is outside the part of the grid where the codes name quads uniquely: block rows 0 to 49 "
       "and block columns 1 to 50, without the south half of block row 49 (quad row 100)"},
      {"block column 51", true, 10511,
       "WQ map number 10511 is outside the part of the grid where the codes name quads uniquely: block rows 0 to "
       "49 and block columns 1 to 50, without the south half of block row 49 (quad row 100)"},
      {"block row 50", true, 50011,
       "WQ map number 50011 is outside the part of the grid where the codes name quads uniquely: block rows 0 to "
       "49 and block columns 1 to 50, without the south half of block row 49 (quad row 100)"},
      {"block row 49's south half is quad row 100", true, 49503,
       "WQ map number 49503 is outside the part of the grid where the codes name quads uniquely: block rows 0 to "
       "49 and block columns 1 to 50, without the south half of block row 49 (quad row 100)"},
      {"block row -1", true, -968,
       "WQ map number -968 is outside the part of the grid where the codes name quads uniquely: block rows 0 to 49 "
       "and block columns 1 to 50, without the south half of block row 49 (quad row 100)"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<QuadSheet> o = c.byWq ? quadSheetForWq(c.code) : quadSheetForZem(c.code);
    ASSERT_FALSE(o.ok());
    EXPECT_EQ(refusalText(o.refusal()), c.message);
  }
}

}  // namespace
