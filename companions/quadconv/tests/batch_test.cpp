// The CSV batch: bad rows, exit statuses, quoting, streaming edges.

#include "Conversions.hpp"
#include "Csv.hpp"
#include "Escape.hpp"
#include "MapCodeConversion.hpp"
#include "QuadNames.hpp"
#include "TempDir.hpp"
#include "run_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace quadloc::quadconv;
using quadconv_test::runInProcess;
using quadconv_test::RunResult;

namespace {

constexpr const char* kHeader = "conversion,a,b,c,d,e,f\n";
// Code 4512 gives the WQ number 22074 in output column 15. The tests look for that number to show
// that a row beside a bad one was still converted.
constexpr const char* kGoodRow = "zem,4512\n";

/// The output's records after its header.
std::vector<std::vector<std::string>> records(const std::string& csv) {
  // Reads the output back with the program's own CSV reader, which takes off the quotes but leaves
  // escapes such as \r as they were written.
  StringSource src(csv);
  CsvReader reader(src, 1 << 20);  // the echo of a line at the input's limit is longer
  CsvRecord rec;
  std::vector<std::vector<std::string>> rows;
  bool header = true;
  while (reader.next(rec) == CsvReader::Next::Record) {
    // Each output line, the header too, must itself be well-formed CSV, even when it reports a
    // malformed input line.
    EXPECT_EQ(rec.problem, quadloc::RefusalCode::Ok) << "output line " << rec.line;
    if (header) {
      header = false;
      continue;
    }
    // The fields are copied because rec is filled again by the next call, and only the first
    // keptCount() of them are taken.
    rows.emplace_back(rec.fields.begin(), rec.fields.begin() + rec.keptCount());
  }
  return rows;
}

// A row that must be refused. Just the columns listed in echoed are compared, so a case may name
// fewer than the row has. For a line whose quotes are unbalanced they are empty, as its fields are
// not echoed.
struct BadRow {
  const char* label;
  std::string line;                 // one input line, without its LF
  std::string message;              // the message column, exactly
  std::vector<std::string> echoed;  // the first columns of the output row
};

TEST(Batch, EachBadRowIsRefusedAndTheNextRowConverted) {
  // clang-format off
  const std::vector<BadRow> rows = {
      {"empty line", "", "line 3: empty line", {"", "", ""}},
      {"blank line is not empty: unknown name", "   ", "unknown conversion \"   \": use feet, inches, latlong, zem, wq or point", {"   "}},
      {"unknown conversion", "metres,1,2", "unknown conversion \"metres\": use feet, inches, latlong, zem, wq or point", {"metres", "1", "2"}},
      {"name is case-sensitive", "Feet,1015,5,0,0", "unknown conversion \"Feet\": use feet, inches, latlong, zem, wq or point", {"Feet"}},
      {"no conversion name", ",1015,5,0,0", "no conversion name in the first column: use feet, inches, latlong, zem, wq or point", {"", "1015"}},
      {"too few fields", "feet,1015,5,0", "too few fields: feet takes 4 (CODE, SECTION, SOUTH, WEST), the row has 3", {"feet", "1015", "5", "0"}},
      {"name alone", "zem", "too few fields: zem takes 1 (CODE), the row has 0", {"zem", ""}},
      {"too many fields", "zem,4512,1", "too many fields: zem takes 1 (CODE), the row has 2", {"zem", "4512", "1"}},
      {"too many, far out", "wq,9152,,,,,,,,,,,,,,,,,,,x", "too many fields: wq takes 1 (NUMBER), the row has 20", {"wq", "9152", ""}},
      {"too many, past the fields kept", "wq,9152" + std::string(27, ',') + ",x", "too many fields: wq takes 1 (NUMBER), the row has 29", {"wq", "9152", ""}},
      {"unclosed quote", "feet,\"1015,5,0,0", "line 3: unbalanced quotes: a quoted field is not closed before the end of the line", {"", ""}},
      {"quote inside a field", "feet,10\"15,5,0,0", "line 3: unbalanced quotes: a quote inside a field that does not start with one", {""}},
      {"text after a closing quote", "feet,\"1015\"x,5,0,0", "line 3: unbalanced quotes: text after the closing quote of a field", {""}},
      {"not a number", "feet,1015,5,abc,0", "Enter a number: SOUTH", {"feet", "1015", "5", "abc", "0"}},
      {"decimal comma is not a number", "feet,1015,5,\"1,5\",0", "Enter a number: SOUTH", {"feet", "1015", "5", "1,5"}},
      {"blanks only in an angle", "latlong,41,52,  ,77,4,50", "Enter a number: LATSEC", {"latlong", "41", "52", "  "}},
      {"letters in wq", "wq,9x52", "Enter a number: NUMBER", {"wq", "9x52"}},
      {"refusal of the window", "wq,9155", "Re-Enter (Invalid Last Digit)", {"wq", "9155"}},
  };
  // clang-format on
  for (const BadRow& b : rows) {
    SCOPED_TRACE(b.label);
    const RunResult r = runInProcess({"--csv"}, std::string(kHeader) + kGoodRow + b.line + "\n" + kGoodRow);
    // One refused row is enough for exit status 1, though the other two are converted.
    EXPECT_EQ(r.exit, 1);
    const auto out = records(r.out);
    // Stops this test when a row is missing, since the checks below index all three.
    ASSERT_EQ(out.size(), 3u) << r.out;
    EXPECT_EQ(out[0][7], "ok");
    EXPECT_EQ(out[1][7], "refused");
    EXPECT_EQ(out[1][8], b.message);
    for (std::size_t i = 0; i < b.echoed.size(); ++i) EXPECT_EQ(out[1][i], b.echoed[i]) << "column " << i;
    // Columns 9 to 19 hold the results. A refused row must leave them empty, with no values
    // carried over from the good row before it.
    for (std::size_t c = 9; c < out[1].size(); ++c) EXPECT_EQ(out[1][c], "") << "result column " << c;
    EXPECT_EQ(out[2][7], "ok");
    EXPECT_EQ(out[2][15], "22074");
  }
}

// Empty fields at the end do not count: zem takes 1 field and has five empty ones after it here,
// feet takes 4 and has two. A filled field in their place would be refused, as in "zem,4512,1".
TEST(Batch, TrailingEmptyColumnsArePadding) {
  // A spreadsheet pads every row of a mixed file to the widest.
  const RunResult r = runInProcess({"--csv"}, std::string(kHeader) + "zem,4512,,,,,\nfeet,1015,5,1000,2000,,\n");
  EXPECT_EQ(r.exit, 0) << r.out;
  const auto out = records(r.out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0][15], "22074");
  // Column 9 is lat_deg, so the feet row was converted to a latitude and not merely accepted.
  EXPECT_EQ(out[1][9], "41");
}

