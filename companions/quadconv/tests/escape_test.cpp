// The escapes of every text quadconv writes: the scheme itself, its
// reversibility, and names with control characters (NULs included) through
// the tab-separated and the CSV output, from a fake source of names.

#include "Escape.hpp"
#include "Cli.hpp"
#include "Conversions.hpp"
#include "Csv.hpp"
#include "run_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace quadloc;
using namespace quadloc::quadconv;
using namespace std::string_literals;
using quadconv_test::RunResult;

namespace {

/// True when \p text holds a C0 control, DEL or a C1 control in UTF-8.
bool holdsControl(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) return true;
    if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
  }
  return false;
}

/// True when every control character of \p output is one quadconv writes
/// itself: the LF ending a line and, in tab-separated output, the TAB.
bool onlyOwnControls(std::string_view output, bool tabs) {
  std::string rest;
  for (const char c : output)
    if (c != '\n' && !(tabs && c == '\t')) rest.push_back(c);
  return !holdsControl(rest);
}

struct EscapeCase {
  const char* label;
  std::string raw;
  std::string escaped;
};

const std::vector<EscapeCase>& escapeCases() {
  // clang-format off
  static const std::vector<EscapeCase> table = {
      {"plain", "Jackson Summit", "Jackson Summit"},
      {"empty", "", ""},
      {"non-ASCII", "Żółw", "Żółw"},
      {"non-ASCII 2", "Ærø", "Ærø"},
      {"three- and four-byte UTF-8", "地形図 \xF0\x9F\x97\xBA", "地形図 \xF0\x9F\x97\xBA"},
      {"no-break space is not C1", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
      {"NUL inside", "Nul\0Byte"s, "Nul\\0Byte"},
      {"NUL first and last", "\0x\0"s, "\\0x\\0"},
      {"NUL before a digit", "\0" "1"s, "\\01"},
      {"LF", "Line\nBreak", "Line\\nBreak"},
      {"CR", "Carriage\rReturn", "Carriage\\rReturn"},
      {"CR LF", "a\r\nb", "a\\r\\nb"},
      {"TAB", "Tab\tStop", "Tab\\tStop"},
      {"ESC colour sequence", "\x1B[31mRed\x1B[0m", "\\x1B[31mRed\\x1B[0m"},
      {"ESC title sequence", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"other C0", "\x01\x08\x0B\x0C\x1F", "\\x01\\x08\\x0B\\x0C\\x1F"},
      {"DEL", "Del\x7F", "Del\\x7F"},
      {"C1 NEL", "Next\xC2\x85Line", "Next\\u0085Line"},
      {"C1 CSI", "\xC2\x9B" "31m", "\\u009B31m"},
      {"C1 first", "\xC2\x80", "\\u0080"},
      {"backslash", "back\\slash", "back\\\\slash"},
      {"text that looks escaped", "\\n\\0\\x1B", "\\\\n\\\\0\\\\x1B"},
      {"quotes and commas untouched", "say \"hi\", Town", "say \"hi\", Town"},
      {"Latin-1 byte", "Caf\xE9", "Caf\\xE9"},
      {"lone continuation byte", "\x85", "\\x85"},
      {"overlong NUL", "\xC0\x80", "\\xC0\\x80"},
      {"overlong C1", "\xE0\x82\x85", "\\xE0\\x82\\x85"},
      {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"cut sequence at the end", "ab\xE2\x82", "ab\\xE2\\x82"},
      {"cut sequence before ASCII", "\xE2\x82z", "\\xE2\\x82z"},
  };
  // clang-format on
  return table;
}

TEST(Escape, Table) {
  for (const EscapeCase& c : escapeCases()) {
    SCOPED_TRACE(c.label);
    const std::string e = escape(c.raw);
    EXPECT_EQ(e, c.escaped);
    EXPECT_FALSE(holdsControl(e));
    EXPECT_LE(e.size(), kMaxEscapeGrowth * c.raw.size());
    std::string back;
    ASSERT_TRUE(unescape(e, back));
    EXPECT_EQ(back, c.raw);
    // The pointer form writes the same.
    std::string buf(kMaxEscapeGrowth * c.raw.size() + 1, '#');
    EXPECT_EQ(std::string(buf.data(), writeEscaped(buf.data(), c.raw)), c.escaped);
  }
}

TEST(Escape, EveryByteStringRoundTripsAndHasNoControl) {
  // Deterministic random byte strings, weighted towards the bytes that
  // matter: controls, backslashes, and the lead and continuation bytes.
  std::uint64_t s = 0x243F6A8885A308D3ull;
  auto next = [&] {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  };
  constexpr unsigned char kPicks[] = {0x00, 0x09, 0x0A, 0x0D, 0x1B, 0x7F, '\\', 'a',  '0',  'x',  'u',  0x80,
                                      0x85, 0x9F, 0xA0, 0xBF, 0xC2, 0xC3, 0xE0, 0xE2, 0xED, 0xF0, 0xF4, 0xFF};
  for (int round = 0; round < 20000; ++round) {
    std::string raw;
    const std::size_t n = next() % 12;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t r = next();
      raw.push_back(
          static_cast<char>(r % 3 == 0 ? static_cast<unsigned char>(r >> 8) : kPicks[(r >> 8) % sizeof kPicks]));
    }
    const std::string e = escape(raw);
    ASSERT_FALSE(holdsControl(e)) << round;
    std::string back;
    ASSERT_TRUE(unescape(e, back)) << e;
    ASSERT_EQ(back, raw) << e;
  }
}

