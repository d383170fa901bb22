// Datum names, the angle writer for shifted points, and DatumShift over
// PROJ: the fallback this machine's PROJ data gives, and the grid path
// with a grid the test writes.
#include <gtest/gtest.h>
#include <proj.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Datum.hpp"
#include "DatumShift.hpp"
#include "DmsOfDegrees.hpp"
#include "NtV2File.hpp"
#include "Numbers.hpp"
#include "ProjDbWithoutNad27.hpp"
#include "TempDir.hpp"

namespace quadloc {
namespace {

namespace fs = std::filesystem;

TEST(DatumNames, ParseAndName) {
  struct Row {
    const char* label;
    const char* text;
    std::optional<Datum> datum;
  };
  // clang-format off
  const Row rows[] = {
      {"upper case",       "NAD27", Datum::NAD27},
      {"lower case",       "nad83", Datum::NAD83},
      {"mixed case",       "Wgs84", Datum::WGS84},
      {"blank inside",     "NAD 27", std::nullopt},
      {"hyphen",           "WGS-84", std::nullopt},
      {"trailing blank",   "NAD27 ", std::nullopt},
      {"empty",            "", std::nullopt},
      {"another datum",    "ETRS89", std::nullopt},
  };
  // clang-format on
  for (const Row& r : rows) EXPECT_EQ(parseDatum(r.text), r.datum) << r.label;
  EXPECT_EQ(datumName(Datum::NAD27), "NAD27");
  EXPECT_EQ(datumLongName(Datum::NAD83), "NAD 1983");
  EXPECT_EQ(datumEpsgCode(Datum::NAD27), 4267);
  EXPECT_EQ(datumEpsgCode(Datum::NAD83), 4269);
  EXPECT_EQ(datumEpsgCode(Datum::WGS84), 4326);
}

TEST(DmsOfDegrees, WholePartsAndCarries) {
  struct Row {
    const char* label;
    double degrees;
    double deg, min;
    const char* seconds;
  };
  // clang-format off
  const Row rows[] = {
      {"whole minutes",            41.5,                                41, 30, "00.00"},
      {"plain seconds",            41.0 + 52.0 / 60 + 40.25 / 3600,     41, 52, "40.25"},
      {"59.994 s stays",           41.0 + 52.0 / 60 + 59.994 / 3600,    41, 52, "59.99"},
      {"59.996 s carries",         41.0 + 52.0 / 60 + 59.996 / 3600,    41, 53, "00.00"},
      {"carry into the degrees",   41.0 + 59.0 / 60 + 59.996 / 3600,    42, 0,  "00.00"},
      {"negative: floor degrees",  -0.5,                                -1, 30, "00.00"},
      {"zero",                     0.0,                                 0,  0,  "00.00"},
  };
  // clang-format on
  for (const Row& r : rows) {
    const Dms d = dmsOfDegrees(r.degrees);
    EXPECT_EQ(d.degrees, r.deg) << r.label;
    EXPECT_EQ(d.minutes, r.min) << r.label;
    EXPECT_EQ(secondsText(d.seconds), r.seconds) << r.label;
  }
}

/// PROJ's database must be there; the grids come only from the folder
/// each test makes (the search paths replace PROJ_DATA, the system folder
/// and the user's own), so the machine's own grids do not change answers.
class DatumShiftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PJ_CONTEXT* ctx = proj_context_create();
    const char* db = proj_context_get_database_path(ctx);
    const bool haveDb = db != nullptr;
    proj_context_destroy(ctx);
    if (!haveDb) GTEST_SKIP() << "PROJ's database proj.db is not installed (package proj-data)";
    ASSERT_FALSE(folder_.path().empty());
    dir_ = folder_.path().string();
  }

  DatumShift make(Datum from, Datum to) {
    DatumShiftOptions options;
    options.gridSearchPaths = {dir_};
    Outcome<DatumShift> c = DatumShift::create(from, to, options);
    EXPECT_TRUE(c.ok()) << refusalText(c.refusal());
    if (!c.ok()) throw std::runtime_error(refusalText(c.refusal()));
    return std::move(c.value());
  }

