// Judging a read that succeeded against the original file (what a window
// would show, a table's rows as a multiset), where damage lies, and the
// summary lines and check that rest on them.

#include "Judge.hpp"
#include "Summary.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quadloc::campaign;

// Builds a snapshot from names alone. The second member is 0 throughout, so the cases differ in
// nothing but their names.
QuadsSnapshot quads(std::map<std::int32_t, std::vector<std::string>> names) { return {std::move(names), 0}; }

// Of several names under one code the last is the one shown, so for 329 only "Sabinsville" counts.
// A different shown name, or a code the original lacks, is wrong; a code missing from the read is
// lost.
TEST(Judge, aQuadsReadIsJudgedByTheNameEachCodeShows) {
  // The three codes cover several names, a single name, and an empty name. The empty one is still
  // an entry: reading "?" there is wrong, and not reading the code at all is lost.
  const QuadsSnapshot original =
      quads({{329, {"Jackson Summit", "Sabinsville"}}, {1630, {"Harrisburg West"}}, {-1, {""}}});
  struct Case {
    const char* label;
    QuadsSnapshot got;
    std::size_t wrong, lost;
  };
  // clang-format off
  const Case cases[] = {
      {"the same", original, 0, 0},
      {"only a name the window never shows differs", quads({{329, {"x", "Sabinsville"}}, {1630, {"Harrisburg West"}}, {-1, {""}}}), 0, 0},
      {"the shown name of a code differs", quads({{329, {"Jackson Summit", "Sabinsvilla"}}, {1630, {"Harrisburg West"}}, {-1, {""}}}), 1, 0},
      {"an empty name read as a name", quads({{329, {"Jackson Summit", "Sabinsville"}}, {1630, {"Harrisburg West"}}, {-1, {"?"}}}), 1, 0},
      {"a code the original lacks", quads({{329, {"Jackson Summit", "Sabinsville"}}, {1630, {"Harrisburg West"}}, {-1, {""}}, {7, {"Seven"}}}), 1, 0},
      {"a code lost", quads({{329, {"Jackson Summit", "Sabinsville"}}, {-1, {""}}}), 0, 1},
      {"a name moved to another code", quads({{329, {"Jackson Summit", "Sabinsville"}}, {1631, {"Harrisburg West"}}, {-1, {""}}}), 1, 1},
      {"nothing read", quads({}), 0, 3},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A name moved from 1630 to 1631 counts twice: 1631 is a code the original lacks, so 1 wrong,
    // and 1630 is missing, so 1 lost.
    const Judgement j = judgeQuads(original, c.got);
    EXPECT_EQ(j.wrong, c.wrong) << c.label;
    EXPECT_EQ(j.lost, c.lost) << c.label;
    // The diff holds one line for each wrong or lost code, so the moved name gives two.
    EXPECT_EQ(j.diff.size(), c.wrong + c.lost) << c.label;
  }
  EXPECT_EQ(judgeQuads(original, quads({{329, {"Jackson Summit", "Sabinsville"}}, {-1, {""}}})).diff.at(0),
            "code 1630: original \"Harrisburg West\", got nothing");
  // Bytes read from beyond a value show in the diff.
  EXPECT_EQ(
      judgeQuads(original,
                 quads({{329, {std::string("Sabinsville\x15\x01", 13)}}, {1630, {"Harrisburg West"}}, {-1, {""}}}))
          .diff.at(0),
      "code 329: original \"Sabinsville\", got \"Sabinsville\\x15\\x01\"");
}

