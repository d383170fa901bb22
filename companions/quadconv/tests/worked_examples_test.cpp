// Every worked example of the map-code and coordinate conversions, run
// through the core functions (as the windows call them) and through
// quadconv: in-process, as the built executable, and as one CSV batch.
// The expected values are the texts the results windows show.

#include "Conversions.hpp"
#include "Csv.hpp"
#include "LatLongToOffsets.hpp"
#include "MapCodeConversion.hpp"
#include "OffsetsToLatLong.hpp"
#ifdef QUADCONV_TEST_WINDOW_TEXTS
#include "ResultTexts.hpp"
#endif
#include "run_support.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace quadloc;
using namespace quadloc::quadconv;
using quadconv_test::RunResult;

namespace {

// One worked example, used unchanged by the core, both ways of running the program and the CSV
// batch. Either values or refusal is filled, never both: the checks take an empty refusal to mean
// that the conversion must succeed.
struct Example {
  // Also the key into kOutsideTheGrid, so a label changed here has to be changed there too.
  const char* label;
  std::vector<std::string> args;    // conversion, then its fields as typed
  // An empty string counts as a value that is printed empty, such as the feet south of "latlong
  // all empty".
  std::vector<std::string> values;  // the program's output values, in order
  std::string refusal;              // the refusal's message, when refused
  // Looked for only when the program runs a single conversion. The batch does not expect it in the
  // message column: "feet section over nine, warned" has an empty message there.
  std::string warning;              // a limit warning expected on stderr
};

// The gap between the two codes in the line that mapCodeLine makes, compared at the end of
// checkCore.
const std::string kTen(10, ' ');

// Values: feet/inches lat deg, min, sec, lon deg, min, sec; latlong WQ, ZEM,
// section, feet south, feet west; zem/wq WQ, ZEM.
const std::vector<Example>& examples() {
  // clang-format off
  static const std::vector<Example> table = {
      // ZEM map code to WQ map number.
      {"zem empty", {"zem", ""}, {}, "ZEM Map Code Must Be Entered!", ""},
      {"zem leading zero kept", {"zem", "0100"}, {"14", "0100"}, "", ""},
      {"zem 4512", {"zem", "4512"}, {"22074", "4512"}, "", ""},
      {"zem 2029", {"zem", "2029"}, {"9152", "2029"}, "", ""},
      {"zem no minimum", {"zem", "5"}, {"-968", "5"}, "", ""},
      {"zem zero", {"zem", "0"}, {"-987", "0"}, "", ""},
      {"zem no maximum, warned", {"zem", "12345"}, {"61231", "12345"}, "", "Re-Enter (4 Digit Maximum)"},
      {"zem at the limit", {"zem", "9999"}, {"49501", "9999"}, "", ""},
      {"zem fraction", {"zem", "1234.5"}, {"5185.5", "1234.5"}, "", ""},
      // WQ map number to ZEM map code.
      {"wq empty", {"wq", ""}, {}, "Re-Enter (4 Digit Minimum)", ""},
      {"wq 999", {"wq", "999"}, {}, "Re-Enter (4 Digit Minimum)", ""},
      {"wq negative", {"wq", "-5"}, {}, "Re-Enter (4 Digit Minimum)", ""},
      {"wq block row 0", {"wq", "14"}, {}, "Re-Enter (4 Digit Minimum)", ""},
      {"wq last digit 0", {"wq", "1000"}, {}, "Re-Enter (Invalid Last Digit)", ""},
      {"wq 9150", {"wq", "9150"}, {}, "Re-Enter (Invalid Last Digit)", ""},
      {"wq 9155", {"wq", "9155"}, {}, "Re-Enter (Invalid Last Digit)", ""},
      {"wq last digit 0.5", {"wq", "1000.5"}, {}, "Re-Enter (Invalid Last Digit)", ""},
      {"wq last digit 4.9", {"wq", "1004.9"}, {}, "Re-Enter (Invalid Last Digit)", ""},
      {"wq 9152", {"wq", "9152"}, {"9152", "2029"}, "", ""},
      {"wq 22074", {"wq", "22074"}, {"22074", "4512"}, "", ""},
      {"wq 49501", {"wq", "49501"}, {"49501", "9999"}, "", ""},
      {"wq no leading zeros computed", {"wq", "1011"}, {"1011", "301"}, "", ""},
      {"wq block column 0", {"wq", "1001"}, {"1001", "299"}, "", ""},
      {"wq typed text kept", {"wq", "01011"}, {"01011", "301"}, "", ""},
      {"wq no maximum, warned", {"wq", "123454"}, {"123454", "24788"}, "", "Re-Enter (5 Digit Maximum)"},
      {"wq last digit 2.5", {"wq", "1002.5"}, {"1002.5", "0"}, "", ""},
      // Offsets to latitude and longitude.
      {"feet 1000 2000", {"feet", "1015", "5", "1000", "2000"}, {"41", "4", "50.12", "78", "47", "56.12"}, "", ""},
      {"inches 0.5 1", {"inches", "1015", "5", "0.5", "1"}, {"41", "4", "50.12", "78", "47", "56.12"}, "", ""},
      {"feet empty distances carry", {"feet", "1015", "5", "", ""}, {"41", "5", "00.00", "78", "47", "30.00"}, "", ""},
      {"feet 60.00 without carry", {"feet", "1015", "5", "0.3", "0"}, {"41", "4", "60.00", "78", "47", "30.00"}, "", ""},
      {"feet north-east corner", {"feet", "1015", "1", "0", "0"}, {"41", "7", "30.00", "78", "50", "00.00"}, "", ""},
      {"feet a mile each way", {"feet", "1015", "7", "5280", "5280"}, {"41", "1", "37.83", "78", "51", "08.90"}, "", ""},
      {"feet code and section empty", {"feet", "", "", "", ""}, {}, "ZEM Map Number and Section Number Must Be Entered", ""},
      {"feet code empty", {"feet", "", "5", "0", "0"}, {}, "ZEM Map Number Must Be Entered", ""},
      {"feet section empty", {"feet", "1015", "", "0", "0"}, {}, "Section Number Must Be Entered", ""},
      {"inches code and section empty", {"inches", "", "", "1", "1"}, {}, "ZEM Map Number and Section Number Must Be Entered", ""},
      {"feet section over nine, warned", {"feet", "1015", "75", "0", "0"}, {"41", "2", "30.00", "78", "45", "00.00"}, "", "Section Number May Not Exceed Nine (9)!"},
      {"feet code over five digits, warned", {"feet", "100000", "5", "0", "0"}, {"-83", "20", "00.00", "80", "40", "00.00"}, "", "Code May Only be Five Digits Long!"},
      // Latitude and longitude to offsets.
      {"latlong quadrant 1", {"latlong", "41", "52", "40", "77", "4", "50"}, {"1151", "329", "8", "14171", "10591"}, "", ""},
      {"latlong quadrant 2", {"latlong", "40", "4", "20", "75", "21", "40"}, {"8222", "1843", "4", "4047", "7772"}, "", ""},
      {"latlong all empty", {"latlong", "", "", "", "", "", ""}, {"172231", "34545", "3", "", "0"}, "", ""},
      {"latlong on a block boundary", {"latlong", "42", "0", "0", "77", "3", "0"}, {"1151", "329", "2", "0", "2265"}, "", ""},
      {"latlong on the block's middle line", {"latlong", "41", "52", "30", "77", "3", "0"}, {"1152", "429", "2", "0", "2269"}, "", ""},
      {"latlong feet south -1 written 0", {"latlong", "41", "50", "0", "77", "7", "30"}, {"1153", "428", "6", "0", "0"}, "", ""},
      {"latlong one section west", {"latlong", "40", "10", "0", "77", "2", "30"}, {"8151", "1729", "8", "0", "0"}, "", ""},
      {"latlong quad row 21", {"latlong", "39", "45", "0", "77", "3", "0"}, {"10151", "2129", "2", "0", "2342"}, "", ""},
      {"latlong quad row 20", {"latlong", "39", "45", "1", "77", "3", "0"}, {"9152", "2029", "8", "15076", "2342"}, "", ""},
  };
  // clang-format on
  return table;
}

// The examples whose code, number or point lies outside the part of the
// grid where the codes name quads uniquely: they print the same values,
// and standard error (a batch: the message column) also says so.
// clang-format off
const std::map<std::string, std::string> kOutsideTheGrid = {
    {"zem no minimum", "ZEM map code 5 names no quad of the grid: its codes run from 100 to 9999 (quad rows 1 to 99 and columns 0 to 99)"},
    {"zem zero", "ZEM map code 0 names no quad of the grid: its codes run from 100 to 9999 (quad rows 1 to 99 and columns 0 to 99)"},
    {"zem no maximum, warned", "ZEM map code 12345 names no quad of the grid: its codes run from 100 to 9999 (quad rows 1 to 99 and columns 0 to 99)"},
    {"zem fraction", "ZEM map code 1234.5 is not a whole number so it names no quad of the grid"},
    {"wq block column 0", "WQ map number 1001 names no quad of the grid: its numbers have block rows 0 to 49 and block columns 1 to 50 with quadrants 1 to 4 (in block row 49 only quadrants 1 and 4 as quad row 100 has no ZEM map code)"},
    {"wq no maximum, warned", "WQ map number 123454 names no quad of the grid: its numbers have block rows 0 to 49 and block columns 1 to 50 with quadrants 1 to 4 (in block row 49 only quadrants 1 and 4 as quad row 100 has no ZEM map code)"},
    {"wq last digit 2.5", "WQ map number 1002.5 is not a whole number so it names no quad of the grid"},
    {"feet code over five digits, warned", "ZEM map code 100000 names no quad of the grid: its codes run from 100 to 9999 (quad rows 1 to 99 and columns 0 to 99)"},
    {"latlong all empty", "the point lies outside the grid and its WQ and ZEM numbers name no quad: the grid runs from 29.875 N (not included) to 42.25 N and from 68.25 W to 80.75 W (not included)"},
};
// clang-format on

/// The extent warning of \p e, empty when it lies inside.
std::string outsideWarning(const Example& e) {
  // A label without an entry means that no warning about the grid is expected, so a misspelled key
  // is not reported as such.
  const auto it = kOutsideTheGrid.find(e.label);
  return it == kOutsideTheGrid.end() ? std::string() : it->second;
}

// Leaves out args[0], the conversion's name. The views point into the example's own strings and
// stay good because the table in examples() is static.
std::vector<std::string_view> fieldsOf(const Example& e) {
  return std::vector<std::string_view>(e.args.begin() + 1, e.args.end());
}

/// What the window shows, straight from the core's values: each number as
/// numberText or secondsText writes it, and, with the windows built, the
/// window's own texts made of them (ResultTexts.hpp).
void checkCore(const Example& e) {
  SCOPED_TRACE(e.label);
  const std::vector<std::string_view> f = fieldsOf(e);
  const std::string& conv = e.args[0];
  const auto& v = e.values;
  if (conv == "feet" || conv == "inches") {
    const Outcome<LatLongValues> o =
        conv == "feet" ? feetToLatLong(f[0], f[1], f[2], f[3]) : inchesToLatLong(f[0], f[1], f[2], f[3]);
    // Success has to agree with the example before anything is read from the outcome. ASSERT
    // leaves the function on a mismatch, so value() is not reached for a refusal nor refusal() for
    // a result.
    ASSERT_EQ(o.ok(), e.refusal.empty()) << (o.ok() ? "" : refusalText(o.refusal()));
    if (!o.ok()) {
      EXPECT_EQ(refusalText(o.refusal()), e.refusal);
      return;
    }
    const LatLongPoint& p = o.value().point;
    // In the order of the example's values: latitude, then longitude. Seconds have their own
    // function, which writes two digits on each side of the point, as in 08.90. Rounding happens
    // only in the text and does not carry: 0.3 feet south of 41 5 0 is about 59.997 seconds,
    // written as 4 minutes 60.00.
    const std::array<std::string, 6> values = {numberText(p.latitude.degrees),  numberText(p.latitude.minutes),
                                               secondsText(p.latitude.seconds), numberText(p.longitude.degrees),
                                               numberText(p.longitude.minutes), secondsText(p.longitude.seconds)};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(values[i], v[i]) << i;
#ifdef QUADCONV_TEST_WINDOW_TEXTS
    // The window pairs the two angles by unit: both degrees, both minutes, then both seconds.
    // Hence the indexes 0, 3, 1, 4, 2, 5 into values that hold the latitude first.
    const std::array<std::string_view, 6> window = {v[0], v[3], v[1], v[4], v[2], v[5]};
    EXPECT_EQ(ui::LatLongTexts(p).texts(), window);
#endif
  } else if (conv == "latlong") {
    // Copies, because an empty field is replaced here before the core sees it. The program is
    // given the same fields still empty and has to arrive at the same values.
    std::vector<std::string> t(f.begin(), f.end());
    for (std::string& s : t)
      if (s.empty()) s = "0";  // the window's step 1
    const Outcome<LatLongOffsets> o = latLongToOffsets(t[0], t[1], t[2], t[3], t[4], t[5]);
    // No latlong example is refused, so success is required outright. A refused one added to the
    // table would fail here.
    ASSERT_TRUE(o.ok()) << refusalText(o.refusal());
    const LatLongOffsets& r = o.value();
    EXPECT_EQ(numberText(r.wqNumber), v[0]);
    EXPECT_EQ(numberText(r.zemCode), v[1]);
    EXPECT_EQ(numberText(r.section), v[2]);
    // Feet south can be absent, which is different from 0: it gives an empty text, while "latlong
    // feet south -1 written 0" expects "0".
    EXPECT_EQ(r.feetSouth ? numberText(*r.feetSouth) : std::string(), v[3]);
    EXPECT_EQ(numberText(r.feetWest), v[4]);
#ifdef QUADCONV_TEST_WINDOW_TEXTS
    const ui::OffsetsTexts window(r);
    EXPECT_EQ(window.lines()[0], "WQ Map Number: " + v[0]);
    EXPECT_EQ(window.lines()[1], "ZEM Map Code: " + v[1]);
    // The window puts the section last, after both distances, while the example's values have it
    // third.
    EXPECT_EQ(window.lines()[4], "Section #: " + v[2]);
    EXPECT_EQ(window.lines()[2], "Feet South: " + v[3]);
    EXPECT_EQ(window.lines()[3], "Feet West: " + v[4]);
    EXPECT_EQ(window.zemCode(), v[1]);
#endif
  } else {
    // Any conversion not handled above and not called zem is taken as wq, so a new kind of
    // conversion needs its own branch.
    const bool fromZem = conv == "zem";
    const Outcome<MapCodeValues> o = fromZem ? convertZemCode(f[0]) : convertWqNumber(f[0]);
    ASSERT_EQ(o.ok(), e.refusal.empty()) << (o.ok() ? "" : refusalText(o.refusal()));
    if (!o.ok()) {
      EXPECT_EQ(refusalText(o.refusal()), e.refusal);
      return;
    }
    // The typed half is the text as typed; the other the number's text.
    EXPECT_EQ(fromZem ? numberText(o.value().wq) : std::string(f[0]), v[0]);
    // With zem 0100 the pair is 14 and 0100, and with wq 01011 it is 01011 and 301: the typed half
    // keeps its leading zero and the computed half has none.
    EXPECT_EQ(fromZem ? std::string(f[0]) : numberText(o.value().zem), v[1]);
#ifdef QUADCONV_TEST_WINDOW_TEXTS
    EXPECT_EQ(ui::mapCodeLine(v[0], v[1]), "WQ Code: " + v[0] + kTen + "ZEM Code: " + v[1]);
#endif
  }
}

// The values with tabs between them and one line end. An empty value leaves two tabs in a row, so
// "latlong all empty" ends in 3, tab, tab, 0.
std::string expectedLine(const Example& e) {
  std::string s;
  for (std::size_t i = 0; i < e.values.size(); ++i) s.append(i ? "\t" : "").append(e.values[i]);
  return s + "\n";
}

// Holds for both ways of running the program, so the two must agree on output, exit code and
// messages. The word in how tells in a failure which of them it was.
void checkProgram(const Example& e, const RunResult& r, const char* how) {
  SCOPED_TRACE(std::string(e.label) + " (" + how + ")");
  if (e.refusal.empty()) {
    // A warning does not change the exit code, and standard output holds the values and nothing
    // else.
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, expectedLine(e));
  } else {
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, "");
    // The line end is part of what is looked for, so a message that goes on after the expected
    // text does not pass.
    EXPECT_NE(r.err.find("quadconv: refused: " + e.refusal + "\n"), std::string::npos) << r.err;
  }
  const std::string outside = outsideWarning(e);
  if (e.warning.empty() && outside.empty()) {
    // Searches for the bare word, so any warning at all fails an example that expects none.
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  }
  // An example can expect both warnings, as "zem no maximum, warned" does. They are looked for
  // separately, so their order is not checked. This one may have more text after it, while the one
  // about the grid must end its line.
  if (!e.warning.empty()) {
    EXPECT_NE(r.err.find("quadconv: warning: " + e.warning), std::string::npos) << r.err;
  }
  if (!outside.empty()) {
    EXPECT_NE(r.err.find("quadconv: warning: " + outside + "\n"), std::string::npos) << r.err;
  }
}

