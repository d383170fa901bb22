// Where quadconv's names come from and what it does with them: --names for
// the installed database (and --quads over it), quad --name searching
// them, and the USGS cell id on quad's sheet, the grid's, checked against
// the one quadsdb kept; on the databases quadsdb itself wrote for its tests
// (the region's made from data/quads-grid-region.csv) and on the database
// at the built-in path.

#include "run_support.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using quadconv_test::runInProcess;
using quadconv_test::RunResult;

namespace {

namespace fs = std::filesystem;
namespace qc = quadloc::quadconv;
using quadloc::kNoField;
using quadloc::Outcome;
using quadloc::Refusal;
using quadloc::RefusalCode;

#if QUADCONV_HAVE_QUADS

/// The path this build reads with --names, as CMake configured it.
const std::string kInstalled = QUADLOC_QUAD_DATABASE;

/// Names that need no file: every code is "Fake <code>", and a search
/// sees 329 alone.
class FakeNames final : public qc::QuadNameSource {
 public:
  Outcome<std::string_view> nameFor(std::string_view zem) const override {
    // Every call adds an entry, even for a code asked for before, so a view handed out earlier is
    // never overwritten.
    names_.push_back("Fake " + std::string(zem));
    return std::string_view(names_.back());
  }
  // The text is the same as nameFor gives for 329, so a search and a lookup of that code agree.
  std::vector<CodeName> namedCodes() const override { return {{329, "Fake 329"}}; }

 private:
  // A deque keeps its existing elements in place when one is added at the end. A vector could move
  // them and leave earlier views dangling. It is mutable because nameFor is const and still has to
  // store the text.
  mutable std::deque<std::string> names_;  // what the views point into
};

/// The values of the lines of \p text whose first field is \p kind (the
/// rest of each line after the tab).
std::vector<std::string> valuesOf(const std::string& text, const std::string& kind) {
  // A line that is present with nothing after its tab gives one empty string, while a missing line
  // gives no entry. The tests rely on that difference, for example for a quad whose record is not
  // in the database.
  std::vector<std::string> values;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The tab is part of the comparison, so asking for "quad" does not pick up the "quadrangle"
    // line. A match also guarantees that the line is long enough for the substr.
    if (line.compare(0, kind.size() + 1, kind + "\t") == 0) values.push_back(line.substr(kind.size() + 1));
  }
  return values;
}

/// Runs quadconv in-process with an opener that records the paths it is
/// asked for and gives \p opening's kind of answer.
struct Opened {
  RunResult run;
  // One entry for each time the opener is called, so a test can tell which file was asked for,
  // that it was opened once, or that it was not opened at all.
  std::vector<std::string> paths;
};

// Calls runQuadconv directly with its own opener, so no database file is touched and the paths in
// the arguments need not exist. Without a refusal the opener succeeds with FakeNames; with one,
// every attempt to open fails with that refusal.
Opened runWithOpener(const std::vector<std::string>& args, const std::optional<Refusal>& refusal = {},
                     std::string_view input = {}) {
  Opened o;
  const qc::QuadNamesOpener opener = [&](const std::string& path) -> Outcome<std::unique_ptr<qc::QuadNameSource>> {
    o.paths.push_back(path);
    if (refusal) return *refusal;
    // The pointer is turned into one to the base class here, which leaves the return only the step
    // into Outcome.
    return std::unique_ptr<qc::QuadNameSource>(std::make_unique<FakeNames>());
  };
  // The views borrow the strings in args, which belong to the caller and outlive the run.
  std::vector<std::string_view> views(args.begin(), args.end());
  qc::StringSource in(input);
  qc::StringSink out;
  qc::StringSink err;
  o.run.exit = qc::runQuadconv(views, {in, out, err}, opener);
  // The sinks are locals, so their text is moved into the result once the run is over.
  o.run.out = std::move(out.text);
  o.run.err = std::move(err.text);
  return o;
}

struct SourceCase {
  const char* label;
  std::vector<std::string> args;
  std::string input;
  std::string path;  ///< the file the names must be read from
  std::string out;
};

