// Damage as a half-finished copy, a stray write or a change during the read
// leaves it, made in the real 1,089-quad database: every case is told as
// damage through the real lookup, and none gives a shorter table or another
// name.  Each row of the table below is the recipe of one case.

#include "JetDatabase.hpp"
#include "QuadLookup.hpp"
#include "jet_writer.hpp"
#include "quads_csv.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <map>
#include <thread>

namespace quadloc {
namespace {

using test::TempDir;
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

constexpr std::size_t kPage = 4096;
// Our writer's page plan: the catalog's definition on 2, its rows on 4,
// the definition of "Quads" on 5, its data pages from 6, then the index.
constexpr std::uint32_t kCatalogRowsPage = 4;
constexpr std::uint32_t kQuadsDefinition = 5;

std::uint32_t get16(const Bytes& b, std::size_t at) { return b[at] | static_cast<std::uint32_t>(b[at + 1]) << 8; }
std::uint32_t get32(const Bytes& b, std::size_t at) { return get16(b, at) | get16(b, at + 2) << 16; }
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<unsigned char>(v);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

/// The real region's quads, written as quadsdb writes them.
struct Region {
  Bytes bytes;
  jet::BuildOutcome built;
  std::vector<jet::QuadRow> rows;
};

const Region* region() {
  static const Region* made = [] () -> Region* {
    const fs::path csv = test::sharedDir() / "data" / "quads-grid-region.csv";
    if (!fs::exists(csv)) return nullptr;
    const Bytes text = test::readBytes(csv);
    jet::QuadsCsv parsed = jet::readQuadsCsv(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    if (!parsed.problems.empty()) return nullptr;
    auto* r = new Region;
    r->rows = std::move(parsed.rows);
    r->built = jet::buildQuadsDatabase(r->rows, jet::BuildOptions{45658.0});
    r->bytes.assign(r->built.bytes.begin(), r->built.bytes.end());
    return r;
  }();
  return made;
}

/// Where the definition of "Quads" keeps the 25-byte entry of column \p name.
std::size_t columnEntry(const Bytes& b, const std::string& name) {
  const std::size_t base = kQuadsDefinition * kPage;
  const std::uint32_t columns = get16(b, base + 45);
  const std::uint32_t realIndexes = get32(b, base + 51);
  const std::size_t entries = base + 63 + 12 * realIndexes;
  std::size_t at = entries + 25 * columns;
  for (std::uint32_t i = 0; i < columns; ++i) {
    const std::uint32_t length = get16(b, at);
    std::string n;
    for (std::uint32_t k = 0; k < length; k += 2) n.push_back(static_cast<char>(b[at + 2 + k]));
    if (n == name) return entries + 25 * i;
    at += 2 + length;
  }
  ADD_FAILURE() << "no column " << name;
  return entries;
}

/// The offset table of one data page: the slot entry of row \p slot.
std::size_t slotEntry(std::uint32_t page, std::uint32_t slot) { return page * kPage + 14 + 2 * slot; }

/// Where the row in \p slot of \p page starts.
std::size_t rowStart(const Bytes& b, std::uint32_t page, std::uint32_t slot) {
  return page * kPage + (get16(b, slotEntry(page, slot)) & 0x1FFF);
}
std::size_t rowEnd(const Bytes& b, std::uint32_t page, std::uint32_t slot) {
  return slot == 0 ? (page + 1) * kPage : rowStart(b, page, slot - 1);
}

struct Recipe {
  const char* label;
  std::function<void(Bytes&, const jet::BuildOutcome&)> damage;
  std::string told;  ///< a part of the message the user must see
};

TEST(Damage, everyCaseIsToldAndNoneGivesAWrongOrMissingName) {
  const Region* r = region();
  if (r == nullptr) GTEST_SKIP() << "shared quad list not found under " << test::sharedDir();
  ASSERT_TRUE(r->built.ok) << r->built.error;
  const std::uint32_t firstData = r->built.places.front().page;
  const std::uint32_t secondData = firstData + 1;
  const std::uint32_t pages = static_cast<std::uint32_t>(r->bytes.size() / kPage);

  const Recipe recipes[] = {
      {"a copy cut at a page boundary among the data pages",
       [&](Bytes& b, const auto&) { b.resize(std::size_t{secondData + 1} * kPage); }, "beyond the end of the file"},
      {"a copy cut at the page boundary before the index",
       [&](Bytes& b, const auto& built) { b.resize(std::size_t{built.indexRootPage} * kPage); },
       "of the index \"Code\" of table \"Quads\" lies beyond the end of the file"},
      {"a copy cut in the middle of a page", [&](Bytes& b, const auto&) { b.resize(b.size() - 1000); },
       "the file is cut short in the middle of a page"},
      {"one data page's owner changed",
       [&](Bytes& b, const auto&) { put32(b, std::size_t{secondData} * kPage + 4, 2); },
       "page " + std::to_string(secondData) + " of table \"Quads\" belongs to page 2"},
      {"the type of \"Quadrangle\" changed to Double", [&](Bytes& b, const auto&) { b[columnEntry(b, "Quadrangle")] = 0x07; },
       "column \"Quadrangle\" of table \"Quads\" is of type Double but stored as variable-length"},
      {"the type of \"Quadrangle\" changed to Date/Time", [&](Bytes& b, const auto&) { b[columnEntry(b, "Quadrangle")] = 0x08; },
       "column \"Quadrangle\" of table \"Quads\" is of type Date/Time but stored as variable-length"},
      {"the type of \"Quadrangle\" changed to Memo", [&](Bytes& b, const auto&) { b[columnEntry(b, "Quadrangle")] = 0x0C; },
       "memo"},
      {"the type of \"Code\" changed to Integer", [&](Bytes& b, const auto&) { b[columnEntry(b, "Code")] = 0x03; },
       "column \"Code\" of table \"Quads\" is 4 bytes wide, not the 2 of type Integer"},
      {"two row-offset entries swapped",
       [&](Bytes& b, const auto&) {
         const std::uint32_t x = get16(b, slotEntry(firstData, 3));
         put16(b, slotEntry(firstData, 3), get16(b, slotEntry(firstData, 4)));
         put16(b, slotEntry(firstData, 4), x);
       },
       "overlaps the row before it"},
      {"a row's first variable-length offset one byte on",
       [&](Bytes& b, const auto&) {
         // The offsets sit before the row's last 4 bytes (count and mask).
         const std::size_t at = rowEnd(b, firstData, 7) - 1 - 2 - 2;
         put16(b, at, get16(b, at) + 1);
       },
       "has its variable-length values where its fixed ones should end"},
      {"a row's end-of-data offset one byte on",
       [&](Bytes& b, const auto&) {
         const std::size_t at = rowEnd(b, firstData, 7) - 1 - 2 - 2 - 2;
         put16(b, at, get16(b, at) + 1);
       },
       "do not end where the row's offsets begin"},
      {"a row's code changed", [&](Bytes& b, const auto&) { b[rowStart(b, firstData, 5) + 2] ^= 0x01; },
       "the index \"Code\" of table \"Quads\" does not hold the key of row 5 on page " + std::to_string(firstData)},
      {"an index entry's key changed",
       [&](Bytes& b, const auto& built) {
         // Leaves come first, then the nodes up to the root.
         const std::size_t firstLeaf = built.indexRootPage + 1 - built.indexPages;
         b[firstLeaf * kPage + 0x1E0 + 4] ^= 0x01;
       },
       "the index \"Code\" of table \"Quads\""},
      {"the table's row count changed", [&](Bytes& b, const auto&) { put32(b, kQuadsDefinition * kPage + 16, 1088); },
       "the definition of table \"Quads\" counts 1088 rows, but its pages hold 1089"},
      {"a row marked deleted",
       [&](Bytes& b, const auto&) { put16(b, slotEntry(firstData, 2), get16(b, slotEntry(firstData, 2)) | 0xC000); },
       "counts 1089 rows, but its pages hold 1088"},
      {"a data page left out of the usage map",
       [&](Bytes& b, const auto&) {
         // The map's bitmap: after the 5-byte head of the row it is kept in.
         const std::size_t map = rowStart(b, 3, get32(b, kQuadsDefinition * kPage + 55) & 0xFF);
         const std::uint32_t first = get32(b, map + 1);
         const std::uint32_t bit = secondData - first;
         b[map + 5 + bit / 8] &= static_cast<unsigned char>(~(1u << (bit % 8)));
       },
       "but its pages hold"},
      {"the usage map naming a page past the end",
       [&](Bytes& b, const auto&) {
         const std::size_t map = rowStart(b, 3, get32(b, kQuadsDefinition * kPage + 55) & 0xFF);
         put32(b, map + 1, pages);
       },
       "the usage map of table \"Quads\" names page"},
      {"the catalog's rows page overwritten by a data page of \"Quads\"",
       [&](Bytes& b, const auto&) {
         std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(firstData * kPage), kPage,
                     b.begin() + static_cast<std::ptrdiff_t>(kCatalogRowsPage * kPage));
       },
       "page 4 of the catalog belongs to page 5"},
  };

  TempDir dir;
  const fs::path file = dir / "Quads2.Mdb";
  for (const Recipe& recipe : recipes) {
    Bytes b = r->bytes;
    recipe.damage(b, r->built);
    ASSERT_NE(b, r->bytes) << recipe.label;
    test::writeBytes(file, b);
    const QuadLookupOutcome out = lookupQuadrangleName(329, file.string(), test::engineWith());
    ASSERT_FALSE(out.ok()) << recipe.label << ": the lookup succeeded";
    EXPECT_EQ(out.failure(), LookupFailure::NotJetFile) << recipe.label << ": " << out.message();
    EXPECT_NE(out.message().find(recipe.told), std::string::npos) << recipe.label << ": " << out.message();
    EXPECT_TRUE(out.message().starts_with(databaseCouldNotBeRead(file.string(), lookup_text::kNotJetFile, "x").substr(0, 80)))
        << recipe.label << ": " << out.message();
  }

  // And the file as written reads whole: the same lookup finds the name.
  test::writeBytes(file, r->bytes);
  const QuadLookupOutcome sound = lookupQuadrangleName(329, file.string(), test::engineWith());
  ASSERT_TRUE(sound.ok()) << sound.message();
  EXPECT_EQ(sound.names(), std::vector<std::string>{"Jackson Summit"});
}

/// Writes \p rows as quadsdb does, with "Quadrangle" stored as \p field.
void writeQuads(const fs::path& file, const std::vector<jet::QuadRow>& rows, jet::NameField field = jet::NameField::Text) {
  jet::BuildOptions options{45658.0};
  options.nameField = field;
  const jet::BuildOutcome built = jet::buildQuadsDatabase(rows, options);
  ASSERT_TRUE(built.ok) << built.error;
  test::writeBytes(file, Bytes(built.bytes.begin(), built.bytes.end()));
}

TEST(Damage, namesKeepEveryCharacterTheyHold) {
  // quadsdb writes whatever a CSV holds, control characters included; the
  // lookup must give each name whole, not cut at a NUL or replaced.
  using namespace std::string_literals;
  const std::pair<std::u16string, std::string> names[] = {
      {u"Nul\0Byte"s, "Nul\0Byte"s},
      {u"Line\nBreak", "Line\nBreak"},
      {u"Carriage\rReturn", "Carriage\rReturn"},
      {u"\x1b[31mRed", "\x1b[31mRed"},
      {u"Tab\tbed", "Tab\tbed"},
      {u"\0"s, "\0"s},
      {u"Żółw Ærø", "Żółw Ærø"},
  };
  for (const jet::NameField field : {jet::NameField::Text, jet::NameField::Memo}) {
    TempDir dir;
    const fs::path file = dir / "Quads2.Mdb";
    std::vector<jet::QuadRow> rows;
    for (std::size_t i = 0; i < std::size(names); ++i) rows.push_back({static_cast<std::int32_t>(100 + i), names[i].first});
    writeQuads(file, rows, field);
    for (std::size_t i = 0; i < std::size(names); ++i) {
      const QuadLookupOutcome out = lookupQuadrangleName(static_cast<std::int32_t>(100 + i), file.string(), test::engineWith());
      ASSERT_TRUE(out.ok()) << out.message();
      ASSERT_EQ(out.names().size(), 1u);
      EXPECT_EQ(out.names().front(), names[i].second) << "row " << i << (field == jet::NameField::Memo ? " (memo)" : "");
    }
  }
}

TEST(Damage, aMemoThatCannotBeReadIsDamageNotAnEmptyName) {
  TempDir dir;
  const fs::path file = dir / "Quads2.Mdb";
  writeQuads(file, {{329, u"Jackson Summit"}}, jet::NameField::Memo);
  Bytes b = test::readBytes(file);
  // The memo's head: its declared length, one more than the row holds.
  const std::size_t row = rowStart(b, 6, 0);
  const std::size_t head = row + 2 + 4;
  put32(b, head, get32(b, head) + 1);
  test::writeBytes(file, b);
  const QuadLookupOutcome out = lookupQuadrangleName(329, file.string(), test::engineWith());
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.failure(), LookupFailure::NotJetFile);
  EXPECT_NE(out.message().find("a memo kept in its row has another length than it declares (\"Quadrangle\", row 0 on page 6"),
            std::string::npos)
      << out.message();
}

TEST(Damage, aFileChangingWhileItIsReadIsToldAsSuch) {
  // A copy still being written: every look at the file finds it just
  // changed.  The user hears so, never a shorter table.
  const Region* r = region();
  if (r == nullptr) GTEST_SKIP() << "shared quad list not found under " << test::sharedDir();
  TempDir dir;
  const fs::path file = dir / "Quads2.Mdb";
  test::writeBytes(file, r->bytes);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    while (!stop.load()) {
      // Rewrites the first data page in place, as a copy over it would.
      (void)::pwrite(fd, r->bytes.data() + 6 * kPage, kPage, 6 * kPage);
      ::usleep(500);
    }
    ::close(fd);
  });
  const QuadLookupOutcome out = lookupQuadrangleName(329, file.string(), test::engineWith());
  stop = true;
  writer.join();
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.failure(), LookupFailure::FileChanging);
  EXPECT_EQ(out.message(), databaseCouldNotBeRead(file.string(), lookup_text::kFileChanging));
  EXPECT_EQ(out.message(), "The quadrangle database " + file.string() +
                               " could not be read: the file changed while it was read; try again when the copy is complete.");

  // Once the copy is done, the same file reads whole.
  const QuadLookupOutcome after = lookupQuadrangleName(329, file.string(), test::engineWith());
  ASSERT_TRUE(after.ok()) << after.message();
  EXPECT_EQ(after.names(), std::vector<std::string>{"Jackson Summit"});
}

