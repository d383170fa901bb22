// The south-east corners a list states (se_lat, se_lon_west), read with the
// records and checked against the corners of the quads the codes name, and
// the cell ids it gives, checked against the ids those corners make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corner_check.hpp"
#include "quads_csv.hpp"

namespace {

using quadloc::jet::checkStatedCorners;
using quadloc::jet::readQuadsCsv;
using quadloc::jet::StatedCorner;

// The reader finds the two columns by their header names, in either order, and keeps the values as
// text; whether they are numbers is left to checkStatedCorners.
TEST(StatedCorners, AreReadWhenTheHeaderNamesBothColumns) {
  struct Case {
    const char* label;
    std::string text;
    std::vector<std::string> corners;  // "line code lat lon"
  };
  const std::vector<Case> cases = {
      {"the region list's header",
       "code,quadrangle,state,se_lat,se_lon_west,usgs_cell_id,map_year\n"
       "329,Jackson Summit,PA,41.875,77.000,41077-H1,1954\n",
       {"2 329 41.875 77.000"}},
      {"any case and blanks; a null code, an empty field and a short record give none",
       "c,n,SE_LON_WEST , se_lat\n105, Erie North , 80.000 ,42.125\n,No code,1,2\n106,Empty,,42.125\n107,Short\n",
       {"2 105 42.125 80.000"}},
      {"one column alone is not a corner", "c,n,se_lat\n329,Jackson Summit,41.875\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto csv = readQuadsCsv(c.text);
    // The message is evaluated only when the assertion fails, so problems[0] is not touched on an
    // empty list.
    ASSERT_TRUE(csv.problems.empty()) << quadloc::refusalText(csv.problems[0].refusal);
    std::vector<std::string> got;
    for (const StatedCorner& s : csv.corners)
      got.push_back(std::to_string(s.line) + " " + std::to_string(s.code) + " " + s.lat + " " + s.lon);
    EXPECT_EQ(got, c.corners);
  }
}

// The tolerance lies between the cases for quad 1630: 40.2504 is 0.0004 off 40.25 and passes,
// 40.2506 is 0.0006 off and is warned of. A code without a unique quad has no corner to compare
// with, so it gives no warning whatever the list states.
TEST(StatedCorners, OnesThatAreNotTheCodesCornerAreWarnedOf) {
  struct Case {
    const char* label;
    // In order: line, code, latitude and longitude, the last two as the list wrote them.
    StatedCorner corner;
    std::string warning;  // empty: none
  };
  // Quad 329's south-east corner is 41.875 N, 77 W; quad 1630's 40.25 N, 76.875 W.
  const std::vector<Case> cases = {
      {"the code's corner", {124, 329, "41.875", "77.000"}, ""},
      {"another quad's",
       {2, 329, "41.875", "77.125"},
       "the list puts the south-east corner of quad 329 at 41.875 N, 77.125 W, but the grid has it at "
       "41.875 N, 77 W; check the code"},
      {"within the tolerance", {3, 1630, "40.2504", "76.8746"}, ""},
      {"just beyond it",
       {4, 1630, "40.2506", "76.875"},
       "the list puts the south-east corner of quad 1630 at 40.2506 N, 76.875 W, but the grid has it at "
       "40.25 N, 76.875 W; check the code"},
      {"not numbers",
       {5, 329, "41 52 30", "77"},
       "the south-east corner 41 52 30, 77 (se_lat, se_lon_west) is not two numbers; it is not checked"},
      {"a code the grid does not name uniquely", {6, 50, "1", "2"}, ""},
      {"another", {7, 12345, "1", "2"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // One corner at a time, so a warning can come from this case alone.
    const auto warnings = checkStatedCorners(std::vector<StatedCorner>{c.corner});
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty()) << quadloc::refusalText(warnings[0].refusal);
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      // The line is carried over from the corner; the warned cases use different lines, so a fixed
      // number would not pass.
      EXPECT_EQ(warnings[0].line, c.corner.line);
      EXPECT_EQ(quadloc::refusalText(warnings[0].refusal), c.warning);
    }
  }
}

// An id is made from the south-east corner: whole degrees of latitude and longitude, then a letter
// and a digit for the eighths of a degree north and west of them. For quad 330, 41.875 N is 41 and
// seven eighths, the eighth letter H; 76.875 W is 076 and seven eighths, digit 8: 41076-H8. A row
// without an id, a code or a unique quad gives no warning, nor does 41077-J1, whose letter is
// outside A to H.
TEST(CellIds, OnesThatAreNotTheCodesAreWarnedOf) {
  using quadloc::jet::QuadRow;
  struct Case {
    const char* label;
    QuadRow row;
    std::string warning;  // empty: none
  };
  const std::vector<Case> cases = {
      {"the code's id", {329, u"Jackson Summit", u"41077-H1"}, ""},
      {"the neighbour's id",
       {330, u"Wrong Code", u"41077-H1"},
       "the USGS cell id 41077-H1 is not that of quad 330, whose south-east corner 41.875 N, 76.875 W makes it "
       "41076-H8; check the code and the cell id"},
      {"no id", {329, u"Jackson Summit", u""}, ""},
      {"an id written another way", {329, u"Jackson Summit", u"o41077h1"}, ""},
      {"a letter beyond H", {329, u"Jackson Summit", u"41077-J1"}, ""},
      {"no code", {std::nullopt, u"Nowhere", u"41077-H1"}, ""},
      {"a code the grid does not name uniquely", {50, u"Row zero", u"41077-H1"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<QuadRow> rows = {c.row};
    // Rows do not know their lines, so these come in a second list of the same length and order.
    // The 9 differs from the row's index and position, which shows that the warning takes its line
    // from here.
    const std::vector<std::size_t> lines = {9};
    const auto warnings = quadloc::jet::checkCellIds(rows, lines);
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty()) << quadloc::refusalText(warnings[0].refusal);
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_EQ(warnings[0].line, 9u);
      EXPECT_EQ(quadloc::refusalText(warnings[0].refusal), c.warning);
    }
  }
}

}  // namespace