// The cases cover both ways of asking for names and both orders of the two options. A file given
// with --quads is the one read wherever it stands, and quad --name turns to the installed database
// without needing --names.
TEST(NamesOption, ReadsTheInstalledDatabaseUnlessQuadsNamesAFile) {
  const std::string header =
      "conversion,field1,field2,field3,field4,field5,field6,status,message,"
      "lat_deg,lat_min,lat_sec,lon_deg,lon_min,lon_sec,wq,zem,section,feet_south,feet_west,quadrangle,usgs_cell_id\n";
  // clang-format off
  const std::vector<SourceCase> cases = {
      {"latlong", {"--names", "latlong", "41", "52", "40", "77", "4", "50"}, "", kInstalled,
       "1151\t329\t8\t14171\t10591\tFake 329\n"},
      {"point", {"--names", "point", "41.8778, -77.0806"}, "", kInstalled, "1151\t329\t8\t14163\t10603\tFake 329\n"},
      {"batch", {"--names", "--csv"}, "c\nlatlong,41,52,40,77,4,50\n", kInstalled,
       header + "latlong,41,52,40,77,4,50,ok,,,,,,,,1151,329,8,14171,10591,Fake 329,41077-H1\n"},
      {"quad --name without --names", {"quad", "--name", "fake 329"}, "", kInstalled,
       "329\t41077-H1\tFake 329\texact\n"},
      {"quad --name with --quads", {"--quads", "/data/Other.mdb", "quad", "--name=FAKE"}, "", "/data/Other.mdb",
       "329\t41077-H1\tFake 329\tprefix\n"},
      {"--quads after --names wins", {"--names", "--quads", "/data/Other.mdb", "latlong", "41", "52", "40", "77", "4", "50"},
       "", "/data/Other.mdb", "1151\t329\t8\t14171\t10591\tFake 329\n"},
      {"--quads before --names wins", {"--quads=/data/Other.mdb", "--names", "latlong", "41", "52", "40", "77", "4", "50"},
       "", "/data/Other.mdb", "1151\t329\t8\t14171\t10591\tFake 329\n"},
  };
  // clang-format on
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Opened o = runWithOpener(c.args, {}, c.input);
    EXPECT_EQ(o.run.exit, 0) << o.run.err;
    EXPECT_EQ(o.run.err, "");
    // Comparing the whole list checks two things at once: the right file was asked for, and it was
    // opened exactly once, even by a batch.
    EXPECT_EQ(o.paths, std::vector<std::string>{c.path});
    // FakeNames supplies names and codes but no cell id, so the 41077-H1 in the expected output
    // does not come from it.
    EXPECT_EQ(o.run.out, c.out);
  }
}

// Only one combination gives the advice on building a database: the installed path, and a file
// that is missing. The checks below change one of the two at a time and expect the ordinary
// message.
TEST(NamesOption, AMissingInstalledDatabaseSaysWhereAndHowToMakeOne) {
  const std::string told = "quadconv: no quadrangle database is installed at " + kInstalled +
                           "; build one from a CSV list of codes and names with quadsdb (quadsdb LIST.csv " +
                           kInstalled + "; see man quadsdb), or name a database with --quads FILE.mdb\n";
  const Refusal missing{RefusalCode::FileMissing, kNoField, {}};
  const Opened o = runWithOpener({"--names", "latlong", "41", "52", "40", "77", "4", "50"}, missing);
  EXPECT_EQ(o.run.exit, 2);
  EXPECT_EQ(o.run.out, "");
  EXPECT_EQ(o.run.err, told);

  // A missing file named with --quads keeps the lookup's own message, and
  // any other failure of the installed one does too.
  const Opened named = runWithOpener({"--quads", "/x.mdb", "--names", "zem", "329"}, missing);
  // The conversion zem is not among those that take names, so the refusal is about the option and
  // says nothing of the missing file. With both options given, it is --quads that the message
  // names.
  EXPECT_EQ(named.run.exit, 2);
  EXPECT_EQ(named.run.err, "quadconv: --quads gives names to latlong, point, quad and grid only\n");
  const Opened namedMissing = runWithOpener({"--quads", "/x.mdb", "quad", "329"}, missing);
  EXPECT_EQ(namedMissing.run.exit, 2);
  EXPECT_EQ(namedMissing.run.err,
            "quadconv: The quadrangle database /x.mdb could not be read: there is no such file.\n");
  // The installed file is there but unreadable in this case, so the message describes the damage
  // and puts the refusal's detail, "bad header", in parentheses.
  const Opened damaged =
      runWithOpener({"--names", "quad", "329"}, Refusal{RefusalCode::NotJetFile, kNoField, "bad header"});
  EXPECT_EQ(damaged.run.exit, 2);
  EXPECT_EQ(damaged.run.err, "quadconv: The quadrangle database " + kInstalled +
                                 " could not be read: it is not a Jet (Access) database file, or it is damaged (bad "
                                 "header).\n");

  // The program itself: with the database a tools/build.sh build makes at
  // the path built in (from the region's list), or with nothing there.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--names", "quad", "329"},
                                             {"quad", "--name", "jackson summit"},
                                             {"quad", "--name", "Jackson Smt"},
                                             {"quad", "--name", "JACKSON-SUMMIT"}}) {
    // Each argument list has three entries, and the last one, the code or the name searched for,
    // tells them apart.
    SCOPED_TRACE(args[2]);
    const RunResult real = runInProcess(args);
    // Whether a database is installed depends on the machine, so both outcomes are accepted, each
    // with its full expected result. The three spellings of the name must all count as exact
    // matches.
    if (fs::exists(kInstalled)) {
      EXPECT_EQ(real.exit, 0) << real.err;
      EXPECT_EQ(real.err, "");
      // A sheet has several lines, so only its name is picked out; a search prints one line for
      // each match and can be compared whole.
      if (args[0] == "--names") EXPECT_EQ(valuesOf(real.out, "quadrangle"), std::vector<std::string>{"Jackson Summit"});
      else EXPECT_EQ(real.out, "329\t41077-H1\tJackson Summit\texact\n");
    } else {
      EXPECT_EQ(real.exit, 2);
      EXPECT_EQ(real.out, "");
      EXPECT_EQ(real.err, told);
    }
  }
}

