#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "InputRules.hpp"
#include "Refusal.hpp"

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
      EXPECT_EQ(refusalWords(r.notANumber), std::string(r.caption).append(" must be a number."));
      EXPECT_EQ(r.limit.has_value(), !r.limitWarning.empty());
      EXPECT_EQ(r.minimum.has_value(), r.belowMinimum != RefusalCode::Ok);
      // An empty text is either taken as "0" or refused, never both.
      EXPECT_NE(r.emptyBecomesZero, r.emptyRefusal != RefusalCode::Ok);
      EXPECT_EQ(filledText(r, ""), r.emptyBecomesZero ? "0" : "");
      EXPECT_EQ(filledText(r, "12"), "12");
    }
  }
}

// The one table of refusals: a row per code, named and worded, each name
// its own (reports count by it, the Python module exports it).
TEST(RefusalWords, EveryCodeHasItsOwnName) {
  std::set<std::string_view> names;
  for (std::size_t i = 1; i < kRefusalCodeCount; ++i) {
    const RefusalWords& w = kRefusalWords[i];
    SCOPED_TRACE(std::string(w.name));
    EXPECT_FALSE(w.words.empty());
    EXPECT_TRUE(names.insert(w.name).second);
    EXPECT_EQ(w.detail == DetailUse::Framed, !w.before.empty() || !w.after.empty());
  }
}

// Where a refusal's detail goes, one code of each use.
TEST(RefusalWords, TheDetailGoesWhereTheCodeSays) {
  const struct {
    const char* label;
    Refusal refusal;
    const char* text;
    // clang-format off
  } cases[] = {
      {"words alone", {RefusalCode::CodeMissing}, "ZEM Map Number Must Be Entered"},
      {"a detail the words drop", {RefusalCode::CodeMissing, 0, "x"}, "ZEM Map Number Must Be Entered"},
      {"in parentheses", {RefusalCode::NotAValidQuad, kNoField, "no record"}, "Not a Valid KV Quad! (no record)"},
      {"framed", {RefusalCode::NotAPoint, kNoField, "the text is empty."}, "Not a point: the text is empty."},
      {"framed without a detail", {RefusalCode::NotAPoint}, "Not a point."},
      {"the whole text", {RefusalCode::DatumNoOperation, kNoField, "PROJ said so"}, "PROJ said so"},
      {"the whole text, none given", {RefusalCode::DatumNoOperation}, "PROJ has no operation between the datums it can run here"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(refusalText(c.refusal), c.text) << c.label;
}

}  // namespace
