#include <gtest/gtest.h>

#include <string>

#include "InputRules.hpp"
#include "ResultLabels.hpp"

using namespace quadloc;

namespace {

// Each rule holds its field's caption and the refusal made of it; the two
// are written side by side in the table and must not drift apart.  Limits
// come with their warning, minimums with their refusal.
TEST(InputRules, EveryRuleIsWhole) {
  for (const ConversionId id :
       {ConversionId::Feet, ConversionId::Inches, ConversionId::LatLong, ConversionId::Zem, ConversionId::Wq}) {
    for (const FieldRule& r : inputRules(id)) {
      SCOPED_TRACE(std::string(r.caption));
      EXPECT_FALSE(r.caption.empty());
      EXPECT_EQ(r.notANumber, std::string(r.caption).append(" must be a number."));
      EXPECT_EQ(r.limit.has_value(), !r.limitWarning.empty());
      EXPECT_EQ(r.minimum.has_value(), !r.belowMinimum.empty());
      // An empty text is either taken as "0" or refused, never both.
      EXPECT_NE(r.emptyBecomesZero, !r.emptyRefusal.empty());
      EXPECT_EQ(filledText(r, ""), r.emptyBecomesZero ? "0" : "");
      EXPECT_EQ(filledText(r, "12"), "12");
    }
  }
}

TEST(ResultLabels, LinesOfTheResultsWindows) {
  EXPECT_EQ(labelledLine(ResultLabel::WqMapNumber, "1151"), "WQ Map Number: 1151");
  EXPECT_EQ(labelledLine(ResultLabel::FeetSouth, ""), "Feet South: ");
  EXPECT_EQ(mapCodeLine("22074", "4512"), "WQ Code: 22074          ZEM Code: 4512");
}

}  // namespace
