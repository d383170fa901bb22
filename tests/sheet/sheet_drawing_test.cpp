// The drawing of a quad as plain data, without Qt: what it says, where the
// point, its corner and its dimension lines go, and that every quad of the
// grid and every section's far corners fit it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "QuadSheet.hpp"
#include "SheetDrawing.hpp"

using namespace quadloc;
using namespace quadloc::sheet;

namespace {

// Builds drawings with drawQuad and drawPoint and checks them as plain data: itemsOf picks the
// items of one type and part out of the list, and the tests compare their texts and page
// positions. Expected places are worked out from the map frame or the section outline of the same
// drawing, and page distances become feet through feetPerPoint. Page y grows downward, so north is
// the smaller y and west the smaller x. The helpers report a refusal and return an empty result,
// so a test must assert what it needs before reading it.
template <class T>
std::vector<const T*> itemsOf(const SheetDrawing& d, Part part) {
  // The pointers lead into d.items, so the drawing must stay alive and unchanged while they are
  // used. Keep it in a named local and never pass a temporary.
  std::vector<const T*> found;
  for (const Item& item : d.items)
    if (const T* t = std::get_if<T>(&item); t && t->part == part) found.push_back(t);
  return found;
}

std::vector<std::string> textsOf(const SheetDrawing& d, Part part) {
  std::vector<std::string> found;
  for (const Text* t : itemsOf<Text>(d, part)) found.push_back(t->text);
  return found;
}

// Starts inside out, so the first point added sets all four sides and a box without points holds
// nothing. The order of the fields matters too: a test fills them by position as left, top, right,
// bottom.
struct Box {
  double left = std::numeric_limits<double>::infinity();
  double top = std::numeric_limits<double>::infinity();
  double right = -std::numeric_limits<double>::infinity();
  double bottom = -std::numeric_limits<double>::infinity();
  void add(PagePoint p) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // Points on the sides count as held, and the slack absorbs rounding in page coordinates.
  bool holds(PagePoint p, double slack = 1e-9) const {
    return p.x >= left - slack && p.x <= right + slack && p.y >= top - slack && p.y <= bottom + slack;
  }
};

Box boxOf(const std::vector<PagePoint>& points) {
  Box b;
  for (const PagePoint& p : points) b.add(p);
  return b;
}

// With no frame the count fails and the empty box comes back, so lines[0] is not read out of
// range.
Box neatline(const SheetDrawing& d) {
  const auto lines = itemsOf<Line>(d, Part::Neatline);
  EXPECT_EQ(lines.size(), 1u);
  return lines.empty() ? Box{} : boxOf(lines[0]->path);
}

// Adds up the straight pieces between neighbouring points. A path of one point or none has length
// 0, and no closing piece is added.
double lengthOf(const Line& l) {
  double sum = 0;
  for (std::size_t k = 1; k < l.path.size(); ++k)
    sum += std::hypot(l.path[k].x - l.path[k - 1].x, l.path[k].y - l.path[k - 1].y);
  return sum;
}

// gtest's ASSERT macros return without a value and so cannot be used in a helper that returns one.
// A refusal is therefore recorded as a failure with its text, and the caller goes on with an empty
// drawing.
SheetDrawing drawn(const Outcome<SheetDrawing>& o) {
  EXPECT_TRUE(o.ok()) << (o.ok() ? "" : refusalText(o.refusal()));
  return o.ok() ? o.value() : SheetDrawing{};
}

SheetDrawing quadDrawing(int zem, const SheetCaptions& captions = {}) {
  const Outcome<QuadSheet> q = quadSheetForZem(zem);
  EXPECT_TRUE(q.ok());
  return q.ok() ? drawn(drawQuad(q.value(), captions)) : SheetDrawing{};
}

TEST(SheetDrawing, JacksonSummitPointByItsFeet) {
  // Section 8 runs from 41°52′30″ to 41°55′00″ N and from 77°02′30″ to 77°05′00″ W. The point is
  // 140 seconds south and 140 seconds west of its north-east corner. The same angle gives 14171
  // feet south but only 10591 west, because meridians draw together toward the pole.
  SheetCaptions captions;
  captions.name = "Jackson Summit";
  const SheetDrawing d = drawn(drawPoint(Dms{41, 52, 40}, Dms{77, 4, 50}, captions));
  ASSERT_TRUE(d.point.has_value());
  const LatLongOffsets& o = d.point->offsets;
  EXPECT_EQ(o.wqNumber, 1151);
  EXPECT_EQ(o.zemCode, 329);
  EXPECT_EQ(o.section, 8);
  EXPECT_EQ(o.feetSouth, 14171);
  EXPECT_EQ(o.feetWest, 10591);

  EXPECT_EQ(textsOf(d, Part::Title), std::vector<std::string>{"Jackson Summit"});
  EXPECT_EQ(textsOf(d, Part::Codes),
            std::vector<std::string>{"ZEM map code 329    WQ map number 1151    USGS cell id 41077-H1"});
  EXPECT_EQ(textsOf(d, Part::Datum), std::vector<std::string>{"Map datum: NAD 1927"});
  EXPECT_EQ(textsOf(d, Part::DimensionSouth), std::vector<std::string>{"14171 ft south"});
  EXPECT_EQ(textsOf(d, Part::DimensionWest), std::vector<std::string>{"10591 ft west"});

  // The ring sits on the picked section's north-east corner, and the point
  // its feet from there, on the page's scale.
  const auto picked = itemsOf<Area>(d, Part::PickedSection);
  const auto ring = itemsOf<Circle>(d, Part::CornerMark);
  const auto dot = itemsOf<Circle>(d, Part::PointMark);
  ASSERT_EQ(picked.size(), 1u);
  ASSERT_EQ(ring.size(), 1u);
  ASSERT_EQ(dot.size(), 2u);  // halo and point
  // The box's right and top sides meet at the north-east corner, from which both offsets are
  // measured.
  const Box section = boxOf(picked[0]->outline);
  EXPECT_DOUBLE_EQ(ring[0]->centre.x, section.right);
  EXPECT_DOUBLE_EQ(ring[0]->centre.y, section.top);
  for (const Circle* c : dot) {
    // West is to the left and south is down, so the two differences are taken in opposite order to
    // come out positive. The tolerance of a millionth of a foot against whole numbers means the
    // mark must stand at the rounded feet, and halo and point must share that centre.
    EXPECT_NEAR((ring[0]->centre.x - c->centre.x) * d.feetPerPoint, 10591, 1e-6);
    EXPECT_NEAR((c->centre.y - ring[0]->centre.y) * d.feetPerPoint, 14171, 1e-6);
  }
  // Section 8 is the middle one of the bottom row.
  const Box map = neatline(d);
  // Touching the map's bottom gives the row; equal gaps to the left and right give the middle
  // column.
  EXPECT_NEAR(section.bottom, map.bottom, 1e-9);
  EXPECT_NEAR(section.left - map.left, map.right - section.right, 1e-9);

  // Each dimension line is as long as its feet.
  const auto southLines = itemsOf<Line>(d, Part::DimensionSouth);
  const auto westLines = itemsOf<Line>(d, Part::DimensionWest);
  ASSERT_EQ(southLines.size(), 1u);
  ASSERT_EQ(westLines.size(), 1u);
  EXPECT_NEAR(lengthOf(*southLines[0]) * d.feetPerPoint, 14171, 1e-6);
  EXPECT_NEAR(lengthOf(*westLines[0]) * d.feetPerPoint, 10591, 1e-6);
}

TEST(SheetDrawing, SectionsNumberedRowByRowFromTheNorthWest) {
  const SheetDrawing d = quadDrawing(329);
  const Box map = neatline(d);
  const auto numbers = itemsOf<Text>(d, Part::SectionNumber);
  ASSERT_EQ(numbers.size(), 9u);
  const double w = (map.right - map.left) / 3;
  const double h = (map.bottom - map.top) / 3;
  for (const Text* t : numbers) {
    SCOPED_TRACE(t->text);
    // Counting from 0 splits the number into column k % 3 and row k / 3. The text "8" gives k = 7,
    // so column 1 and row 2: the middle cell of the bottom row.
    const int k = std::stoi(t->text) - 1;
    const Box cell{map.left + (k % 3) * w, map.top + (k / 3) * h, map.left + (k % 3 + 1) * w,
                   map.top + (k / 3 + 1) * h};
    EXPECT_TRUE(cell.holds(t->at));
  }
  // Nothing of a point without one.
  for (Part p : {Part::PickedSection, Part::DimensionSouth, Part::DimensionWest, Part::ExtensionLine, Part::CornerMark,
                 Part::PointMark, Part::PointCaption}) {
    // The items are of several types, so a generic visitor reads the part that each of them
    // carries.
    for (const Item& item : d.items) std::visit([p](const auto& i) { EXPECT_NE(i.part, p); }, item);
  }
}

TEST(SheetDrawing, CornersLabelledOutsideTheirCorners) {
  struct Case {
    const char* label;
    int zem;
    // north-west, north-east, south-east, south-west: latitude, longitude
    const char* corners[4][2];
  };
  // The cases fit quads 7′30″ on a side, with the code's last two digits as the column from 0 and
  // the digits before them as the row from 1. For 329, row 3 is two steps below 42°15′, at 42°00′,
  // and column 29 is 29 steps east of 80°45′, at 77°07′30″.
  const Case cases[] = {
      {"329 Jackson Summit",
       329,
       {{"42°00′00″ N", "77°07′30″ W"},
        {"42°00′00″ N", "77°00′00″ W"},
        {"41°52′30″ N", "77°00′00″ W"},
        {"41°52′30″ N", "77°07′30″ W"}}},
      {"the grid's north-west quad",
       100,
       {{"42°15′00″ N", "80°45′00″ W"},
        {"42°15′00″ N", "80°37′30″ W"},
        {"42°07′30″ N", "80°37′30″ W"},
        {"42°07′30″ N", "80°45′00″ W"}}},
      {"the extent's south-east quad",
       9999,
       {{"30°00′00″ N", "68°22′30″ W"},
        {"30°00′00″ N", "68°15′00″ W"},
        {"29°52′30″ N", "68°15′00″ W"},
        {"29°52′30″ N", "68°22′30″ W"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const SheetDrawing d = quadDrawing(c.zem);
    const Box map = neatline(d);
    // Indexed in the order of the table's corners: 0 north-west, 1 north-east, 2 south-east, 3
    // south-west.
    std::vector<std::string> found[4];
    for (const Text* t : itemsOf<Text>(d, Part::CornerLabel)) {
      const bool west = t->at.x < map.left;
      const bool north = t->at.y < map.top;
      // Beyond the map both ways, never beside or inside it.
      EXPECT_TRUE(west || t->at.x > map.right) << t->text;
      EXPECT_TRUE(north || t->at.y > map.bottom) << t->text;
      // A western label ends at its point and an eastern one starts there, so both run away from
      // the map instead of across it.
      EXPECT_EQ(t->anchor, west ? Anchor::End : Anchor::Start) << t->text;
      found[north ? (west ? 0 : 1) : (west ? 3 : 2)].push_back(t->text);
    }
    // Comparing whole lists also fixes the count and the order: exactly two texts at a corner,
    // latitude before longitude.
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(found[k], (std::vector<std::string>{c.corners[k][0], c.corners[k][1]})) << "corner " << k;
  }
}

TEST(SheetDrawing, CornerTexts) {
  struct Case {
    double degrees;
    bool latitude;
    const char* text;
  };
  const Case cases[] = {
      {41.875, true, "41°52′30″ N"},
      {77.125, false, "77°07′30″ W"},
      {42, true, "42°00′00″ N"},
      {80.75, false, "80°45′00″ W"},
      // Section corners, the doubles nearest to 24ths of a degree.
      {41.916666666666664, true, "41°55′00″ N"},
      {41.958333333333336, true, "41°57′30″ N"},
      {77.041666666666671, false, "77°02′30″ W"},
      {68.25, false, "68°15′00″ W"},
      {29.875, true, "29°52′30″ N"},
  };
  // The seconds have to be rounded, not cut off. 41.916666666666664 lies just below 41°55′, and
  // cutting would print 41°54′59″.
  for (const Case& c : cases) EXPECT_EQ(cornerText(c.degrees, c.latitude), c.text) << c.degrees;
}

TEST(SheetDrawing, EveryQuadOfTheGridFitsThePage) {
  // The scale is fixed; the widest quads (the grid's south edge) and the
  // tallest (its north rows) must still leave the margins their texts.
  double narrowestMargin = kPageWidth;
  double lowestMapBottom = 0;
  for (int row = kSheetFirstQuadRow; row <= kSheetLastQuadRow; ++row) {
    for (int col = kSheetFirstQuadCol; col <= kSheetLastQuadCol; ++col) {
      const Outcome<QuadSheet> q = quadSheetAt(row, col);
      ASSERT_TRUE(q.ok());
      const Outcome<SheetDrawing> o = drawQuad(q.value());
      ASSERT_TRUE(o.ok()) << row << " " << col;
      const SheetDrawing& d = o.value();
      const Box map = neatline(d);
      narrowestMargin = std::min({narrowestMargin, map.left, d.width - map.right});
      lowestMapBottom = std::max(lowestMapBottom, map.bottom);
      Box all;
      for (const Item& item : d.items) {
        if (const auto* a = std::get_if<Area>(&item)) {
          for (const PagePoint& p : a->outline) all.add(p);
        } else if (const auto* l = std::get_if<Line>(&item)) {
          for (const PagePoint& p : l->path) all.add(p);
        } else if (const auto* t = std::get_if<Text>(&item)) {
          // Only the text's anchor point is known here, not the width of its glyphs. That is why
          // the room for texts is checked separately through the margins.
          all.add(t->at);
        }
      }
      // Stops at the first quad that does not fit, so that one bad scale does not report a failure
      // for every quad of the grid.
      ASSERT_TRUE(all.left >= 0 && all.top >= 0 && all.right <= d.width && all.bottom <= d.height)
          << "quad row " << row << ", column " << col;
    }
  }
  // Room for a corner's label, "80°45′00″ W" at 8 points, beside the map.
  EXPECT_GE(narrowestMargin, 60);
  // Room below the map for the corner labels, the scale bar and the
  // point's caption.
  EXPECT_LE(lowestMapBottom + 100, kPageHeight);
}

TEST(SheetDrawing, PointsAtTheFarCornersOfEachSectionLieInIt) {
  // Just inside a section's north-east corner (no feet) and its south-west
  // corner (the most feet), on quads of the grid's edges and middle: the
  // point is drawn in its section, which the width measured at the point's
  // latitude guarantees even where a quad narrows northward.
  const double inside = 1e-9;
  for (int row : {1, 2, 3, 25, 50, 75, 97, 98, 99}) {
    for (int col : {0, 1, 2, 25, 50, 75, 97, 98, 99}) {
      const Outcome<QuadSheet> q = quadSheetAt(row, col);
      ASSERT_TRUE(q.ok());
      for (const SheetSection& s : q.value().sections) {
        // Longitudes are positive westward, so adding to the east edge moves into the section, as
        // does subtracting from the west edge.
        const std::pair<double, double> corners[] = {{s.edges.north - inside, s.edges.east + inside},
                                                     {s.edges.south + inside, s.edges.west - inside}};
        for (const auto& [lat, lon] : corners) {
          SCOPED_TRACE(testing::Message()
                       << "quad " << q.value().zemCode << " section " << s.number << " at " << lat << " " << lon);
          // The whole angle goes into the degrees as a fraction, with no minutes or seconds.
          const SheetDrawing d = drawn(drawPoint(Dms{lat, 0, 0}, Dms{lon, 0, 0}));
          ASSERT_TRUE(d.point.has_value());
          EXPECT_EQ(d.point->offsets.zemCode, q.value().zemCode);
          EXPECT_EQ(d.point->offsets.section, s.number);
          const auto picked = itemsOf<Area>(d, Part::PickedSection);
          const auto dot = itemsOf<Circle>(d, Part::PointMark);
          ASSERT_EQ(picked.size(), 1u);
          ASSERT_FALSE(dot.empty());
          // The last mark is the one checked; asserting that the list is not empty makes back()
          // valid.
          EXPECT_TRUE(boxOf(picked[0]->outline).holds(dot.back()->centre));
        }
      }
    }
  }
}

TEST(SheetDrawing, PointsNotDrawn) {
  struct Case {
    const char* label;
    Dms latitude, longitude;
    RefusalCode code;
  };
  // NaN compares false with every number, so a plain test for too small or too large would let it
  // pass. It is expected to be refused for its offsets, not for lying outside the sheets.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"0 N 0 W, far off the grid", {0, 0, 0}, {0, 0, 0}, RefusalCode::SheetQuadOutside},
      {"east of the extent, where the codes repeat", {41, 52, 40}, {60, 0, 0}, RefusalCode::SheetQuadOutside},
      {"on the extent's south edge", {29, 52, 30}, {77, 0, 0}, RefusalCode::SheetQuadOutside},
      {"on the grid's west edge", {41, 0, 0}, {80, 45, 0}, RefusalCode::SheetQuadOutside},
      {"not a number", {nan, 0, 0}, {77, 0, 0}, RefusalCode::OffsetsOutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<SheetDrawing> o = drawPoint(c.latitude, c.longitude);
    ASSERT_FALSE(o.ok());
    EXPECT_EQ(o.refusal().code, c.code);
    if (c.code == RefusalCode::SheetQuadOutside) {
      // Searching backward from position 0 can only match at the start, so this asks whether the
      // detail begins with these words.
      EXPECT_EQ(o.refusal().detail.rfind("the point ", 0), 0u);
    }
  }
}

TEST(SheetDrawing, CaptionsAsGiven) {
  struct Case {
    const char* label;
    std::string name, datum;
    std::vector<std::string> title, datumLine;
    bool codesBold;
  };
  // An empty name must leave out the title item altogether, not add an empty text, and the codes
  // line is then bold. With a name the codes are not bold.
  const Case cases[] = {
      {"no name, the grid's datum", "", std::string(kDefaultDatum), {}, {"Map datum: NAD 1927"}, true},
      {"a name and the map's own datum",
       "Jackson Summit",
       "NAD 1983",
       {"Jackson Summit"},
       {"Map datum: NAD 1983"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SheetCaptions captions;
    captions.name = c.name;
    captions.datum = c.datum;
    const SheetDrawing d = quadDrawing(329, captions);
    EXPECT_EQ(textsOf(d, Part::Title), c.title);
    EXPECT_EQ(textsOf(d, Part::Datum), c.datumLine);
    const auto codes = itemsOf<Text>(d, Part::Codes);
    // textsOf gives only strings, so the item itself is fetched to read its weight, and there must
    // be exactly one.
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]->bold, c.codesBold);
  }
}

}  // namespace