TEST(Escape, UnescapeRefusesWhatEscapeNeverWrites) {
  std::string out;
  for (const std::string bad : {"\\", "a\\", "\\q", "\\x", "\\x1", "\\xG0", "\\u008", "\\u00G5", "\\uD800", "\\e"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(unescape(bad, out));
  }
  ASSERT_TRUE(unescape("\\x1b\\u00e9", out));
  EXPECT_EQ(out, "\x1B\xC3\xA9");
}

TEST(Escape, LongTextsInSmallBuffersAreNotSplitInsideACharacter) {
  // Long enough to go in pieces; multi-byte characters at every offset of a
  // piece's end.
  std::string raw;
  for (int i = 0; i < 300; ++i) raw.append(i % 3 == 0 ? "Ż" : i % 3 == 1 ? "\xC2\x85" : "地\x1B\xF0\x9F\x97\xBA\0"s);
  const std::string want = escape(raw);
  for (const std::size_t capacity :
       {std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{100}, std::size_t{1} << 16}) {
    SCOPED_TRACE(capacity);
    StringSink sink;
    {
      OutputBuffer out(sink, capacity);
      putEscaped(out, raw);
      ASSERT_TRUE(out.flush().ok());
    }
    EXPECT_EQ(sink.text, want);
    StringSink csv;
    {
      OutputBuffer out(csv, capacity);
      writeCsvField(out, raw + ",\"");
      ASSERT_TRUE(out.flush().ok());
    }
    EXPECT_EQ(csv.text, "\"" + want + ",\"\"\"");
  }
}

TEST(Escape, CsvCellsAreEscapedThenQuoted) {
  struct Cell {
    std::string raw;
    std::string written;
  };
  // clang-format off
  const std::vector<Cell> cells = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"cr\rin", "cr\\rin"},
      {"lf\nin, too", "\"lf\\nin, too\""},
      {"Nul\0Byte"s, "Nul\\0Byte"},
      {"\"\x1B\"", "\"\"\"\\x1B\"\"\""},
      {"Ærø", "Ærø"},
  };
  // clang-format on
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.written);
    std::string buf(csvCellBound(c.raw.size()), '#');
    EXPECT_EQ(std::string(buf.data(), writeCsvCell(buf.data(), c.raw)), c.written);
  }
}

// --- Names through the program, from a fake source ---------------------

/// Names by ZEM map code text; a code not in the map is refused with a
/// detail that itself holds control characters (as a database text might).
class FakeNames final : public QuadNameSource {
 public:
  explicit FakeNames(std::map<std::string, std::string> names) : names_(std::move(names)) {}
  Outcome<std::string_view> nameFor(std::string_view zem) const override {
    const auto it = names_.find(std::string(zem));
    if (it == names_.end())
      return Outcome<std::string_view>::refused(RefusalCode::NotAValidQuad, "no name\nfor \x1B[2J" + std::string(zem));
    return std::string_view(it->second);
  }

