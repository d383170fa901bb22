// quadconv quad: the sheet of one quad, its refusals, its name from a
// database, and its section corners against the feet conversion's answers
// at zero offsets.

#include "run_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using quadconv_test::runInProcess;
using quadconv_test::RunResult;

namespace {

/// The lines of \p text whose first field is \p kind.
std::vector<std::vector<std::string>> linesOf(const std::string& text, const std::string& kind) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream f(line);
    for (std::string field; std::getline(f, field, '\t');) fields.push_back(field);
    if (!fields.empty() && fields[0] == kind) lines.push_back(fields);
  }
  return lines;
}

TEST(QuadCommand, JacksonSummit) {
  const RunResult r = runInProcess({"quad", "329"});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.err, "");
  // clang-format off
  const std::string head =
      "zem\t329\n"
      "wq\t1151\n"
      "usgs_cell_id\t41077-H1\n"
      "datum\tNAD27\n"
      "quad\tnorth-west\t42 00 00.00 N\t77 07 30.00 W\t42\t77.125\n"
      "quad\tnorth-east\t42 00 00.00 N\t77 00 00.00 W\t42\t77\n"
      "quad\tsouth-east\t41 52 30.00 N\t77 00 00.00 W\t41.875\t77\n"
      "quad\tsouth-west\t41 52 30.00 N\t77 07 30.00 W\t41.875\t77.125\n"
      "section\t1\tnorth-west\t42 00 00.00 N\t77 07 30.00 W\t42\t77.125\n";
  const std::string section5 =
      "section\t5\tnorth-west\t41 57 30.00 N\t77 05 00.00 W\t41.958333333333336\t77.08333333333333\n"
      "section\t5\tnorth-east\t41 57 30.00 N\t77 02 30.00 W\t41.958333333333336\t77.04166666666667\n"
      "section\t5\tsouth-east\t41 55 00.00 N\t77 02 30.00 W\t41.916666666666664\t77.04166666666667\n"
      "section\t5\tsouth-west\t41 55 00.00 N\t77 05 00.00 W\t41.916666666666664\t77.08333333333333\n";
  // clang-format on
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  EXPECT_NE(r.out.find(section5), std::string::npos) << r.out;
  EXPECT_EQ(linesOf(r.out, "section").size(), 36u);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4 + 4 + 36);

  // The same sheet by its WQ map number, both spellings of the option, the
  // code typed with a leading zero or as a decimal, and by its USGS cell id.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"quad", "--wq", "1151"},
                                                                                    {"quad", "--wq=1151"},
                                                                                    {"quad", "0329"},
                                                                                    {"quad", " 329.0 "},
                                                                                    {"quad", "41077-H1"},
                                                                                    {"quad", "41077-h1"},
                                                                                    {"quad", " 41077-H1 "}}) {
    SCOPED_TRACE(args.back());
    const RunResult same = runInProcess(args);
    EXPECT_EQ(same.exit, 0);
    EXPECT_EQ(same.out, r.out);
  }
}

