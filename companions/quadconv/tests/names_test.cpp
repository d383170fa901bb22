// Where quadconv's names come from and what else it takes from the
// database: --names for the installed database (and --quads over it), and
// the USGS cell id that quadsdb keeps, on quad's sheet, read from the
// databases quadsdb itself wrote for its tests.

#include "run_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using quadconv_test::runInProcess;
using quadconv_test::RunResult;

namespace {

namespace fs = std::filesystem;
namespace qc = quadloc::quadconv;

#if QUADCONV_HAVE_QUADS

/// The path this build reads with --names, as CMake configured it.
const std::string kInstalled = QUADLOC_QUAD_DATABASE;

/// Names that need no file: every code is "Fake <code>".
class FakeNames final : public qc::QuadNameSource {
 public:
  bool nameFor(std::string_view zem, std::string& name, std::string&) const override {
    name.assign("Fake ").append(zem);
    return true;
  }
};

/// Runs quadconv in-process with an opener that records the paths it is
/// asked for and gives \p opening's kind of answer.
struct Opened {
  RunResult run;
  std::vector<std::string> paths;
};

Opened runWithOpener(const std::vector<std::string>& args, const std::string& message = {}, bool missing = false,
                     std::string_view input = {}) {
  Opened o;
  const qc::QuadNamesOpener opener = [&](const std::string& path) -> qc::QuadNamesOpening {
    o.paths.push_back(path);
    if (!message.empty()) return {nullptr, message, missing};
    return {std::make_unique<FakeNames>(), {}, false};
  };
  std::vector<std::string_view> views(args.begin(), args.end());
  qc::StringSource in(input);
  qc::StringSink out;
  qc::StringSink err;
  o.run.exit = qc::runQuadconv(views, {in, out, err}, opener);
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

TEST(NamesOption, ReadsTheInstalledDatabaseUnlessQuadsNamesAFile) {
  const std::string header =
      "conversion,field1,field2,field3,field4,field5,field6,status,message,"
      "lat_deg,lat_min,lat_sec,lon_deg,lon_min,lon_sec,wq,zem,section,feet_south,feet_west,quadrangle\n";
  // clang-format off
  const std::vector<SourceCase> cases = {
      {"latlong", {"--names", "latlong", "41", "52", "40", "77", "4", "50"}, "", kInstalled,
       "1151\t329\t8\t14171\t10591\tFake 329\n"},
      {"point", {"--names", "point", "41.8778, -77.0806"}, "", kInstalled, "1151\t329\t8\t14163\t10603\tFake 329\n"},
      {"batch", {"--names", "--csv"}, "c\nlatlong,41,52,40,77,4,50\n", kInstalled,
       header + "latlong,41,52,40,77,4,50,ok,,,,,,,,1151,329,8,14171,10591,Fake 329\n"},
      {"--quads after --names wins", {"--names", "--quads", "/data/Other.mdb", "latlong", "41", "52", "40", "77", "4", "50"},
       "", "/data/Other.mdb", "1151\t329\t8\t14171\t10591\tFake 329\n"},
      {"--quads before --names wins", {"--quads=/data/Other.mdb", "--names", "latlong", "41", "52", "40", "77", "4", "50"},
       "", "/data/Other.mdb", "1151\t329\t8\t14171\t10591\tFake 329\n"},
  };
  // clang-format on
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Opened o = runWithOpener(c.args, {}, false, c.input);
    EXPECT_EQ(o.run.exit, 0) << o.run.err;
    EXPECT_EQ(o.run.err, "");
    EXPECT_EQ(o.paths, std::vector<std::string>{c.path});
    EXPECT_EQ(o.run.out, c.out);
  }
}

TEST(NamesOption, AMissingInstalledDatabaseSaysWhereAndHowToMakeOne) {
  const std::string told = "quadconv: no quadrangle database is installed at " + kInstalled +
                           "; build one from a CSV list of codes and names with quadsdb (quadsdb LIST.csv " +
                           kInstalled + "; see man quadsdb), or name a database with --quads FILE.mdb\n";
  const Opened o = runWithOpener({"--names", "latlong", "41", "52", "40", "77", "4", "50"}, "no such file", true);
  EXPECT_EQ(o.run.exit, 2);
  EXPECT_EQ(o.run.out, "");
  EXPECT_EQ(o.run.err, told);

  // A missing file named with --quads keeps the lookup's own message, and
  // any other failure of the installed one does too.
  const Opened named = runWithOpener({"--quads", "/x.mdb", "--names", "zem", "329"}, "it is missing", true);
  EXPECT_EQ(named.run.exit, 2);
  EXPECT_EQ(named.run.err, "quadconv: --quads gives names to latlong, point, quad and grid only\n");
  const Opened damaged = runWithOpener({"--names", "quad", "329"}, "The quadrangle database is damaged.", false);
  EXPECT_EQ(damaged.run.exit, 2);
  EXPECT_EQ(damaged.run.err, "quadconv: The quadrangle database is damaged.\n");

  // The program itself, when nothing is installed on this machine.
  if (fs::exists(kInstalled)) GTEST_SKIP() << "a database is installed at " << kInstalled;
  const RunResult real = runInProcess({"--names", "quad", "329"});
  EXPECT_EQ(real.exit, 2);
  EXPECT_EQ(real.out, "");
  EXPECT_EQ(real.err, told);
}

TEST(NamesOption, OnlyWhereNamesAreGiven) {
  const Opened o = runWithOpener({"--names", "feet", "1015", "5", "1000", "2000"});
  EXPECT_EQ(o.run.exit, 2);
  EXPECT_EQ(o.run.err, "quadconv: --names gives names to latlong, point, quad and grid only\n");
  EXPECT_TRUE(o.paths.empty()) << "the database is not read for nothing";
}

/// The whole of a text file.
std::string fileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(NamesOption, HelpManualPageAndReadmeTellIt) {
  const std::string help(qc::helpText());
  const std::string page = fileText(QUADCONV_MAN_PAGE);
  const std::string readme = fileText(QUADLOC_README);
  ASSERT_FALSE(page.empty());
  ASSERT_FALSE(readme.empty());
  struct Fact {
    const char* label;
    std::string help, page, readme;
  };
  const std::vector<Fact> facts = {
      {"the option", "  --names           Names as with --quads", ".B \\-\\-names\n", "`--names` takes the names"},
      {"the path", "database, the one the windows read:\n                        " + kInstalled + "\n",
       ".IR <prefix> /share/quadloc/Quads2.Mdb", "| `cmake --install` | `<prefix>/share/quadloc/Quads2.Mdb`"},
      {"the package's path", "", ".IR /usr/share/quadloc/Quads2.Mdb )",
       "| the Debian package | `/usr/share/quadloc/Quads2.Mdb` |"},
      {"--quads wins", "When --quads FILE.mdb is given too, FILE.mdb is\n                    read instead.",
       "is given too,\n.I FILE.mdb\nis read instead.",
       "`--quads FILE` reads\nanother file and wins when both are given"},
      {"no database", "No database there: status 2.", "and exits with status 2;",
       "Without an installed database\n`--names` says where it looked and exits with status 2."},
      {"the synopsis", "quadconv [--quads FILE.mdb | --names] quad CODE", ".IR FILE.mdb \" | \"\n.BR \\-\\-names ]",
       ""},
  };
  for (const Fact& f : facts) {
    SCOPED_TRACE(f.label);
    EXPECT_TRUE(f.help.empty() || help.find(f.help) != std::string::npos) << help;
    EXPECT_TRUE(f.page.empty() || page.find(f.page) != std::string::npos);
    EXPECT_TRUE(f.readme.empty() || readme.find(f.readme) != std::string::npos);
  }
}

/// The values of the lines of \p text whose first field is \p kind (the
/// rest of each line after the tab).
std::vector<std::string> valuesOf(const std::string& text, const std::string& kind) {
  std::vector<std::string> values;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, kind.size() + 1, kind + "\t") == 0) values.push_back(line.substr(kind.size() + 1));
  }
  return values;
}