TEST(Batch, LineTooLongIsRefusedWithoutHoldingIt) {
  // 14 bytes and 200000 zeros, 200014 in all, about three times the limit of 65536.
  const std::string longLine = "feet,1015,5,0," + std::string(200000, '0');
  const std::string input = std::string(kHeader) + longLine + "\n" + kGoodRow;
  // Pieces of 7 bytes spread the line over thousands of reads, while a piece of 65536 bytes fills
  // up before the line ends. The refusal must not depend on where the reads fall.
  for (const std::size_t chunk : {std::size_t{7}, std::size_t{1} << 16}) {
    SCOPED_TRACE(chunk);
    const RunResult r = runInProcess({"--csv"}, input, chunk);
    EXPECT_EQ(r.exit, 1);
    const auto out = records(r.out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0][8], "line 2: line too long (over 65536 bytes)");
    // The rest of the long line is passed over up to its LF, so the next row starts where it
    // should.
    EXPECT_EQ(out[1][15], "22074");
  }
  // The last line, too long and without its LF.
  {
    // Here the end of the input, not an LF, ends the long line, and it must still give one refused
    // row rather than vanish.
    const RunResult r = runInProcess({"--csv"}, std::string(kHeader) + kGoodRow + longLine, 1000);
    const auto out = records(r.out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1][8], "line 3: line too long (over 65536 bytes)");
  }
  // A line of exactly the limit is read, with or without CR.
  const std::string atLimit = "zem,4512" + std::string(65536 - 8 - 0, ' ');
  // atLimit is 8 bytes and 65528 blanks, exactly 65536, so the CR of the first row must not count
  // towards the limit. The second row keeps 65535 of those bytes and adds an x, which again makes
  // 65536.
  const RunResult r =
      runInProcess({"--csv"}, std::string(kHeader) + atLimit + "\r\n" + atLimit.substr(0, 65535) + "x\n");
  const auto out = records(r.out);
  ASSERT_EQ(out.size(), 2u);
  // Blanks after a number are accepted, however many.
  EXPECT_EQ(out[0][7], "ok");
  // The refusal is about the value and not the length, which shows that the line was read through
  // to the x, its last byte.
  EXPECT_EQ(out[1][8], "Enter a number: CODE");
}

