// --quads: the quadrangle's name after a latlong conversion, read from a
// database made in-process by the writer of quadsdb.

#include "Conversions.hpp"
#include "Csv.hpp"
#include "Escape.hpp"
#include "TempDir.hpp"
#include "run_support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#if QUADCONV_HAVE_QUADS && QUADCONV_HAVE_JETWRITER
#include "jet_writer.hpp"
#endif

using quadconv_test::runInProcess;
using quadconv_test::RunResult;

namespace {

#if QUADCONV_HAVE_QUADS

// A database that cannot be used ends the run with exit 2 before any conversion, so a caller never
// gets results that silently lack their names.
TEST(QuadsOption, MissingOrForeignDatabaseIsUnusable) {
  const RunResult missing =
      runInProcess({"--quads", "/nonexistent/Quads2.Mdb", "latlong", "41", "52", "40", "77", "4", "50"});
  EXPECT_EQ(missing.exit, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err,
            "quadconv: The quadrangle database /nonexistent/Quads2.Mdb could not be read: there is no such file.\n");

  // The directory object has to stay in scope until the run below has read the file.
  const quadloc::test::TempDir dir("quadconv-notjet");
  const std::string path = dir.file("notjet.mdb", std::string(4096, 'x')).string();
  // The zem row would convert without any name, yet it must not appear: the database is checked
  // before the rows are.
  const RunResult foreign = runInProcess({"--quads", path, "--csv"}, "h\nzem,4512\n");
  EXPECT_EQ(foreign.exit, 2);
  EXPECT_EQ(foreign.out, "");  // nothing converted when the names cannot be had
  // Only a part of the message is looked for, because the temporary path can differ from run to
  // run.
  EXPECT_NE(foreign.err.find("it is not a Jet (Access) database file, or it is damaged"), std::string::npos)
      << foreign.err;
}

#if QUADCONV_HAVE_JETWRITER

// GoogleTest makes a new fixture object for each test, so every test writes and reads a database
// file of its own.
class QuadsDatabase : public ::testing::Test {
 protected:
  // The rows are chosen for their edge cases: two records share code 1843, one has no code, one
  // name needs CSV quoting, and 299 is a code that a point off the grid also produces.
  void SetUp() override {
    using quadloc::jet::QuadRow;
    // clang-format off
    const std::vector<QuadRow> rows = {
        {329, u"Jackson Summit"},
        {1843, u"Older name"},
        {std::nullopt, u"No code"},
        {1843, u"Newer name"},  // same code: the last in index order is shown
        {2029, u"Comma, Town"},
        {299, u"East edge quad"},
    };
    // clang-format on
    const auto built = quadloc::jet::buildQuadsDatabase(rows, quadloc::jet::BuildOptions{45658.0});
    // A fatal failure in SetUp keeps the test body from running, so neither value() nor an empty
    // path_ is used after a failed build.
    ASSERT_TRUE(built.ok()) << quadloc::refusalText(built.refusal());
    const std::vector<std::uint8_t>& bytes = built.value().bytes;
    // The length is passed along with the pointer because the file is binary and a zero byte would
    // otherwise end the text.
    path_ = dir_.file("quads.mdb", {reinterpret_cast<const char*>(bytes.data()), bytes.size()}).string();
  }
  quadloc::test::TempDir dir_{"quadconv-quads"};
  std::string path_;
};

TEST_F(QuadsDatabase, SingleLatLongAddsTheName) {
  struct Case {
    const char* label;
    std::vector<std::string> fields;
    std::string out;
    std::string err;
  };
  // The third point lies exactly on the line between two quads: 41 52 30 is the south edge of 329
  // but counts as the north edge of 429, hence 0 feet south. No record has code 429, so the name
  // stays empty.
  const std::vector<Case> cases = {
      {"found", {"41", "52", "40", "77", "4", "50"}, "1151\t329\t8\t14171\t10591\tJackson Summit\n", ""},
      {"two records, the last shown",
       {"40", "4", "20", "75", "21", "40"},
       "8222\t1843\t4\t4047\t7772\tNewer name\n",
       ""},
      {"no record: empty name and a warning",
       {"41", "52", "30", "77", "3", "0"},
       "1152\t429\t2\t0\t2269\t\n",
       "quadconv: warning: Not a Valid KV Quad! (no record with ZEM map code 429)\n"},
      // 80.75 W is just off the grid's west edge; its code 299 is the quad at
      // the east edge of row 2, so that quad's name would be wrong here.
      {"off the grid: no name, the extent warning",
       {"42", "0", "0", "80", "45", "0"},
       "1001\t299\t3\t0\t0\t\n",
       "quadconv: warning: the point lies outside the grid and its WQ and ZEM numbers name no quad: the grid runs "
       "from 29.875 N (not included) to 42.25 N and from 68.25 W to 80.75 W (not included)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = {"--quads", path_, "latlong"};
    args.insert(args.end(), c.fields.begin(), c.fields.end());
    const RunResult r = runInProcess(args);
    // A name that is not found is a warning, not a refusal, so the exit code stays 0 in all four
    // cases.
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// Covers the --quads=PATH spelling, the quoting of a name with a comma, and a zem row, which gets
// neither name nor cell id and causes no warning.
TEST_F(QuadsDatabase, BatchHasAQuadrangleColumn) {
  const std::string input =
      "conversion,a,b,c,d,e,f\n"
      "latlong,39,45,1,77,3,0\n"
      "zem,4512\n"
      "latlong,41,52,30,77,3,0\n"
      "latlong,41,52,40,77,4,50\n";
  const RunResult r = quadconv_test::runProcess({"--quads=" + path_, "--csv"}, input);
  EXPECT_EQ(r.exit, 0) << r.err;
  const std::string header =
      "conversion,field1,field2,field3,field4,field5,field6,status,message,"
      "lat_deg,lat_min,lat_sec,lon_deg,lon_min,lon_sec,wq,zem,section,feet_south,feet_west,quadrangle,"
      "usgs_cell_id\n";
  // The cell id is the grid's, also for a code the database does not name.
  EXPECT_EQ(r.out, header +
                       "latlong,39,45,1,77,3,0,ok,,,,,,,,9152,2029,8,15076,2342,\"Comma, Town\",39077-G1\n"
                       "zem,4512,,,,,,ok,,,,,,,,22074,4512,,,,,\n"
                       "latlong,41,52,30,77,3,0,ok,,,,,,,,1152,429,2,0,2269,,41077-G1\n"
                       "latlong,41,52,40,77,4,50,ok,,,,,,,,1151,329,8,14171,10591,Jackson Summit,41077-H1\n");
  EXPECT_EQ(r.err, "quadconv: warning: line 4: Not a Valid KV Quad! (no record with ZEM map code 429)\n");
}

// Names with control characters, written by the writer of quadsdb and read
// back through the real reader, come out escaped in both outputs.

struct StoredName {
  const char* label;
  // UTF-16 here, while the expected text below is compared with the program's UTF-8 output.
  std::u16string stored;  // as the writer takes it
  std::string escaped;    // as quadconv writes it
};

// A name's position sets its map code in NamesDatabase (kFirstCode plus the index), and the tests
// find names by that position. The backslash entry shows why it is doubled: otherwise a stored
// backslash and n would look the same as an escaped line break.
const std::vector<StoredName>& storedNames() {
  // clang-format off
  static const std::vector<StoredName> table = {
      {"LF", u"Line\nBreak", "Line\\nBreak"},
      {"CR", u"Carriage\rReturn", "Carriage\\rReturn"},
      {"CR LF", u"Two\r\nEnds", "Two\\r\\nEnds"},
      {"TAB", u"Tab\tStop", "Tab\\tStop"},
      {"ESC", u"\x1B[31mRed\x1B[0m Hill", "\\x1B[31mRed\\x1B[0m Hill"},
      {"DEL", u"Del\x7F", "Del\\x7F"},
      {"C1", u"Next\u0085Line", "Next\\u0085Line"},
      {"backslash", u"C:\\Quads", "C:\\\\Quads"},
      {"plain", u"Jackson Summit", "Jackson Summit"},
      {"non-ASCII", u"\u017B\u00F3\u0142w", "Żółw"},
      {"non-ASCII 2", u"\u00C6r\u00F8", "Ærø"},
      {"comma", u"Comma, Town", "Comma, Town"},
  };
  // clang-format on
  return table;
}

/// Latitude and longitude fields of a point inside quad \p zem (the middle
/// of its section 5), from the program's own feet conversion.
std::vector<std::string> latLongInside(int zem) {
  using namespace quadloc::quadconv;
  // The array below only views this string, so it needs a name and must outlive the conversion.
  const std::string code = std::to_string(zem);
  // Section 5 is the middle one of the quad's three by three. Sections are well over 1000 feet
  // each way, so the point keeps clear of edges where a neighbouring quad's code could come out.
  const std::string_view f[] = {code, "5", "1000", "1000"};
  RowResult r;
  runConversion(Conversion::Feet, f, r);
  // An ASSERT returns without a value and so cannot be used in a function that returns one; the
  // check is an EXPECT and the code goes on.
  EXPECT_TRUE(r.accepted) << refusalText(r.refusal);
  std::vector<std::string> out;
  // The texts are copied into strings before r goes away, in the order latlong takes its six
  // fields.
  for (const Column c : columnsOf(Conversion::Feet)) out.emplace_back(r.columns[static_cast<std::size_t>(c)]);
  return out;
}

class NamesDatabase : public ::testing::Test {
 protected:
  // The twelve names take codes 1015 to 1026: quad row 10, columns 15 to 26. A longer table must
  // stay below column 100 and clear of kNulCode.
  static constexpr int kFirstCode = 1015;
  static constexpr int kNulCode = 1115;

  void SetUp() override {
    using quadloc::jet::QuadRow;
    std::vector<QuadRow> rows;
    for (std::size_t i = 0; i < storedNames().size(); ++i)
      rows.push_back({kFirstCode + static_cast<int>(i), storedNames()[i].stored});
    // The length of 8 is needed: built from the pointer alone, the string would end at the NUL and
    // hold only "Nul".
    rows.push_back({kNulCode, std::u16string(u"Nul\0Byte", 8)});
    const auto built = quadloc::jet::buildQuadsDatabase(rows, quadloc::jet::BuildOptions{45658.0});
    ASSERT_TRUE(built.ok()) << quadloc::refusalText(built.refusal());
    const std::vector<std::uint8_t>& bytes = built.value().bytes;
    path_ = dir_.file("names.mdb", {reinterpret_cast<const char*>(bytes.data()), bytes.size()}).string();
  }

  /// The tab-separated values of latlong at a point of quad \p zem.
  std::vector<std::string> single(int zem) {
    std::vector<std::string> args = {"--quads", path_, "latlong"};
    for (const std::string& f : latLongInside(zem)) args.push_back(f);
    const RunResult r = quadconv_test::runProcess(args);
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Exactly one newline, at the very end: a line break in a name that was not escaped would add
    // a second.
    EXPECT_TRUE(!r.out.empty() && r.out.find('\n') == r.out.size() - 1) << r.out;
    std::vector<std::string> values;
    std::string line = r.out.substr(0, r.out.find('\n'));
    // Split by hand because std::getline drops an empty last field, and an empty name is just
    // that: a line ending in a tab must still give six values.
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      values.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    EXPECT_EQ(values.size(), 6u) << r.out;
    // The count above is not fatal, so the index needs its own guard; callers assert the size
    // again before they read values[5].
    if (values.size() > 1) {
      // Shows that the point fell in the quad meant; otherwise the name would be compared with
      // another entry's.
      EXPECT_EQ(values[1], std::to_string(zem));
    }
    return values;
  }

  quadloc::test::TempDir dir_{"quadconv-names"};
  std::string path_;
};

TEST_F(NamesDatabase, TabSeparatedOutputEscapesEachName) {
  for (std::size_t i = 0; i < storedNames().size(); ++i) {
    SCOPED_TRACE(storedNames()[i].label);
    const std::vector<std::string> values = single(kFirstCode + static_cast<int>(i));
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[5], storedNames()[i].escaped);
  }
}

TEST_F(NamesDatabase, CsvOutputEscapesEachNameOneRowPerLine) {
  std::string input = "conversion,a,b,c,d,e,f\n";
  // Rows are written in table order, so record i of the output can be compared with entry i below.
  for (std::size_t i = 0; i < storedNames().size(); ++i) {
    input.append("latlong");
    for (const std::string& f : latLongInside(kFirstCode + static_cast<int>(i))) input.append(",").append(f);
    input.append("\n");
  }
  const RunResult r = quadconv_test::runProcess({"--quads", path_, "--csv"}, input);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Covers both the names with a carriage return, which must be escaped, and the line ends, which
  // are a bare LF.
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  quadloc::quadconv::StringSource src(r.out);
  quadloc::quadconv::CsvReader reader(src);
  quadloc::quadconv::CsvRecord rec;
  // Steps over the header record, so the loop starts at the first data row.
  ASSERT_EQ(reader.next(rec), quadloc::quadconv::CsvReader::Next::Record);
  for (std::size_t i = 0; i < storedNames().size(); ++i) {
    SCOPED_TRACE(storedNames()[i].label);
    ASSERT_EQ(reader.next(rec), quadloc::quadconv::CsvReader::Next::Record);
    EXPECT_EQ(rec.line, i + 2);  // one line per row
    ASSERT_EQ(rec.keptCount(), 22u);
    // Counted from 0, the conversion, six fields, status, message, six angle parts and WQ fill
    // columns 0 to 15, so ZEM is 16 and the name is 20.
    EXPECT_EQ(rec.fields[16], std::to_string(kFirstCode + static_cast<int>(i)));
    EXPECT_EQ(rec.fields[20], storedNames()[i].escaped);
  }
  EXPECT_EQ(reader.next(rec), quadloc::quadconv::CsvReader::Next::End);
}

// Kept out of the shared table because its text needs an explicit length. The bytes after the NUL
// must survive the database, the lookup and both outputs.
TEST_F(NamesDatabase, NulInANameComesOutWhole) {
  const std::vector<std::string> values = single(kNulCode);
  ASSERT_EQ(values.size(), 6u);
  EXPECT_EQ(values[5], "Nul\\0Byte");
  std::string input = "conversion,a,b,c,d,e,f\nlatlong";
  for (const std::string& f : latLongInside(kNulCode)) input.append(",").append(f);
  const RunResult r = quadconv_test::runProcess({"--quads", path_, "--csv"}, input + "\n");
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find(",ok,,,,,,,,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(",1115,"), std::string::npos) << r.out;
  // Code 1115 is row 11, column 15: its north edge is 42.25 - 10 × 0.125 = 41 N and its west edge
  // 80.75 - 15 × 0.125 = 78.875 W, which is cell 40078-H7.
  EXPECT_TRUE(r.out.ends_with(",Nul\\0Byte,40078-H7\n")) << r.out;
}

#endif  // QUADCONV_HAVE_JETWRITER

#else  // !QUADCONV_HAVE_QUADS

// The option is refused outright with exit 2, though the latlong fields are valid, instead of
// converting and leaving out the name.
TEST(QuadsOption, RefusedInABuildWithoutTheLookup) {
  const RunResult r = runInProcess({"--quads", "Quads2.Mdb", "latlong", "41", "52", "40", "77", "4", "50"});
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quadconv: --quads is not available in this build: it was built without the quadrangle lookup\n");
}

#endif

}  // namespace
