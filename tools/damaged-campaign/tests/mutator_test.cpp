// The damage itself: the same seed and number give the same mutant; the
// first campaign's recipes still make the files kept from it; each aimed
// kind changes its own structure and nothing else; a rewrite's versions
// and writes are what it says; the rewrite comes during a read.

#include "Mutator.hpp"
#include "Judge.hpp"
#include "RewriteRunner.hpp"
#include "TempDir.hpp"
#include "test_files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace quadloc::campaign;
using campaign_test::bytesOf;
using campaign_test::quadsFile;

constexpr std::size_t ps = 4096;

// What the tests damage: the bytes of a 700-row file with the map of its structure, and the bytes
// of a 90-row file whose pages serve as the foreign ones.
struct Fixture {
  std::vector<unsigned char> bytes;
  jet::FileStructure map;
  std::vector<unsigned char> donorBytes;
  std::vector<Donor> donors;
};

// Built on the first call and then shared as const, so no test can alter what another starts from.
// A map that failed is handed out all the same, which is why the first test asserts map.ok.
const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture x;
    x.bytes = bytesOf(quadsFile(700));
    x.map = jet::mapStructure(x.bytes, "Quads");
    x.donorBytes = bytesOf(quadsFile(90));
    return x;
  }();
  return f;
}

// The donor is given by the address of f.donorBytes, so f has to outlive the list. The static
// fixture does.
std::vector<Donor> donorsOf(const Fixture& f) { return {{"donor.mdb", &f.donorBytes}}; }

// Generators a and b are made alike and must give equal mutants in every part compared; c differs
// from them in the seed alone.
TEST(Mutator, aMutantDependsOnlyOnTheSeedAndItsNumber) {
  // The kept recipes (seed, number, source file) rely on this.
  const Fixture& f = fixture();
  ASSERT_TRUE(f.map.ok) << f.map.problem;
  const std::vector<Donor> donors = donorsOf(f);
  bool someDiffer = false;
  for (std::uint64_t index : {0u, 1u, 17u, 24999u, 31337u}) {
    // a and b are separate objects so that y's starting state cannot depend on what making x did
    // to a.
    Rng a = rngFor(42, index), b = rngFor(42, index), c = rngFor(43, index);
    const Mutant x = makeMutant(f.bytes, f.map, "self.mdb", donors, a);
    const Mutant y = makeMutant(f.bytes, f.map, "self.mdb", donors, b);
    EXPECT_EQ(x.bytes, y.bytes) << index;
    EXPECT_EQ(x.what, y.what) << index;
    EXPECT_EQ(x.kinds, y.kinds) << index;
    EXPECT_EQ(x.rewrite.has_value(), y.rewrite.has_value()) << index;
    // The check above is an EXPECT, which carries on after a failure, so both plans are tested
    // before either is dereferenced.
    if (x.rewrite && y.rewrite) {
      EXPECT_EQ(x.rewrite->after, y.rewrite->after) << index;
    }
    // Two seeds may meet on the same bytes for one number by chance, so a single difference among
    // the five is enough.
    if (makeMutant(f.bytes, f.map, "self.mdb", donors, c).bytes != x.bytes) someDiffer = true;
  }
  EXPECT_TRUE(someDiffer) << "another seed should give other mutants";
}