// Covers how lines end and which first line is a header. A header with no rows after it gives exit
// status 3, but an input with nothing in it gives 0. A lone CR splits "zem,4512\rwq" into two
// rows, and the second is refused for want of its number, hence status 1.
TEST(Batch, LineEndsHeaderAndByteOrderMark) {
  struct Case {
    const char* label;
    std::string input;
    // Rows of output after its header, refused ones included.
    std::size_t rows;
    int exit;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"CR LF", "h\r\nzem,4512\r\nwq,9152\r\n", 2, 0},
      {"no LF at the end", "h\nzem,4512\nwq,9152", 2, 0},
      {"byte order mark", "\xEF\xBB\xBFh\nzem,4512\n", 1, 0},
      {"header only: nothing converted", "conversion,a\n", 0, 3},
      {"nothing at all", "", 0, 0},
      {"no header: first row converted", "zem,4512\nwq,9152\n", 2, 0},
      {"lone CR ends a line", "h\nzem,4512\rwq\n", 2, 1},
      {"CR LF after a quoted field", "h\nzem,\"4512\"\r\n", 1, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // With one byte a read, the CR and its LF, and the three bytes of the byte order mark, arrive
    // apart; the reader has to remember what came before.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{1} << 16}) {
      const RunResult r = runInProcess({"--csv"}, c.input, chunk);
      EXPECT_EQ(r.exit, c.exit) << r.out;
      EXPECT_EQ(records(r.out).size(), c.rows) << r.out;
    }
  }
  // A first row that names a conversion is data, so it is converted, and the warning tells the
  // user that the file has no header.
  const RunResult noHeader = runInProcess({"--csv"}, "zem,4512\n");
  EXPECT_NE(noHeader.err.find("line 1: the first row names a conversion"), std::string::npos) << noHeader.err;
}

TEST(Batch, AMalformedFirstRowThatNamesAConversionIsRefusedNotSkipped) {
  // A first row that names a conversion is a row of data, well-formed or
  // not; one that is not well-formed is refused with its message like any
  // other such row.  Only a first row whose first field cannot be read
  // whole is still taken for a broken header.
  const std::string header =
      "conversion,field1,field2,field3,field4,field5,field6,status,message,"
      "lat_deg,lat_min,lat_sec,lon_deg,lon_min,lon_sec,wq,zem,section,feet_south,feet_west\n";
  const std::string quoteInField = "unbalanced quotes: a quote inside a field that does not start with one";
  // Seven empty columns, the conversion and its six fields, come before the status: a malformed
  // row is not echoed, even when its name could be read.
  const std::string refused = ",,,,,,,refused,line 1: ";
  // Expected when the first field can be read and names a conversion: the line is data, and is
  // refused.
  const std::string noHeader =
      "quadconv: warning: line 1: the first row names a conversion, so the file has no header row; it is not "
      "well-formed and is refused\n";
  // Expected when the line is taken for a header: it gives a warning but no output row, and does
  // not change the exit status.
  const std::string skipped =
      "quadconv: warning: line 1: the header row is not well-formed (" + quoteInField + "); it is skipped\n";
  // A whole output row of 20 columns: the echo in 0 to 6, the status in 7, an empty message in 8,
  // then the results, of which zem fills only wq (15) and zem (16).
  const std::string zem4512 = "zem,4512,,,,,,ok,,,,,,,,22074,4512,,,\n";
  struct Case {
    const char* label;
    std::string input;
    int exit;
    std::string out;  // after the header
    std::string err;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"the row alone", "zem,45\"12\n", 1, refused + quoteInField + ",,,,,,,,,,,\n",
       noHeader + "quadconv: nothing converted: the one row of standard input was refused (see its message column)\n"},
      {"rows after it convert", "zem,45\"12\nzem,4512\n", 1, refused + quoteInField + ",,,,,,,,,,,\n" + zem4512,
       noHeader},
      {"a quoted name, a quote left open", "\"feet\",1015,5,\"1000\n", 1,
       refused + "unbalanced quotes: a quoted field is not closed before the end of the line,,,,,,,,,,,\n",
       noHeader + "quadconv: nothing converted: the one row of standard input was refused (see its message column)\n"},
      {"a header's name is no conversion: skipped as before", "site,\"a\"b\nzem,4512\n", 0, zem4512,
       "quadconv: warning: line 1: the header row is not well-formed (unbalanced quotes: text after the closing "
       "quote of a field); it is skipped\n"},
      {"the first field itself broken: skipped as before", "zem\"x,4512\nzem,4512\n", 0, zem4512, skipped},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{1} << 16}) {
      const RunResult r = runInProcess({"--csv"}, c.input, chunk);
      EXPECT_EQ(r.exit, c.exit);
      // The whole text is compared, not parts of it, so both read sizes must give the same bytes.
      // The output header is there even when the only row is refused.
      EXPECT_EQ(r.out, header + c.out);
      EXPECT_EQ(r.err, c.err);
    }
  }
}

