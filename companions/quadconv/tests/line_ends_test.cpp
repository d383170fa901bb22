// The batch's line ends (LF, CR LF and a lone CR, mixed, cut across reads)
// and the inputs that convert nothing.

#include "Cli.hpp"
#include "Csv.hpp"
#include "TempDir.hpp"
#include "run_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

using namespace quadloc::quadconv;
using quadconv_test::runInProcess;
using quadconv_test::RunResult;

namespace {

/// A record as "line:problem:field|field|...".
std::string show(const CsvRecord& r) {
  std::string s = std::to_string(r.line) + ":" +
                  std::string(r.problem == quadloc::RefusalCode::Ok ? "" : quadloc::refusalWords(r.problem)) + ":";
  // Only the first keptCount() entries of the fields are read, so the string never includes an
  // entry beyond the ones the record counts as kept.
  for (std::size_t i = 0; i < r.keptCount(); ++i) s.append(i ? "|" : "").append(r.fields[i]);
  return s;
}

// Pulls records until the reader gives something other than Record and returns each one as text,
// so that whole files can be compared as plain string vectors. The chunk is the read size handed
// to StringSource; maxLine lets a test reach the too-long path with a small limit.
std::vector<std::string> readAll(std::string_view text, std::size_t chunk,
                                 std::size_t maxLine = CsvReader::kDefaultMaxLineBytes) {
  StringSource src(text, chunk);
  CsvReader reader(src, maxLine);
  // One record is reused for the whole input. That works because show() builds a new string from
  // it before the next call to next().
  CsvRecord rec;
  std::vector<std::string> out;
  for (;;) {
    const CsvReader::Next n = reader.next(rec);
    if (n != CsvReader::Next::Record) {
      // The loop must stop because the input ended, not because of another status. It is EXPECT
      // and not ASSERT because gtest's ASSERT macros can only be used in functions that return
      // void.
      EXPECT_EQ(n, CsvReader::Next::End);
      break;
    }
    out.push_back(show(rec));
  }
  return out;
}

/// \p lines joined with \p end after each one (none after the last when
/// \p endLast is false).
std::string joined(const std::vector<std::string>& lines, std::string_view end, bool endLast = true) {
  std::string s;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    s.append(lines[i]);
    // With endLast false the end goes between lines only: a and b joined with CR LF give "a\r\nb".
    // No lines at all give an empty string either way.
    if (endLast || i + 1 < lines.size()) s.append(end);
  }
  return s;
}

struct Style {
  const char* label;
  std::string_view end;
};
constexpr Style kStyles[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};

// The third line is empty and the fourth has a comma inside quotes, so the expected records also
// check that line numbers count empty lines and that 1,5 stays one field. The last line is not
// empty, so it must still give a record when no line end follows it.
TEST(LineEnds, EachStyleGivesTheSameRecordsInEveryCutOfTheInput) {
  const std::vector<std::string> lines = {"h,x", "zem,4512", "", "\"feet\",1015,5,\"1,5\",0", "wq,9152"};
  const std::vector<std::string> want = {"1::h|x", "2::zem|4512", "3:empty line:", "4::feet|1015|5|1,5|0",
                                         "5::wq|9152"};
  for (const Style& st : kStyles) {
    for (const bool endLast : {true, false}) {
      SCOPED_TRACE(std::string(st.label) + (endLast ? "" : ", no end after the last line"));
      const std::string text = joined(lines, st.end, endLast);
      // Every read size: each CR at the end of one read, its LF at the
      // start of the next, somewhere.
      for (std::size_t chunk = 1; chunk <= text.size(); ++chunk) {
        // The largest chunk is the whole text in one read. The trace, with the label above it,
        // tells which style and cut failed.
        SCOPED_TRACE(chunk);
        ASSERT_EQ(readAll(text, chunk), want);
      }
    }
  }
}

