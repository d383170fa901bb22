// --map-datum and --point-datum: a point given on another datum than the
// map's is moved by PROJ before latlong's arithmetic, a feet or inches
// result after it; the operation is reported once, and in the batch's
// columns; nothing changes (and PROJ is not asked) when no shift is asked.
#include <gtest/gtest.h>
#include <proj.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NtV2File.hpp"
#include "ProjDbWithoutNad27.hpp"
#include "TempDir.hpp"
#include "run_support.hpp"

using quadconv_test::runInProcess;
using quadconv_test::runProcess;

namespace {

namespace fs = std::filesystem;

/// The values of one line of output.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> cells(1);
  for (const char c : line) {
    if (c == '\t') cells.emplace_back();
    else if (c != '\n') cells.back().push_back(c);
  }
  return cells;
}

// What PROJ uses here when the NADCON grid is not installed.
constexpr std::string_view kFallback27To83 = "NAD27 to WGS 84 (4) + Inverse of NAD83 to WGS 84 (1)";
constexpr std::string_view kFallback83To27 = "NAD83 to WGS 84 (1) + Inverse of NAD27 to WGS 84 (4)";
// What it would use with the NADCON grid.
constexpr std::string_view kGrid27To83 = "NAD27 to NAD83 (1)";
constexpr std::string_view kGrid83To27 = "Inverse of NAD27 to NAD83 (1)";

/// PROJ sees its database and no grid at all: a data folder holding only a
/// link to proj.db, and an empty user folder.  So the figures below do not
/// depend on the grids this machine has.
class DatumOption : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PJ_CONTEXT* ctx = proj_context_create();
    const char* db = proj_context_get_database_path(ctx);
    const std::string database = db ? db : "";
    proj_context_destroy(ctx);
    if (database.empty()) return;
    dir_ = std::make_unique<quadloc::test::TempDir>("quadconv-datum");
    if (dir_->path().empty()) return;
    root_ = dir_->path();
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "home");
    fs::create_symlink(database, root_ / "data" / "proj.db");
    setenv("PROJ_DATA", (root_ / "data").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "home").c_str(), 1);
  }
  static void TearDownTestSuite() { dir_.reset(); }
  void SetUp() override {
    if (root_.empty()) GTEST_SKIP() << "PROJ's database proj.db is not installed (package proj-data)";
  }
  static inline std::unique_ptr<quadloc::test::TempDir> dir_;
  static inline fs::path root_;
};

TEST_F(DatumOption, SingleConversionsShiftAndReport) {
  struct Row {
    const char* label;
    std::vector<std::string> args;
    const char* out;
    std::string report;  // standard error: the way the point was moved, by which operation
  };
  // Expected figures: the point moved by PROJ's cs2cs (no grid, so the
  // operations above), e.g.
  //   echo "41.87777777777778 -77.08055555555556" | cs2cs -d 15 EPSG:4269 EPSG:4267
  //   -> 41.877778435880167 -77.080892561127740
  // and then placed by latlong without any datum option
  // (quadconv latlong 41.877778435880167 0 0 77.080892561127740 0 0), or
  // written by cs2cs in DMS (EPSG:4267 EPSG:4269: 41d52'39.998"N
  // 77d4'48.787"W; EPSG:4269 EPSG:4267 -w2: 41d52'40"N 77d4'51.21"W).  The
  // operation named is the one cs2cs reports for the same pair of EPSG
  // codes (PROJ_DEBUG=2): a feet result is moved from the map's datum to
  // the point's, the inverse of what a latlong input takes.
  const auto helmert = [](std::string_view datums, std::string_view op, std::string_view better) {
    return std::string("quadconv: datum: ")
        .append(datums)
        .append(" by ")
        .append(op)
        .append(
            ", accuracy 14 m, not fit for survey work; with the grid file us_noaa_conus.tif, not installed here, "
            "PROJ would use ")
        .append(better)
        .append(", accuracy 0.15 m\n");
  };
  // clang-format off
  const Row rows[] = {
      {"latlong on NAD83, map NAD27",
       {"--point-datum", "NAD83", "latlong", "41", "52", "40", "77", "4", "50"},
       "1151\t329\t8\t14170\t10683\n", helmert("NAD83 to NAD27", kFallback83To27, kGrid83To27)},
      {"point text on NAD83",
       {"--point-datum=nad83", "point", "41°52'40\"N 77°4'50\"W"},
       "1151\t329\t8\t14170\t10683\n", helmert("NAD83 to NAD27", kFallback83To27, kGrid83To27)},
      {"feet on a NAD27 map, asked on NAD83",
       {"--point-datum", "NAD83", "feet", "329", "8", "14171", "10591"},
       "41\t52\t40.00\t77\t4\t48.79\n", helmert("NAD27 to NAD83", kFallback27To83, kGrid27To83)},
      {"feet on a NAD83 map, asked on NAD27",
       {"--map-datum", "NAD83", "--point-datum", "NAD27", "feet", "329", "8", "14171", "10591"},
       "41\t52\t40.00\t77\t4\t51.21\n", helmert("NAD83 to NAD27", kFallback83To27, kGrid83To27)},
      // EPSG's NAD83 to WGS 84 (1) moves nothing, to within its 4 m; no grid
      // would do better, so none is named.
      {"latlong on WGS 84, map NAD83",
       {"--map-datum", "NAD83", "--point-datum", "WGS84", "latlong", "41", "52", "40", "77", "4", "50"},
       "1151\t329\t8\t14171\t10591\n",
       "quadconv: datum: WGS84 to NAD83 by Inverse of NAD83 to WGS 84 (1), accuracy 4 m, not fit for survey work\n"},
  };
  // clang-format on
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const auto run = runInProcess(r.args);
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, r.out);
    EXPECT_EQ(run.err, r.report);
  }
}

