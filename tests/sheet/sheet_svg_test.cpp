// The drawing's SVG as the Qt-free writer makes it: one element per item
// in painting order, the geometry read back to a thousandth of a point,
// each kind's styles from the colour table, the page, the texts, XML
// escaping, and every document well-formed as xmllint reads it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "SheetSvg.hpp"
#include "TempDir.hpp"

using namespace quadloc;
using namespace quadloc::sheet;

namespace {

// Unwraps a drawing that should have been made. A refusal is recorded as a failure with its own
// text, and an empty drawing is returned, so the calling test runs on without touching a value
// that isn't there.
SheetDrawing drawn(const Outcome<SheetDrawing>& o) {
  EXPECT_TRUE(o.ok()) << (o.ok() ? "" : refusalText(o.refusal()));
  return o.ok() ? o.value() : SheetDrawing{};
}

// Latitude and longitude are degrees, minutes, seconds, with longitude counted positive to the
// west. An empty name stands for a drawing without one.
SheetDrawing pointDrawing(Dms latitude, Dms longitude, const char* name = "") {
  SheetCaptions captions;
  captions.name = name;
  return drawn(drawPoint(latitude, longitude, captions));
}

// The drawing most tests share. Its point, 41°52′40″ N 77°04′50″ W, lies ten seconds north of the
// quadrangle's southern edge at 41°52′30″. The expected section 8 and the feet south and west
// further down all follow from it, so moving the point means changing those too.
SheetDrawing jacksonSummit() { return pointDrawing({41, 52, 40}, {77, 4, 50}, "Jackson Summit"); }

// Draws a quadrangle with no point picked. Either step may fail, the lookup by number or the
// drawing; both record a failure and end in an empty drawing.
SheetDrawing quadAlone(int zem) {
  const Outcome<QuadSheet> q = quadSheetForZem(zem);
  EXPECT_TRUE(q.ok());
  return q.ok() ? drawn(drawQuad(q.value())) : SheetDrawing{};
}

/// One element of the drawing: its name and its whole line.
struct Element {
  // The bare tag name, without the angle bracket.
  std::string name;
  // Kept whole so that attributeOf and contentOf can search it later.
  std::string line;
};

/// The drawing's elements, after the title and description, in order.
std::vector<Element> elementsOf(const std::string& svg) {
  // Lines that start with another tag, such as the title, desc and style, are passed over, which
  // keeps index k here equal to index k in the drawing's items.
  static const char* const kNames[] = {"path", "polyline", "polygon", "circle", "text"};
  std::vector<Element> found;
  // Reads line by line instead of parsing XML, so it relies on the writer starting each element on
  // a new line without indentation.
  std::istringstream lines(svg);
  for (std::string line; std::getline(lines, line);) {
    for (const char* name : kNames) {
      // A match at position 0 is a prefix test. The blank after the name demands the whole tag
      // name, so a longer name with the same beginning is not taken.
      if (line.rfind(std::string("<") + name + " ", 0) == 0) {
        found.push_back({name, line});
        break;
      }
    }
  }
  return found;
}

// Gives the value as written, with entities left undecoded. An attribute that is missing gives
// nullopt, which differs from one that is present but empty.
std::optional<std::string> attributeOf(const std::string& line, const std::string& name) {
  // The blank in front keeps "x" from matching inside cx="…", and the equals sign with its quote
  // keeps "stroke" from matching stroke-width="…".
  const std::string opening = " " + name + "=\"";
  const auto start = line.find(opening);
  if (start == std::string::npos) return std::nullopt;
  const auto from = start + opening.size();
  const auto end = line.find('"', from);
  if (end == std::string::npos) return std::nullopt;
  return line.substr(from, end - from);
}

// Takes what lies between the first '>' and the last closing text tag, still escaped. A line
// lacking either gives "", the same as a text with no content.
std::string contentOf(const std::string& line) {
  const auto open = line.find('>');
  const auto close = line.rfind("</text>");
  return open == std::string::npos || close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

/// Every number in \p s, in order ("M1 2 L3,4" gives 1 2 3 4).
std::vector<double> numbersIn(const std::string& s) {
  // Checks the bound itself, so the scan below may ask about i + 1 at the end of the string.
  const auto digit = [&](std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
  std::vector<double> found;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    // A minus belongs to the number only when a digit follows it: "1-2" reads as 1 and -2, while a
    // lone dash is skipped.
    if (s[i] == '-' && digit(i + 1)) ++i;
    if (!digit(i)) {
      i = start + 1;
      continue;
    }
    while (digit(i)) ++i;
    // A point is taken only with a digit after it, so "3." reads as 3. Exponents are not
    // understood: "1e-7" would read as 1 and -7.
    if (i < s.size() && s[i] == '.' && digit(i + 1)) {
      ++i;
      while (digit(i)) ++i;
    }
    found.push_back(std::stod(s.substr(start, i - start)));
  }
  return found;
}

// Flattens the points to x, y, x, y, the order in which numbersIn meets them in a path's or a
// line's attribute.
std::vector<double> coordinates(const std::vector<PagePoint>& points) {
  std::vector<double> out;
  for (const PagePoint& p : points) {
    out.push_back(p.x);
    out.push_back(p.y);
  }
  return out;
}

/// What the element of \p item must be called, and the numbers its
/// geometry must read back as, in the order the element writes them.
struct Expected {
  const char* element;
  // Empty when the numbers are spread over several attributes, as for a circle (cx, cy, r) or a
  // text (x, y); the geometry test then reads each one by name.
  std::string geometryAttribute;
  std::vector<double> numbers;
};

// Maps each kind of item to its SVG element. What is neither area, line nor circle is taken as a
// text, and std::get throws if that does not hold, so a new kind of item needs its own branch
// here.
Expected expectedOf(const Item& item) {
  if (const auto* a = std::get_if<Area>(&item)) return {"path", "d", coordinates(a->outline)};
  if (const auto* l = std::get_if<Line>(&item)) {
    return {l->closed ? "polygon" : "polyline", "points", coordinates(l->path)};
  }
  if (const auto* c = std::get_if<Circle>(&item)) return {"circle", "", {c->centre.x, c->centre.y, c->radius}};
  const auto& t = std::get<Text>(item);
  return {"text", "", {t.at.x, t.at.y}};
}

// The generic lambda compiles only while every kind of item has a part member.
Part partOf(const Item& item) {
  return std::visit([](const auto& i) { return i.part; }, item);
}

TEST(SheetSvg, EveryItemIsOneElementInPaintingOrder) {
  const struct {
    const char* label;
    SheetDrawing drawing;
  } cases[] = {
      {"329 with its point and name", jacksonSummit()},
      {"100 alone, no name", quadAlone(100)},
      {"9999 with a point in section 7", pointDrawing({29.875 + 1e-7, 0, 0}, {68.375 - 1e-7, 0, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<Element> elements = elementsOf(sheetSvg(c.drawing));
    // Must stop the test on a mismatch, since the loop indexes both lists with the same k.
    ASSERT_EQ(elements.size(), c.drawing.items.size());
    for (std::size_t k = 0; k < elements.size(); ++k) {
      SCOPED_TRACE("item " + std::to_string(k));
      EXPECT_EQ(elements[k].name, expectedOf(c.drawing.items[k]).element);
      // Compares an optional with a string, so a missing class attribute counts as unequal and is
      // reported, not dereferenced.
      EXPECT_EQ(attributeOf(elements[k].line, "class"), std::string(partName(partOf(c.drawing.items[k]))));
    }
  }
}

// The tolerance of 5e-4 is half a thousandth, the most that rounding to three decimals can shift a
// value: 123.4567 written as 123.457 is off by 0.0003.
TEST(SheetSvg, GeometryReadsBackToAThousandthOfAPoint) {
  const SheetDrawing d = jacksonSummit();
  const std::vector<Element> elements = elementsOf(sheetSvg(d));
  ASSERT_EQ(elements.size(), d.items.size());
  for (std::size_t k = 0; k < elements.size(); ++k) {
    SCOPED_TRACE(elements[k].line);
    const Item& item = d.items[k];
    const Expected e = expectedOf(item);
    std::vector<double> read;
    if (!e.geometryAttribute.empty()) {
      // A missing attribute yields no numbers here, and the size check below then fails with the
      // element's line in the trace.
      read = numbersIn(attributeOf(elements[k].line, e.geometryAttribute).value_or(""));
    } else if (std::holds_alternative<Circle>(item)) {
      // The order cx, cy, r must stay that of expectedOf. A missing attribute throws from value(),
      // which gtest reports as a failure.
      for (const char* a : {"cx", "cy", "r"}) read.push_back(std::stod(attributeOf(elements[k].line, a).value()));
    } else {
      for (const char* a : {"x", "y"}) read.push_back(std::stod(attributeOf(elements[k].line, a).value()));
      const Text& t = std::get<Text>(item);
      const std::optional<std::string> turned = attributeOf(elements[k].line, "transform");
      // Turned about its own anchor point, by its own angle.
      if (t.rotation == 0) {
        EXPECT_FALSE(turned);
      } else {
        const std::vector<double> r = numbersIn(turned.value_or(""));
        // The angle and the two coordinates of the centre of rotation; the checks below index all
        // three.
        ASSERT_EQ(r.size(), 3u);
        EXPECT_NEAR(r[0], t.rotation, 5e-4);
        EXPECT_NEAR(r[1], t.at.x, 5e-4);
        EXPECT_NEAR(r[2], t.at.y, 5e-4);
      }
    }
    ASSERT_EQ(read.size(), e.numbers.size());
    for (std::size_t n = 0; n < read.size(); ++n) EXPECT_NEAR(read[n], e.numbers[n], 5e-4) << "number " << n;
  }
}

TEST(SheetSvg, EachKindIsStyledFromTheTable) {
  const SheetDrawing d = jacksonSummit();
  const std::vector<Element> elements = elementsOf(sheetSvg(d));
  ASSERT_EQ(elements.size(), d.items.size());
  using Attributes = std::vector<std::pair<const char*, std::optional<std::string>>>;
  // Holds no value, so it equals only an attribute that was not written at all; one written empty
  // would still fail.
  const std::optional<std::string> absent;
  const struct {
    const char* label;
    // Picks the first matching item in painting order. The solid extension line is therefore found
    // by its part alone, while the dashed one needs the extra test of dashOn.
    std::function<bool(const Item&)> is;
    Attributes attributes;
    const char* content;  // a text's, or nullptr
  } cases[] = {
      {"the page",
       [](const Item& i) { return partOf(i) == Part::Page; },
       {{"d", "M0 0 L612 0 L612 792 L0 792 Z"}, {"fill", "#ffffff"}},
       nullptr},
      {"the picked section's fill",
       [](const Item& i) { return std::holds_alternative<Area>(i) && partOf(i) == Part::PickedSection; },
       {{"fill", "#fff296"}},
       nullptr},
      {"the neatline, closed",
       [](const Item& i) { return partOf(i) == Part::Neatline; },
       {{"fill", "none"}, {"stroke", "#000000"}, {"stroke-width", "1.5"}, {"stroke-dasharray", absent}},
       nullptr},
      {"a line between sections",
       [](const Item& i) { return partOf(i) == Part::SectionLine; },
       {{"stroke", "#606060"}, {"stroke-width", "0.6"}},
       nullptr},
      {"the corner's extension line, solid",
       [](const Item& i) { return partOf(i) == Part::ExtensionLine; },
       {{"stroke", "#0046aa"}, {"stroke-width", "0.5"}, {"stroke-dasharray", absent}},
       nullptr},
      {"the point's extension line, dashed",
       [](const Item& i) {
         const auto* l = std::get_if<Line>(&i);
         return l && l->part == Part::ExtensionLine && l->dashOn > 0;
       },
       {{"stroke-dasharray", "3 2"}},
       nullptr},
      {"the point's halo",
       [](const Item& i) {
         // Halo and point are both circles and are told apart by the ink of their fill.
         const auto* c = std::get_if<Circle>(&i);
         return c && c->fill == Ink::Paper;
       },
       {{"fill", "#ffffff"}, {"stroke", absent}},
       nullptr},
      {"the point",
       [](const Item& i) {
         const auto* c = std::get_if<Circle>(&i);
         return c && c->fill == Ink::Point;
       },
       {{"fill", "#c80000"}, {"stroke", absent}, {"stroke-width", absent}},
       nullptr},
      {"the ring on the corner",
       [](const Item& i) { return partOf(i) == Part::CornerMark; },
       {{"fill", "none"}, {"stroke", "#00823c"}, {"stroke-width", "1.2"}},
       nullptr},
      {"the title, bold and centred",
       [](const Item& i) { return partOf(i) == Part::Title; },
       {{"font-family", "Liberation Sans"},
        {"font-size", "16"},
        {"font-weight", "bold"},
        {"text-anchor", "middle"},
        {"fill", "#000000"},
        {"xml:space", "preserve"}},
       "Jackson Summit"},
      {"the feet south, turned to read upward",
       [](const Item& i) { return std::holds_alternative<Text>(i) && partOf(i) == Part::DimensionSouth; },
       {{"font-size", "8"}, {"text-anchor", "middle"}, {"fill", "#0046aa"}, {"font-weight", absent}},
       "14171 ft south"},
      {"the north-west corner's latitude, ending at its point",
       [](const Item& i) { return partOf(i) == Part::CornerLabel; },
       {{"text-anchor", "end"}, {"transform", absent}},
       "42°00′00″ N"},
      {"the scale bar's unit, starting at its point",
       [](const Item& i) {
         const auto* t = std::get_if<Text>(&i);
         return t && t->text == "feet";
       },
       {{"text-anchor", absent}},
       "feet"},
      {"a section's number, pale",
       [](const Item& i) {
         // Asks for the part as well as the text, so that a "1" drawn for another purpose cannot
         // be picked.
         const auto* t = std::get_if<Text>(&i);
         return t && t->part == Part::SectionNumber && t->text == "1";
       },
       {{"font-size", "28"}, {"fill", "#969696"}, {"font-weight", absent}},
       "1"},
      {"the picked section's number, black and bold",
       [](const Item& i) {
         const auto* t = std::get_if<Text>(&i);
         return t && t->part == Part::SectionNumber && t->text == "8";
       },
       {{"fill", "#000000"}, {"font-weight", "bold"}},
       "8"},
      {"the codes, their blanks kept",
       [](const Item& i) { return partOf(i) == Part::Codes; },
       {{"xml:space", "preserve"}, {"font-size", "10"}},
       "ZEM map code 329    WQ map number 1151    USGS cell id 41077-H1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::size_t k = 0;
    while (k < d.items.size() && !c.is(d.items[k])) ++k;
    // Guards elements[k] below: a predicate that matches nothing leaves k at the size of the list.
    ASSERT_LT(k, d.items.size()) << "no such item";
    const std::string& line = elements[k].line;
    for (const auto& [name, value] : c.attributes) EXPECT_EQ(attributeOf(line, name), value) << name << " in " << line;
    if (c.content != nullptr) {
      EXPECT_EQ(contentOf(line), c.content);
    }
  }
}

TEST(SheetSvg, PageTitleAndDescription) {
  const std::string named = sheetSvg(jacksonSummit());
  EXPECT_EQ(named.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
  // The viewBox is in points, 72 to the inch: 8.5 × 72 = 612 and 11 × 72 = 792.
  EXPECT_NE(named.find("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"8.5in\" height=\"11in\" "
                       "viewBox=\"0 0 612 792\">\n"),
            std::string::npos);
  EXPECT_NE(named.find("<title>Jackson Summit</title>\n"), std::string::npos);
  EXPECT_NE(named.find("<style>text { font-family: \"Liberation Sans\", Arimo, Arial, sans-serif }</style>\n"),
            std::string::npos);
  EXPECT_NE(named.find("<desc>ZEM map code 329, WQ map number 1151, USGS cell id 41077-H1; section 8, 14171 ft "
                       "south and 10591 ft west of its north-east corner</desc>\n"),
            std::string::npos);
  EXPECT_TRUE(named.ends_with("</svg>\n"));

  // Without a name the title is the codes; without a point the
  // description has no section.
  const std::string alone = sheetSvg(quadAlone(329));
  EXPECT_NE(alone.find("<title>ZEM map code 329, USGS cell id 41077-H1</title>\n"), std::string::npos);
  EXPECT_NE(alone.find("<desc>ZEM map code 329, WQ map number 1151, USGS cell id 41077-H1</desc>\n"),
            std::string::npos);
}

TEST(SheetSvg, HoldsItsTextsAsText) {
  const std::string svg = sheetSvg(jacksonSummit());
  const char* texts[] = {
      "42°00′00″ N",    "77°07′30″ W", "77°00′00″ W", "41°52′30″ N",  // the four corners' two latitudes and longitudes
      "Jackson Summit", "41077-H1",    "14171",       "10591",       "Map datum: NAD 1927",
  };
  for (const char* t : texts) EXPECT_NE(svg.find(t), std::string::npos) << t;
  for (const char* k : {">1<", ">2<", ">3<", ">4<", ">5<", ">6<", ">7<", ">8<", ">9<"}) {
    // Completes the pattern to, say, ">1</text>", so the digit must be a text's whole content and
    // the 1s within "14171" don't count.
    EXPECT_NE(svg.find(std::string(k) + "/text>"), std::string::npos) << k;
  }
}

/// A folder of its own for the files xmllint reads, removed after.
class SheetSvgFiles : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so nothing is written when the
  // folder could not be made.
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }

  /// xmllint's verdict on \p svg: its exit status, 0 for well-formed.
  int xmllint(const std::string& svg, const std::string& name) const {
    const std::filesystem::path file = dir_ / name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before xmllint opens it.
    std::ofstream(file, std::ios::binary) << svg;
    const std::string command = std::string(XMLLINT) + " --noout '" + file.string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. A command that did not exit normally
    // gives -1, which cannot pass for 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  quadloc::test::TempDir folder_{"sheet-svg"};
  // Refers into folder_, so it has to be declared after it: members are initialised in order of
  // declaration.
  const std::filesystem::path& dir_ = folder_.path();
};

TEST_F(SheetSvgFiles, NamesAreEscapedAndTheDocumentStaysWellFormed) {
  const struct {
    const char* label;
    const char* name;
    // The expected bytes in the file. EF BF BD is U+FFFD, the replacement character, written once
    // for each bad byte: the two bytes of the sequence cut short become two of them.
    const char* written;
  } cases[] = {
      {"XML's own characters", "Fish & Chips <North> \"A\" 'B'",
       "Fish &amp; Chips &lt;North&gt; &quot;A&quot; &apos;B&apos;"},
      {"letters beyond ASCII, kept", "Ñandú Hollow ″", "Ñandú Hollow ″"},
      {"a control character", "Bad\x01Name", "Bad\xEF\xBF\xBDName"},
      {"a byte that is no UTF-8", "Caf\xE9", "Caf\xEF\xBF\xBD"},
      {"a sequence cut short", "A\xE2\x80", "A\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"U+FFFE, no XML character", "\xEF\xBF\xBE", "\xEF\xBF\xBD"},
  };
  // Numbers the files so that each case writes its own.
  int file = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const SheetDrawing d = pointDrawing({41, 52, 40}, {77, 4, 50}, c.name);
    const std::string svg = sheetSvg(d);
    EXPECT_NE(svg.find(std::string("<title>") + c.written + "</title>"), std::string::npos);
    // The name appears twice, in the title element and as the text painted on the page, and both
    // must be escaped alike. The item's index also finds its element, as there is one element per
    // item.
    std::size_t k = 0;
    while (k < d.items.size() && partOf(d.items[k]) != Part::Title) ++k;
    ASSERT_LT(k, d.items.size());
    EXPECT_EQ(contentOf(elementsOf(svg)[k].line), c.written);
    EXPECT_EQ(xmllint(svg, "named-" + std::to_string(file++) + ".svg"), 0);
  }
}

TEST_F(SheetSvgFiles, EveryDrawingIsWellFormed) {
  const struct {
    const char* label;
    SheetDrawing drawing;
  } cases[] = {
      {"329 with its point and name", jacksonSummit()},
      {"100 alone", quadAlone(100)},
      {"9999 alone", quadAlone(9999)},
      {"4512, section 7", pointDrawing({36, 37, 40}, {79, 14, 50})},
  };
  int file = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(xmllint(sheetSvg(c.drawing), "drawing-" + std::to_string(file++) + ".svg"), 0);
  }
}

}  // namespace
