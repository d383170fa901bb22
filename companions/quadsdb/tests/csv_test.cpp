// The CSV reader of quadsdb: what it takes from good lists, and the line and
// reason it gives for each kind of bad record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramRun.hpp"
#include "quads_csv.hpp"

namespace {

using quadloc::jet::readQuadsCsv;
using quadloc::testing::Record;

std::vector<Record> recordsOf(const quadloc::jet::QuadsCsv& csv) {
  std::vector<Record> out;
  for (const auto& row : csv.rows)
    out.push_back({row.code, quadloc::testing::toUtf8(row.name), quadloc::testing::toUtf8(row.cellId)});
  return out;
}

// A list that must be read without any problem. Rows and lines run in parallel, one line number
// for each record.
struct GoodCase {
  const char* label;
  std::string text;
  std::vector<Record> rows;
  std::vector<std::size_t> lines;  // line each record starts on
};

TEST(QuadsCsv, ReadsGoodLists) {
  // The longest name that fits, in characters of three bytes: 765 bytes but 255 UTF-16 units. A
  // limit counted in bytes would refuse it.
  const std::string cjk255 = [] {
    std::string s;
    for (int i = 0; i < 255; ++i) s += "\xE5\x9C\xB0";  // 地, three bytes, one unit
    return s;
  }();
  const std::vector<GoodCase> cases = {
      {"header only", "code,quadrangle\n", {}, {}},
      {"CRLF, more columns ignored",
       "code,quadrangle,state\r\n329,Jackson Summit,PA\r\n",
       // clang-format off
       {{329, "Jackson Summit"}}, {2}},
      {"no line break at the end", "code,quadrangle\n1630,Harrisburg West", {{1630, "Harrisburg West"}}, {2}},
      {"quoted comma and doubled quotes", "c,n\n105,\"Erie, \"\"North\"\"\"\n", {{105, "Erie, \"North\""}}, {2}},
      // clang-format on
      {"line break inside quotes moves later lines",
       "c,n\n1,\"Two\nLines\"\n2,After\n",
       {{1, "Two\nLines"}, {2, "After"}},
       {2, 4}},
      {"lone CR ends a record", "c,n\r1,A\r2,B", {{1, "A"}, {2, "B"}}, {2, 3}},
      {"empty code is null, blanks and signs allowed",
       "c,n\n,No code\n  -7 ,Minus\n+8,Plus\n007,Zeros\n",
       // clang-format off
       {{std::nullopt, "No code"}, {-7, "Minus"}, {8, "Plus"}, {7, "Zeros"}}, {2, 3, 4, 5}},
      {"32-bit limits", "c,n\n-2147483648,Min\n2147483647,Max\n", {{INT32_MIN, "Min"}, {INT32_MAX, "Max"}}, {2, 3}},
      {"byte order mark and blank lines", "\xEF\xBB\xBF\ncode,name\n\n1,A\n\n\n", {{1, "A"}}, {4}},
      {"empty and blank names kept as they are", "c,n\n5,\n6,\"\"\n7, x \n", {{5, ""}, {6, ""}, {7, " x "}},
       {2, 3, 4}},
      {"non-Latin names", "c,n\n1,Αθήνα\n2,東京都\n3,São Paulo\n", {{1, "Αθήνα"}, {2, "東京都"}, {3, "São Paulo"}},
       {2, 3, 4}},
      {"255 characters fit", "c,n\n1," + cjk255 + "\n", {{1, cjk255}}, {2}},
  };
  // clang-format on
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto csv = readQuadsCsv(c.text);
    // Stops the case at the first problem, as the records of a refused list are not worth
    // comparing. The streamed problems[0] is evaluated only on failure, when there is one.
    ASSERT_TRUE(csv.problems.empty()) << "line " << csv.problems[0].line << ": "
                                      << quadloc::refusalText(csv.problems[0].refusal);
    // The code is optional, so an empty field (null) and a code of 0 compare as different.
    EXPECT_EQ(recordsOf(csv), c.rows);
    EXPECT_EQ(csv.lines, c.lines);
    // None of these headers names usgs_cell_id, and further columns such as state must not set the
    // flag.
    EXPECT_FALSE(csv.hasCellId);
  }
}