TEST_F(DatumOption, NoShiftAskedChangesNothing) {
  // The same datum twice, or a conversion without a latitude/longitude:
  // the plain answers and no word of a datum.
  // clang-format off
  const std::vector<std::vector<std::string>> same[] = {
      {{"latlong", "41", "52", "40", "77", "4", "50"},
       {"--point-datum", "NAD27", "latlong", "41", "52", "40", "77", "4", "50"}},
      {{"feet", "1015", "5", "1000", "2000"},
       {"--map-datum", "NAD83", "--point-datum", "NAD83", "feet", "1015", "5", "1000", "2000"}},
      {{"zem", "0100"},
       {"--point-datum", "WGS84", "zem", "0100"}},
  };
  // clang-format on
  for (const auto& pair : same) {
    const auto plain = runInProcess(pair[0]);
    const auto with = runInProcess(pair[1]);
    EXPECT_EQ(with.exit, 0);
    EXPECT_EQ(with.out, plain.out) << pair[1][0];
    EXPECT_EQ(with.err, "") << pair[1][0];
  }
}

TEST_F(DatumOption, RoundTripWithinTheStatedAccuracy) {
  // feet on the map's NAD27 to NAD83 and back through latlong on NAD83.
  // PROJ's inverse of its Helmert shift is exact far below a foot, so what
  // is left is the seconds written to the hundredth (about a foot here):
  // the same quad and section, offsets within two feet.
  const auto there = runInProcess({"--point-datum", "NAD83", "feet", "329", "8", "14171", "10591"});
  ASSERT_EQ(there.exit, 0) << there.err;
  // feet prints lat deg, min, sec, lon deg, min, sec: latlong's order.
  std::vector<std::string> args = {"--point-datum", "NAD83", "latlong"};
  std::vector<std::string> cells = splitTabs(there.out);
  args.insert(args.end(), cells.begin(), cells.end());
  ASSERT_EQ(args.size(), 9u) << there.out;
  const auto back = runInProcess(args);
  ASSERT_EQ(back.exit, 0) << back.err;
  cells = splitTabs(back.out);
  ASSERT_EQ(cells.size(), 5u) << back.out;
  EXPECT_EQ(cells[0], "1151");
  EXPECT_EQ(cells[1], "329");
  EXPECT_EQ(cells[2], "8");
  EXPECT_NEAR(std::stod(cells[3]), 14171, 2) << back.out;
  EXPECT_NEAR(std::stod(cells[4]), 10591, 2) << back.out;
}

