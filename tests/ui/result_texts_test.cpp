// The results windows' texts from the core's values, as the windows make
// them (ResultTexts.hpp): the map-code windows' one line, Form15's five
// lines and hidden code, Form12's and Form16's six texts in their order.
// Plain C++, no widgets.
#include <gtest/gtest.h>

#include <string>

#include "LatLongExamples.hpp"
#include "MapCodeConversion.hpp"
#include "ResultTexts.hpp"

using namespace quadloc;
using namespace quadloc::ui;

namespace {

struct Case {
  const char* label;
  const char* text;
  bool accepted;
  std::string expected;  // result line, or the message
  bool refocus;
};

const std::string kTen(10, ' ');

/// The window's line: its typed half as typed, the other the number's text.
void check(const Case& c, const Outcome<MapCodeValues>& o, bool fromZem) {
  SCOPED_TRACE(c.label);
  ASSERT_EQ(o.ok(), c.accepted) << (o.ok() ? "" : refusalText(o.refusal()));
  if (c.accepted) {
    const std::string computed = numberText(fromZem ? o.value().wq : o.value().zem);
    EXPECT_EQ(fromZem ? mapCodeLine(computed, c.text) : mapCodeLine(c.text, computed), c.expected);
  } else {
    EXPECT_EQ(refusalText(o.refusal()), c.expected);
    EXPECT_EQ(o.refusal().field == 0, c.refocus);
  }
}

TEST(ConvertZemCode, ResultLinesAndRefusals) {
  // clang-format off
  const Case cases[] = {
      {"empty", "", false, "ZEM Map Code Must Be Entered!", true},
      {"typed text kept", "0100", true, "WQ Code: 14" + kTen + "ZEM Code: 0100", false},
      {"mid grid", "4512", true, "WQ Code: 22074" + kTen + "ZEM Code: 4512", false},
      {"mid grid 2", "2029", true, "WQ Code: 9152" + kTen + "ZEM Code: 2029", false},
      {"no minimum", "5", true, "WQ Code: -968" + kTen + "ZEM Code: 5", false},
      {"zero", "0", true, "WQ Code: -987" + kTen + "ZEM Code: 0", false},
      {"no maximum", "12345", true, "WQ Code: 61231" + kTen + "ZEM Code: 12345", false},
      {"fraction", "1234.5", true, "WQ Code: 5185.5" + kTen + "ZEM Code: 1234.5", false},
      {"blanks kept as typed", " 4512", true, "WQ Code: 22074" + kTen + "ZEM Code:  4512", false},
      {"not a number", "abc", false, "ZEM Map Code must be a number.", true},
      {"blanks only", "  ", false, "ZEM Map Code must be a number.", true},
      {"WQ leaves the doubles", "1.7e308", false, "The map code is too large to convert.", true},
  };
  // clang-format on
  for (const Case& c : cases) check(c, convertZemCode(c.text), true);
}

TEST(ConvertWqNumber, ResultLinesAndRefusals) {
  // clang-format off
  const Case cases[] = {
      {"empty", "", false, "Re-Enter (4 Digit Minimum)", true},
      {"below 1000", "999", false, "Re-Enter (4 Digit Minimum)", true},
      {"negative", "-5", false, "Re-Enter (4 Digit Minimum)", true},
      {"block row 0 from the other window", "14", false, "Re-Enter (4 Digit Minimum)", true},
      {"last digit 0", "1000", false, "Re-Enter (Invalid Last Digit)", false},
      {"last digit 0 again", "9150", false, "Re-Enter (Invalid Last Digit)", false},
      {"last digit 5", "9155", false, "Re-Enter (Invalid Last Digit)", false},
      {"last digit 0.5", "1000.5", false, "Re-Enter (Invalid Last Digit)", false},
      {"last digit 4.9", "1004.9", false, "Re-Enter (Invalid Last Digit)", false},
      {"mid grid", "9152", true, "WQ Code: 9152" + kTen + "ZEM Code: 2029", false},
      {"five digits", "22074", true, "WQ Code: 22074" + kTen + "ZEM Code: 4512", false},
      {"largest", "49501", true, "WQ Code: 49501" + kTen + "ZEM Code: 9999", false},
      {"no leading zeros", "1011", true, "WQ Code: 1011" + kTen + "ZEM Code: 301", false},
      {"block column 0", "1001", true, "WQ Code: 1001" + kTen + "ZEM Code: 299", false},
      {"typed text kept", "01011", true, "WQ Code: 01011" + kTen + "ZEM Code: 301", false},
      {"no maximum", "123454", true, "WQ Code: 123454" + kTen + "ZEM Code: 24788", false},
      {"last digit 2.5 passes, no quad", "1002.5", true, "WQ Code: 1002.5" + kTen + "ZEM Code: 0", false},
      {"not a number", "x", false, "WQ Map Code must be a number.", true},
  };
  // clang-format on
  for (const Case& c : cases) check(c, convertWqNumber(c.text), false);
}

// Moved with the labels from the core's input rules test.
TEST(ResultLabels, LinesOfTheResultsWindows) {
  EXPECT_EQ(labelledLine(ResultLabel::WqMapNumber, "1151"), "WQ Map Number: 1151");
  EXPECT_EQ(labelledLine(ResultLabel::FeetSouth, ""), "Feet South: ");
  EXPECT_EQ(mapCodeLine("22074", "4512"), "WQ Code: 22074          ZEM Code: 4512");
}

// Form15: the worked examples' five lines in the window's order, a row
// without a height as "Feet South: " alone, and the bare code it hides.
TEST(OffsetsTexts, Form15LinesOfTheWorkedExamples) {
  for (const quadloc_test::LatLongExample& c : quadloc_test::kLatLongExamples) {
    SCOPED_TRACE(c.label);
    const auto& p = c.p;
    const Outcome<LatLongOffsets> o = latLongToOffsets(p.latD, p.latM, p.latS, p.lonD, p.lonM, p.lonS);
    ASSERT_TRUE(o.ok()) << refusalText(o.refusal());
    const OffsetsTexts texts(o.value());
    const auto& lines = texts.lines();
    EXPECT_EQ(lines[0], std::string("WQ Map Number: ") + c.wq);
    EXPECT_EQ(lines[1], std::string("ZEM Map Code: ") + c.zem);
    EXPECT_EQ(lines[2], std::string("Feet South: ") + c.feetSouth);
    EXPECT_EQ(lines[3], std::string("Feet West: ") + c.feetWest);
    EXPECT_EQ(lines[4], std::string("Section #: ") + c.section);
    EXPECT_EQ(texts.zemCode(), c.zem);
  }
}

// Form12 and Form16: latitude degrees, longitude degrees, latitude minutes,
// longitude minutes, then the seconds of each as "00.00".
TEST(LatLongTexts, Form12TextsInTheWindowsOrder) {
  const Outcome<LatLongValues> feet = feetToLatLong("1015", "5", "1000", "2000");
  ASSERT_TRUE(feet.ok());
  const LatLongTexts texts(feet.value().point);
  const std::array<std::string_view, 6> want = {"41", "78", "4", "47", "50.12", "56.12"};
  EXPECT_EQ(texts.texts(), want);
  const Outcome<LatLongValues> carried = feetToLatLong("1015", "1", "0", "0");
  ASSERT_TRUE(carried.ok());
  const std::array<std::string_view, 6> corner = {"41", "78", "7", "50", "30.00", "00.00"};
  EXPECT_EQ(LatLongTexts(carried.value().point).texts(), corner);
}

}  // namespace