// The feet conversion takes no names, so --names is a usage error with status 2 and must be found
// before anything is opened.
TEST(NamesOption, OnlyWhereNamesAreGiven) {
  const Opened o = runWithOpener({"--names", "feet", "1015", "5", "1000", "2000"});
  EXPECT_EQ(o.run.exit, 2);
  EXPECT_EQ(o.run.err, "quadconv: --names gives names to latlong, point, quad and grid only\n");
  EXPECT_TRUE(o.paths.empty()) << "the database is not read for nothing";
}

TEST(NamesOption, HelpAndManualPageTellIt) {
  const std::string help(qc::helpText());
  const std::string page = quadconv_test::wordsOf(quadconv_test::renderedManualPage());
  ASSERT_FALSE(page.empty());
  // Both from one text: the page in man's words, the help as printed.
  const std::string said[] = {
      "--names Names as with --quads, from the installed quadrangle database, the one the windows read",
      "by default <prefix>/share/quadloc/Quads2.Mdb, for the Debian package /usr/share/quadloc/Quads2.Mdb",
      "When --quads FILE.mdb is given too, FILE.mdb is read instead. No database there: status 2.",
      "quadconv [--quads FILE.mdb | --names] quad CODE",
  };
  // The help and the page break their lines in different places, so both are compared through
  // wordsOf.
  for (const std::string& fact : said) {
    SCOPED_TRACE(fact);
    EXPECT_NE(quadconv_test::wordsOf(help).find(fact), std::string::npos) << help;
    EXPECT_NE(page.find(fact), std::string::npos);
  }
  // The path this build reads, at the help's end.
  EXPECT_TRUE(help.ends_with("The installed quadrangle database that --names reads, built into this program:\n    " +
                             kInstalled + "\n"))
      << help.substr(help.size() - 200);
}

struct CellIdCase {
  const char* label;
  const char* database;  ///< in the fixture folder
  std::vector<std::string> args;
  // These two are vectors so that a case can demand exactly one such line: {""} means the line is
  // there with an empty value, which an absent or doubled line would not satisfy.
  std::vector<std::string> name;    ///< the quadrangle line's value
  std::vector<std::string> cellId;  ///< the usgs_cell_id line's value
  std::string err;
};