 private:
  std::map<std::string, std::string> names_;
};

struct NameCase {
  const char* label;
  std::string name;     // as stored
  std::string escaped;  // as written
};

/// The names every output is tried with; the ZEM codes are those of
/// latLongFor below.
const std::vector<NameCase>& nameCases() {
  // clang-format off
  static const std::vector<NameCase> table = {
      {"NUL", "Nul\0Byte"s, "Nul\\0Byte"},
      {"LF", "Line\nBreak", "Line\\nBreak"},
      {"CR", "Carriage\rReturn", "Carriage\\rReturn"},
      {"CR LF", "Two\r\nEnds", "Two\\r\\nEnds"},
      {"TAB", "Tab\tStop", "Tab\\tStop"},
      {"ESC", "\x1B[31mRed\x1B[0m Hill", "\\x1B[31mRed\\x1B[0m Hill"},
      {"DEL", "Del\x7F", "Del\\x7F"},
      {"C1", "Next\xC2\x85Line", "Next\\u0085Line"},
      {"backslash", "C:\\Quads", "C:\\\\Quads"},
      {"plain", "Jackson Summit", "Jackson Summit"},
      {"non-ASCII", "Żółw", "Żółw"},
      {"non-ASCII 2", "Ærø", "Ærø"},
      {"comma and quote", "Comma, \"Town\"", "Comma, \"Town\""},
  };
  // clang-format on
  return table;
}

/// Latitude and longitude fields of a point inside quad \p zem (the middle
/// of its section 5), found with the program's own feet conversion.
std::vector<std::string> latLongFor(int zem) {
  const std::string code = std::to_string(zem);
  const std::string_view f[] = {code, "5", "1000", "1000"};
  RowResult r;
  runConversion(Conversion::Feet, f, r);
  EXPECT_TRUE(r.accepted) << refusalText(r.refusal);
  std::vector<std::string> out;
  for (const Column c : columnsOf(Conversion::Feet)) out.emplace_back(r.columns[static_cast<std::size_t>(c)]);
  return out;
}

int zemOf(std::size_t i) { return 1015 + static_cast<int>(i); }