  quadloc::test::TempDir folder_{"datum-grids"};
  std::string dir_;
};

// 41 52 40 N, 77 4 50 W as Dms reads it (the worked example of quad 329).
const GeoPoint kJackson{41.0 + 52.0 / 60 + 40.0 / 3600, 77.0 + 4.0 / 60 + 50.0 / 3600};

TEST_F(DatumShiftTest, FallbackWithoutTheNadconGrid) {
  const DatumShift shift = make(Datum::NAD27, Datum::NAD83);
  EXPECT_FALSE(shift.isIdentity());
  EXPECT_EQ(shift.operationName(), "NAD27 to WGS 84 (4) + Inverse of NAD83 to WGS 84 (1)");
  ASSERT_TRUE(shift.accuracyMetres());
  EXPECT_EQ(*shift.accuracyMetres(), 14);
  // What PROJ would use with the NADCON grid, and the file it lacks.
  ASSERT_TRUE(shift.betterWithGrids());
  EXPECT_EQ(shift.betterWithGrids()->name, "NAD27 to NAD83 (1)");
  EXPECT_EQ(shift.betterWithGrids()->accuracy, 0.15);
  EXPECT_EQ(shift.betterWithGrids()->grids, std::vector<std::string>{"us_noaa_conus.tif"});
  // inverse() runs the same operation the other way: PROJ's names for it
  // are those cs2cs reports for EPSG:4269 to EPSG:4267.
  EXPECT_EQ(shift.inverseOperationName(), "NAD83 to WGS 84 (1) + Inverse of NAD27 to WGS 84 (4)");
  EXPECT_EQ(shift.betterWithGrids()->inverseName, "Inverse of NAD27 to NAD83 (1)");

  // Expected figures from PROJ's own tool, with no grid in its data folder:
  //   echo "41.87777777777778 -77.08055555555556" |
  //     PROJ_DATA=<folder with proj.db only> cs2cs -d 15 EPSG:4267 EPSG:4269
  //   -> 41.877777119625996  -77.080218536890442
  // ("Using coordinate operation NAD27 to WGS 84 (4) + Inverse of NAD83 to
  // WGS 84 (1)" with PROJ_DEBUG=2).
  const Outcome<GeoPoint> there = shift.forward(kJackson);
  ASSERT_TRUE(there.ok()) << refusalText(there.refusal());
  EXPECT_NEAR(there.value().latitude, 41.877777119625996, 1e-12);
  EXPECT_NEAR(there.value().longitude, 77.080218536890442, 1e-12);

  // Back within the stated accuracy (a metre is under 1e-5 degree here).
  const Outcome<GeoPoint> back = shift.inverse(there.value());
  ASSERT_TRUE(back.ok()) << refusalText(back.refusal());
  const double tolerance = *shift.accuracyMetres() * 1e-5;
  EXPECT_NEAR(back.value().latitude, kJackson.latitude, tolerance);
  EXPECT_NEAR(back.value().longitude, kJackson.longitude, tolerance);
}

TEST_F(DatumShiftTest, GridInTheSearchPathIsUsed) {
  // PROJ reads a grid by its content, so a small NTv2 grid under the name
  // the EPSG operation asks for stands in for the NADCON grid.
  ASSERT_TRUE(testing::writeNtV2(dir_ + "/us_noaa_conus.tif", {41.0, 42.5, 76.5, 77.5, 0.25, 0.5f, 1.25f}));
  const DatumShift shift = make(Datum::NAD27, Datum::NAD83);
  EXPECT_EQ(shift.operationName(), "NAD27 to NAD83 (1)");
  ASSERT_TRUE(shift.accuracyMetres());
  EXPECT_EQ(*shift.accuracyMetres(), 0.15);
  EXPECT_FALSE(shift.betterWithGrids()) << shift.betterWithGrids()->name;

  // The grid's shift: 0.5" north, 1.25" west.
  const Outcome<GeoPoint> there = shift.forward(kJackson);
  ASSERT_TRUE(there.ok()) << refusalText(there.refusal());
  EXPECT_NEAR(there.value().latitude, 41.87791666666667, 1e-11);
  EXPECT_NEAR(there.value().longitude, 77.08090277777778, 1e-11);
  const Outcome<GeoPoint> back = shift.inverse(there.value());
  ASSERT_TRUE(back.ok()) << refusalText(back.refusal());
  EXPECT_NEAR(back.value().latitude, kJackson.latitude, 1e-11);
  EXPECT_NEAR(back.value().longitude, kJackson.longitude, 1e-11);

  // Inside the operation's area but off the grid: PROJ refuses, and so do we.
  const Outcome<GeoPoint> off = shift.forward({35.0, 80.0});
  ASSERT_FALSE(off.ok());
  EXPECT_NE(refusalText(off.refusal()).find("NAD27 to NAD83 (1)"), std::string::npos) << refusalText(off.refusal());
}