// Runs mutate() on the source file alone, without a map or donors, with seed 1 and the kept
// number, and compares the result with the stored file byte for byte.
TEST(Mutator, generationOneStillMakesTheInputsKeptFromTheFirstCampaign) {
  struct Case {
    const char* source;
    std::uint64_t index;
    const char* kept;
  };
  // clang-format off
  const Case cases[] = {
      {"quads-10.mdb", 62, "catalog-rows-zeroed.mdb"},
      {"quads-10.mdb", 38, "column-name-not-valid.mdb"},
      {"quads-1.mdb", 2329, "row-number-malformed.mdb"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::vector<unsigned char> source = campaign_test::readBytes(std::string(QUADS_FIXTURE_DIR) + "/" + c.source);
    const std::vector<unsigned char> kept = campaign_test::readBytes(std::string(DAMAGED_CORPUS_DIR) + "/" + c.kept);
    // readBytes gives an empty vector for a file it cannot open, so a missing file has to stop the
    // test here, before it is compared as if it were content.
    ASSERT_FALSE(source.empty()) << c.source;
    ASSERT_FALSE(kept.empty()) << c.kept;
    Rng rng = rngFor(1, c.index);
    // Compared inside EXPECT_TRUE so that a failure prints the name and not two whole files of
    // bytes.
    EXPECT_TRUE(mutate(source, rng).bytes == kept) << c.kept;
  }
}

/// The bytes where \p a and \p b differ (\p b no longer than \p a).
std::vector<std::size_t> changedBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  std::vector<std::size_t> out;
  // Bytes past the end of the shorter file are not reported, so a change of length needs a check
  // of its own.
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) out.push_back(i);
  return out;
}

// Makes 3000 mutants from one seed, keeps those with a single aimed kind, and holds each against
// the rule for that kind's name. The counts in seen then prove that the rules were really
// exercised.
TEST(AimedDamage, eachKindChangesItsOwnStructureAndNothingElse) {
  const Fixture& f = fixture();
  const jet::Table& t = f.map.table;
  const std::vector<Donor> donors = donorsOf(f);
  // The page set is captured by copy, so the predicate stays valid after the argument is gone.
  // Offsets are in bytes, and dividing by the page size gives the page.
  auto onPages = [](std::set<std::size_t> pages) {
    return [pages](std::size_t at) { return pages.count(at / ps) != 0; };
  };
  std::set<std::size_t> data(t.dataPages.begin(), t.dataPages.end()), index, definition{t.definitionPage};
  for (const jet::IndexPage& ip : t.indexPages) index.insert(ip.page);
  std::set<std::size_t> offsetTables;
  // The row count is the two bytes at 12 and a two-byte offset follows for each row, so the table
  // takes 2 * (count + 1) bytes. With 3 rows that is 8 bytes, 12 to 19 of the page.
  for (std::uint32_t p : t.dataPages)
    for (std::size_t k = 0; k < 2 * (get(f.bytes, p * ps + 12, 2) + 1); ++k) offsetTables.insert(p * ps + 12 + k);
  const std::size_t mapPage = t.usage.row.begin / ps;
  // Where each kind may change bytes.
  // clang-format off
  const std::map<std::string, std::function<bool(std::size_t)>> allowed{
      {"data page row count", [&](std::size_t at) { return data.count(at / ps) && at % ps >= 12 && at % ps < 14; }},
      {"row offset", [&](std::size_t at) { return offsetTables.count(at) != 0; }},
      {"row structure", onPages(data)},
      {"fixed value", onPages(data)},
      {"column definition", onPages(definition)},
      {"index definition", onPages(definition)},
      {"table row count", onPages(definition)},
      {"index page", onPages(index)},
      {"usage map", [&](std::size_t at) { return at / ps == mapPage || at / ps == t.definitionPage; }},
      {"free space", [&](std::size_t at) { return at % ps >= 2 && at % ps < 4; }},
      {"page type", [&](std::size_t at) { return at % ps == 0; }},
      {"data page owner", [&](std::size_t at) { return at % ps >= 4 && at % ps < 8; }},
  };
  // clang-format on
  std::map<std::string, unsigned> seen;
  for (std::uint64_t i = 0; i < 3000; ++i) {
    Rng rng = rngFor(9, i);
    const Mutant m = makeMutant(f.bytes, f.map, "self.mdb", donors, rng);
    ASSERT_FALSE(m.what.empty()) << i;
    // With several kinds a changed byte could not be laid to one of them, and the classic kinds
    // have no rule here. Skipping comes before the count, so seen holds only mutants of one aimed
    // kind.
    if (m.kinds.size() != 1 || m.kinds[0].starts_with("classic")) continue;
    const std::string& kind = m.kinds[0];
    // Kinds that match no branch below, the page shuffle and the rewrites, are only counted.
    ++seen[kind];
    if (kind == "stored text") {
      EXPECT_TRUE(onlyStoredTextChanged(f.bytes, m.bytes, f.map.textValues())) << i << ": " << m.what;
    } else if (kind == "splice") {
      // Every page it changed is a whole page of the donor.
      EXPECT_EQ(m.donors, std::vector<std::string>{"donor.mdb"}) << i;
      // An empty set fails too: a splice has to change at least one page.
      std::set<std::size_t> pages;
      for (std::size_t at : changedBytes(f.bytes, m.bytes)) pages.insert(at / ps);
      EXPECT_FALSE(pages.empty()) << i;
      for (std::size_t p : pages) {
        // The donor page may come from another position than the one it lands on, so every whole
        // page of the donor is tried. A page copied only in part matches none.
        bool fromDonor = false;
        for (std::size_t d = 0; d < f.donorBytes.size() / ps && !fromDonor; ++d)
          fromDonor = std::equal(m.bytes.begin() + static_cast<std::ptrdiff_t>(p * ps),
                                 m.bytes.begin() + static_cast<std::ptrdiff_t>((p + 1) * ps),
                                 f.donorBytes.begin() + static_cast<std::ptrdiff_t>(d * ps));
        EXPECT_TRUE(fromDonor) << i << ": " << m.what << ", page " << p;
      }
    } else if (kind.starts_with("cut")) {
      EXPECT_LT(m.bytes.size(), f.bytes.size()) << i;
      // One equality covers both cuts: a length of 8192 leaves no remainder and must be the cut at
      // a boundary, while 8200 leaves 8 and must be the cut mid-page.
      EXPECT_EQ(kind == "cut mid-page", m.bytes.size() % ps != 0) << i << ": " << m.what;
    } else if (const auto it = allowed.find(kind); it != allowed.end()) {
      // The length is checked first because changedBytes sees only the part both files have.
      EXPECT_EQ(m.bytes.size(), f.bytes.size()) << i;
      const std::vector<std::size_t> changed = changedBytes(f.bytes, m.bytes);
      for (std::size_t at : changed) EXPECT_TRUE(it->second(at)) << i << ": " << m.what << " changed " << where(at, ps);
    }
  }
  // Every aimed kind this file has targets for came up.
  for (const char* kind : {"page type",
                           "data page owner",
                           "free space",
                           "data page row count",
                           "table row count",
                           "row offset",
                           "usage map",
                           "column definition",
                           "index definition",
                           "row structure",
                           "fixed value",
                           "stored text",
                           "index page",
                           "splice",
                           "page shuffle",
                           "cut at a page boundary",
                           "cut mid-page",
                           "rewrite: truncated",
                           "rewrite: pages",
                           "rewrite: replaced",
                           "rewrite: copy completes"})
    EXPECT_GT(seen[kind], 0u) << kind;
  // Looking up a kind that never came up inserts a zero, so a missing kind reads as 0 here and in
  // the loop above.
  EXPECT_EQ(seen["long-value pointer"], 0u) << "the file has no memo or OLE value";
}

