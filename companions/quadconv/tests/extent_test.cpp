// The grid's extent: a code, number or point outside the part of the grid
// where the codes name quads uniquely converts as before and is warned of,
// on standard error for one conversion and in the message column of its ok
// row in a batch; one just inside is not.

#include "Conversions.hpp"
#include "Csv.hpp"
#include "run_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quadloc::quadconv;
using quadconv_test::runInProcess;
using quadconv_test::RunResult;

namespace {

// The expected warning for a ZEM map code outside the grid, with the code put in exactly as the
// case typed it. A code is row times 100 plus column, so 100 is row 1, column 0, while 99 would be
// row 0 and 10000 row 100.
std::string zemOutside(const std::string& code) {
  std::string s("ZEM map code ");
  s.append(code).append(
      " names no quad of the grid: its codes run from 100 to 9999 (quad rows 1 to 99 and columns 0 to 99)");
  return s;
}

// A WQ number reads as block row, two digits of block column, then quadrant: 49502 is row 49,
// column 50, quadrant 2. A block covers two quad rows, so block row 49 holds quad rows 99 and 100,
// and its southern quadrants fall in row 100.
std::string wqOutside(const std::string& wq) {
  std::string s("WQ map number ");
  s.append(wq).append(
      " names no quad of the grid: its numbers have block rows 0 to 49 and block columns 1 to 50 with quadrants 1 "
      "to 4 (in block row 49 only quadrants 1 and 4 as quad row 100 has no ZEM map code)");
  return s;
}

// The limits follow from quads of 0.125 degree: 99 rows down from 42.25 N end at 29.875 N, and 100
// columns east from 80.75 W end at 68.25 W. A point on an edge belongs to the quad south or west
// of it, which is why the south and west limits are the ones left out.
const std::string kPointOutside =
    "the point lies outside the grid and its WQ and ZEM numbers name no quad: the grid runs from 29.875 N (not "
    "included) to 42.25 N and from 68.25 W to 80.75 W (not included)";

// One conversion and the warning it must give, shared by both tests so that the two ways of
// running are held to the same text.
struct Case {
  const char* label;
  // Used as program arguments in one test and joined with bare commas into a CSV row in the other,
  // so a value here must hold no comma, quote or line break.
  std::vector<std::string> args;  // the conversion and its fields
  // The bare text, without the "quadconv: warning: " prefix and line end that standard error adds.
  std::string warning;            // empty: inside the extent
};

// Cases come in pairs on either side of a limit, so a limit that moves by one quad or swaps its
// included side fails here. The table is built on the first call, once kPointOutside has its
// value, and the reference stays valid for the whole run.
const std::vector<Case>& cases() {
  // clang-format off
  static const std::vector<Case> table = {
      // Points, by the quad latlong places them in (south and west of an edge).
      {"north edge 42.25 is row 1",        {"latlong", "42", "15", "0", "77", "3", "0"},        ""},
      {"a hundredth of a second north",    {"latlong", "42", "15", "0.01", "77", "3", "0"},     kPointOutside},
      {"just north of 29.875",             {"latlong", "29", "52", "30.01", "77", "3", "0"},    ""},
      {"south edge 29.875 is row 100",     {"latlong", "29", "52", "30", "77", "3", "0"},       kPointOutside},
      {"east edge 68.25 is column 99",     {"latlong", "41", "54", "0", "68", "15", "0"},       ""},
      {"a hundredth of a second east",     {"latlong", "41", "54", "0", "68", "14", "59.99"},   kPointOutside},
      {"just east of 80.75",               {"latlong", "41", "54", "0", "80", "44", "59.99"},   ""},
      {"west edge 80.75 is column -1",     {"latlong", "41", "54", "0", "80", "45", "0"},       kPointOutside},
      {"west longitude written negative",  {"latlong", "41", "52", "40", "-77", "4", "50"},
       kPointOutside + " and longitudes here are west-positive (77 W is 77 and not -77)"},
      {"point at the south edge",          {"point", "29.875N", "77.05W"},                       kPointOutside},
      {"point inside",                     {"point", "29.8751N", "77.05W"},                      ""},
      // Codes typed into feet, inches and zem.
      {"first row, first column",          {"feet", "100", "1", "0", "0"},                       ""},
      {"typed with a leading zero",        {"feet", "0100", "1", "0", "0"},                      ""},
      {"first row, last column",           {"inches", "199", "5", "0", "0"},                     ""},
      {"last row, last column",            {"zem", "9999"},                                      ""},
      {"row 0",                            {"feet", "99", "5", "0", "0"},                        zemOutside("99")},
      {"row 100",                          {"feet", "10000", "5", "0", "0"},                                     zemOutside("10000")},
      {"negative code",                    {"inches", "-1234", "5", "0", "0"},                   zemOutside("-1234")},
      {"a fraction",                       {"feet", "1234.5", "5", "0", "0"},
       "ZEM map code 1234.5 is not a whole number so it names no quad of the grid"},
      {"in exponent notation",             {"zem", "1e3"},                                       ""},
      // WQ map numbers.
      {"block row 1, column 1",            {"wq", "1014"},                                       ""},
      {"block column 50",                  {"wq", "1501"},                                       ""},
      {"block row 49, north-east",         {"wq", "49501"},                                      ""},
      {"block row 49, north-west",         {"wq", "49504"},                                      ""},
      {"block row 49, south: row 100",     {"wq", "49502"},                                      wqOutside("49502")},
      {"block row 50",                     {"wq", "50001"},                                      wqOutside("50001")},
      {"block column 51",                  {"wq", "1511"},                                       wqOutside("1511")},
      {"block column 0",                   {"wq", "1001"},                                       wqOutside("1001")},
  };
  // clang-format on
  return table;
}

// Each case must still succeed and print a result, since being outside the extent is a warning and
// not a refusal.
TEST(Extent, OneConversionWarnsOnStandardError) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.label);
    const RunResult r = runInProcess(c.args);
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_FALSE(r.out.empty());
    if (c.warning.empty()) EXPECT_EQ(r.err, "");
    else EXPECT_EQ(r.err, "quadconv: warning: " + c.warning + "\n");
  }
  // The negative longitude is not read as west: the quad 1561.
  const RunResult negative = runInProcess({"latlong", "41", "52", "40", "-77", "4", "50"});
  // The degrees are taken as -77 and the minutes and seconds added, giving -76.9194. That lies
  // (80.75 + 76.9194) / 0.125 = 1261.4 quads east, so row 3 gives 300 + 1261 = 1561, a code that
  // also reads as row 15, column 61.
  EXPECT_EQ(negative.out.substr(0, 10), "7311\t1561\t");
}

