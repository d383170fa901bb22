// point: a latitude and longitude written as one text, converted exactly as
// latlong converts the six field texts the point text reader makes of it,
// one at a time and as CSV rows.

#include "Cli.hpp"
#include "Conversions.hpp"
#include "Csv.hpp"
#include "run_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace quadloc::quadconv;
using quadconv_test::runInProcess;
using quadconv_test::RunResult;

namespace {

// 41 52 40 N, 77 4 50 W: a worked example of latlong.
constexpr std::string_view kJacksonSummitLine = "1151\t329\t8\t14171\t10591\n";

// Each case gives point a typed text and latlong the six fields that text should be read as,
// written out by hand, and requires the same output and messages from both. A difference therefore
// lies in how the text was read, since both commands get the same point.
TEST(PointCommand, GivesLatLongsOutputForTheTextsItReads) {
  struct Case {
    const char* label;
    // Several entries are separate command-line arguments, as when a point is typed without
    // quotes; point has to join them into one text.
    std::vector<std::string> args;  // after "point"
    // These are texts, not numbers: 04.833 and 077 keep their leading zeros, a west longitude
    // loses its minus sign or letter, and parts the point does not give are "0", so 41.8778
    // becomes 41.8778, 0, 0.
    std::vector<std::string> latlong;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"web map DMS, quoted",           {"41°52'40\"N 77°4'50\"W"},              {"41", "52", "40", "77", "4", "50"}},
      {"web map decimal, unquoted",     {"41.8778,", "-77.0806"},                {"41.8778", "0", "0", "77.0806", "0", "0"}},
      {"GPS unit, in pieces",           {"N", "41", "52.667", "W", "77", "04.833"}, {"41", "52.667", "0", "77", "04.833", "0"}},
      {"cs2cs, longitude first",        {"77d4'50\"W", "41d52'40\"N"},           {"41", "52", "40", "77", "4", "50"}},
      {"colons",                        {"41:52:40N", "077:04:50W"},             {"41", "52", "40", "077", "04", "50"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = {"point"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult point = runInProcess(args);
    std::vector<std::string> latlongArgs = {"latlong"};
    latlongArgs.insert(latlongArgs.end(), c.latlong.begin(), c.latlong.end());
    const RunResult latlong = runInProcess(latlongArgs);
    EXPECT_EQ(point.exit, 0) << point.err;
    EXPECT_EQ(point.out, latlong.out);
    EXPECT_EQ(point.err, latlong.err);
    // Two empty outputs would compare equal above, so some output is required.
    EXPECT_FALSE(point.out.empty());
  }
  // The loop shows only that the two commands agree; this run holds the answer to a literal line,
  // through runProcess instead of the in-process call.
  const RunResult exe = quadconv_test::runProcess({"point", "41°52'40\"N", "77°4'50\"W"});
  EXPECT_EQ(exe.exit, 0) << exe.err;
  EXPECT_EQ(exe.out, kJacksonSummitLine);
}

// An empty argument still counts as a given text and is refused with exit 1, while no argument at
// all is a usage error with exit 2. Messages are compared whole, so a change of wording in the
// reader must be repeated here.
TEST(PointCommand, RefusesWithTheReadersMessage) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int exit;
    std::string err;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"east longitude", {"point", "41.8778,", "77.0806"}, 1,
       "quadconv: refused: Not converted: \"77.0806\" has neither W nor a minus sign, so it is an east longitude; only "
       "west longitudes convert.\n"},
      {"not a point", {"point", "Jackson", "Summit"}, 1,
       "quadconv: refused: Not a point: \"Jackson\" is not a number, a degree, minute or second mark, or N, S, E or "
       "W.\n"},
      {"empty text", {"point", ""}, 1, "quadconv: refused: Not a point: the text is empty.\n"},
      {"no text", {"point"}, 2,
       "quadconv: point takes 1 field, 0 given; usage: quadconv point TEXT (options go before the conversion's "
       "name)\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RunResult r = runInProcess(c.args);
    EXPECT_EQ(r.exit, c.exit);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(PointCommand, TakesTheQuadrangleNameAsLatLongDoes) {
  const RunResult r = quadconv_test::runWithOneName({"--quads", "names.mdb", "point", "N41 52 40", "W77 4 50"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "1151\t329\t8\t14171\t10591\tJackson Summit\n");
  EXPECT_EQ(r.err, "");
}

TEST(PointRows, ConvertInABatchWithTheirPiecesEchoed) {
  const std::string input =
      "conversion,text\n"
      "point,41°52′40″N 77°4′50″W\n"             // no comma: one field
      "point,\"41°52'40\"\"N, 77°4'50\"\"W\"\n"  // quoted, with its comma
      "point,41:52:40,-77:04:50\n"               // unquoted: two fields joined back
      "point,41:52:40,-77:04:50,,,,\n"           // a spreadsheet's padding
      "point,N41 52 40,,W77 4 50\n"              // an empty piece inside is kept
      "point,41.8778,77.0806\n"
      "point\n"
      "latlong,41,52,40,77,4,50\n";
  // The input has no line for the database: the names come from the helper, and the rows go in as
  // the second argument.
  const RunResult r = quadconv_test::runWithOneName({"--quads", "names.mdb", "--csv"}, input);
  // Five of the eight rows convert, but one refused row is enough for exit 1. The reasons stand in
  // the rows' message column, so the error output stays empty.
  EXPECT_EQ(r.exit, 1);
  const std::string header =
      "conversion,field1,field2,field3,field4,field5,field6,status,message,"
      "lat_deg,lat_min,lat_sec,lon_deg,lon_min,lon_sec,wq,zem,section,feet_south,feet_west,quadrangle,"
      "usgs_cell_id\n";
  // The tail of a converted row from its status on: seven empty cells (the message and six angle
  // parts) come before the WQ number, as the angles were the input.
  const std::string ok = "ok,,,,,,,,1151,329,8,14171,10591,Jackson Summit,41077-H1\n";
  std::string expected = header;
  expected.append("point,41°52′40″N 77°4′50″W,,,,,,").append(ok);
  expected.append("point,\"41°52'40\"\"N, 77°4'50\"\"W\",,,,,,").append(ok);
  // The row is echoed as the two fields it came in, not as the joined text, so four empty cells
  // follow instead of five. The padded row gives the same line, because trailing empty fields are
  // dropped before joining.
  expected.append("point,41:52:40,-77:04:50,,,,,").append(ok);
  expected.append("point,41:52:40,-77:04:50,,,,,").append(ok);
  // Only trailing empties are dropped. The empty field in the middle stays, so the joined text has
  // two commas and is refused.
  expected.append(
      "point,N41 52 40,,W77 4 50,,,,refused,\"Not a point: \"\"N41 52 40,,W77 4 50\"\" needs one comma between a "
      "latitude and a longitude, or none.\",,,,,,,,,,,,,\n");
  expected.append(
      "point,41.8778,77.0806,,,,,refused,\"Not converted: \"\"77.0806\"\" has neither W nor a minus sign, so it is "
      "an east longitude; only west longitudes convert.\",,,,,,,,,,,,,\n");
  expected.append("point,,,,,,,refused,\"too few fields: point takes 1 (TEXT), the row has 0\",,,,,,,,,,,,,\n");
  // A latlong row after three refusals still converts, with the same tail as the point rows.
  expected.append("latlong,41,52,40,77,4,50,").append(ok);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
}

}  // namespace
