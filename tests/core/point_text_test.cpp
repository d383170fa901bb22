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
    const Outcome<PointFields> read = readPointText(c.text);
    ASSERT_TRUE(read.ok()) << refusalText(read.refusal());
    EXPECT_EQ(read.code(), RefusalCode::Ok);
    const PointFields& out = read.value();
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
    const Outcome<PointFields> read = readPointText(c.text);
    ASSERT_TRUE(read.ok()) << refusalText(read.refusal());
    const PointFields& out = read.value();
    double v[6];
    for (std::size_t i = 0; i < 6; ++i) v[i] = numberValue(out.fieldTexts[i]).value();
    EXPECT_EQ(out.latitude, (Dms{v[0], v[1], v[2]}.decimalDegrees()));
    EXPECT_EQ(out.longitude, (Dms{v[3], v[4], v[5]}.decimalDegrees()));
  }
}

// What is not a point on the grid is refused with one sentence naming what
// was read, and no field texts (a refusal carries none).
TEST(PointText, RefusesWithAMessageNamingWhatWasRead) {
  for (const auto& c : kRefusedSpellings) {
    SCOPED_TRACE(c.label);
    const Outcome<PointFields> out = readPointText(c.text);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(refusalText(out.refusal()), c.message);
    // The code says which of the two sentences it is.
    EXPECT_EQ(out.code(), std::string_view(c.message).starts_with("Not converted: ") ? RefusalCode::PointNotConverted
                                                                                     : RefusalCode::NotAPoint);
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
    const Outcome<PointFields> point = readPointText(text);
    ASSERT_TRUE(point.ok()) << refusalText(point.refusal());
    const auto& f = point.value().fieldTexts;
    const Outcome<LatLongOffsets> out = latLongToOffsets(f[0], f[1], f[2], f[3], f[4], f[5]);
    ASSERT_TRUE(out.ok()) << refusalText(out.refusal());
    const LatLongOffsets& o = out.value();
    EXPECT_EQ(numberText(o.wqNumber), "1151");
    EXPECT_EQ(numberText(o.zemCode), "329");
    EXPECT_EQ(numberText(o.section), "8");
    EXPECT_EQ(numberText(o.feetSouth.value()), "14171");
    EXPECT_EQ(numberText(o.feetWest), "10591");
  }
}

}  // namespace
