#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Numbers.hpp"
#include "OffsetsToLatLong.hpp"

using namespace quadloc;

namespace {

enum class Op { Feet, Inches };

Outcome<LatLongValues> run(Op op, const char* code, const char* section, const char* south, const char* west) {
  return op == Op::Feet ? feetToLatLong(code, section, south, west) : inchesToLatLong(code, section, south, west);
}

using Texts = std::array<const char*, 6>;

/// The point's numbers as the core writes them, in the order of the cases'
/// texts: latitude degrees, longitude degrees, latitude minutes, longitude
/// minutes, latitude seconds, longitude seconds.
std::array<std::string, 6> textsOf(const LatLongPoint& p) {
  return {numberText(p.latitude.degrees),  numberText(p.longitude.degrees), numberText(p.latitude.minutes),
          numberText(p.longitude.minutes), secondsText(p.latitude.seconds), secondsText(p.longitude.seconds)};
}

TEST(OffsetsToLatLong, WorkedExamples) {
  const struct {
    const char* label;
    Op op;
    const char *code, *section, *south, *west;
    Texts texts;  // lat deg, lon deg, lat min, lon min, lat sec, lon sec
    // clang-format off
  } cases[] = {
      {"feet", Op::Feet, "1015", "5", "1000", "2000", {"41", "78", "4", "47", "50.12", "56.12"}},
      {"inches", Op::Inches, "1015", "5", "0.5", "1", {"41", "78", "4", "47", "50.12", "56.12"}},
      {"empty distances carry into minutes", Op::Feet, "1015", "5", "", "", {"41", "78", "5", "47", "00.00", "30.00"}},
      {"59.997 seconds do not carry", Op::Feet, "1015", "5", "0.3", "0", {"41", "78", "4", "47", "60.00", "30.00"}},
      {"north-east corner carries longitude", Op::Feet, "1015", "1", "0", "0", {"41", "78", "7", "50", "30.00", "00.00"}},
      {"a mile each way", Op::Feet, "1015", "7", "5280", "5280", {"41", "78", "1", "51", "37.83", "08.90"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<LatLongValues> o = run(c.op, c.code, c.section, c.south, c.west);
    ASSERT_TRUE(o.ok()) << refusalText(o.refusal());
    const std::array<std::string, 6> texts = textsOf(o.value().point);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(texts[i], c.texts[i]) << "Text" << i + 1;
  }
}

TEST(OffsetsToLatLong, EntryChecksInOrderAndTheZeroTheWindowWritesBack) {
  const struct {
    const char* label;
    const char *code, *section, *south, *west;
    const char* message;
    OffsetField focus;
    // clang-format off
  } cases[] = {
      {"code and section empty", "", "", "", "", "ZEM Map Number and Section Number Must Be Entered", OffsetField::Code},
      {"code empty", "", "5", "1", "1", "ZEM Map Number Must Be Entered", OffsetField::Code},
      {"section empty", "1015", "", "", "3", "Section Number Must Be Entered", OffsetField::Section},
      {"code not a number", "x", "5", "1", "1", "ZEM Map # must be a number.", OffsetField::Code},
      {"section blanks", "1015", " ", "1", "1", "Section # must be a number.", OffsetField::Section},
      {"south not a number", "1015", "5", "-", "1", "Feet South must be a number.", OffsetField::South},
      {"west not a number", "1015", "5", "1", "1e999", "Feet West must be a number.", OffsetField::West},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<LatLongValues> o = feetToLatLong(c.code, c.section, c.south, c.west);
    ASSERT_FALSE(o.ok());
    EXPECT_EQ(refusalText(o.refusal()), c.message);
    EXPECT_EQ(o.refusal().field, fieldIndex(c.focus));
    // The distances the window writes back, whatever the outcome.
    EXPECT_EQ(filledText(offsetRule(false, OffsetField::South), c.south), *c.south ? c.south : "0");
    EXPECT_EQ(filledText(offsetRule(false, OffsetField::West), c.west), *c.west ? c.west : "0");
  }
  const Outcome<LatLongValues> inches = inchesToLatLong("1015", "5", "a", "1");
  EXPECT_EQ(inches.code(), RefusalCode::InchesSouthNotANumber);
  EXPECT_EQ(refusalText(inches.refusal()), "Inches South must be a number.");
  EXPECT_EQ(inches.refusal().field, fieldIndex(OffsetField::South));
}

// Cases off the usual path: every number is converted.
TEST(OffsetsToLatLong, UnusualNumbersAreConverted) {
  const struct {
    const char* label;
    Op op;
    const char *code, *section, *south, *west;
    Texts texts;
    // clang-format off
  } cases[] = {
      // South of row 20 the south distance counts, on the rows' own height.
      {"quad row 21 with feet south", Op::Feet, "2129", "2", "5000", "0", {"39", "77", "44", "2", "10.58", "30.00"}},
      {"quad row 21 without", Op::Feet, "2129", "2", "0", "0", {"39", "77", "45", "2", "00.00", "30.00"}},
      {"quad row 21, Blue Ridge Summit", Op::Feet, "2126", "5", "5000", "1000", {"39", "77", "41", "25", "40.58", "12.80"}},
      // Section 3.5 passes the north row and the middle row, no column.
      {"section 3.5 adds two row offsets", Op::Feet, "1015", "3.5", "0", "0", {"41", "78", "10", "45", "00.00", "00.00"}},
      // Quad row 0 takes the first height band.
      {"code below 100", Op::Feet, "5", "5", "1000", "0", {"42", "80", "19", "2", "50.12", "30.00"}},
      {"negative distances", Op::Feet, "1015", "5", "-1000", "-2000", {"41", "78", "5", "47", "09.88", "03.88"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<LatLongValues> o = run(c.op, c.code, c.section, c.south, c.west);
    ASSERT_TRUE(o.ok()) << refusalText(o.refusal());
    const std::array<std::string, 6> texts = textsOf(o.value().point);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(texts[i], c.texts[i]) << "Text" << i + 1;
  }
}

// The inches conversion nudges its seconds by 0.0005 (latitude) and 0.005
// (longitude) before the carry, the feet one by 0.000001: the same point
// just short of a whole minute carries in inches and not in feet.
TEST(OffsetsToLatLong, TheNudgeDecidesTheCarry) {
  const struct {
    const char* label;
    Op op;
    const char *section, *south, *west;
    std::size_t minutesText;  // index of the minutes text checked
    const char* minutes;
    const char* seconds;
    // clang-format off
  } cases[] = {
      {"feet latitude 0.003 ft south of a minute", Op::Feet, "5", "0.003", "0", 2, "4", "60.00"},
      {"inches latitude, the same point", Op::Inches, "5", "0.0000015", "0", 2, "5", "00.00"},
      {"feet longitude 0.03 ft east of a minute", Op::Feet, "1", "0", "-0.03", 3, "49", "60.00"},
      {"inches longitude, the same point", Op::Inches, "1", "0", "-0.000015", 3, "50", "00.00"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<LatLongValues> o = run(c.op, "1015", c.section, c.south, c.west);
    ASSERT_TRUE(o.ok());
    const std::array<std::string, 6> texts = textsOf(o.value().point);
    EXPECT_EQ(texts[c.minutesText], c.minutes);
    EXPECT_EQ(texts[c.minutesText + 2], c.seconds);
  }
}

TEST(OffsetsToLatLong, ResultsOutsideTheDoublesAreRefused) {
  const struct {
    const char* label;
    Op op;
    const char *code, *section, *south, *west;
    // clang-format off
  } cases[] = {
      {"code so large its WQ overflows", Op::Feet, "1.7e308", "5", "0", "0"},
      {"west distance overflows", Op::Inches, "1015", "5", "0", "1e308"},
      {"negative code so large its WQ overflows", Op::Inches, "-1.7e308", "5", "0", "0"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<LatLongValues> o = run(c.op, c.code, c.section, c.south, c.west);
    ASSERT_FALSE(o.ok());
    EXPECT_EQ(o.code(), RefusalCode::LatLongOutOfRange);
    EXPECT_EQ(refusalText(o.refusal()), "The numbers entered are too large to convert to a latitude and longitude.");
    EXPECT_EQ(o.refusal().field, kNoField);
  }
}

}  // namespace
