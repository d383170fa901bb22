// The map of a pristine file that the aimed damage relies on: every row,
// value, index entry and page where the writer put it, the Access-made
// files read the way libmdb reads them, and any other bytes refused
// without a crash.

#include "JetStructure.hpp"
#include "Mutator.hpp"
#include "test_files.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace quadloc::campaign;
using campaign_test::bytesOf;
using campaign_test::quadsFile;

std::int32_t int32At(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::int32_t>(get(b, at, 4));
}

// The flag has to match the file the bytes come from: Jet 3 stores text in single bytes, Jet 4 as
// UTF-16 that may be compressed.
std::string textAt(const std::vector<unsigned char>& b, jet::Span s, bool jet3) {
  return quadloc::reader::nameToUtf8(std::span<const unsigned char>(b).subspan(s.begin, s.size()), jet3);
}

// Checks the map against two sources that do not depend on it: the places the writer reports for
// its rows, and the rules quadsFile makes their values by.
TEST(JetStructure, placesEveryRowValueAndIndexEntryWhereTheWriterPutThem) {
  constexpr std::size_t n = 700;
  const quadloc::jet::BuildOutcome built = quadsFile(n);
  ASSERT_TRUE(built.ok()) << quadloc::refusalText(built.refusal());
  const std::vector<unsigned char> b = bytesOf(built);
  const jet::FileStructure s = jet::mapStructure(b, "quads");  // names compare without case
  ASSERT_TRUE(s.ok) << s.problem;
  const jet::Table& t = s.table;
  // Makes sure the rows are spread over several pages, as a file with one data page would prove
  // little about finding them.
  ASSERT_GT(built.value().dataPages, 3u);
  EXPECT_EQ(t.dataPages.size(), built.value().dataPages);
  EXPECT_EQ(t.realIndexes.at(0).firstPage, built.value().indexRootPage);
  ASSERT_EQ(t.rows.size(), n);
  const std::size_t code = t.columnIndex("Code"), name = t.columnIndex("Quadrangle");
  ASSERT_NE(code, jet::npos);
  ASSERT_NE(name, jet::npos);

  // Finds a mapped row by page and slot, so the order in which the map lists the rows does not
  // matter. The pointers go into t.rows, which does not change after this.
  std::map<std::pair<std::uint32_t, unsigned>, const jet::Row*> byPlace;
  for (const jet::Row& r : t.rows) byPlace[{r.page, r.slot}] = &r;
  std::size_t texts = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto it = byPlace.find({built.value().places[i].page, built.value().places[i].row});
    ASSERT_NE(it, byPlace.end()) << "row " << i;
    const jet::Row& r = *it->second;
    // Row 7 is the one written without a code, so its value must be absent and is not read.
    EXPECT_EQ(r.present[code], i != 7) << "row " << i;
    if (i != 7) {
      EXPECT_EQ(int32At(b, r.values[code].begin), static_cast<std::int32_t>(i + 1)) << "row " << i;
    }
    // Repeats the rules of quadsFile and has to change with them. Row 3 is empty; row 5 is "Quad
    // 6" filled up with x to 255 characters.
    std::string want = i % 50 == 3 ? "" : "Quad " + std::to_string(i + 1);
    if (i % 97 == 5) want.resize(255, 'x');
    EXPECT_EQ(textAt(b, r.values[name], false), want) << "row " << i;
    texts += want.empty() ? 0 : 1;
    EXPECT_EQ(r.varOffsetAt.size(), 2u) << "one variable column and the end of data";
  }
  // Empty texts are not listed: rows 3, 53 and so on to 653 are 14 of the 700, which leaves 686.
  EXPECT_EQ(s.textValues().size(), texts);

  // Every leaf entry's key is the code of the row it points to.
  std::size_t entries = 0;
  for (const jet::IndexPage& ip : t.indexPages) {
    // Counting leaves alone makes the total comparable with the number of rows.
    if (!ip.leaf) continue;
    for (const jet::IndexEntry& e : ip.entries) {
      ++entries;
      // The pointer is three bytes of page, high byte first, then one byte of row number: 00 00 07
      // 02 is row 2 on page 7.
      const std::uint32_t page = b[e.pointerAt] << 16 | b[e.pointerAt + 1] << 8 | b[e.pointerAt + 2];
      const auto it = byPlace.find({page, b[e.pointerAt + 3]});
      ASSERT_NE(it, byPlace.end()) << "entry at " << e.bytes.begin;
      const jet::Row& r = *it->second;
      // The distance from the entry's start to its pointer is the key's length. One byte is the
      // flag alone, as for the row without a code; a number takes the flag and four bytes.
      if (e.pointerAt - e.bytes.begin == 1) {
        EXPECT_FALSE(r.present[code]) << "a null key";
        continue;
      }
      ASSERT_EQ(e.pointerAt - e.bytes.begin, 5u);
      // The cast comes before the shift because a byte promotes to int, where 0x80 << 24 does not
      // fit.
      const std::uint32_t key = static_cast<std::uint32_t>(b[e.bytes.begin + 1]) << 24 | b[e.bytes.begin + 2] << 16 |
                                b[e.bytes.begin + 3] << 8 | b[e.bytes.begin + 4];
      // Keys are stored high byte first with the sign bit flipped, so that comparing bytes sorts
      // them as numbers. Code 1 is stored as 80 00 00 01, and flipping the bit back gives 1.
      EXPECT_EQ(static_cast<std::int32_t>(key ^ 0x80000000u), int32At(b, r.values[code].begin));
    }
  }
  // The row without a code is counted as well, since it has an entry with a null key.
  EXPECT_EQ(entries, n);
  EXPECT_GT(t.indexPages.size(), 2u) << "leaves and a node above them";
}