TEST_F(DatumOption, BatchAddsTheOperationColumns) {
  const std::string input =
      "conversion,a,b,c,d,e,f\n"
      "latlong,41,52,40,77,4,50\n"
      "zem,329\n"
      "feet,329,8,14171,10591\n"
      "latlong,4x,52,40,77,4,50\n"
      "latlong,41,52,40,-77,4,50\n";
  const auto run = runInProcess({"--point-datum", "NAD83", "--csv"}, input);
  EXPECT_EQ(run.exit, 1);
  const std::string op = std::string(kFallback83To27);
  const std::string expected =
      "conversion,field1,field2,field3,field4,field5,field6,status,message,lat_deg,lat_min,lat_sec,lon_deg,lon_min,"
      "lon_sec,wq,zem,section,feet_south,feet_west,datum_operation,datum_accuracy_m\n"
      "latlong,41,52,40,77,4,50,ok,,,,,,,,1151,329,8,14170,10683," +
      op +
      ",14\n"
      "zem,329,,,,,,ok,,,,,,,,1151,329,,,,,\n"
      // The feet result moved from the map's NAD27 to NAD83: the
      // operation named that way round.
      "feet,329,8,14171,10591,,,ok,,41,52,40.00,77,4,48.79,,,,,," +
      std::string(kFallback27To83) +
      ",14\n"
      // Not a number: latlong's own refusal, nothing shifted.
      "latlong,4x,52,40,77,4,50,refused,Enter a number: LATDEG,,,,,,,,,,,,,\n";
  EXPECT_EQ(run.out.substr(0, expected.size()), expected);
  // A west longitude written negative is not on NAD 1983 anywhere the
  // shift applies: that row is refused, with the area said.
  const std::string last = run.out.substr(expected.size());
  EXPECT_EQ(last.rfind("latlong,41,52,40,-77,4,50,refused,", 0), 0u) << last;
  EXPECT_NE(last.find("outside the area where"), std::string::npos) << last;
  EXPECT_NE(last.find("longitudes here are west-positive"), std::string::npos) << last;
  // The operation is reported once for the run.
  const std::string report = "quadconv: datum: NAD83 to NAD27 by " + op + ", accuracy 14 m, not fit for survey work;";
  EXPECT_EQ(run.err.find(report), 0u) << run.err;
  EXPECT_EQ(run.err.find(report, 1), std::string::npos) << run.err;
}

TEST_F(DatumOption, UsesTheNadconGridOnceInstalled) {
  // A small grid under the NADCON grid's name, in a data folder of its
  // own: PROJ reads it by its content and ranks its operation first.  The
  // grid moves every point 0.5" north and 1.25" west (NAD27 to NAD83).
  const fs::path data = root_ / "with-grid";
  fs::create_directories(data);
  fs::create_symlink(fs::read_symlink(root_ / "data" / "proj.db"), data / "proj.db");
  ASSERT_TRUE(
      quadloc::testing::writeNtV2((data / "us_noaa_conus.tif").string(), {41.0, 42.5, 76.5, 77.5, 0.25, 0.5f, 1.25f}));
  setenv("PROJ_DATA", data.c_str(), 1);
  // feet's point on the NAD27 map (41 52 40.00 N, 77 4 50.00 W), asked on NAD83.
  const auto run = runInProcess({"--point-datum", "NAD83", "feet", "329", "8", "14171", "10591"});
  setenv("PROJ_DATA", (root_ / "data").c_str(), 1);
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.out, "41\t52\t40.50\t77\t4\t51.25\n");
  // Good to the foot: nothing more is said.
  EXPECT_EQ(run.err, "quadconv: datum: NAD27 to NAD83 by NAD27 to NAD83 (1), accuracy 0.15 m\n");
}