TEST(Batch, WarningsGoToStderrWithTheLineAndDoNotStopTheRow) {
  // The second row breaks two limits, six digits in CODE and 12 in SECTION, and so gives two
  // warnings. The third breaks one.
  const RunResult r = runInProcess({"--csv"}, std::string(kHeader) + "zem,4512\nfeet,123456,12,0,0\nzem,10000\n");
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.err,
            "quadconv: warning: line 3: Code May Only be Five Digits Long! (CODE)\n"
            "quadconv: warning: line 3: Section Number May Not Exceed Nine (9)! (SECTION)\n"
            "quadconv: warning: line 4: Re-Enter (4 Digit Maximum) (CODE)\n");
  const auto out = records(r.out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1][7], "ok");
  EXPECT_EQ(out[2][7], "ok");
  // The extent warning is the ok row's message (and not on standard error);
  // the limit warnings are not.
  EXPECT_EQ(out[0][8], "");
  // A quad code is its row times 100 plus its column, so the grid runs from 1 * 100 + 0 = 100 to
  // 99 * 100 + 99 = 9999, and 123456 lies beyond it.
  EXPECT_EQ(out[1][8],
            "ZEM map code 123456 names no quad of the grid: its codes run from 100 to 9999 (quad rows 1 to 99 and "
            "columns 0 to 99)");
  // Over the window's limit and converted all the same, as the core does.
  const quadloc::Outcome<quadloc::MapCodeValues> core = quadloc::convertZemCode("10000");
  ASSERT_TRUE(core.ok());
  // The expected number comes from the core itself, so this checks that the batch adds no rule of
  // its own, whatever the value is.
  EXPECT_EQ(quadloc::numberText(core.value().wq), out[2][15]);
}