// Replays each plan in memory on the bytes the read starts with, then checks the start and the end
// against the kind. It stops once four different kinds have come up, or after 4000 mutants.
TEST(RewritePlan, eachVersionOfTheFileIsWhatTheKindSays) {
  const Fixture& f = fixture();
  const std::vector<Donor> donors = donorsOf(f);
  std::set<std::string> kinds;
  for (std::uint64_t i = 0; i < 4000 && kinds.size() < 4; ++i) {
    Rng rng = rngFor(3, i);
    const Mutant m = makeMutant(f.bytes, f.map, "self.mdb", donors, rng);
    if (!m.rewrite) continue;
    const RewritePlan& p = *m.rewrite;
    const std::string& kind = m.kinds.at(0);
    kinds.insert(kind);
    // Zero would let the rewrite come before the read had touched the file.
    EXPECT_GE(p.afterEvents, 1u) << i;
    // Carrying out the plan on the file the read starts on gives the file after.
    std::vector<unsigned char> file = m.bytes;
    // The largest size_t stands for no truncation; resizing to it would throw.
    if (p.truncateTo != static_cast<std::size_t>(-1)) file.resize(p.truncateTo);
    for (const RewritePlan::Write& w : p.writes) {
      // A write past the end grows the file and leaves zeros in a gap, as on disk: 4096 bytes at
      // 12288 in a file of 8192 make it 16384 long.
      if (file.size() < w.at + w.size) file.resize(w.at + w.size);
      // A write holds only a place and a size; its bytes are those at the same place in the file
      // after.
      std::copy_n(p.after.begin() + static_cast<std::ptrdiff_t>(w.at), w.size,
                  file.begin() + static_cast<std::ptrdiff_t>(w.at));
    }
    EXPECT_TRUE(file == p.after) << i << ": " << m.what;
    if (kind == "rewrite: truncated") {
      EXPECT_EQ(p.after.size() % ps, 0u) << i;
      EXPECT_TRUE(std::equal(p.after.begin(), p.after.end(), f.bytes.begin())) << i;
      EXPECT_EQ(p.versions, std::vector<std::string>{"self.mdb"}) << i;
    } else if (kind == "rewrite: replaced") {
      // Either file may be the one the read starts on, while versions names self.mdb first both
      // ways.
      EXPECT_TRUE((m.bytes == f.bytes && p.after == f.donorBytes) || (m.bytes == f.donorBytes && p.after == f.bytes))
          << i;
      EXPECT_EQ(p.versions, (std::vector<std::string>{"self.mdb", "donor.mdb"})) << i;
    } else if (kind == "rewrite: copy completes") {
      EXPECT_LT(m.bytes.size(), f.bytes.size()) << i;
      EXPECT_TRUE(p.after == f.bytes) << i;
    } else {
      // Only the page rewrite is left: it starts on the undamaged file, and its result is checked
      // by the replay above.
      EXPECT_TRUE(m.bytes == f.bytes) << i;
    }
  }
  EXPECT_EQ(kinds.size(), 4u);
}