TEST(WorkedExamples, CoreGivesTheWindowsTexts) {
  for (const Example& e : examples()) checkCore(e);
}

TEST(WorkedExamples, ProgramInProcessPrintsThem) {
  for (const Example& e : examples()) checkProgram(e, quadconv_test::runInProcess(e.args), "in-process");
}

// Starts a process for each example, which also covers the real arguments, streams and exit
// status. runProcess leaves the exit code at -1 when the child did not end normally, which matches
// neither 0 nor 1.
TEST(WorkedExamples, BuiltExecutablePrintsThem) {
  for (const Example& e : examples()) checkProgram(e, quadconv_test::runProcess(e.args), "executable");
}

// All examples go through one run, so a refusal in one row must not disturb the rows after it.
TEST(WorkedExamples, CsvBatchGivesThemRowByRow) {
  std::string input = "conversion,f1,f2,f3,f4,f5,f6\n";
  for (const Example& e : examples()) {
    // Cells are joined without quoting, so a field with a comma, a quote or a line end would shift
    // the row. Rows for zem and wq simply stop after their one field.
    for (std::size_t i = 0; i < e.args.size(); ++i) input.append(i ? "," : "").append(e.args[i]);
    input.append("\n");
  }
  const RunResult r = quadconv_test::runProcess({"--csv"}, input);
  EXPECT_EQ(r.exit, 1);  // some examples are refusals

  // The output is read back with the program's own CSV reader, which undoes the quoting, so cells
  // are compared as plain text.
  StringSource src(r.out);
  CsvReader reader(src);
  CsvRecord rec;
  ASSERT_EQ(reader.next(rec), CsvReader::Next::Record);
  // The result columns before quadrangle: no quadrangle without --quads, no
  // decimal degrees without --decimal.
  const std::size_t results = static_cast<std::size_t>(Column::Quadrangle);
  // The 9 are the conversion, six fields, status and message; the eleven result columns bring the
  // row to 20. The indexes used below rely on this, hence ASSERT.
  ASSERT_EQ(rec.fieldCount, 9 + results);
  EXPECT_EQ(rec.fields[7], "status");
  EXPECT_EQ(rec.fields[9], "lat_deg");
  for (const Example& e : examples()) {
    SCOPED_TRACE(e.label);
    ASSERT_EQ(reader.next(rec), CsvReader::Next::Record);
    ASSERT_EQ(rec.problem, quadloc::RefusalCode::Ok);
    // The fields come back as typed, such as 0100 with its zero.
    for (std::size_t i = 0; i < e.args.size(); ++i) EXPECT_EQ(rec.fields[i], e.args[i]);
    if (!e.refusal.empty()) {
      EXPECT_EQ(rec.fields[7], "refused");
      EXPECT_EQ(rec.fields[8], e.refusal);
      continue;
    }
    EXPECT_EQ(rec.fields[7], "ok");
    // A converted row uses its message only for the warning about the grid and is otherwise empty
    // there.
    EXPECT_EQ(rec.fields[8], outsideWarning(e));
    const Conversion id = findConversion(e.args[0])->id;
    // Starts with all result cells empty, so a value in a column that the conversion does not fill
    // is found as well.
    std::vector<std::string> filled(results);
    const auto cols = columnsOf(id);
    // columnsOf lists the conversion's columns in the order of the example's values. For zem 4512,
    // 22074 goes to wq and 4512 to zem, which are cells 15 and 16 of the row, and the other nine
    // stay empty.
    for (std::size_t i = 0; i < e.values.size(); ++i) filled[static_cast<std::size_t>(cols[i])] = e.values[i];
    for (std::size_t c = 0; c < results; ++c)
      EXPECT_EQ(rec.fields[9 + c], filled[c]) << columnName(static_cast<Column>(c));
  }
  // No row may follow the last example.
  EXPECT_EQ(reader.next(rec), CsvReader::Next::End);
}

TEST(WorkedExamples, NegativeDegreesKeepTheSignOfMinutes) {
  // -41 degrees 30 minutes is -40.5, not -41.5.
  const RunResult typed = quadconv_test::runInProcess({"latlong", "-41", "30", "0", "77", "30", "0"});
  const RunResult decimal = quadconv_test::runInProcess({"latlong", "-40.5", "0", "0", "77", "30", "0"});
  const RunResult other = quadconv_test::runInProcess({"latlong", "-41.5", "0", "0", "77", "30", "0"});
  // Needed for the comparison after it: two refused runs would both print nothing and so seem
  // equal.
  EXPECT_EQ(typed.exit, 0);
  EXPECT_EQ(typed.out, decimal.out);
  // Shows that half a degree of minutes does change the output, so the equality above is not there
  // by chance.
  EXPECT_NE(typed.out, other.out);
}

}  // namespace