TEST(Damage, aTableLargerThanTheReadersLimitSaysSoWithTheLimit) {
  const Region* r = region();
  if (r == nullptr) GTEST_SKIP() << "shared quad list not found under " << test::sharedDir();
  TempDir dir;
  const fs::path file = dir / "Quads2.Mdb";
  test::writeBytes(file, r->bytes);
  db::EngineSettings small = test::engineWith();
  small.parseLimits.maxValues = 2000;  // 1,089 rows of 2 fields are 2,178 values
  const QuadLookupOutcome out = lookupQuadrangleName(329, file.string(), small);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.failure(), LookupFailure::TableTooLarge);
  EXPECT_EQ(out.message(), databaseCouldNotBeRead(file.string(), lookup_text::kTableTooLarge,
                                                  "more than 1000 rows of 2 fields; the reader takes at most 2000 values"));
}

/// Runs \p f with the working folder \p dir, and goes back afterwards.
void inFolder(const fs::path& dir, const std::function<void()>& f) {
  const int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(back, 0);
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  f();
  ASSERT_EQ(::fchdir(back), 0);
  ::close(back);
}

TEST(Damage, relativePathsFromDeepAndFromDeletedWorkingFolders) {
  TempDir dir;
  // A working folder whose path is longer than any path the system takes
  // whole (4096 bytes): the relative path still leads to the file.
  const int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const std::string part(200, 'd');
  for (int i = 0; i < 25; ++i) {
    ASSERT_EQ(::mkdir(part.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(part.c_str()), 0);
  }
  writeQuads("Quads2.Mdb", {{329, u"Jackson Summit"}});
  const QuadLookupOutcome deep = lookupQuadrangleName(329, "Quads2.Mdb", test::engineWith());
  ASSERT_EQ(::fchdir(back), 0);
  ::close(back);
  ASSERT_TRUE(deep.ok()) << deep.message();
  EXPECT_EQ(deep.names(), std::vector<std::string>{"Jackson Summit"});

  // A working folder removed under the program.
  const fs::path gone = dir / "gone";
  fs::create_directory(gone);
  inFolder(gone, [&] {
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    const QuadLookupOutcome out = lookupQuadrangleName(329, "Quads2.Mdb", test::engineWith());
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.failure(), LookupFailure::WorkingFolderGone);
    EXPECT_EQ(out.message(), "The quadrangle database Quads2.Mdb could not be read: the path is relative and the "
                             "working folder it starts from was deleted.");
  });
}

}  // namespace
}  // namespace quadloc