TEST(LineEnds, MixedAndEdgeCases) {
  struct Case {
    const char* label;
    std::string text;
    std::vector<std::string> want;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"a mix", "h\nzem,1\r\nzem,2\rzem,3\n\rzem,5\r\n", {"1::h", "2::zem|1", "3::zem|2", "4::zem|3", "5:empty line:", "6::zem|5"}},
      {"CR CR LF is two line ends", "h\r\r\nzem,1", {"1::h", "2:empty line:", "3::zem|1"}},
      {"LF CR is two line ends", "h\n\rzem,1", {"1::h", "2:empty line:", "3::zem|1"}},
      {"CR LF LF is two line ends", "h\r\n\nzem,1", {"1::h", "2:empty line:", "3::zem|1"}},
      {"only a CR", "\r", {"1:empty line:"}},
      {"only a CR LF", "\r\n", {"1:empty line:"}},
      {"a CR at the very end adds no line", "h\rzem,1\r", {"1::h", "2::zem|1"}},
      // clang-format on
      {"a CR ends a quoted field's line",
       "h\rzem,\"45\r12\"\rwq,9152",
       {"1::h", "2:unbalanced quotes: a quoted field is not closed before the end of the line:",
        "3:unbalanced quotes: a quote inside a field that does not start with one:", "4::wq|9152"}},
      {"a byte order mark, then CR", "\xEF\xBB\xBFh\rzem,1", {"1::h", "2::zem|1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Starting from reads of one byte also cuts the three-byte mark at the start of the last case,
    // which must still be dropped and not become part of the field h.
    for (std::size_t chunk = 1; chunk <= c.text.size(); ++chunk) {
      SCOPED_TRACE(chunk);
      ASSERT_EQ(readAll(c.text, chunk), c.want);
    }
  }
}

TEST(LineEnds, TooLongLineEndsAtACrOrACrLfCutAcrossReads) {
  // With a limit of 16 the reader's buffer is 4128 bytes, so a 5000-byte
  // line is skipped a buffer at a time; its line end may fall anywhere.
  const std::string longLine(5000, '7');
  for (const Style& st : kStyles) {
    SCOPED_TRACE(st.label);
    const std::string text = joined({"h", longLine, "zem,1"}, st.end);
    // In the LF and CR styles 5002 bytes come before the long line's end, so a read of 5002 stops
    // just ahead of it and one of 5003 just after it. Reads of one byte part the CR from the LF in
    // the CR LF style.
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{4127}, std::size_t{4128}, std::size_t{5001},
          std::size_t{5002}, std::size_t{5003}, text.size()}) {
      SCOPED_TRACE(chunk);
      // The extra parentheses keep the commas inside the braces from being taken as separators
      // between macro arguments.
      ASSERT_EQ(readAll(text, chunk, 16), (std::vector<std::string>{"1::h", "2:line too long:", "3::zem|1"}));
    }
  }
}

TEST(LineEnds, RandomTextsSplitAsTheRuleSays) {
  // The rule: a CR, an LF or a CR LF ends a line; a last line without an
  // end still counts.  Random texts of those bytes and a few others, in
  // random reads, give one record per line, empty exactly where the line is.
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  // The seed is fixed, so every run tries the same texts. The state must not start at zero, as
  // shifts and exclusive-ors would then give zero for ever.
  auto next = [&] {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  };
  // CR and LF are listed twice, so four picks in seven are line ends and runs of them are common.
  // There is no quote among the bytes, so a line's fields joined with commas give the line back
  // exactly. An array of chars, unlike a string literal, has no closing NUL for sizeof to count.
  constexpr char kBytes[] = {'\r', '\n', 'a', ',', '\r', '\n', '1'};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // The length is 0 to 39. An empty text must give no record at all.
    const std::size_t n = next() % 40;
    for (std::size_t i = 0; i < n; ++i) text.push_back(kBytes[next() % sizeof kBytes]);
    std::vector<std::string> want;
    std::string line;
    std::uint64_t number = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\r' && text[i] != '\n') {
        line.push_back(text[i]);
        continue;
      }
      // Stepping over the LF makes the pair count once. For "a\r\n\r1" this gives 1:a, then
      // 2:empty for the lone CR, then 3:1 for the tail.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      want.push_back(std::to_string(number++) + (line.empty() ? ":empty" : ":" + line));
      line.clear();
    }
    // Text left after the last line end is a line too, but a text that stops at a line end adds
    // nothing more.
    if (!line.empty()) want.push_back(std::to_string(number) + ":" + line);
    const std::size_t chunk = 1 + next() % 9;
    StringSource src(text, chunk);
    CsvReader reader(src);
    CsvRecord rec;
    std::vector<std::string> got;
    while (reader.next(rec) == CsvReader::Next::Record) {
      std::string fields;
      // A line of one comma has two empty fields, which join back to a comma; only the
      // CsvEmptyLine problem marks a line as empty, not the lack of text in its fields.
      for (std::size_t i = 0; i < rec.keptCount(); ++i) fields.append(i ? "," : "").append(rec.fields[i]);
      got.push_back(std::to_string(rec.line) +
                    (rec.problem == quadloc::RefusalCode::CsvEmptyLine ? ":empty" : ":" + fields));
    }
    ASSERT_EQ(got, want) << ::testing::PrintToString(text) << " in reads of " << chunk;
  }
}