TEST_F(DatumOption, RefusesWhatItCannotUse) {
  struct Row {
    const char* label;
    std::vector<std::string> args;
    const char* message;
  };
  // clang-format off
  const Row rows[] = {
      {"a map on WGS 84", {"--map-datum", "WGS84", "zem", "1"},
       "quadconv: --map-datum \"WGS84\" is not a datum it takes: use NAD27 or NAD83"},
      {"an unknown datum", {"--point-datum=ED50", "zem", "1"},
       "quadconv: --point-datum \"ED50\" is not a datum it takes: use NAD27, NAD83 or WGS84"},
      {"no value", {"--point-datum"},
       "quadconv: --point-datum needs a datum: NAD27, NAD83 or WGS84"},
  };
  // clang-format on
  for (const Row& r : rows) {
    const auto run = runInProcess(r.args);
    EXPECT_EQ(run.exit, 2) << r.label;
    EXPECT_EQ(run.out, "") << r.label;
    EXPECT_EQ(run.err.rfind(r.message, 0), 0u) << r.label << ": " << run.err;
  }
}

TEST_F(DatumOption, RefusesABallparkOffset) {
  // A database without NAD 1927's transformations: PROJ then offers only
  // its "ballpark" offset between NAD 1927 and the others, which moves no
  // point.  Every command that would shift by it refuses and converts
  // nothing; a shift the database still has works.
  const fs::path data = root_ / "no-nad27";
  fs::create_directories(data);
  const std::string db = (data / "proj.db").string();
  std::string why;
  ASSERT_TRUE(quadloc::testing::writeProjDbWithoutNad27(fs::read_symlink(root_ / "data" / "proj.db"), db, why)) << why;
  const auto ballpark = [&](std::string_view lead, std::string_view pair, std::string_view op) {
    return std::string("quadconv: ")
        .append(lead)
        .append(": PROJ has no transformation from ")
        .append(pair)
        .append(", only \"Ballpark geographic offset from ")
        .append(op)
        .append("\", which would leave every point where it is; its database ")
        .append(db)
        .append(" lacks the transformations between the two datums\n");
  };
  const std::string toNad27 = ballpark("datum: cannot shift from NAD83 to NAD27", "NAD83 to NAD27", "NAD83 to NAD27");
  struct Row {
    const char* label;
    std::vector<std::string> args;
    std::string input;
    int exit;
    std::string out;
    std::string err;
  };
  const std::string batch = "conversion,a,b,c,d,e,f\nlatlong,41,52,40,77,4,50\n";
  // clang-format off
  const Row rows[] = {
      {"latlong", {"--point-datum", "NAD83", "latlong", "41", "52", "40", "77", "4", "50"}, "", 2, "", toNad27},
      {"feet", {"--point-datum", "NAD83", "feet", "329", "8", "14171", "10591"}, "", 2, "", toNad27},
      {"a batch", {"--point-datum", "NAD83", "--csv"}, batch, 2, "", toNad27},
      {"a batch as GeoJSON", {"--format", "geojson", "--csv"}, batch, 2, "",
       ballpark("cannot put the batch's points on WGS 84", "NAD27 to WGS84", "NAD27 to WGS 84")},
      {"the grid layer", {"grid", "--codes", "100-100"}, "", 2, "",
       ballpark("cannot put the grid's corners on WGS 84", "NAD27 to WGS84", "NAD27 to WGS 84")},
      {"a quad sheet on WGS 84", {"--point-datum", "WGS84", "quad", "329"}, "", 2, "",
       ballpark("cannot put the corners on WGS 84", "NAD27 to WGS84", "NAD27 to WGS 84")},
      // NAD83 to WGS 84 is still in the database: shifted as before.
      {"a shift the database has", {"--map-datum", "NAD83", "--point-datum", "WGS84", "latlong", "41", "52", "40", "77", "4", "50"},
       "", 0, "1151\t329\t8\t14171\t10591\n",
       "quadconv: datum: WGS84 to NAD83 by Inverse of NAD83 to WGS 84 (1), accuracy 4 m, not fit for survey work\n"},
  };
  // clang-format on
  setenv("PROJ_DATA", data.c_str(), 1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const auto run = runInProcess(r.args, r.input);
    EXPECT_EQ(run.exit, r.exit);
    EXPECT_EQ(run.out, r.out);
    EXPECT_EQ(run.err, r.err);
  }
  // The program itself, as a user runs it.
  const auto program = runProcess(rows[0].args);
  setenv("PROJ_DATA", (root_ / "data").c_str(), 1);
  EXPECT_EQ(program.exit, 2);
  EXPECT_EQ(program.out, "");
  EXPECT_EQ(program.err, toNad27);
}

}  // namespace