// The flag is stated apart from the rows because it follows the header alone: a list can have the
// column and still hold records with an empty id.
struct CellIdCase {
  const char* label;
  std::string text;
  bool hasCellId;
  std::vector<Record> rows;
};

TEST(QuadsCsv, KeepsTheUsgsCellIdColumnNamedByTheHeader) {
  // Blanks around a cell id are trimmed, unlike those of a name, which are kept. A record may end
  // before this column, as "2,B" does, though one without a name is refused. The id with the Greek
  // letter has 8 characters in 9 bytes and fits, so the limit is counted in characters; its form
  // is not judged here.
  const std::vector<CellIdCase> cases = {
      {"the region list's header",
       "code,quadrangle,state,se_lat,se_lon_west,usgs_cell_id,map_year\n"
       "329,Jackson Summit,PA,41.875,77.000,41077-H1,1954\n",
       true,
       {{329, "Jackson Summit", "41077-H1"}}},
      {"any case, blanks around the header name and the value",
       "code,name, USGS_Cell_ID \t\n105,Erie North,  42080-B1 \n",
       true,
       {{105, "Erie North", "42080-B1"}}},
      {"quoted value, comma in the name",
       "c,n,usgs_cell_id\n106,\"Harbor, Creek\",\"42079-B8\"\n",
       true,
       {{106, "Harbor, Creek", "42079-B8"}}},
      {"empty value and a record ending before the column store none",
       "c,n,usgs_cell_id\n1,A,\n2,B\n3,C,42079-B7\n",
       true,
       {{1, "A", ""}, {2, "B", ""}, {3, "C", "42079-B7"}}},
      {"eight characters, one beyond ASCII",
       "c,n,x,usgs_cell_id\n7,G,,\xCE\xA9mega-Z9\n",
       true,
       {{7, "G", "\xCE\xA9mega-Z9"}}},
      {"another name is just another column", "c,n,cell_id,usgs_cell\n1,A,42080-B1,42080-B1\n", false, {{1, "A", ""}}},
  };
  for (const CellIdCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto csv = readQuadsCsv(c.text);
    ASSERT_TRUE(csv.problems.empty()) << "line " << csv.problems[0].line << ": "
                                      << quadloc::refusalText(csv.problems[0].refusal);
    EXPECT_EQ(csv.hasCellId, c.hasCellId);
    // Without the column each id must be empty, even when a column of a similar name holds a value
    // that looks like one.
    EXPECT_EQ(recordsOf(csv), c.rows);
  }
}

// The committed 10-record fixture, spelled out, so that the reader tests can
// trust this reader for their expected records.
TEST(QuadsCsv, ReadsTheTenRecordFixture) {
  const std::string text = quadloc::testing::readFile(QUADS_DATA_DIR "/quads-10.csv");
  // The reader would refuse an empty text as an empty file; stopping here shows that the trouble
  // lies with the fixture and not with the reader.
  ASSERT_FALSE(text.empty());
  const auto csv = readQuadsCsv(text);
  ASSERT_TRUE(csv.problems.empty());
  // clang-format off
  const std::vector<Record> want = {
      {1630, "Harrisburg West"},     {-1, "North of the grid, row -1"}, {std::nullopt, "No code yet"},
      {INT32_MAX, "Αθήνα"},          {INT32_MIN, "東京都"},              {329, "Jackson Summit"},
      {0, "Montréal \"Nord\""},      {329, "São Paulo"},                {std::nullopt, "Zürich"},
      {105, "Erie North"},
  };
  // clang-format on
  EXPECT_EQ(recordsOf(csv), want);
}

// A list with exactly one thing wrong, the line it must be reported on and the full text of the
// reason.
struct BadCase {
  const char* label;
  std::string text;
  std::size_t line;
  std::string reason;
};