TEST_F(DatumShiftTest, RefusesPointsOutsideTheOperationsArea) {
  const DatumShift shift = make(Datum::NAD27, Datum::WGS84);
  // A west longitude written negative is 77 degrees east: no NAD27 there.
  for (const GeoPoint p : {GeoPoint{41.9, -77.1}, GeoPoint{10.0, 77.1}}) {
    const Outcome<GeoPoint> out = shift.forward(p);
    ASSERT_FALSE(out.ok());
    EXPECT_NE(refusalText(out.refusal()).find("outside the area"), std::string::npos) << refusalText(out.refusal());
  }
}

TEST_F(DatumShiftTest, RefusesABallparkOffset) {
  // PROJ's database without NAD 1927's transformations: PROJ offers only a
  // ballpark offset, and no shift is made rather than one that moves
  // nothing.  NAD 1983 to WGS 84 is still there and still made.
  const char* was = getenv("PROJ_DATA");
  const std::string before = was ? was : "";
  PJ_CONTEXT* ctx = proj_context_create();
  const std::string database = proj_context_get_database_path(ctx);
  proj_context_destroy(ctx);
  std::string why;
  ASSERT_TRUE(testing::writeProjDbWithoutNad27(database, dir_ + "/proj.db", why)) << why;
  setenv("PROJ_DATA", dir_.c_str(), 1);
  DatumShiftOptions options;
  options.gridSearchPaths = {dir_};
  const Outcome<DatumShift> nad27 = DatumShift::create(Datum::NAD27, Datum::NAD83, options);
  const Outcome<DatumShift> nad83 = DatumShift::create(Datum::NAD83, Datum::WGS84, options);
  if (was) setenv("PROJ_DATA", before.c_str(), 1);
  else unsetenv("PROJ_DATA");
  ASSERT_FALSE(nad27.ok());
  EXPECT_EQ(nad27.code(), RefusalCode::DatumOnlyBallpark) << refusalText(nad27.refusal());
  ASSERT_TRUE(nad83.ok()) << refusalText(nad83.refusal());
  EXPECT_EQ(nad83.code(), RefusalCode::Ok);
  EXPECT_EQ(nad83.value().operationName(), "NAD83 to WGS 84 (1)");
}

TEST_F(DatumShiftTest, SameDatumIsIdentity) {
  const DatumShift shift = make(Datum::NAD83, Datum::NAD83);
  EXPECT_TRUE(shift.isIdentity());
  EXPECT_EQ(shift.accuracyMetres(), 0.0);
  const GeoPoint far{-91.0, 400.0};  // not even a point: identity moves nothing
  const Outcome<GeoPoint> out = shift.forward(far);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.value().latitude, far.latitude);
  EXPECT_EQ(out.value().longitude, far.longitude);
}

TEST_F(DatumShiftTest, MovesWithItsContext) {
  DatumShift a = make(Datum::NAD27, Datum::NAD83);
  DatumShift b = std::move(a);
  const Outcome<GeoPoint> out = b.forward(kJackson);
  ASSERT_TRUE(out.ok()) << refusalText(out.refusal());
  EXPECT_NEAR(out.value().longitude, 77.080218536890442, 1e-12);
}

}  // namespace
}  // namespace quadloc
