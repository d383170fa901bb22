// The one UTF-8 check: where each well-formed sequence ends, and every kind
// of ill-formed start it must refuse, at the edges of the ranges; and the
// encoder that writes a code point back.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Utf8.hpp"

namespace {

using quadloc::utf8::decode;

struct DecodeCase {
  const char* label;
  std::string bytes;
  std::size_t length;  // 0: not a well-formed start
  char32_t codePoint;
};

// Each well-formed row also pins the encoder: the code point written back
// gives the row's first sequence.
TEST(Utf8, DecodesTheFirstSequenceOrRefusesIt) {
  // clang-format off
  const std::vector<DecodeCase> cases = {
      {"ASCII NUL", std::string(1, '\0'), 1, 0x00},
      {"last ASCII", "\x7F", 1, 0x7F},
      {"first two-byte", "\xC2\x80", 2, 0x80},
      {"last two-byte", "\xDF\xBF", 2, 0x7FF},
      {"first three-byte", "\xE0\xA0\x80", 3, 0x800},
      {"last before the surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
      {"first after the surrogates", "\xEE\x80\x80", 3, 0xE000},
      {"last three-byte", "\xEF\xBF\xBF", 3, 0xFFFF},
      {"first four-byte", "\xF0\x90\x80\x80", 4, 0x10000},
      {"last code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"only the first sequence counts", "\xC3\xA9\xC3\xA9", 2, 0xE9},
      {"lone continuation byte", "\x80", 0, 0},
      {"overlong two-byte C0", "\xC0\xAF", 0, 0},
      {"overlong two-byte C1", "\xC1\xBF", 0, 0},
      {"overlong three-byte", "\xE0\x9F\xBF", 0, 0},
      {"first surrogate", "\xED\xA0\x80", 0, 0},
      {"last surrogate", "\xED\xBF\xBF", 0, 0},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0, 0},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"lead byte F5", "\xF5\x80\x80\x80", 0, 0},
      {"lead byte FF", "\xFF", 0, 0},
      {"cut short by the end", "\xE2\x82", 0, 0},
      {"second byte not a continuation", "\xC3\x41", 0, 0},
      {"last byte not a continuation", "\xF0\x90\x80\x41", 0, 0},
      {"empty", "", 0, 0},
  };
  // clang-format on
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto q = decode(c.bytes, 0);
    EXPECT_EQ(q.length, c.length);
    if (c.length != 0) {
      EXPECT_EQ(q.codePoint, c.codePoint);
      std::string written;
      quadloc::utf8::append(written, c.codePoint);
      EXPECT_EQ(written, c.bytes.substr(0, c.length));
    }
  }
}

struct TextCase {
  const char* label;
  std::string text;
  bool valid;
  std::string repaired;  // appendValid's result
};

TEST(Utf8, ChecksAndRepairsWholeTexts) {
  // clang-format off
  const std::vector<TextCase> cases = {
      {"empty", "", true, ""},
      {"mixed scripts", "S\xC3\xA3o \xE6\x9D\xB1\xE4\xBA\xAC", true, "S\xC3\xA3o \xE6\x9D\xB1\xE4\xBA\xAC"},
      {"one bad byte in the middle", "Caf\xE9!", false, "Caf\xEF\xBF\xBD!"},
      // clang-format off
      // clang-format on
      // Each byte that does not start a sequence is replaced on its own, so
      // a cut sequence leaves its continuation bytes to be replaced too.
      {"cut sequence before ASCII", "\xE2\x82x", false, "\xEF\xBF\xBD\xEF\xBF\xBDx"},
      {"surrogate as three replacements", "\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"bad at the very end", "ok\xC3", false, "ok\xEF\xBF\xBD"},
  };
  // clang-format on
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(quadloc::utf8::isValid(c.text), c.valid);
    std::string out = ">";
    quadloc::utf8::appendValid(out, c.text);
    EXPECT_EQ(out, ">" + c.repaired);
  }
}

}  // namespace