TEST(QuadsCsv, RefusesBadRecordsWithLineAndReason) {
  // The range cases start one step outside the limits, at 2147483648 and -2147483649. The longest
  // code would not fit in 64 bits either, yet must be called out of range, with its digits
  // repeated, and not "not a whole number". Byte positions count from 1 within the field: in
  // "Caf\xE9" the bad byte is the fourth.
  const std::vector<BadCase> cases = {
      {"empty file", "", 1, "the file is empty; a header line (code,quadrangle) is expected first"},
      {"only blank lines", "\n\r\n", 1, "the file is empty; a header line (code,quadrangle) is expected first"},
      {"no header line", "329,Jackson Summit\n", 1,
       "this looks like a data row, but the first line must be the header (code,quadrangle)"},
      // clang-format off
      {"decimal code", "c,n\n1.5,A\n", 2, "the code \"1.5\" is not a whole number"},
      {"exponent code", "c,n\n1e3,A\n", 2, "the code \"1e3\" is not a whole number"},
      {"letters after digits", "c,n\n12a,A\n", 2, "the code \"12a\" is not a whole number"},
      {"lone sign", "c,n\n1,A\n-,B\n", 3, "the code \"-\" is not a whole number"},
      // clang-format on
      {"one above the range", "c,n\n2147483648,A\n", 2,
       "the code 2147483648 is outside the 32-bit range -2147483648 to 2147483647"},
      {"one below the range", "c,n\n-2147483649,A\n", 2,
       "the code -2147483649 is outside the 32-bit range -2147483648 to 2147483647"},
      {"far beyond the range", "c,n\n99999999999999999999999,A\n", 2,
       "the code 99999999999999999999999 is outside the 32-bit range -2147483648 to 2147483647"},
      {"no name column", "c,n\n329\n", 2, "missing the name column (a record needs a code and a name)"},
      {"name of 256 characters", "c,n\n1," + std::string(256, 'x') + "\n", 2,
       "the name has 256 characters; a Text (255) field holds at most 255"},
      {"character beyond U+FFFF", "c,n\n1,Map \xF0\x9F\x97\xBA\n", 2,
       "the name has the character U+1F5FA, beyond U+FFFF, which a Jet text field cannot hold"},
      {"not UTF-8", "c,n\n1,Caf\xE9\n", 2, "the name is not valid UTF-8 (byte 4)"},
      {"overlong UTF-8", "c,n\n1,\xC0\xAF\n", 2, "the name is not valid UTF-8 (byte 1)"},
      {"unbalanced quotes", "c,n\n1,A\n2,\"open\n3,B\n", 3,
       "unbalanced quotes: the quoted field opened on line 3 is never closed"},
      {"quote inside an unquoted field", "c,n\n1,Ab\"c\n", 2, "a quote inside an unquoted field"},
      {"text after a closing quote", "c,n\n1,\"A\"b\n", 2, "text after the closing quote of a quoted field"},
      {"line count runs on through quoted line breaks", "c,n\n1,\"x\ny\"\nbad,Z\n", 4,
       "the code \"bad\" is not a whole number"},
      {"cell id of 9 characters", "c,n,usgs_cell_id\n1,A,42080-B1\n2,B,42080-B12\n", 3,
       "the usgs_cell_id has 9 characters; a Text (8) field holds at most 8 (a cell id is like 42080-B1)"},
      {"cell id not UTF-8", "c,n,usgs_cell_id\n1,A,4\xE9\n", 2, "the usgs_cell_id is not valid UTF-8 (byte 2)"},
      {"cell id column named twice", "c,n,usgs_cell_id,USGS_CELL_ID\n1,A,x,y\n", 1,
       "the header names the column usgs_cell_id twice (columns 3 and 4)"},
      {"cell id in the name's column", "code,usgs_cell_id\n1,42080-B1\n", 1,
       "the column usgs_cell_id is column 2, but columns 1 and 2 are the code and the name; put it after them"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto csv = readQuadsCsv(c.text);
    // One mistake must give one problem, with no follow-on complaints about the same record. The
    // assertion also guards the uses of problems[0] below.
    ASSERT_EQ(csv.problems.size(), 1u);
    EXPECT_EQ(csv.problems[0].line, c.line);
    EXPECT_EQ(quadloc::refusalText(csv.problems[0].refusal), c.reason);
  }
}

TEST(QuadsCsv, ReportsEveryBadLineInOrder) {
  const auto csv = readQuadsCsv("code,quadrangle\n1,A\nx,B\n2,C\n3\n4,D\n");
  ASSERT_EQ(csv.problems.size(), 2u);
  EXPECT_EQ(csv.problems[0].line, 3u);
  EXPECT_EQ(csv.problems[1].line, 5u);
}

}  // namespace
