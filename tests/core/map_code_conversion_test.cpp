/*
 * Checks the two map code conversions, ZEM to WQ and WQ to ZEM, against tables of typed texts with
 * the exact result line or message each must give. Both tests pass every table row and its outcome
 * to one shared helper, which does the comparing. The pairs 4512 with 22074 and 2029 with 9152
 * stand in both tables, so a change that sets one direction against the other fails here.
 */
#include <gtest/gtest.h>

#include <string>

#include "MapCodeConversion.hpp"

using namespace quadloc;

namespace {

struct Case {
  const char* label;
  const char* text;
  bool accepted;
  std::string expected;  // result line, or the message
  // Compared for refused rows only; the false in accepted rows is a filler.
  bool refocus;
};

// A std::string, so that the + chains in the tables join strings; two bare literals cannot be
// added.
const std::string kTen(10, ' ');

// A wrong kind of outcome makes the ASSERT leave this helper only, so the caller's loop still goes
// on to its next row.
void check(const Case& c, const MapCodeOutcome& o) {
  SCOPED_TRACE(c.label);
  ASSERT_EQ(o.accepted, c.accepted) << (o.accepted ? o.resultText : o.message);
  if (c.accepted) {
    EXPECT_EQ(o.resultText, c.expected);
  } else {
    EXPECT_EQ(o.message, c.expected);
    EXPECT_EQ(o.refocus, c.refocus);
  }
}

// The typed text is echoed unchanged beside the computed number: " 4512" leaves two blanks after
// the colon, one from the label and one typed. An empty text and a text of blanks get different
// messages.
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
  for (const Case& c : cases) check(c, convertZemCode(c.text));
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
  for (const Case& c : cases) check(c, convertWqNumber(c.text));
}

}  // namespace