TEST(Batch, QuotingRoundTrip) {
  // Fields that need quotes survive writing and reading unchanged; a
  // control character is escaped (and unescaped after reading).
  const std::vector<std::string> fields = {"plain", "", "a,b", "say \"hi\"", "\"", ",", "\"\"", " blanks ", "cr\rin"};
  StringSink sink;
  {
    OutputBuffer out(sink, 8);  // small, so fields cross the buffer's edge
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i) out.put(',');
      writeCsvField(out, fields[i]);
    }
    // Ends the record; without it the sink's text would have no LF for the comparison below.
    out.put('\n');
    // Needed before the sink is read: OutputBuffer does not flush when it is destroyed, so the
    // last bytes would be lost.
    ASSERT_TRUE(out.flush().ok());
  }
  // Commas and quotes bring on quoting, with each inner quote doubled, so a lone quote becomes
  // four. Blanks at the ends do not. The CR is written as a backslash and an r, which need no
  // quotes.
  EXPECT_EQ(sink.text, "plain,,\"a,b\",\"say \"\"hi\"\"\",\"\"\"\",\",\",\"\"\"\"\"\", blanks ,cr\\rin\n");
  // Three bytes a read, so that doubled quotes are also split between two reads.
  StringSource src(sink.text, 3);
  CsvReader reader(src);
  CsvRecord rec;
  ASSERT_EQ(reader.next(rec), CsvReader::Next::Record);
  ASSERT_EQ(rec.problem, quadloc::RefusalCode::Ok);
  ASSERT_EQ(rec.fieldCount, fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string back;
    // Undoes the writing in two steps: the reader has already taken off the quotes, and unescape
    // turns \r back into the control character.
    ASSERT_TRUE(unescape(rec.fields[i], back)) << rec.fields[i];
    EXPECT_EQ(back, fields[i]);
  }
  // The LF at the end closes the record and does not start an empty one.
  EXPECT_EQ(reader.next(rec), CsvReader::Next::End);

  // Through the program: a quoted number is read, and the echo re-quotes.
  const RunResult r = runInProcess({"--csv"}, std::string(kHeader) + "\"zem\",\"4512\"\nwq,\"9,152\"\n");
  EXPECT_EQ(r.exit, 1);
  // The echo drops quotes that the text does not need. The LF in front ties the match to the start
  // of a row.
  EXPECT_NE(r.out.find("\nzem,4512,,,,,,ok,"), std::string::npos) << r.out;
  // The comma in the value makes the echo quote it again, so the status stays in its column.
  EXPECT_NE(r.out.find("\nwq,\"9,152\",,,,,,refused,Enter a number: NUMBER,"), std::string::npos) << r.out;
}

// An input that breaks off: it gives its text, then fails at each further read.
class FailingSource final : public ByteSource {
 public:
  explicit FailingSource(std::string first) : first_(std::move(first)) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    // FdSource also gives -1 for a failed read. A 0 would be the plain end of the input, and the
    // batch would count as complete.
    if (first_.empty()) return -1;
    const std::size_t n = std::min(size, first_.size());
    first_.copy(buffer, n);
    // What did not fit in the buffer stays for the next call, so the failure comes only after all
    // the text was given.
    first_.erase(0, n);
    return static_cast<std::ptrdiff_t>(n);
  }
  [[nodiscard]] std::string error() const override { return "Input/output error"; }

 private:
  std::string first_;
};

// Refuses each write with the code and kind of detail that FdSink gives, as on a full disk.
class FailingSink final : public ByteSink {
 public:
  quadloc::Outcome<void> write(const char*, std::size_t) override {
    return quadloc::Outcome<void>::refused(quadloc::RefusalCode::OutputNotWritten, "No space left on device");
  }
};

