// The line protocol between the campaign and its workers: what a worker
// writes arrives as it was meant, a row of results.tsv keeps its columns,
// and a line of anything else is no record.

#include "Protocol.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quadloc::campaign;

// Fills a record from the fields the cases vary and fixes the other four. The expected lines below
// spell those four out, so changing one here means changing them there.
RunRecord record(std::string mutation, std::vector<std::string> kinds, std::optional<bool> inside, Verdict verdict,
                 std::uint64_t wrong, std::uint64_t lost, std::string leak, std::string rewrite) {
  RunRecord r;
  r.index = 4096;
  r.run = "access-made table";
  r.source = "indexTestV2000.mdb";
  r.outcome = "rows read";
  r.leak = std::move(leak);
  r.mutation = std::move(mutation);
  r.kinds = std::move(kinds);
  r.insideText = inside;
  r.verdict = verdict;
  r.wrong = wrong;
  r.lost = lost;
  r.rewrite = std::move(rewrite);
  return r;
}

// Sends each record through recordLine and parseWorkerLine and compares it field by field. Only
// the recipe may arrive changed.
TEST(Protocol, aRecordArrivesAsItWasSent) {
  struct Case {
    const char* label;
    RunRecord sent;
    std::string mutation;  // as it arrives
  };
  // In the last case the tab, the line feed and the carriage return each arrive as a blank. Left
  // in, a tab would add a field and a line end would cut the record in two.
  const Case cases[] = {
      {"two kinds, outside stored text",
       record("flip 3 bits", {"bytes", "header"}, false, Verdict::AsOriginal, 0, 0, "", ""), "flip 3 bits"},
      {"no kinds", record("truncate", {}, false, Verdict::Failure, 0, 0, "", ""), "truncate"},
      {"silent, inside stored text, with a leak",
       record("text", {"stored text"}, true, Verdict::Silent, 2, 1, "leak (libmdb): g_malloc", ""), "text"},
      {"a rewrite",
       record("rewrite: pages", {"rewrite: pages"}, false, Verdict::CrashOrHang, 0, 0, "", "rewritten during the read"),
       "rewrite: pages"},
      {"tabs and line ends in the recipe", record("a\tb\nc\rd", {"x"}, false, Verdict::Failure, 0, 0, "", ""),
       "a b c d"},
  };
  for (const Case& c : cases) {
    std::string line = recordLine(c.sent);
    ASSERT_TRUE(line.ends_with('\n')) << c.label;
    // The parser is given the line without its end, so the newline is checked and then taken off.
    line.pop_back();
    const WorkerLine got = parseWorkerLine(line);
    // Must stop the test on failure, because the record is dereferenced below.
    ASSERT_TRUE(got.record.has_value()) << c.label << ": " << line;
    EXPECT_FALSE(got.done.has_value()) << c.label;
    const RunRecord& r = *got.record;
    EXPECT_EQ(r.index, c.sent.index) << c.label;
    EXPECT_EQ(r.run, c.sent.run) << c.label;
    EXPECT_EQ(r.source, c.sent.source) << c.label;
    EXPECT_EQ(r.outcome, c.sent.outcome) << c.label;
    EXPECT_EQ(r.leak, c.sent.leak) << c.label;
    EXPECT_EQ(r.mutation, c.mutation) << c.label;
    EXPECT_EQ(r.kinds, c.sent.kinds) << c.label;
    EXPECT_EQ(r.insideText, c.sent.insideText) << c.label;
    EXPECT_EQ(r.verdict, c.sent.verdict) << c.label;
    EXPECT_EQ(r.wrong, c.sent.wrong) << c.label;
    EXPECT_EQ(r.lost, c.sent.lost) << c.label;
    EXPECT_EQ(r.rewrite, c.sent.rewrite) << c.label;
  }
  const WorkerLine done = parseWorkerLine("D\t4096");
  EXPECT_EQ(done.done, std::optional<std::uint64_t>(4096));
  EXPECT_FALSE(done.record.has_value());
  EXPECT_EQ(doneLine(4096), "D\t4096\n");
}

TEST(Protocol, linesAndRowsKeepTheirColumns) {
  EXPECT_STREQ(kResultColumns,
               "index\trun\tsource\toutcome\tleak\tmutation\tkinds\tdamage\tverdict\twrong\tlost\trewrite");
  // Empty fields keep their place: the empty leak shows as two tabs in a row, and the empty
  // rewrite as a tab right before the newline. Several kinds share one column, joined by a bar.
  EXPECT_EQ(recordLine(record("flip", {"bytes", "header"}, true, Verdict::Silent, 3, 0, "", "")),
            "R\t4096\taccess-made table\tindexTestV2000.mdb\trows read\t\tflip\tbytes|header\tinside stored "
            "text\tsilent\t3\t0\t\n");
  // A worker that was lost: nothing is known of the damage.
  RunRecord lost;
  // The fields not set here keep their defaults. Leak, mutation, kinds and damage come out as four
  // empty columns, hence five tabs in a row, and the two counts as 0. A row has neither the tag
  // nor the newline of a worker's line.
  lost.index = 5;
  lost.run = kWindowsSide;
  lost.source = "quads-empty.mdb";
  lost.outcome = "windows' side crash: signal 11";
  lost.verdict = Verdict::CrashOrHang;
  EXPECT_EQ(resultRow(lost),
            "5\twindows' side\tquads-empty.mdb\twindows' side crash: signal 11\t\t\t\t\tcrash or hang\t0\t0\t");
}

TEST(Protocol, otherLinesAreNoRecord) {
  // Parsed once unchanged, so that each case below fails for its one change and not for a fault in
  // the line they share.
  const std::string whole =
      "R\t1\ttool-made lookup\tquads-1.mdb\trows read\t\tm\tk\toutside stored text\tas original\t0\t0\t";
  ASSERT_TRUE(parseWorkerLine(whole).record.has_value());
  // The cases cut by position. Dropping the last character removes the tab before the empty
  // rewrite field, which leaves 12 fields of 13; the last four characters are the two counts with
  // their tabs, so replacing them puts an x where the wrong count stood.
  struct Case {
    const char* label;
    std::string line;
  };
  // clang-format off
  const Case cases[] = {
      {"empty", ""},
      {"a field short", whole.substr(0, whole.size() - 1)},
      {"a field more", whole + "\tx"},
      {"another tag", "X" + whole.substr(1)},
      {"an index that is no number", "R\tone" + whole.substr(3)},
      {"a count that is no number", whole.substr(0, whole.size() - 4) + "x\t0\t"},
      {"done without its number", "D"},
      {"done with more", "D\t1\t2"},
      {"done with no number", "D\tlast"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Both have to be empty: a line refused as a record must not be taken for a done line either.
    const WorkerLine got = parseWorkerLine(c.line);
    EXPECT_FALSE(got.record.has_value()) << c.label;
    EXPECT_FALSE(got.done.has_value()) << c.label;
  }
}

}  // namespace