// All cases go through as one batch, and the output is read back with CsvReader so that quoting
// does not affect the comparison.
TEST(Extent, BatchWarnsInTheMessageOfTheOkRowOnly) {
  std::string input = "conversion,f1,f2,f3,f4,f5,f6\n";
  for (const Case& c : cases()) {
    for (std::size_t i = 0; i < c.args.size(); ++i) input.append(i ? "," : "").append(c.args[i]);
    input.append("\n");
  }
  const RunResult r = runInProcess({"--csv"}, input);
  // A refused row would make this 1, so 0 shows that warned rows count as converted.
  EXPECT_EQ(r.exit, 0) << r.err;
  StringSource src(r.out);
  CsvReader reader(src);
  CsvRecord rec;
  // Steps over the header, leaving the reader on the row of the first case.
  ASSERT_EQ(reader.next(rec), CsvReader::Next::Record);
  std::size_t line = 1;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.label);
    ++line;
    ASSERT_EQ(reader.next(rec), CsvReader::Next::Record);
    // The seven input columns come first, so the status is field 7 and the message field 8, even
    // for a row such as "zem,9999" that fills only two of them.
    EXPECT_EQ(rec.fields[7], "ok");
    // An empty warning also checks that a row inside the extent has an empty message.
    EXPECT_EQ(rec.fields[8], c.warning);
  }
  // Not repeated on standard error, row after row: the message cell has it.
  EXPECT_EQ(r.err, "");
}

}  // namespace
