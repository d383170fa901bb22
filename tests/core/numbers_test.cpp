/*
 * Pins down how numbers are read from text and written back: plain decimal in, at most 15
 * significant digits without an exponent out, and seconds with two decimals. Fixed tables cover
 * the chosen edge cases, and two seeded random tests cover the bulk, one sending doubles through
 * writer and reader, the other holding the reader against std::from_chars. The reader's result is
 * empty for a text it refuses, so the tests look at has_value before they compare values from
 * tables or random input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "Numbers.hpp"

using quadloc::numberText;
using quadloc::numberValue;
using quadloc::secondsText;

namespace {

// The value counts only when isNumber is true; refused rows carry 0 as a filler.
struct ValueCase {
  const char* label;
  const char* text;
  bool isNumber;
  double value;
};

TEST(NumberValue, ReadsPlainDecimalAndNothingElse) {
  // clang-format off
  const ValueCase cases[] = {
      {"whole", "1015", true, 1015},
      {"leading zeros", "0100", true, 100},
      {"plus sign", "+5", true, 5},
      {"minus sign", "-968", true, -968},
      {"fraction", "1234.5", true, 1234.5},
      {"point first", ".5", true, 0.5},
      {"point last", "5.", true, 5},
      {"signed point first", "-.25", true, -0.25},
      {"exponent", "1e3", true, 1000},
      {"capital exponent with sign", "2.5E-1", true, 0.25},
      {"surrounding blanks", "  42 ", true, 42},
      {"surrounding tabs", "\t7\t", true, 7},
      {"underflow reads as zero", "1e-999", true, 0},
      {"negative underflow", "-1e-999", true, -0.0},
      {"zero with huge exponent", "0e99999", true, 0},
      {"subnormal", "4e-320", true, 4e-320},
      {"largest double", "1.7976931348623157e308", true, std::numeric_limits<double>::max()},
      {"empty", "", false, 0},
      {"blanks only", "   ", false, 0},
      {"lone minus", "-", false, 0},
      {"lone plus", "+", false, 0},
      {"lone point", ".", false, 0},
      {"signed lone point", "-.", false, 0},
      {"overflow", "1e999", false, 0},
      {"overflow by digits", "2e308", false, 0},
      {"hexadecimal", "0x10", false, 0},
      {"infinity", "inf", false, 0},
      {"not a number", "nan", false, 0},
      {"decimal comma", "1,5", false, 0},
      {"grouping", "1,000", false, 0},
      {"trailing sign", "5-", false, 0},
      {"blank after sign", "- 5", false, 0},
      {"inner blank", "1 2", false, 0},
      {"exponent without digits", "1e", false, 0},
      {"exponent sign only", "1e+", false, 0},
      {"two points", "1.2.3", false, 0},
      {"letters", "abc", false, 0},
      {"trailing letter", "12a", false, 0},
      {"newline inside", "12\n3", false, 0},
      {"double sign", "--5", false, 0},
  };
  // clang-format on
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto v = numberValue(c.text);
    ASSERT_EQ(v.has_value(), c.isNumber) << '"' << c.text << '"';
    if (c.isNumber) {
      EXPECT_EQ(*v, c.value);
      // -0.0 equals 0.0 under ==, so only the sign bit shows that "-1e-999" kept its minus.
      EXPECT_EQ(std::signbit(*v), std::signbit(c.value));
    }
  }
  // A 400-digit whole number is at least 1e399 and overflows; 300 digits fit.
  EXPECT_FALSE(numberValue(std::string(1, '1').append(399, '0')));
  EXPECT_EQ(*numberValue(std::string(1, '1').append(299, '0')), 1e299);
  // This is 1e-401 spelled without an exponent, below the smallest subnormal, and it must read as
  // zero just as "1e-999" does.
  EXPECT_EQ(*numberValue(std::string("0.").append(400, '0').append("1")), 0.0);
}

TEST(NumberValue, IgnoresTheLocale) {
  // A null locale name only asks for the current setting. The answer is copied into a string
  // because a later setlocale call may overwrite the buffer it points to.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  // A failed setlocale changes nothing, so the skip has no locale to restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  EXPECT_EQ(*numberValue("5185.5"), 5185.5);
  EXPECT_FALSE(numberValue("5185,5"));
  EXPECT_EQ(numberText(5185.5), "5185.5");
  EXPECT_EQ(secondsText(50.125), "50.13");
  // The locale belongs to the whole process, so tests that run later would otherwise inherit the
  // decimal comma.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(NumberText, WritesPlainDecimalWithFifteenDigits) {
  const struct {
    const char* label;
    double x;
    const char* text;
    // clang-format off
  } cases[] = {
      {"whole", 22074, "22074"},
      {"negative", -968, "-968"},
      {"fraction", 5185.5, "5185.5"},
      {"zero", 0, "0"},
      {"negative zero", -0.0, "0"},
      {"small fraction", 0.0001, "0.0001"},
      {"one third", 1.0 / 3, "0.333333333333333"},
      {"rounds at 15 digits", 0.1 + 0.2, "0.3"},
      {"big whole", 1e20, "100000000000000000000"},
      {"15 digits kept", 123456789012345, "123456789012345"},
      {"16th digit rounded", 1234567890123456, "1234567890123460"},
      {"tiny", 1.5e-20, "0.000000000000000000015"},
      {"negative fraction", -41.875, "-41.875"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(numberText(c.x), c.text);
  }
}

// Rounding the largest doubles up to 15 digits would leave the doubles, so
// such a text could never be read again.
TEST(NumberText, LargestDoublesStayReadable) {
  // The largest double, 1.7976931348623157e308, would round up to 1.79769313486232e308, which
  // overflows when read. The text must therefore round down, to the digits 179769313486231. The
  // loop also takes both sides of the point where that rounding turns upward.
  const double max = std::numeric_limits<double>::max();
  for (const double x : {max, -max, std::nextafter(1.797693134862315e308, 0.0), 1.797693134862315e308}) {
    const std::string text = numberText(x);
    const auto back = numberValue(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_LE(std::abs(*back - x), std::abs(x) * 5e-15);
  }
  // Rounding to 15 digits and reading back can miss by a little more than
  // half a unit of the 15th digit: the text's own nearest double.
  const double x = *numberValue("100000000096.6665000000001");
  // Doubles near 1e11 lie 2^-16 apart, so x is really 100000000096.66650390625 and the text reads
  // back as about 100000000096.667007. The miss is about 0.0005035, just over the half unit of
  // 0.0005.
  EXPECT_EQ(numberText(x), "100000000096.667");
  EXPECT_EQ(*numberValue(numberText(x)), 100000000096.667);
  EXPECT_EQ(numberText(max).substr(0, 16), "1797693134862310");
}

// Random bit patterns spread the values over all exponents, subnormals included, where a uniform
// range would yield almost only large numbers. Infinities and NaNs are drawn again without being
// counted, and the fixed seed makes a failure repeatable.
TEST(NumberText, RoundTripsThroughNumberValue) {
  std::mt19937_64 rng(20261220);
  std::uniform_int_distribution<std::uint64_t> bits;
  int checked = 0;
  while (checked < 20000) {
    const std::uint64_t b = bits(rng);
    double x;
    std::memcpy(&x, &b, sizeof x);
    if (!std::isfinite(x)) continue;
    ++checked;
    const std::string text = numberText(x);
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    const auto back = numberValue(text);
    ASSERT_TRUE(back.has_value()) << text;
    // Within the 15-digit rounding of x, plus the rounding of reading the
    // text back (one step of x's own spacing).
    const double tolerance = std::abs(x) * 5e-15 + (std::nextafter(std::abs(x), INFINITY) - std::abs(x));
    // The relative part alone is too tight for subnormals, where 5e-15 of x is less than the gap
    // between neighbouring doubles.
    ASSERT_LE(std::abs(*back - x), tolerance) << text;
  }
}

// The allocation-free writers write into kNumberTextMax bytes the caller
// provides: the longest texts (negative subnormals written without an
// exponent, the largest seconds) must fit, the bytes after them untouched.
TEST(NumberText, LongestTextsFitTheWritersRoom) {
  std::vector<double> xs;
  // The factor must be above 1.5 at the start: denorm_min times 1.9 rounds to two steps, but times
  // 1.4 it would round back to one and the loop would never end. Values are negated so the minus
  // sign takes its byte too.
  for (double x = std::numeric_limits<double>::denorm_min(); x < 1e-290; x *= 1.9) xs.push_back(-x);
  xs.push_back(-std::numeric_limits<double>::min());
  xs.push_back(-std::nextafter(std::numeric_limits<double>::min(), 0.0));
  xs.push_back(-std::numeric_limits<double>::max());
  constexpr char kGuard = '\x5A';
  // The 16 spare bytes catch a small overrun inside the vector, where the guard count can see it.
  std::vector<char> room(quadloc::kNumberTextMax + 16, kGuard);
  std::size_t longest = 0;
  for (const double x : xs) {
    SCOPED_TRACE(x);
    for (const bool seconds : {false, true}) {
      // Refilled for each write, or bytes left by a longer earlier text would count as damage.
      std::fill(room.begin(), room.end(), kGuard);
      const char* end = seconds ? quadloc::writeSecondsText(room.data(), x) : quadloc::writeNumberText(room.data(), x);
      const auto n = static_cast<std::size_t>(end - room.data());
      longest = std::max(longest, n);
      // Must stop the test before the count below, which would start past the vector's end if n
      // were larger than the room.
      ASSERT_LE(n, quadloc::kNumberTextMax);
      // Every byte from the returned end onward must still be the guard, so the writers may not
      // add a terminating null either.
      EXPECT_EQ(std::count(room.begin() + static_cast<std::ptrdiff_t>(n), room.end(), kGuard),
                static_cast<std::ptrdiff_t>(room.size() - n));
    }
  }
  // The smallest subnormal takes "-0.", 323 zeros and 15 digits, 341 characters in all.
  EXPECT_GT(longest, 320u);  // the cases reach the long end
}

TEST(SecondsText, TwoDigitsEachSideAndTiesUp) {
  const struct {
    const char* label;
    double s;
    const char* text;
    // clang-format off
  } cases[] = {
      {"zero", 0, "00.00"},
      {"below ten gets a zero", 8.9, "08.90"},
      {"worked example", 50.1234, "50.12"},
      {"rounds up below sixty", 59.997, "60.00"},
      {"nearest hundredth", 37.8349, "37.83"},
      {"exact tie goes up", 12.125, "12.13"},
      {"exact tie goes up, even neighbour", 12.375, "12.38"},
      {"exact tie below ten", 0.625, "00.63"},
      {"binary value just below the tie", 0.285, "00.28"},  // 0.28499999999999998
      {"binary value just above the tie", 0.015, "00.01"},  // 0.01499999999999999944
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Ties are judged on the double's exact value. Multiplying 0.015 by 100 gives exactly 1.5 in
    // doubles, so rounding that product would write 00.02. The rows 12.125 and 0.625 tell ties-up
    // from ties-to-even, which would give 12.12 and 00.62; 12.375 gives 12.38 either way.
    EXPECT_EQ(secondsText(c.s), c.text);
  }
}

}  // namespace

namespace {

// The quick exact path for short decimals must give what the library's
// correctly rounded reading gives, for every shape of text.
TEST(NumberValue, AgreesWithTheLibraryReading) {
  std::mt19937_64 rng(1015);
  // Up to 20 digits on each side of the point go well past the 53 bits a double holds, so short
  // and long decimals are both drawn.
  std::uniform_int_distribution<int> digitCount(1, 20);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-40, 40);
  std::uniform_int_distribution<int> coin(0, 3);
  for (int n = 0; n < 50000; ++n) {
    std::string text;
    // No plus sign is generated, because std::from_chars does not accept a leading one.
    if (coin(rng) == 0) text += '-';
    // The count is drawn once, in the loop's initializer, and then runs down.
    for (int i = digitCount(rng); i > 0; --i) text += static_cast<char>('0' + digit(rng));
    if (coin(rng) != 0) {
      text += '.';
      for (int i = digitCount(rng); i > 0; --i) text += static_cast<char>('0' + digit(rng));
    }
    if (coin(rng) == 0) {
      text += 'e';
      text += std::to_string(exponent(rng));
    }
    double expected = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), expected);
    // Cannot fail through range: the values stay below 1e60, and the smallest nonzero one is
    // 1e-60.
    ASSERT_EQ(res.ec, std::errc()) << text;
    const auto v = numberValue(text);
    ASSERT_TRUE(v.has_value()) << text;
    // Exact equality, with no tolerance: both readings must choose the same double. A lost sign on
    // zero would pass here; the table test above checks that.
    ASSERT_EQ(*v, expected) << text;
  }
}

}  // namespace
