#include <gtest/gtest.h>

#include <string>

#include "LatLongToOffsets.hpp"
#include "PointText.hpp"

using namespace quadloc;

namespace {

struct Fields {
  const char *latD, *latM, *latS, *lonD, *lonM, *lonS;
};

void expectFields(const PointTextOutcome& out, const Fields& f) {
  EXPECT_EQ(out.fieldTexts[0], f.latD);
  EXPECT_EQ(out.fieldTexts[1], f.latM);
  EXPECT_EQ(out.fieldTexts[2], f.latS);
  EXPECT_EQ(out.fieldTexts[3], f.lonD);
  EXPECT_EQ(out.fieldTexts[4], f.lonM);
  EXPECT_EQ(out.fieldTexts[5], f.lonS);
}

// Spellings as web maps, GPS units and documents write them, and the six
// field texts each becomes.
TEST(PointText, ReadsTheCommonSpellings) {
  const struct {
    const char* label;
    const char* text;
    Fields fields;
    // clang-format off
  } cases[] = {
      {"ASCII marks, letters after",          "41°52'40\"N 77°4'50\"W",                     {"41", "52", "40", "77", "4", "50"}},
      {"primes, comma, leading zero kept",    "41°52′40″N, 77°04′50″W",                     {"41", "52", "40", "77", "04", "50"}},
      {"curly quotes and ordinal degree",     "41º52’40”N 77º4’50”W",                       {"41", "52", "40", "77", "4", "50"}},
      {"two apostrophes for seconds",         "41°52'40''N 77°4'50''W",                     {"41", "52", "40", "77", "4", "50"}},
      {"letters first, blanks only",          "N41 52 40 W77 4 50",                         {"41", "52", "40", "77", "4", "50"}},
      {"letters first, apart from numbers",   "N 41 52 40, W 77 4 50",                      {"41", "52", "40", "77", "4", "50"}},
      {"colons",                              "41:52:40N 77:04:50W",                        {"41", "52", "40", "77", "04", "50"}},
      {"colons, minus for west",              "41:52:40, -77:04:50",                        {"41", "52", "40", "77", "04", "50"}},
      {"degrees and decimal minutes",         "41 52.6667N 77 4.8333W",                     {"41", "52.6667", "0", "77", "4.8333", "0"}},
      {"decimal minutes with marks",          "N41° 52.6667' W077° 04.8333'",               {"41", "52.6667", "0", "077", "04.8333", "0"}},
      {"signed decimal degrees",              "41.877778, -77.080556",                      {"41.877778", "0", "0", "77.080556", "0", "0"}},
      {"signed, blank only",                  "41.877778 -77.080556",                       {"41.877778", "0", "0", "77.080556", "0", "0"}},
      {"typeset minus sign",                  "41.877778, \xE2\x88\x92" "77.080556",        {"41.877778", "0", "0", "77.080556", "0", "0"}},
      {"decimal degrees with letters",        "41.877778N 77.080556W",                      {"41.877778", "0", "0", "77.080556", "0", "0"}},
      {"decimal degrees with degree marks",   "41.877778°N, 77.080556°W",                   {"41.877778", "0", "0", "77.080556", "0", "0"}},
      {"longitude first, letters before",     "W77°4'50\" N41°52'40\"",                     {"41", "52", "40", "77", "4", "50"}},
      {"longitude first, letters after",      "77.080556W, 41.877778N",                     {"41.877778", "0", "0", "77.080556", "0", "0"}},
      {"d m s letters",                       "41d52m40s N 77d4m50s W",                     {"41", "52", "40", "77", "4", "50"}},
      {"decimal seconds kept",                "41°52'40.25\"N 77°4'50.5\"W",                {"41", "52", "40.25", "77", "4", "50.5"}},
      {"lower-case letters",                  "41 52 40 n 77 4 50 w",                       {"41", "52", "40", "77", "4", "50"}},
      {"bare numbers split in half",          "41 52 40 -77 4 50",                          {"41", "52", "40", "77", "4", "50"}},
      {"no-break spaces and outer blanks",    "  41°\xC2\xA0" "52'\xC2\xA0" "40\"N\t77°4'50\"W\n", {"41", "52", "40", "77", "4", "50"}},
      {"degrees only with letters",           "42N 78W",                                    {"42", "0", "0", "78", "0", "0"}},
      {"letters after a blank",               "41.8778° N, 77.0806° W",                     {"41.8778", "0", "0", "77.0806", "0", "0"}},
      {"GPS unit, decimal minutes",           "N41 52.667 W77 04.833",                      {"41", "52.667", "0", "77", "04.833", "0"}},
      {"semicolon",                           "41.877778; -77.080556",                      {"41.877778", "0", "0", "77.080556", "0", "0"}},
      {"comma without blanks",                "41.877778,-77.080556",                       {"41.877778", "0", "0", "77.080556", "0", "0"}},
      {"lines of their own",                  "41°52'40\"N\n77°4'50\"W",                    {"41", "52", "40", "77", "4", "50"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const PointTextOutcome out = readPointText(c.text);
    ASSERT_TRUE(out.accepted) << out.message;
    EXPECT_EQ(out.message, "");
    expectFields(out, c.fields);
  }
}

// What is not a point on the grid is refused with one sentence naming what
// was read, and no field texts.
TEST(PointText, RefusesWithAMessageNamingWhatWasRead) {
  const struct {
    const char* label;
    const char* text;
    const char* message;
    // clang-format off
  } cases[] = {
      {"east longitude by letter", "41°52'40\"N 77°4'50\"E",
       "Not converted: \"77°4'50\"E\" is an east longitude; only west longitudes convert."},
      {"east longitude by no sign", "41.877778, 77.080556",
       "Not converted: \"77.080556\" has neither W nor a minus sign, so it is an east longitude; only west longitudes convert."},
      {"south latitude by letter", "41 52 40S 77 4 50W",
       "Not converted: \"41 52 40S\" is a south latitude; only north latitudes convert."},
      {"south latitude by sign", "-41.877778, -77.080556",
       "Not converted: \"-41.877778\" is a south latitude; only north latitudes convert."},
      {"empty", "   ", "Not a point: the text is empty."},
      {"a word", "hello world", "Not a point: \"hello\" is not a number, a degree, minute or second mark, or N, S, E or W."},
      {"a word after numbers", "41.5N 77.5W rd", "Not a point: \"rd\" is not a number, a degree, minute or second mark, or N, S, E or W."},
      {"two points in a number", "41.8.7N 77W", "Not a point: \"41.8.7N\" is not a number, a degree, minute or second mark, or N, S, E or W."},
      {"one number only", "41.877778", "Not a point: \"41.877778\" is one angle only; a point has a latitude and a longitude."},
      {"one angle with letter", "41°52'40\"N", "Not a point: \"41°52'40\"N\" is one angle only; a point has a latitude and a longitude."},
      {"letters only", "N W", "Not a point: \"N W\" has two letters in a row."},
      {"a letter alone after an angle", "N41 W", "Not a point: \"W\" stands before no number."},
      {"three bare numbers", "41 52 40", "Not a point: the 3 numbers of \"41 52 40\" do not split into a latitude and a longitude."},
      {"three angles", "41N 77W 42N", "Not a point: \"42N\" is a third angle; a point has a latitude and a longitude."},
      {"two commas", "41, 52, 77", "Not a point: \"41, 52, 77\" needs one comma between a latitude and a longitude, or none."},
      {"minutes 60", "41 60 0N 77 4 50W", "Not a point: \"41 60 0N\" has minutes of 60 or more."},
      {"decimal minutes 60", "41 60.0N 77 4.8W", "Not a point: \"41 60.0N\" has minutes of 60 or more."},
      {"seconds 60.5", "41°52'40\"N 77°4'60.5\"W", "Not a point: \"77°4'60.5\"W\" has seconds of 60 or more."},
      {"latitude above 90", "90 0 1N 77W", "Not a point: \"90 0 1N\" is more than 90 degrees."},
      {"longitude above 180", "41N 181W", "Not a point: \"181W\" is more than 180 degrees."},
      {"two latitudes", "41N 42S", "Not a point: \"41N\" and \"42S\" are both latitudes."},
      {"two longitudes", "77W 78W", "Not a point: \"77W\" and \"78W\" are both longitudes."},
      {"a minus sign in the latitude's place", "-77, 78W", "Not converted: \"-77\" is a south latitude; only north latitudes convert."},
      {"sign and letter", "41N -77W", "Not a point: \"-77W\" has both a minus sign and a hemisphere letter."},
      {"decimals end an angle", "41.5 30N 77W", "Not a point: \"77W\" is a third angle; a point has a latitude and a longitude."},
      {"decimals before a colon", "41.5:30N 77W", "Not a point: \"41.5:30N\" is not read as degrees, minutes and seconds in order."},
      {"marks out of order", "41'52°N 77W", "Not a point: \"41'52°N\" is not read as degrees, minutes and seconds in order."},
      {"seconds without minutes", "41°40\"N 77W", "Not a point: \"41°40\"N\" is not read as degrees, minutes and seconds in order."},
      {"a lone mark", "° 41N 77W", "Not a point: \"°\" is not read as degrees, minutes and seconds in order."},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const PointTextOutcome out = readPointText(c.text);
    EXPECT_FALSE(out.accepted);
    EXPECT_EQ(out.message, c.message);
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
