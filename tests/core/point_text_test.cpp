#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "LatLongToOffsets.hpp"
#include "Numbers.hpp"
#include "PointSpellings.hpp"
#include "PointText.hpp"

using namespace quadloc;

namespace {

using point_spellings::kAcceptedSpellings;
using point_spellings::kDegreesTolerance;
using point_spellings::kRefusedSpellings;

// Spellings as web maps, GPS units, PROJ's and GeographicLib's tools and
// documents write them: the six field texts each becomes, and the point in
// the grid's decimal degrees.
TEST(PointText, ReadsTheCommonSpellings) {
  for (const auto& c : kAcceptedSpellings) {
    SCOPED_TRACE(c.label);
    const PointTextOutcome out = readPointText(c.text);
    ASSERT_TRUE(out.accepted) << out.message;
    EXPECT_EQ(out.refusal, PointRefusal::None);
    EXPECT_EQ(out.message, "");
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(out.fieldTexts[i], c.fields[i]) << "field " << i;
    EXPECT_NEAR(out.latitude, c.latitude, kDegreesTolerance);
    EXPECT_NEAR(out.longitude, c.longitude, kDegreesTolerance);
  }
}

// The decimal degrees are the windows' own sum of the six texts, to the
// last bit, so a point read here lands where the window would put it.
TEST(PointText, DecimalDegreesAreTheWindowsSumOfTheFieldTexts) {
  for (const auto& c : kAcceptedSpellings) {
    SCOPED_TRACE(c.label);
    const PointTextOutcome out = readPointText(c.text);
    ASSERT_TRUE(out.accepted) << out.message;
    double v[6];
    for (std::size_t i = 0; i < 6; ++i) v[i] = numberValue(out.fieldTexts[i]).value();
    EXPECT_EQ(out.latitude, (Dms{v[0], v[1], v[2]}.decimalDegrees()));
    EXPECT_EQ(out.longitude, (Dms{v[3], v[4], v[5]}.decimalDegrees()));
  }
}

// What is not a point on the grid is refused with one sentence naming what
// was read, and no field texts.
TEST(PointText, RefusesWithAMessageNamingWhatWasRead) {
  for (const auto& c : kRefusedSpellings) {
    SCOPED_TRACE(c.label);
    const PointTextOutcome out = readPointText(c.text);
    EXPECT_FALSE(out.accepted);
    EXPECT_EQ(out.message, c.message);
    // The code says which of the two sentences it is.
    EXPECT_EQ(out.refusal, std::string_view(c.message).starts_with("Not converted: ") ? PointRefusal::NotConverted
                                                                                      : PointRefusal::NotAPoint);
    for (const std::string& field : out.fieldTexts) EXPECT_EQ(field, "");
  }
}

// The six texts go straight into the conversion, as the windows and
// quadconv hand them on: every spelling of the same point lands on the
// same offsets as the point typed field by field (41 52 40, 77 4 50 lies
// in WQ 1151, ZEM 329, section 8, 14171 feet south, 10591 feet west).
TEST(PointText, FieldTextsConvertLikeTypedOnes) {
  for (const char* text :
       {"41°52'40\"N 77°4'50\"W", "N41 52 40 W77 4 50", "41:52:40, -77:04:50", "W77d4m50s N41d52m40s"}) {
    SCOPED_TRACE(text);
    const PointTextOutcome point = readPointText(text);
    ASSERT_TRUE(point.accepted) << point.message;
    const auto& f = point.fieldTexts;
    const OffsetsOutcome out = latLongToOffsets(f[0], f[1], f[2], f[3], f[4], f[5]);
    ASSERT_TRUE(out.accepted) << out.message;
    EXPECT_EQ(out.wqLine, "WQ Map Number: 1151");
    EXPECT_EQ(out.zemLine, "ZEM Map Code: 329");
    EXPECT_EQ(out.sectionLine, "Section #: 8");
    EXPECT_EQ(out.feetSouthLine, "Feet South: 14171");
    EXPECT_EQ(out.feetWestLine, "Feet West: 10591");
  }
}

}  // namespace