// The printed id follows from the code, not from the record, so it is given even where the
// database has no record, no such field or a wrong id. In the last of these the database holds
// 329's id for 330, and the only effect is a warning; the status stays 0.
TEST(QuadCellId, TheSheetGivesTheGridsCellIdAndWarnsOfAnotherKept) {
  const std::string other =
      "quadconv: warning: the database keeps the USGS cell id \"41077-H1\" for ZEM map code 330, but the grid's is "
      "41076-H8, which is given\n";
  // clang-format off
  const std::vector<CellIdCase> cases = {
      {"kept with the name", "quads-cell-ids.mdb", {"quad", "329"}, {"Jackson Summit"}, {"41077-H1"}, ""},
      {"by WQ map number", "quads-cell-ids.mdb", {"quad", "--wq", "1151"}, {"Jackson Summit"}, {"41077-H1"}, ""},
      {"by cell id", "quads-cell-ids.mdb", {"quad", "41077-H1"}, {"Jackson Summit"}, {"41077-H1"}, ""},
      {"a comma in the name", "quads-cell-ids.mdb", {"quad", "105"}, {"Erie North, PA"}, {"42080-B1"}, ""},
      {"none kept", "quads-cell-ids.mdb", {"quad", "1630"}, {"Harrisburg West"}, {"40076-C8"}, ""},
      {"a record that ends before the column", "quads-cell-ids.mdb", {"quad", "2029"},
       {"A record that ends early"}, {"39077-G1"}, ""},
      {"no record", "quads-cell-ids.mdb", {"quad", "4512"}, {""}, {"36079-F2"},
       "quadconv: warning: Not a Valid KV Quad! (no record with ZEM map code 4512)\n"},
      // The list gave 330 its neighbour's id.
      {"another id kept", "quads-cell-ids.mdb", {"quad", "330"}, {"Sabinsville"}, {"41076-H8"}, other},
      {"a database without the field", "quads-1.mdb", {"quad", "329"}, {"Jackson Summit"}, {"41077-H1"}, ""},
      // The region's list, data/quads-grid-region.csv, line 124:
      // 329,Jackson Summit,PA,41.875,77.000,41077-H1,1954
      {"the region: Jackson Summit", "quads-1089.mdb", {"quad", "329"}, {"Jackson Summit"}, {"41077-H1"}, ""},
      // 105,Erie North,PA,42.125,80.000,42080-B1,1996
      {"the region: Erie North", "quads-1089.mdb", {"quad", "105"}, {"Erie North"}, {"42080-B1"}, ""},
      // 1630,Harrisburg West,PA,40.250,76.875,40076-C8,1993
      {"the region: Harrisburg West", "quads-1089.mdb", {"quad", "1630"}, {"Harrisburg West"}, {"40076-C8"}, ""},
  };
  // clang-format on
  for (const CellIdCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string db = std::string(QUADS_FIXTURE_DIR) + "/" + c.database;
    // Stops the test at once with a hint on what to build, since without the fixture each
    // remaining case would fail with a less helpful message.
    ASSERT_TRUE(fs::exists(db)) << db << " is missing; build quads_fixtures";
    std::vector<std::string> args = {"--quads", db};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = runInProcess(args);
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(valuesOf(r.out, "quadrangle"), c.name) << r.out;
    // The ids can be checked against the list rows quoted above. Harrisburg West has 40.250 and
    // 76.875: two steps of 0.125 above 40 give the third letter, C, and seven steps above 76 give
    // the number 8, hence 40076-C8.
    EXPECT_EQ(valuesOf(r.out, "usgs_cell_id"), c.cellId) << r.out;
    // Right after the name, before the corners.
    EXPECT_LT(r.out.find("\nusgs_cell_id\t"), r.out.find("\nquad\t"));
  }
}

// The id is only another way to name the quad, so the complete sheet and the messages must match
// those for the code, not just the name.
TEST(QuadCellId, ACellIdGivesTheSheetOfItsCode) {
  const std::string db = std::string(QUADS_FIXTURE_DIR) + "/quads-1089.mdb";
  const RunResult byCode = runInProcess({"--quads", db, "quad", "329"});
  const RunResult byId = runInProcess({"--quads", db, "quad", "41077-H1"});
  EXPECT_EQ(byCode.exit, 0) << byCode.err;
  EXPECT_EQ(byId.exit, 0) << byId.err;
  EXPECT_EQ(byId.out, byCode.out);
  EXPECT_EQ(byId.err, byCode.err);
}

struct SearchCase {
  const char* label;
  const char* database;  ///< in the fixture folder
  std::vector<std::string> args;
  int exit;
  std::string out, err;
};