/// The program with --quads names from \p names.
RunResult runWithNames(const std::map<std::string, std::string>& names, std::vector<std::string> args,
                       std::string_view input = {}) {
  std::vector<std::string> all = {"--quads", "fake.mdb"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<std::string_view> views(all.begin(), all.end());
  StringSource in(input, 5);
  StringSink out, err;
  RunResult r;
  r.exit = runQuadconv(views, {in, out, err}, [&](const std::string&) {
    return Outcome<std::unique_ptr<QuadNameSource>>(std::make_unique<FakeNames>(names));
  });
  r.out = std::move(out.text);
  r.err = std::move(err.text);
  return r;
}

std::map<std::string, std::string> allNames() {
  std::map<std::string, std::string> names;
  for (std::size_t i = 0; i < nameCases().size(); ++i) names[std::to_string(zemOf(i))] = nameCases()[i].name;
  return names;
}

TEST(EscapedNames, TabSeparatedOutput) {
  const auto names = allNames();
  for (std::size_t i = 0; i < nameCases().size(); ++i) {
    const NameCase& c = nameCases()[i];
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = {"latlong"};
    for (const std::string& f : latLongFor(zemOf(i))) args.push_back(f);
    const RunResult r = runWithNames(names, args);
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(onlyOwnControls(r.out, true)) << r.out;
    // Six values, the last the escaped name, one line.
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
    std::vector<std::string> values;
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = r.out.find('\t', start);
      values.push_back(r.out.substr(start, (tab == std::string::npos ? r.out.size() - 1 : tab) - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    ASSERT_EQ(values.size(), 6u) << r.out;
    EXPECT_EQ(values[1], std::to_string(zemOf(i)));
    EXPECT_EQ(values[5], c.escaped);
    for (const std::string& v : values) EXPECT_FALSE(holdsControl(v)) << v;
    std::string back;
    ASSERT_TRUE(unescape(values[5], back));
    EXPECT_EQ(back, c.name);
  }
}

TEST(EscapedNames, CsvOutput) {
  const auto names = allNames();
  std::string input = "conversion,a,b,c,d,e,f\n";
  for (std::size_t i = 0; i < nameCases().size(); ++i) {
    input.append("latlong");
    for (const std::string& f : latLongFor(zemOf(i))) input.append(",").append(f);
    input.append(i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r\n" : "\r");
  }
  const RunResult r = runWithNames(names, {"--csv"}, input);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // One line per row: the header and a row per name.
  std::size_t lines = 0;
  for (const char ch : r.out) lines += ch == '\n';
  EXPECT_EQ(lines, nameCases().size() + 1);
  EXPECT_TRUE(onlyOwnControls(r.out, false)) << r.out;

  StringSource src(r.out);
  CsvReader reader(src);
  CsvRecord rec;
  ASSERT_EQ(reader.next(rec), CsvReader::Next::Record);
  ASSERT_EQ(rec.fields[rec.keptCount() - 2], "quadrangle");
  for (std::size_t i = 0; i < nameCases().size(); ++i) {
    const NameCase& c = nameCases()[i];
    SCOPED_TRACE(c.label);
    ASSERT_EQ(reader.next(rec), CsvReader::Next::Record);
    ASSERT_EQ(rec.problem, quadloc::RefusalCode::Ok);
    ASSERT_EQ(rec.keptCount(), 22u);
    EXPECT_EQ(rec.line, i + 2);
    EXPECT_EQ(rec.fields[7], "ok");
    EXPECT_EQ(rec.fields[16], std::to_string(zemOf(i)));
    EXPECT_EQ(rec.fields[20], c.escaped);
    std::string back;
    ASSERT_TRUE(unescape(rec.fields[20], back));
    EXPECT_EQ(back, c.name);
  }
  EXPECT_EQ(reader.next(rec), CsvReader::Next::End);
  // The NUL row in full, quoted where a comma or quote needs it.
  EXPECT_NE(r.out.find(",Nul\\0Byte,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(",\"Comma, \"\"Town\"\"\","), std::string::npos) << r.out;
}

TEST(EscapedNames, MessagesOnStandardErrorAreEscapedToo) {
  // A code without a name: the reason, with its LF and ESC, is one line.
  const RunResult single = runWithNames({}, {"latlong", "41", "52", "40", "77", "4", "50"});
  EXPECT_EQ(single.exit, 0);
  EXPECT_EQ(single.out, "1151\t329\t8\t14171\t10591\t\n");
  EXPECT_EQ(single.err, "quadconv: warning: Not a Valid KV Quad! (no name\\nfor \\x1B[2J329)\n");
  const RunResult batch = runWithNames({}, {"--csv"}, "h\nlatlong,41,52,40,77,4,50\n");
  EXPECT_EQ(batch.err, "quadconv: warning: line 2: Not a Valid KV Quad! (no name\\nfor \\x1B[2J329)\n");

  // A database that cannot be opened, with a message that echoes its name.
  std::vector<std::string_view> args = {"--quads", "bad\nname\x1B", "latlong", "1", "2", "3", "4", "5", "6"};
  StringSource in("");
  StringSink out, err;
  EXPECT_EQ(runQuadconv(args, {in, out, err},
                        [](const std::string&) {
                          return Outcome<std::unique_ptr<QuadNameSource>>::refused(RefusalCode::NotReadable,
                                                                                   "\n\x07"
                                                                                   "damaged");
                        }),
            kExitUnusable);
#if QUADCONV_HAVE_QUADS
  EXPECT_EQ(err.text,
            "quadconv: The quadrangle database bad\\nname\\x1B could not be read: the file cannot be opened for "
            "reading (\\n\\x07damaged).\n");
#else
  EXPECT_EQ(err.text, "quadconv: the file cannot be opened for reading (\\n\\x07damaged)\n");
#endif
}

TEST(EscapedNames, EchoedInputIsEscapedInEveryOutput) {
  // Arguments.
  {
    const RunResult r = quadconv_test::runInProcess({"met\x1B]0;x\x07res", "1"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.err,
              "quadconv: unknown conversion \"met\\x1B]0;x\\x07res\": use feet, inches, latlong, zem, wq or point (see "
              "quadconv --help)\n");
  }
  {
    const RunResult r = quadconv_test::runInProcess({"--bad\tone"});
    EXPECT_EQ(r.err, "quadconv: unknown option \"--bad\\tone\" (see quadconv --help)\n");
  }
  {
    const RunResult r = quadconv_test::runInProcess({"--csv", "/nonexistent/a\nb\\c.csv"});
    EXPECT_EQ(r.err, "quadconv: cannot read /nonexistent/a\\nb\\\\c.csv: No such file or directory\n");
  }
  // Fields, echoed into the CSV cells and the message.
  {
    const std::string input =
        "h\nzem,45\x1B"
        "12\nfe\0et,1\n"s +
        "wq,\"9\\152\"\n" +
        "zem,\xC2\x9B"
        "1\n";
    const RunResult r = quadconv_test::runInProcess({"--csv"}, input);
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.out.find("\nzem,45\\x1B12,,,,,,refused,Enter a number: CODE,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nfe\\0et,1,,,,,,refused,"
                         "\"unknown conversion \"\"fe\\0et\"\": use feet, inches, latlong, zem, wq or point\","),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nwq,9\\\\152,,,,,,refused,Enter a number: NUMBER,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nzem,\\u009B1,,,,,,refused,Enter a number: CODE,"), std::string::npos) << r.out;
    EXPECT_TRUE(onlyOwnControls(r.out, false)) << r.out;
    std::size_t lines = 0;
    for (const char ch : r.out) lines += ch == '\n';
    EXPECT_EQ(lines, 5u);
  }
}

TEST(EscapedNames, ARowLongerThanTheOutputBufferIsEscapedWhole) {
  // A name of ESCs and NULs near the line limit: its echo and the message
  // quoting it are four times as long once escaped, far more than the
  // output buffer holds, and are written piece by piece.
  std::string name;
  for (int i = 0; i < 16000; ++i) name.append(i % 2 ? "\x1B\xC2\x85"s : "\0,"s);
  const RunResult r = quadconv_test::runInProcess({"--csv"}, "h\n" + name + ",1\nzem,4512\n", 4096);
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(onlyOwnControls(r.out, false));
  StringSource src(r.out);
  CsvReader reader(src, 1 << 22);
  CsvRecord rec;
  ASSERT_EQ(reader.next(rec), CsvReader::Next::Record);
  ASSERT_EQ(reader.next(rec), CsvReader::Next::Record);
  ASSERT_EQ(rec.problem, quadloc::RefusalCode::Ok);
  std::string back;
  // The name's commas split it into fields in the input; the first field
  // is its first "\0".
  ASSERT_TRUE(unescape(rec.fields[0], back));
  EXPECT_EQ(back, std::string(1, '\0'));
  ASSERT_TRUE(unescape(rec.fields[8], back));
  EXPECT_EQ(back, "unknown conversion \"" + std::string(1, '\0') + "\": use feet, inches, latlong, zem, wq or point");
  ASSERT_EQ(reader.next(rec), CsvReader::Next::Record);
  EXPECT_EQ(rec.fields[7], "ok");

  // One cell that long: a quoted field of the whole name.
  std::string quoted = "\"";
  for (const char c : name) quoted.append(c == '"' ? "\"\"" : std::string(1, c));
  quoted.append("\"");
  const RunResult one = quadconv_test::runInProcess({"--csv"}, "h\n" + quoted + ",1\n", 4096);
  StringSource src2(one.out);
  CsvReader reader2(src2, 1 << 22);
  ASSERT_EQ(reader2.next(rec), CsvReader::Next::Record);
  ASSERT_EQ(reader2.next(rec), CsvReader::Next::Record);
  ASSERT_EQ(rec.problem, quadloc::RefusalCode::Ok);
  ASSERT_TRUE(unescape(rec.fields[0], back));
  EXPECT_EQ(back, name);
  ASSERT_TRUE(unescape(rec.fields[8], back));
  EXPECT_EQ(back, "unknown conversion \"" + name + "\": use feet, inches, latlong, zem, wq or point");
  EXPECT_TRUE(onlyOwnControls(one.out, false));
  EXPECT_EQ(one.exit, 1);
}

}  // namespace