// The exit statuses of single conversions and bad arguments: 0 when converted, even with a
// warning, 1 when a value is refused, and 2 when the arguments are wrong or a file cannot be read.
TEST(ExitStatus, ArgumentsFilesAndStreams) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int exit;
    std::string err;  // a part of stderr
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"no arguments", {}, 2, "no conversion given"},
      {"unknown option", {"--frobnicate"}, 2, "unknown option \"--frobnicate\""},
      {"unknown conversion", {"metres", "1"}, 2, "unknown conversion \"metres\""},
      {"too few fields", {"feet", "1015", "5"}, 2, "feet takes 4 fields, 2 given; usage: quadconv feet CODE SECTION SOUTH WEST"},
      {"an option after the fields is a field", {"zem", "4512", "--csv"}, 2, "zem takes 1 field, 2 given"},
      {"missing file", {"--csv", "/nonexistent/rows.csv"}, 2, "cannot read /nonexistent/rows.csv: No such file or directory"},
      {"a folder", {"--csv", "/"}, 2, "cannot read /: Is a directory"},
      {"csv with a conversion", {"--csv", "-", "zem"}, 2, "one argument too many"},
      {"quads without a file", {"--quads"}, 2, "--quads needs the name"},
      {"quads on another conversion", {"--quads", "x.mdb", "zem", "4512"}, 2, "--quads gives names to latlong, point, quad and grid only"},
      {"refused", {"zem", ""}, 1, "quadconv: refused: ZEM Map Code Must Be Entered!"},
      {"not a number", {"latlong", "41", "x", "0", "77", "0", "0"}, 1, "quadconv: refused: Enter a number: LATMIN"},
      {"converted", {"zem", "4512"}, 0, ""},
      {"negative first field needs no --", {"latlong", "-41", "30", "0", "77", "30", "0"}, 0, "quadconv: warning: the point lies outside the grid"},
      {"-- ends the options", {"--", "zem", "4512"}, 0, ""},
      {"help", {"--help"}, 0, ""},
      {"version", {"--version"}, 0, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RunResult r = runInProcess(c.args);
    EXPECT_EQ(r.exit, c.exit) << r.err;
    // A case with no text expects a silent standard error, so a stray warning fails it.
    if (!c.err.empty()) EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    else EXPECT_EQ(r.err, "");
  }

  // A read error mid-file: what was read is written, then status 2.
  {
    // The failure comes after a complete row, so there is a result that must not be lost.
    FailingSource in(std::string(kHeader) + kGoodRow);
    StringSink out, err;
    const std::string_view args[] = {"--csv"};
    // Status 2 and not 0, though no row was refused: the rows after the error are unknown, and the
    // output may be incomplete.
    EXPECT_EQ(runQuadconv(args, {in, out, err}), 2);
    EXPECT_NE(out.text.find("zem,4512"), std::string::npos);
    EXPECT_NE(err.text.find("error reading standard input: Input/output error"), std::string::npos) << err.text;
  }
  // Output that cannot be written is a failure, not a success.
  for (const std::vector<std::string_view>& args :
       {std::vector<std::string_view>{"--csv"}, std::vector<std::string_view>{"zem", "4512"},
        std::vector<std::string_view>{"--version"}}) {
    // Only --csv has a use for this input; the other two take what they need from their arguments.
    const std::string input = std::string(kHeader) + kGoodRow;
    StringSource in(input);
    FailingSink out;
    StringSink err;
    // A batch, a single conversion and the version text must each report the refused write, so a
    // script cannot take a lost result for a good one.
    EXPECT_EQ(runQuadconv(args, {in, out, err}), 2) << args[0];
    EXPECT_NE(err.text.find("cannot write the output: No space left on device"), std::string::npos) << err.text;
  }
}

// Four ways to name the same input: a path, --csv=PATH, no name, and "-". The output must not show
// which was used. The row wq,9155 is refused, so status 1 is expected.
TEST(ExitStatus, FileAndStdinGiveTheSameBatch) {
  const quadloc::test::TempDir dir("quadconv-rows");
  const std::string input = std::string(kHeader) + "feet,1015,5,1000,2000\nwq,9155\n";
  const std::string path = dir.file("rows.csv", input).string();
  const RunResult fromFile = quadconv_test::runProcess({"--csv", path});
  const RunResult fromEquals = quadconv_test::runProcess({std::string("--csv=") + path});
  const RunResult fromStdin = quadconv_test::runProcess({"--csv"}, input);
  const RunResult fromDash = quadconv_test::runProcess({"--csv", "-"}, input);
  EXPECT_EQ(fromFile.exit, 1);
  EXPECT_EQ(fromFile.out, fromStdin.out);
  EXPECT_EQ(fromEquals.out, fromStdin.out);
  EXPECT_EQ(fromDash.out, fromStdin.out);
  // Guards the comparisons above, which would also hold if all four outputs were empty.
  EXPECT_EQ(records(fromFile.out).size(), 2u);
}

/// One example of the help: its arguments and what it prints, the first
/// \p lines lines of that when it ends in "| head -N".
struct HelpExample {
  std::string command;
  std::vector<std::string> args;
  std::size_t lines = 0;  ///< 0: all of it
  std::string output;
};