TEST(QuadCommand, Refusals) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int exit;
    std::string err;
  };
  const std::string kNeither =
      "is neither a ZEM map code nor a USGS cell id (five digits, a dash, a row letter A to H and a column digit 1 "
      "to 8, such as 41077-H1)\n";
  const std::string kOffGrid =
      "names a quad outside the part of the grid where the codes name quads uniquely (latitudes above 29.875 N up "
      "to 42.25 N, longitudes from 68.25 W up to 80.75 W)\n";
  const std::string kUsage =
      "quadconv: quad takes one ZEM map code or USGS cell id, --wq and one WQ map number, or --name and a name; "
      "usage: quadconv quad CODE, quadconv quad CELL-ID, quadconv quad --wq NUMBER, or quadconv quad --name TEXT\n";
  // clang-format off
  const std::vector<Case> cases = {
      {"neither a number nor a cell id", {"quad", "abc"}, 1, "quadconv: refused: \"abc\" " + kNeither},
      {"empty", {"quad", ""}, 1, "quadconv: refused: \"\" " + kNeither},
      {"a cell id's row letter past H", {"quad", "41077-I1"}, 1, "quadconv: refused: \"41077-I1\" " + kNeither},
      {"a cell id's column 9", {"quad", "41077-H9"}, 1, "quadconv: refused: \"41077-H9\" " + kNeither},
      {"a cell id without its dash", {"quad", "41077H1"}, 1, "quadconv: refused: \"41077H1\" " + kNeither},
      {"a cell id with four digits", {"quad", "4107-H1"}, 1, "quadconv: refused: \"4107-H1\" " + kNeither},
      // The grid ends at 42.25 N: block 42 has its rows A and B only.
      {"a cell id north of the grid", {"quad", "42077-C1"}, 1,
       "quadconv: refused: the USGS cell id \"42077-C1\" " + kOffGrid},
      // ... and at 80.75 W: block 80 has its columns 1 to 6 only.
      {"a cell id west of the grid", {"quad", "41080-a7"}, 1,
       "quadconv: refused: the USGS cell id \"41080-a7\" " + kOffGrid},
      // ... and at 29.875 N: block 29 has its row H only.
      {"a cell id south of the grid", {"quad", "29077-G1"}, 1,
       "quadconv: refused: the USGS cell id \"29077-G1\" " + kOffGrid},
      {"WQ not a number", {"quad", "--wq", "x\x1b"}, 1,
       "quadconv: refused: the WQ map number \"x\\x1B\" is not a number\n"},
      {"outside the unique region", {"quad", "10000"}, 1,
       "quadconv: refused: ZEM map code 10000 is outside the part of the grid where the codes name quads "
       "uniquely: ZEM map codes 100 to 9999 (quad rows 1 to 99, quad columns 0 to 99)\n"},
      {"a fraction", {"quad", "329.5"}, 1,
       "quadconv: refused: ZEM map code 329.5 is not a whole number, so it names no quad\n"},
      {"WQ last digit", {"quad", "--wq", "1150"}, 1,
       "quadconv: refused: WQ map number 1150 names no quad: its last digit, 0, is not a quadrant (1 to 4)\n"},
      {"no code", {"quad"}, 2,
       kUsage},
      {"two codes", {"quad", "329", "330"}, 2,
       kUsage},
      {"--wq without its number", {"quad", "--wq"}, 2,
       kUsage},
      {"--name without a name", {"quad", "--name"}, 2,
       "quadconv: quad --name needs the name to look for; " + kUsage.substr(kUsage.find("usage: "))},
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

// The corners on another datum: the map's (the grid is read on it) unless
// --point-datum names another, then moved by PROJ and said so.
TEST(QuadCommand, CornersOnThePointDatum) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string datumLine, northWest, err;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"the map's datum by default", {"quad", "329"}, "datum\tNAD27",
       "quad\tnorth-west\t42 00 00.00 N\t77 07 30.00 W\t42\t77.125", ""},
      {"a NAD 1983 map", {"--map-datum", "NAD83", "quad", "329"}, "datum\tNAD83",
       "quad\tnorth-west\t42 00 00.00 N\t77 07 30.00 W\t42\t77.125", ""},
      {"point datum the map's", {"--point-datum", "NAD27", "quad", "329"}, "datum\tNAD27",
       "quad\tnorth-west\t42 00 00.00 N\t77 07 30.00 W\t42\t77.125", ""},
      {"WGS 84 from NAD 1927", {"--point-datum", "WGS84", "quad", "329"},
       "datum\tWGS84\tshifted from NAD27 by \"NAD27 to WGS 84 (4)\", accuracy 10 m",
       "quad\tnorth-west\t41 59 59.99 N\t77 07 28.79 W\t41.99999846100368\t77.12466381414738",
       "quadconv: corners shifted from NAD27 by \"NAD27 to WGS 84 (4)\", accuracy 10 m\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RunResult r = runInProcess(c.args);
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.err, c.err);
    const std::vector<std::string> lines = [&] {
      std::vector<std::string> v;
      std::istringstream in(r.out);
      for (std::string line; std::getline(in, line);) v.push_back(line);
      return v;
    }();
    ASSERT_EQ(lines.size(), 44u);
    EXPECT_EQ(lines[3], c.datumLine);
    EXPECT_EQ(lines[4], c.northWest);
  }
}

