// What quadconv takes from a quadrangle database beside latlong's names:
// the USGS cell id that quadsdb keeps, on quad's sheet, read from the
// databases quadsdb itself wrote for its tests.

#include "run_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using quadconv_test::runInProcess;
using quadconv_test::RunResult;

namespace {

#if QUADCONV_HAVE_QUADS

namespace fs = std::filesystem;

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

#endif  // QUADCONV_HAVE_QUADS

}  // namespace