/// The examples of the help's EXAMPLES section that show their output:
/// "    $ quadconv ARGS" followed by the lines it prints, each indented.
std::vector<HelpExample> helpExamples(const std::string& help) {
  std::vector<HelpExample> examples;
  const std::size_t at = help.find("\nEXAMPLES\n");
  if (at == std::string::npos) return examples;
  // The heading with its two LFs is 10 characters, so the text starts just after it. It ends at
  // the first blank line after the first example, which lets blank lines stand between the heading
  // and that example.
  std::istringstream in(help.substr(at + 10, help.find("\n\n", help.find("    $", at)) - at - 10));
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("    $ quadconv ")) {
      HelpExample e;
      // Drops the indent and "$ ", 6 characters, and keeps "quadconv ARGS" for the trace.
      e.command = line.substr(6);
      // The prefix "    $ quadconv " is 15 characters, so rest begins at the first argument.
      std::string rest = line.substr(15);
      if (const std::size_t pipe = rest.find(" | head -"); pipe != std::string::npos) {
        // " | head -" is 9 characters, so the number starts right after them: " | head -3" gives
        // 3. The pipe is then cut off, as it is no argument of the program.
        e.lines = std::stoul(rest.substr(pipe + 9));
        rest.erase(pipe);
      }
      // Split the arguments; "" is an empty field.
      std::string cur;
      // any records that a quote was seen, which tells an empty argument from a mere run of
      // blanks: zem "" gives two arguments, the second empty, while two blanks in a row add none.
      bool quoted = false, any = false;
      // The blank added at the end closes the last argument, which would otherwise never be
      // pushed.
      for (const char c : rest + " ") {
        if (c == '"') {
          quoted = !quoted;
          any = true;
        } else if (c == ' ' && !quoted) {
          if (any || !cur.empty()) e.args.push_back(cur);
          cur.clear();
          any = false;
        } else {
          cur.push_back(c);
        }
      }
      examples.push_back(std::move(e));
    } else if (line.starts_with("    ") && !examples.empty()) {
      // Only the four blanks of the help's own indent are removed; deeper indentation belongs to
      // the output. Indented text before the first example is passed over.
      examples.back().output.append(line.substr(4)).push_back('\n');
    }
  }
  return examples;
}

/// The first \p n lines of \p text (all of it for 0).
std::string firstLines(const std::string& text, std::size_t n) {
  if (n == 0) return text;
  std::size_t end = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // end is the start of the next line, so for "a\nb\nc\n" and 2 it goes from 0 to 2 to 4, and
    // the result is "a\nb\n". A text with fewer lines is given whole.
    const std::size_t lf = text.find('\n', end);
    if (lf == std::string::npos) return text;
    end = lf + 1;
  }
  return text.substr(0, end);
}

TEST(Help, DocumentsEveryConversionAndItsExamplesHold) {
  const RunResult help = runInProcess({"--help"});
  for (const ConversionInfo& c : conversions()) {
    // Builds the usage from the table of conversions, such as "feet CODE SECTION SOUTH WEST", so a
    // conversion or field added there without its help fails here.
    std::string usage(c.name);
    for (const FieldInfo& f : c.fields) usage.append(" ").append(f.name);
    EXPECT_NE(help.out.find(usage), std::string::npos) << usage;
  }
  // Each example with its output is what the program prints.  Those that
  // name quads read the installed database, which a build may not have
  // made: then the program says so.
  const std::string installed(installedQuadDatabasePath());
  // The path is empty in a build without the lookup; otherwise it counts as present when the file
  // can be opened.
  const bool haveDatabase = !installed.empty() && std::ifstream(installed).good();
  std::size_t checked = 0;
  for (const HelpExample& e : helpExamples(help.out)) {
    // An example shown without output has nothing to compare, so it is not run.
    if (e.output.empty()) continue;
    SCOPED_TRACE(e.command);
    const RunResult r = runInProcess(e.args);
    const bool names = std::find(e.args.begin(), e.args.end(), "--names") != e.args.end() ||
                       std::find(e.args.begin(), e.args.end(), "--name") != e.args.end();
    if (names && !haveDatabase) {
      // Without the database such an example cannot give its output, but it must still end with
      // status 2. It is not counted as checked.
      EXPECT_EQ(r.exit, 2) << r.err;
      continue;
    }
    EXPECT_EQ(r.exit, 0) << r.err;
    // The output is cut as head would cut it, then compared exactly, blanks and line ends
    // included.
    EXPECT_EQ(firstLines(r.out, e.lines), e.output);
    ++checked;
  }
  // Keeps the test from passing on nothing, should the help's layout change so that helpExamples
  // finds few examples or none. Those skipped for want of a database do not count, so the rest
  // must reach 12.
  EXPECT_GE(checked, 12u);
  const RunResult v = runInProcess({"--version"});
  EXPECT_EQ(v.out, std::string("quadconv ") + QUADCONV_PROJECT_VERSION + "\n");
}

}  // namespace