/// The program's answer to \p lines in each style, in-process in reads of
/// several sizes and as the executable reading a file: all the same, and
/// equal to the LF one.
TEST(LineEnds, TheProgramGivesTheSameBatchForEachStyle) {
  const std::vector<std::string> lines = {
      "conversion,a,b,c,d,e,f", "feet,1015,5,1000,2000", "zem,12345", "", "wq,9155", "latlong,41,52,40,77,4,50"};
  const RunResult lf = runInProcess({"--csv"}, joined(lines, "\n"));
  EXPECT_EQ(lf.exit, 1);
  EXPECT_EQ(lf.err, "quadconv: warning: line 3: Re-Enter (4 Digit Maximum) (CODE)\n");
  EXPECT_NE(lf.out.find(",refused,line 4: empty line,"), std::string::npos) << lf.out;
  EXPECT_NE(lf.out.find("\nwq,9155,,,,,,refused,Re-Enter (Invalid Last Digit),"), std::string::npos) << lf.out;
  EXPECT_NE(lf.out.find("\nlatlong,41,52,40,77,4,50,ok,,,,,,,,1151,329,8,14171,10591\n"), std::string::npos) << lf.out;

  std::vector<std::string> texts;
  for (const Style& st : kStyles) {
    texts.push_back(joined(lines, st.end));
    texts.push_back(joined(lines, st.end, false));
  }
  texts.push_back("conversion,a,b,c,d,e,f\r\nfeet,1015,5,1000,2000\rzem,12345\n\r\nwq,9155\rlatlong,41,52,40,77,4,50");
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    // The last size, 65536, is larger than any of these texts and so delivers each in a single
    // read.
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{1} << 16}) {
      const RunResult r = runInProcess({"--csv"}, text, chunk);
      EXPECT_EQ(r.exit, lf.exit);
      EXPECT_EQ(r.out, lf.out);
      EXPECT_EQ(r.err, lf.err);
    }
    // The directory is made anew for each text. The expected warning names a line but not the
    // input, so the reference text holds for a file as well as for standard input.
    const quadloc::test::TempDir dir("quadconv-ends");
    const RunResult file = quadconv_test::runProcess({"--csv", dir.file("rows.csv", text).string()});
    EXPECT_EQ(file.exit, lf.exit);
    EXPECT_EQ(file.out, lf.out);
    EXPECT_EQ(file.err, lf.err);
  }
}

// Status 0 with no message is kept for input without any content and for batches where every row
// converts. A header without rows gives 3, and a refused row gives 1; the explanation on standard
// error appears only when no row at all was converted.
TEST(NothingConverted, IsNeverASilentSuccess) {
  const std::string header =
      "conversion,field1,field2,field3,field4,field5,field6,status,message,"
      "lat_deg,lat_min,lat_sec,lon_deg,lon_min,lon_sec,wq,zem,section,feet_south,feet_west\n";
  const std::string noRows =
      "quadconv: nothing converted: standard input has no rows after its header row (line 1); each row names a "
      "conversion and then its fields (see quadconv --help)\n";
  struct Case {
    const char* label;
    std::string input;
    int exit;
    std::string err;  // the whole of standard error
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"no bytes: a quiet success", "", 0, ""},
      {"only a byte order mark: a quiet success", "\xEF\xBB\xBF", 0, ""},
      {"a header only", "conversion,a,b\n", 3, noRows},
      {"a header only, CR LF", "conversion,a,b\r\n", 3, noRows},
      {"a header only, CR", "conversion,a,b\r", 3, noRows},
      {"a header only, no line end", "conversion,a,b", 3, noRows},
      {"one line that is no row", "metres,1,2\n", 3, noRows},
      {"one empty line", "\n", 3, "quadconv: warning: line 1: the header row is not well-formed (empty line); it is skipped\n" + noRows},
      // clang-format on
      {"one line too long, without a line end", std::string(200000, ';'), 3,
       "quadconv: warning: line 1: the header row is not well-formed (line too long); it is skipped\n" + noRows},
      {"the one row refused", "h\nmetres,1\n", 1,
       "quadconv: nothing converted: the one row of standard input was refused (see its message column)\n"},
      {"every row refused, unreadable lines too", "h\nmetres\n\"feet,1\nwq,9155\n\n", 1,
       "quadconv: nothing converted: all 4 rows of standard input were refused (see their message column)\n"},
      // clang-format off
      {"one row converted", "h\nmetres\nzem,4512\n", 1, ""},
      {"all converted", "h\nzem,4512\n", 0, ""},
      {"lone CR lines: no longer one line, all converted", "conversion,a,b,c,d\rzem,4512\rwq,9152\r", 0, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The first line is taken as the header whatever it holds, which is why a lone "metres,1,2"
    // counts as having no rows. Unreadable and empty lines after it do count: metres, the open
    // quote, wq,9155 and the empty line make the 4 refused rows.
    SCOPED_TRACE(c.label);
    const RunResult r = runInProcess({"--csv"}, c.input, 7);
    EXPECT_EQ(r.exit, c.exit);
    EXPECT_EQ(r.err, c.err);
    // The output header is written even when there is nothing to convert. Only the beginning is
    // compared because converted and refused rows follow it in some cases.
    EXPECT_TRUE(r.out.starts_with(header)) << r.out;
  }
  // The message names the file.
  const quadloc::test::TempDir dir("quadconv-header");
  // The file holds just a header ended by CR LF, so the output must be the header row and nothing
  // else.
  const std::string path = dir.file("header.csv", "a,b\r\n").string();
  const RunResult file = quadconv_test::runProcess({"--csv", path});
  EXPECT_EQ(file.exit, kExitNothingToConvert);
  EXPECT_EQ(file.out, header);
  EXPECT_EQ(file.err, "quadconv: nothing converted: " + std::string(path) +
                          " has no rows after its header row (line 1); each row names a conversion and then its fields "
                          "(see quadconv --help)\n");
}

}  // namespace