TEST(JetStructure, readsTheAccessMadeFilesAsLibmdbDoes) {
  struct Case {
    const char* file;
    const char* table;
    bool jet3;
    std::size_t rows;
    const char* columns;
    const char* firstText;  ///< the first text value of the first row
  };
  // clang-format off
  const Case cases[] = {
      {"indexTestV1997.mdb", "Table1", true, 4, "id otherfk1 otherfk2 data otherfk3", "baz0"},
      {"indexTestV2000.mdb", "Table1", false, 4, "id otherfk1 otherfk2 data otherfk3", "baz0"},
      {"compIndexTestV1997.mdb", "Table1", true, 512, "CD_AGENTE RS_AGENTE DC_AGENTE", "abc"},
      {"compIndexTestV2000.mdb", "Table1", false, 512, "CD_AGENTE RS_AGENTE DC_AGENTE", "abc"},
      {"testUnicodeCompV2003.mdb", "Table", false, 8, "ID Unicode", "only ascii chars"},
  };
  // clang-format on
  bool any = false;
  for (const Case& c : cases) {
    const auto b = campaign_test::accessMade(c.file);
    // A file that is not there is passed over, but the check after the loop fails if none was
    // found, so the test cannot pass without having read anything.
    if (!b) continue;
    any = true;
    const jet::FileStructure s = jet::mapStructure(*b, c.table);
    ASSERT_TRUE(s.ok) << c.file << ": " << s.problem;
    EXPECT_EQ(s.format.jet3, c.jet3) << c.file;
    EXPECT_EQ(s.table.rows.size(), c.rows) << c.file;
    std::string columns;
    for (const jet::Column& col : s.table.columns) columns += (columns.empty() ? "" : " ") + col.name;
    EXPECT_EQ(columns, c.columns) << c.file;
    const jet::Row& first = s.table.rows.front();
    // Compares only the first text column, then stops.
    for (std::size_t i = 0; i < s.table.columns.size(); ++i)
      if (s.table.columns[i].type == jet::kTypeText) {
        EXPECT_EQ(textAt(*b, first.values[i], c.jet3), c.firstText) << c.file;
        break;
      }
    EXPECT_FALSE(s.table.indexPages.empty()) << c.file;
    EXPECT_FALSE(s.catalog.longValuePointers.empty()) << c.file << ": the catalog's property blocks";
  }
  EXPECT_TRUE(any) << "no Access-made file in " << QUADLOC_ACCESS_MADE_DIR;
}

TEST(JetStructure, refusesWhatItCannotPlaceWithoutCrashing) {
  const std::vector<unsigned char> good = bytesOf(quadsFile(40));
  // Changes a fresh copy of the good file, so each case carries its own damage and no other.
  auto with = [&](auto change) {
    std::vector<unsigned char> b = good;
    change(b);
    return b;
  };
  constexpr std::size_t ps = 4096;
  // The offsets fit the file the writer makes: page 2 defines the catalog, page 5 the table, and
  // page 6 holds rows. Pointing page 5's continuation at page 5 would loop for ever if followed
  // blindly, 0xFFFF00 means row 0 of page 65535, and a row offset of 3 lies before the offset
  // table that starts at 14.
  struct Case {
    const char* label;
    std::vector<unsigned char> bytes;
    const char* table;
  };
  // clang-format off
  const Case cases[] = {
      {"empty", {}, "Quads"},
      {"shorter than a header", std::vector<unsigned char>(100, 0), "Quads"},
      {"not whole pages", with([](auto& b) { b.pop_back(); }), "Quads"},
      {"the catalog's definition zeroed", with([](auto& b) { std::fill_n(b.begin() + 2 * ps, ps, 0); }), "Quads"},
      {"no such table", good, "Nope"},
      {"a definition that continues on itself", with([](auto& b) { put(b, 5 * ps + 4, 4, 5); }), "Quads"},
      {"a usage map pointer past the end", with([](auto& b) { put(b, 5 * ps + 55, 4, 0xFFFF00); }), "Quads"},
      {"a row offset inside the header", with([](auto& b) { put(b, 6 * ps + 14, 2, 3); }), "Quads"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const jet::FileStructure s = jet::mapStructure(c.bytes, c.table);
    EXPECT_FALSE(s.ok) << c.label;
    EXPECT_FALSE(s.problem.empty()) << c.label;
  }
  // Damaged copies of every sort are mapped or refused, never a crash (the
  // sanitizer build would stop here).
  std::size_t mapped = 0;
  for (std::uint64_t i = 0; i < 3000; ++i) {
    Rng rng = rngFor(5, i);
    const Mutant m = mutate(good, rng);
    // Either answer is right for a damaged file; what counts is that the call returns.
    mapped += jet::mapStructure(m.bytes, "Quads").ok ? 1 : 0;
  }
  // At least one copy has to be mapped, which shows that the loop did not merely meet early
  // refusals.
  EXPECT_GT(mapped, 0u);
}

}  // namespace