struct CellIdCase {
  const char* label;
  const char* database;  ///< in the fixture folder
  std::vector<std::string> args;
  std::vector<std::string> name;    ///< the quadrangle line's value
  std::vector<std::string> cellId;  ///< the usgs_cell_id line's value; none when the database has no such field
  std::string err;
};

TEST(QuadCellId, TheSheetShowsTheCellIdQuadsdbKept) {
  // clang-format off
  const std::vector<CellIdCase> cases = {
      {"kept with the name", "quads-cell-ids.mdb", {"quad", "329"}, {"Jackson Summit"}, {"41077-H1"}, ""},
      {"by WQ map number", "quads-cell-ids.mdb", {"quad", "--wq", "1151"}, {"Jackson Summit"}, {"41077-H1"}, ""},
      {"a comma in the name", "quads-cell-ids.mdb", {"quad", "105"}, {"Erie North, PA"}, {"42080-B1"}, ""},
      {"an empty cell id", "quads-cell-ids.mdb", {"quad", "1630"}, {"Harrisburg West"}, {""}, ""},
      {"a record that ends before the column", "quads-cell-ids.mdb", {"quad", "2029"},
       {"A record that ends early"}, {""}, ""},
      {"no record", "quads-cell-ids.mdb", {"quad", "4512"}, {""}, {""},
       "quadconv: warning: Not a Valid KV Quad! (no record with ZEM map code 4512)\n"},
      {"a database without the field", "quads-1.mdb", {"quad", "329"}, {"Jackson Summit"}, {}, ""},
      // The region's list, ../shared/data/quads-grid-region.csv, line 124:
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
    if (!fs::exists(db)) {
      // Only the region's database depends on material beside the checkout.
      ASSERT_EQ(std::string(c.database), "quads-1089.mdb") << db << " is missing";
      std::cout << "[  SKIP    ] " << c.label << ": no " << db << " (../shared/data is not present)\n";
      continue;
    }
    std::vector<std::string> args = {"--quads", db};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = runInProcess(args);
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(valuesOf(r.out, "quadrangle"), c.name) << r.out;
    EXPECT_EQ(valuesOf(r.out, "usgs_cell_id"), c.cellId) << r.out;
    // Right after the name, before the corners.
    const std::size_t quad = r.out.find("\nquad\t");
    if (!c.cellId.empty()) {
      EXPECT_LT(r.out.find("\nusgs_cell_id\t"), quad);
    }
  }
}

#else  // !QUADCONV_HAVE_QUADS

TEST(NamesOption, RefusedInABuildWithoutTheLookup) {
  const RunResult r = runInProcess({"--names", "quad", "329"});
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quadconv: --names is not available in this build: it was built without the quadrangle lookup\n");
}

#endif  // QUADCONV_HAVE_QUADS

}  // namespace
