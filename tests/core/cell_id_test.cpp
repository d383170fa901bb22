/*
 * Checks the translation between ZEM codes and cell ids in both directions. Worked rows and
 * refusals come first, then a round trip over the codes 100 to 9999, then a comparison with a
 * region list read from disk. The tests share two helpers that turn an Outcome into an optional,
 * so a refusal can be compared like a value. The list's path comes from QUADLOC_REGION_CSV, which
 * has to be set when the test is compiled.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CellId.hpp"
#include "GridExtent.hpp"
#include "MapGrid.hpp"

using namespace quadloc;

namespace {

/// The id, or none when refused (always NoCellId).
std::optional<std::string> idOf(double code) {
  const Outcome<std::string> id = cellIdOfZem(code);
  if (!id.ok()) {
    EXPECT_EQ(id.code(), RefusalCode::NoCellId) << code;
    return std::nullopt;
  }
  return id.value();
}

/// The code, or none when refused.
std::optional<double> zemOf(std::string_view id) {
  const Outcome<ZemMapCode> zem = zemOfCellId(id);
  // The reason is dropped here because an id can be refused for two: a test that cares asks
  // zemOfCellId again.
  return zem.ok() ? std::optional<double>(zem.value()) : std::nullopt;
}

// Code 329 is row 3, column 29: south is 42.25 - 3/8 = 41.875 and east is 80.625 - 29/8 = 77. The
// id takes the whole degrees, 41 and 077, then counts eighths of a degree: 7 north gives H,
// counted from A, and 0 west gives 1, counted from 1.
TEST(CellId, TheIdOfAQuadFollowsFromItsSouthEastCorner) {
  const struct {
    const char* label;
    double code;
    double south, east;
    const char* id;
    // clang-format off
  } cases[] = {
      {"329 Jackson Summit: the block's north-east quad", 329, 41.875, 77.0, "41077-H1"},
      {"105 Erie North", 105, 42.125, 80.0, "42080-B1"},
      {"1630 Harrisburg West: the block's west column", 1630, 40.25, 76.875, "40076-C8"},
      {"the grid's south-east corner: a two-digit longitude", 9999, 29.875, 68.25, "29068-H3"},
      {"the grid's north-west quad", 100, 42.125, 80.625, "42080-B6"},
      {"a 1-degree block's south-west quad", 2630, 39.0, 76.875, "39076-A8"},
      {"the middle of a 1-degree block", 2230, 39.5, 76.875, "39076-E8"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(cellIdOfCorner(c.south, c.east), c.id);
    EXPECT_EQ(idOf(c.code), c.id);
    EXPECT_EQ(zemOf(c.id), c.code);
  }
}

TEST(CellId, OnlyQuadsOfTheGridAndIdsWrittenAsUsgsWritesThem) {
  for (const double code : {0.0, 99.0, 5.0, 10000.0, 329.5, -329.0}) {
    EXPECT_FALSE(idOf(code).has_value()) << code;
  }
  const struct {
    const char* label;
    const char* text;
    // Zero can stand for none because it is no quad's code, as the loop above checks. Being off
    // the grid is judged by quad and not by block: 42080-B1 is on it, but 42080-D1 has its south
    // edge at 42.375, above the top row's 42.125.
    double code;  // 0: none
    RefusalCode why;
  } cases[] = {
      {"as written", "41077-H1", 329, RefusalCode::Ok},
      {"a lower-case row letter", "41077-h1", 329, RefusalCode::Ok},
      {"a blank before", " 41077-H1", 0, RefusalCode::NotACellId},
      {"no dash", "41077H1", 0, RefusalCode::NotACellId},
      {"a row letter beyond H", "41077-J1", 0, RefusalCode::NotACellId},
      {"column 9", "41077-H9", 0, RefusalCode::NotACellId},
      {"column 0", "41077-H0", 0, RefusalCode::NotACellId},
      {"a block north of the grid", "42080-D1", 0, RefusalCode::CellIdOffGrid},
      {"a block east of the grid", "41067-H1", 0, RefusalCode::CellIdOffGrid},
      {"a block west of the grid", "41080-A8", 0, RefusalCode::CellIdOffGrid},
      {"empty", "", 0, RefusalCode::NotACellId},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto code = zemOf(c.text);
    if (c.code == 0) {
      // The streamed value is evaluated only when the check fails, which is when there is a code
      // to read.
      EXPECT_FALSE(code.has_value()) << *code;
    } else {
      EXPECT_EQ(code, c.code);
    }
    EXPECT_EQ(zemOfCellId(c.text).code(), c.why);
  }
}

TEST(CellId, EveryQuadOfTheGridComesBackFromItsId) {
  int quads = 0;
  for (int code = 100; code <= 9999; ++code) {
    const auto id = idOf(code);
    ASSERT_TRUE(id.has_value()) << code;
    ASSERT_TRUE(looksLikeCellId(*id)) << *id;
    // Coming back to the same code also proves the ids distinct, since two codes sharing an id
    // could not both return.
    ASSERT_EQ(zemOf(*id), code) << *id;
    ++quads;
  }
  EXPECT_EQ(quads, 99 * 100);
}

// The region's list states each quad's cell id as USGS has it; the grid
// must give the same one from the code alone, on every line.
TEST(CellId, TheRegionsListAgreesOnEveryLine) {
  std::ifstream in(QUADLOC_REGION_CSV);
  ASSERT_TRUE(in) << QUADLOC_REGION_CSV;
  std::string line;
  // The list's lines end in CR LF.
  const auto next = [&] {
    if (!std::getline(in, line)) return false;
    // getline takes off only the LF; a CR left behind would make the header comparison fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  ASSERT_TRUE(next());
  // The columns are read by position below, 0 for the code and 5 for the id, so the header pins
  // their order.
  ASSERT_EQ(line, "code,quadrangle,state,se_lat,se_lon_west,usgs_cell_id,map_year");
  int rows = 0;
  while (next()) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    // A plain split that knows no quotes: a comma inside a name would give eight cells and an
    // empty last field six, and the count below stops on either.
    for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 7u) << line;
    const double code = std::stod(cells[0]);
    EXPECT_EQ(idOf(code), cells[5]) << line;
    EXPECT_EQ(zemOf(cells[5]), code) << line;
    ++rows;
  }
  // The count catches a list cut short, which would otherwise pass; it has to change with the
  // list.
  EXPECT_EQ(rows, 1089);
}

}  // namespace