/// "D MM SS.ss" from the feet conversion's six result texts, as the sheet
/// writes an angle without its hemisphere letter.
std::string dmsOf(const std::string& deg, const std::string& min, const std::string& sec) {
  return deg + " " + (min.size() < 2 ? "0" + min : min) + " " + sec;
}

// Every corner of a section is the north-east corner of some section (of
// the same quad or of a neighbour), where the feet conversion with offsets
// 0, 0 lands.  Its literals (a section height of 0.04166666666666, offsets
// such as 0.166666666666666) fall a little short of the exact 24ths, and its
// nudge of the seconds carries 59.9999... into the next minute, so to the
// hundredth of a second it gives the corners the sheet gives.  The quads
// below are one of each quadrant (329 north-east, 330 north-west, 429
// south-east, 430 south-west) and one of row 21, the first below the five
// original height bands.
TEST(QuadCommand, SectionCornersAgreeWithTheFeetConversion) {
  for (const int code : {329, 330, 429, 430, 2129}) {
    SCOPED_TRACE(code);
    const RunResult sheet = runInProcess({"quad", std::to_string(code)});
    ASSERT_EQ(sheet.exit, 0) << sheet.err;
    const int quadRow = code / 100, quadCol = code % 100;
    for (const std::vector<std::string>& line : linesOf(sheet.out, "section")) {
      ASSERT_EQ(line.size(), 7u);
      SCOPED_TRACE(line[1] + " " + line[2]);
      // The section and the corner on the grid of all sections (rows from
      // the north, columns from the west), then the section whose
      // north-east corner this is.
      const int k = std::stoi(line[1]) - 1;
      int row = 3 * (quadRow - 1) + k / 3, col = 3 * quadCol + k % 3;
      if (line[2].starts_with("south")) ++row;
      if (line[2].ends_with("west")) --col;
      const std::string feetCode = std::to_string(100 * (row / 3 + 1) + col / 3);
      const std::string feetSection = std::to_string(row % 3 * 3 + col % 3 + 1);
      const RunResult feet = runInProcess({"feet", feetCode, feetSection, "0", "0"});
      ASSERT_EQ(feet.exit, 0) << feet.err;
      std::vector<std::string> v;
      std::istringstream f(feet.out.substr(0, feet.out.size() - 1));
      for (std::string field; std::getline(f, field, '\t');) v.push_back(field);
      ASSERT_EQ(v.size(), 6u) << feet.out;
      EXPECT_EQ(dmsOf(v[0], v[1], v[2]) + " N", line[3]) << "feet " << feetCode << " " << feetSection;
      EXPECT_EQ(dmsOf(v[3], v[4], v[5]) + " W", line[4]) << "feet " << feetCode << " " << feetSection;
    }
  }
}

#if QUADCONV_HAVE_QUADS
TEST(QuadCommand, NameFromTheDatabase) {
  const std::string db = std::string(QUADS_FIXTURE_DIR) + "/quads-1.mdb";
  const RunResult found = runInProcess({"--quads", db, "quad", "329"});
  EXPECT_EQ(found.exit, 0) << found.err;
  EXPECT_EQ(found.err, "");
  const std::string foundHead =
      "zem\t329\nwq\t1151\nquadrangle\tJackson Summit\nusgs_cell_id\t41077-H1\ndatum\tNAD27\nquad\tnorth-west\t";
  EXPECT_EQ(found.out.substr(0, foundHead.size()), foundHead);

  const RunResult none = runInProcess({"--quads", db, "quad", "--wq", "1152"});
  EXPECT_EQ(none.exit, 0) << none.err;
  const std::string noneHead =
      "zem\t429\nwq\t1152\nquadrangle\t\nusgs_cell_id\t41077-G1\ndatum\tNAD27\nquad\tnorth-west\t";
  EXPECT_EQ(none.out.substr(0, noneHead.size()), noneHead);
  EXPECT_EQ(none.err, "quadconv: warning: Not a Valid KV Quad! (no record with ZEM map code 429)\n");
}
#endif

}  // namespace