// A lookup is judged for one code only, again by the last name it gave. When the seek fails, the
// name is lost even if it was read correctly first, because the message replaces it.
TEST(Judge, aLookupIsWrongForAWrongNameAndLostForNoneOrANoMatch) {
  const QuadsSnapshot original = quads({{329, {"Jackson Summit", "Sabinsville"}}});
  struct Case {
    const char* label;
    std::int32_t code;
    std::vector<std::string> names;
    bool seekFound;
    std::size_t wrong, lost;
  };
  // clang-format off
  const Case cases[] = {
      {"the name shown", 329, {"Jackson Summit", "Sabinsville"}, true, 0, 0},
      {"another name shown", 329, {"Jackson Summit"}, true, 1, 0},
      {"no name", 329, {}, true, 0, 1},
      {"the name, then \"Not a Valid KV Quad!\"", 329, {"Jackson Summit", "Sabinsville"}, false, 0, 1},
      {"nothing for a code the original lacks", 5, {}, false, 0, 0},
      {"a name for a code the original lacks", 5, {"Five"}, true, 1, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    // For code 5, which the original lacks, finding nothing is the right answer and counts as
    // neither wrong nor lost; any name for it is wrong.
    const Judgement j = judgeLookup(original, c.code, c.names, c.seekFound);
    EXPECT_EQ(j.wrong, c.wrong) << c.label;
    EXPECT_EQ(j.lost, c.lost) << c.label;
  }
}

// The two counts have different units: wrong counts cells, lost counts rows. A row that partly
// matches an original one is paired with it and only its differing cells count, so (3, "x")
// against (3, "c") is 1 wrong. The unrelated (9, "z") pairs with nothing: 2 wrong cells, and the
// original row it leaves unmatched is 1 lost.
TEST(Judge, otherTablesAreComparedAsMultisetsOfRows) {
  auto row = [](std::int32_t id, std::string text) {
    return std::vector<Cell>{{Cell::Kind::Integer, id, {}}, {Cell::Kind::Text, 0, std::move(text)}};
  };
  // The row (2, "b") is there twice on purpose: reading it once must count as 1 lost, which a
  // comparison as plain sets would not notice.
  const RowsSnapshot original{{"id", "data"}, {row(1, "a"), row(2, "b"), row(2, "b"), row(3, "c")}};
  // Keeps the id 1, so it pairs with (1, "a") and only the cell of the missing column is wrong.
  const std::vector<Cell> noColumn{{Cell::Kind::Integer, 1, {}}, {Cell::Kind::NoSuchColumn, 0, {}}};
  struct Case {
    const char* label;
    std::vector<std::vector<Cell>> got;
    std::size_t wrong, lost;
  };
  // clang-format off
  const Case cases[] = {
      {"the same rows in another order", {row(3, "c"), row(2, "b"), row(1, "a"), row(2, "b")}, 0, 0},
      {"one value changed", {row(1, "a"), row(2, "b"), row(2, "b"), row(3, "x")}, 1, 0},
      {"one of two equal rows lost", {row(1, "a"), row(2, "b"), row(3, "c")}, 0, 1},
      {"a row the original lacks", {row(1, "a"), row(2, "b"), row(2, "b"), row(3, "c"), row(9, "z")}, 2, 0},
      {"a row lost and an unrelated one read", {row(1, "a"), row(2, "b"), row(2, "b"), row(9, "z")}, 2, 1},
      {"a column gone", {noColumn, row(2, "b"), row(2, "b"), row(3, "c")}, 1, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Judgement j = judgeRows(original, {original.columns, c.got});
    EXPECT_EQ(j.wrong, c.wrong) << c.label;
    EXPECT_EQ(j.lost, c.lost) << c.label;
  }
}

// A file rewritten during the read has two valid states. One exact match among the judgements
// clears the read; otherwise the smallest sum of wrong and lost wins, here 1 + 1 = 2 over 3 + 1 =
// 4.
TEST(Judge, aReadOfAFileWithTwoVersionsIsJudgedByTheCloserOne) {
  EXPECT_FALSE(closest({{2, 0, {}}, {0, 0, {}}, {0, 1, {}}}).silent());
  const Judgement j = closest({{3, 1, {}}, {1, 1, {}}});
  EXPECT_EQ(j.wrong + j.lost, 2u);
}

TEST(Judge, damageIsInsideStoredTextOnlyWhenEveryChangedByteIs) {
  const std::vector<unsigned char> original(64, 0x11);
  // Spans are half-open: {10, 20} covers bytes 10 to 19, which is why a change at 19 is inside and
  // one at 20 is not.
  const std::vector<jet::Span> texts{{10, 20}, {30, 34}};
  auto changed = [&](std::vector<std::size_t> at) {
    std::vector<unsigned char> b = original;
    // Flipping all bits turns 0x11 into 0xEE, so each listed byte is sure to differ from the
    // original.
    for (std::size_t i : at) b[i] ^= 0xFF;
    return b;
  };
  struct Case {
    const char* label;
    std::vector<unsigned char> mutant;
    bool inside;
  };
  // clang-format off
  const Case cases[] = {
      {"nothing changed", original, false},
      {"the first byte of a text", changed({10}), true},
      {"the last byte of a text", changed({19}), true},
      {"the byte after a text", changed({20}), false},
      {"bytes in two texts", changed({12, 33}), true},
      {"one in a text, one between", changed({12, 25}), false},
      {"a cut", std::vector<unsigned char>(original.begin(), original.begin() + 40), false},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(onlyStoredTextChanged(original, c.mutant, texts), c.inside) << c.label;

  // What a mixed mutant is replayed as: its changes inside the texts alone.
  const std::vector<unsigned char> alone = storedTextChangesAlone(original, changed({12, 25, 33}), texts);
  // Bytes 12 and 33 keep their change, while 25 lies between the texts and goes back to the
  // original value.
  EXPECT_EQ(alone, changed({12, 33}));
  EXPECT_TRUE(onlyStoredTextChanged(original, alone, texts));
  EXPECT_EQ(storedTextChangesAlone(original, changed({25}), texts), original);
  // A mutant of another length yields the unchanged original, although its bytes inside the texts
  // differ too.
  EXPECT_EQ(storedTextChangesAlone(original, std::vector<unsigned char>(40, 0), texts), original)
      << "a cut is not replayed";
}

TEST(Summary, silentErrorsArePrintedEvenWhenZeroAndOnlyThoseOutsideStoredTextFailTheCheck) {
  Tally none;
  // Starts as true so that the check below proves summaryText sets it, and does not merely leave
  // it alone.
  bool ourFault = true;
  const std::string empty = summaryText(none, ourFault);
  EXPECT_FALSE(ourFault);
  for (const char* line : {"silent wrong names outside stored text: 0 in 0 mutants",
                           "silently lost names outside stored text: 0 in 0 mutants",
                           "silent wrong names inside stored text: 0 in 0 mutants",
                           "silently lost names inside stored text: 0 in 0 mutants"})
    EXPECT_NE(empty.find(line), std::string::npos) << line;
  EXPECT_EQ(none.silentOutside(), 0u);

  Tally t;
  // The first flag marks an Access-made source and the third says that the damage lies only inside
  // stored text.
  MutantOutcome inText{false, {"stored text"}, true, Verdict::AsOriginal};
  inText.add("tool-made table", Verdict::Silent, 2, 0);
  t.addMutant(1, inText);
  EXPECT_EQ(t.silentOutside(), 0u) << "damage only to stored text is no reader's fault";
  MutantOutcome offsets{false, {"row offset"}, false, Verdict::AsOriginal};
  // Both runs belong to mutant 2, so their losses add up to 1 + 3 = 4 items under "row offset" but
  // still to one mutant.
  offsets.add("tool-made lookup", Verdict::Silent, 0, 1);
  offsets.add("tool-made table", Verdict::Silent, 0, 3);
  t.addMutant(2, offsets);
  MutantOutcome rows{true, {"column definition"}, false, Verdict::AsOriginal};
  rows.add("access-made lookup", Verdict::AsOriginal, 0, 0);
  rows.add("access-made table", Verdict::Silent, 4, 0);
  t.addMutant(3, rows);
  // The 4 lost by mutant 2 and the 4 wrong values of mutant 3; the 2 of mutant 1 lie inside stored
  // text and stay out.
  EXPECT_EQ(t.silentOutside(), 8u);
  const std::string text = summaryText(t, ourFault);
  for (const char* line : {"silent wrong names inside stored text: 2 in 1 mutants",
                           "silently lost names outside stored text: 3 in 1 mutants",
                           "lookups showing no name outside stored text: 1 in 1 mutants",
                           "silent wrong values outside stored text (Access-made tables): 4 in 1 mutants"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The outer index is 0 for tool-made and 1 for Access-made sources; the index after lost or
  // wrong is 0 outside stored text and 1 inside it.
  EXPECT_EQ(t.kinds[0].at("row offset").lost[0].items, 4u);
  EXPECT_EQ(t.kinds[0].at("row offset").lost[0].mutants, 1u);
  EXPECT_EQ(t.firstSilentOutside[0].at("row offset"), 2u);
  EXPECT_EQ(t.kinds[0].at("stored text").wrong[1].mutants, 1u);
  EXPECT_EQ(t.kinds[1].at("column definition").wrong[0].items, 4u) << "Access-made sources have a table of their own";
  EXPECT_EQ(t.kinds[0].count("column definition"), 0u);
}

}  // namespace