TEST(RewriteDuringRead, rewritesOnceTheFileHasBeenOpenedAndReadEnoughTimes) {
  const quadloc::test::TempDir dir("campaign-rewrite");
  const std::string path = (dir / "rewrite.bin").string();
  // The two contents differ in length and in every byte, so a rewrite done halfway cannot pass for
  // either.
  const std::vector<unsigned char> before(3 * ps, 0xAA), after(2 * ps, 0x55);
  // Opens the file and reads one byte; the stream closes it again on return.
  auto touch = [&]() {
    std::ifstream in(path, std::ios::binary);
    char c = 0;
    in.read(&c, 1);
  };
  struct Case {
    const char* label;
    unsigned afterEvents;
    bool rewritten;
  };
  for (const Case& c : {Case{"after our own open and read", 2, true}, Case{"never reached", 1000, false}}) {
    // Written afresh for each case, since the first one leaves the new content behind.
    campaign_test::writeBytes(path, before);
    RewritePlan plan;
    plan.after = after;
    // Emptying the file and then writing two pages, at 0 and at 4096, gives exactly the 8192 bytes
    // of after.
    plan.truncateTo = 0;
    plan.writes = {{0, ps}, {ps, ps}};
    plan.afterEvents = c.afterEvents;
    // Has to exist before touch(), or the open and read it waits for would have passed already.
    RewriteDuringRead rewrite(path, plan);
    ASSERT_TRUE(rewrite.problem().empty()) << rewrite.problem();
    touch();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The rewrite happens apart from this thread, so its result is polled for, at most five
    // seconds. The case that must not be rewritten skips the wait.
    while (c.rewritten && campaign_test::readBytes(path) != after && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Ends the watch before its results are asked for, so that they no longer change.
    rewrite.finish();
    EXPECT_EQ(rewrite.appliedInTime(), c.rewritten) << c.label;
    EXPECT_EQ(campaign_test::readBytes(path) == after, c.rewritten) << c.label;
    EXPECT_GE(rewrite.eventsSeen(), 2u) << c.label;
  }
}

}  // namespace