// Each output line holds the code, the cell id, the name as the database spells it and the kind of
// match: exact, prefix or near. Case, dashes, periods and the abbreviation Smt still count as
// exact, while a misspelling is only near. A search that finds nothing ends with status 1 and
// leaves standard output empty.
TEST(QuadByName, FindsTheQuadsWhoseNamesMatch) {
  const std::string jackson = "329\t41077-H1\tJackson Summit\texact\n";
  // The cases keep only the pointer from c_str(), so this string must stay alive and unchanged
  // until the loop below is done.
  const std::string region = "quads-1089.mdb";
  const std::string noMatch = "(the same words, their beginning, or nearly the same words)\n";
  // clang-format off
  const std::vector<SearchCase> cases = {
      {"lower case", region.c_str(), {"--name", "jackson summit"}, 0, jackson, ""},
      {"USGS's abbreviation", region.c_str(), {"--name", "Jackson Smt"}, 0, jackson, ""},
      {"upper case with a dash", region.c_str(), {"--name", "JACKSON-SUMMIT"}, 0, jackson, ""},
      {"in pieces, as a shell splits it", region.c_str(), {"--name", "jackson", "summit"}, 0, jackson, ""},
      {"--name=TEXT", region.c_str(), {"--name=Jackson Smt"}, 0, jackson, ""},
      {"the beginning of two names", region.c_str(), {"--name", "Jackson"}, 0,
       "329\t41077-H1\tJackson Summit\tprefix\n804\t41080-C2\tJackson Center\tprefix\n", ""},
      {"misspelt", region.c_str(), {"--name", "Jakson Sumit"}, 0, "329\t41077-H1\tJackson Summit\tnear\n", ""},
      {"a period dropped", region.c_str(), {"--name", "Mt. Jewett"}, 0, "516\t41078-F6\tMt Jewett\texact\n", ""},
      {"no match", region.c_str(), {"--name", "Zzyzx"}, 1, "",
       "quadconv: refused: no quad in the database has a name like \"Zzyzx\" " + noMatch},
      {"no letter or digit", region.c_str(), {"--name", "- . -"}, 1, "",
       "quadconv: refused: the name \"- . -\" holds no letter or digit to search for\n"},
      {"a comma in the name", "quads-cell-ids.mdb", {"--name", "erie north pa"}, 0,
       "105\t42080-B1\tErie North, PA\texact\n", ""},
      {"another id kept: the grid's given", "quads-cell-ids.mdb", {"--name", "sabinsville"}, 0,
       "330\t41076-H8\tSabinsville\texact\n",
       "quadconv: warning: the database keeps the USGS cell id \"41077-H1\" for ZEM map code 330, but the grid's is "
       "41076-H8, which is given\n"},
      {"a code off the grid: no id", "quads-cell-ids.mdb", {"--name", "\u0391\u0398\u0397\u039D\u0391"}, 0,
       "-1\t\t\u0391\u03B8\u03AE\u03BD\u03B1\texact\n",
       "quadconv: warning: the database keeps the USGS cell id \"\u03A9mega-Z9\" for ZEM map code -1, which names no "
       "quad of the grid; no cell id is given\n"},
  };
  // clang-format on
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The database option comes first, then quad, then the arguments of the case. A name split
    // over two arguments must find the same quad as the name in one.
    std::vector<std::string> args = {"--quads", std::string(QUADS_FIXTURE_DIR) + "/" + c.database, "quad"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = runInProcess(args);
    EXPECT_EQ(r.exit, c.exit) << r.err;
    // For the code -1, which is off the grid, the id column is empty, so two tabs stand side by
    // side. That case also searches in Greek capitals without an accent and must match the
    // accented lower-case spelling as exact.
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

#else  // !QUADCONV_HAVE_QUADS

// Without the lookup both ways of asking for names end with status 2 and no output, and each
// message names the option that was used.
TEST(NamesOption, RefusedInABuildWithoutTheLookup) {
  const RunResult r = runInProcess({"--names", "quad", "329"});
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quadconv: --names is not available in this build: it was built without the quadrangle lookup\n");
  const RunResult search = runInProcess({"quad", "--name", "Jackson Summit"});
  EXPECT_EQ(search.exit, 2);
  EXPECT_EQ(search.out, "");
  EXPECT_EQ(search.err,
            "quadconv: quad --name is not available in this build: it was built without the quadrangle lookup\n");
}

#endif  // QUADCONV_HAVE_QUADS

}  // namespace
