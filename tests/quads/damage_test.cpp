// Damage as a half-finished copy, a stray write or a change during the read
// leaves it, made in the real 1,089-quad database: every case is told as
// damage through the real lookup, and none gives a shorter table or another
// name.  The recipes are in DamageRecipes.hpp (tests/support).

#include "DamageRecipes.hpp"
#include "JetDatabase.hpp"
#include "QuadLookup.hpp"
#include "jet_writer.hpp"
#include "quads_csv.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <atomic>
#include <functional>
#include <iostream>
#include <map>
#include <thread>

namespace quadloc {
namespace {

using test::TempDir;
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

using namespace test::damage;

/// The real region's quads, written as quadsdb writes them.
struct Region {
  Bytes bytes;
  jet::BuiltDatabase built;
  std::vector<jet::QuadRow> rows;
};

const Region* region() {
  static const Region* made = []() -> Region* {
    const fs::path csv = test::regionCsv();
    if (!fs::exists(csv)) return nullptr;
    const Bytes text = test::readBytes(csv);
    jet::QuadsCsv parsed = jet::readQuadsCsv(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    if (!parsed.problems.empty()) return nullptr;
    jet::BuildOutcome built = jet::buildQuadsDatabase(parsed.rows, jet::BuildOptions{45658.0});
    if (!built.ok()) return nullptr;
    auto* r = new Region;
    r->rows = std::move(parsed.rows);
    r->built = std::move(built.value());
    r->bytes.assign(r->built.bytes.begin(), r->built.bytes.end());
    return r;
  }();
  return made;
}

TEST(Damage, everyCaseIsToldAndNoneGivesAWrongOrMissingName) {
  const Region* r = region();
  ASSERT_NE(r, nullptr) << "the region's list " << test::regionCsv() << " does not read";
  ASSERT_EQ(r->built.places.front().page, kFirstDataPage);
  ASSERT_GT(r->built.dataPages, 1u);

  TempDir dir;
  const fs::path file = dir / "Quads2.Mdb";
  for (const Recipe& recipe : recipes(r->bytes)) {
    Bytes b = r->bytes;
    recipe.damage(b);
    ASSERT_NE(b, r->bytes) << recipe.label;
    test::writeBytes(file, b);
    const QuadLookupOutcome out = lookupQuadrangleName(329, file.string(), test::engineWith());
    ASSERT_FALSE(out.ok()) << recipe.label << ": the lookup succeeded";
    EXPECT_EQ(out.failure(), RefusalCode::NotJetFile) << recipe.label << ": " << out.message();
    EXPECT_NE(out.message().find(recipe.told), std::string::npos) << recipe.label << ": " << out.message();
    EXPECT_TRUE(
        out.message().starts_with(databaseCouldNotBeRead(file.string(), lookup_text::kNotJetFile, "x").substr(0, 80)))
        << recipe.label << ": " << out.message();
  }

  // And the file as written reads whole: the same lookup finds the name.
  test::writeBytes(file, r->bytes);
  const QuadLookupOutcome sound = lookupQuadrangleName(329, file.string(), test::engineWith());
  ASSERT_TRUE(sound.ok()) << sound.message();
  EXPECT_EQ(sound.names(), std::vector<std::string>{"Jackson Summit"});
}

/// Writes \p rows as quadsdb does, with "Quadrangle" stored as \p field.
void writeQuads(const fs::path& file, const std::vector<jet::QuadRow>& rows,
                jet::NameField field = jet::NameField::Text) {
  jet::BuildOptions options{45658.0};
  options.nameField = field;
  const jet::BuildOutcome built = jet::buildQuadsDatabase(rows, options);
  ASSERT_TRUE(built.ok()) << quadloc::refusalText(built.refusal());
  test::writeBytes(file, Bytes(built.value().bytes.begin(), built.value().bytes.end()));
}

TEST(Damage, namesKeepEveryCharacterTheyHold) {
  // quadsdb writes whatever a CSV holds, control characters included; the
  // lookup must give each name whole, not cut at a NUL or replaced.
  using namespace std::string_literals;
  // clang-format off
  const std::pair<std::u16string, std::string> names[] = {
      {u"Nul\0Byte"s, "Nul\0Byte"s},
      {u"Line\nBreak", "Line\nBreak"},
      {u"Carriage\rReturn", "Carriage\rReturn"},
      {u"\x1b[31mRed", "\x1b[31mRed"},
      {u"Tab\tbed", "Tab\tbed"},
      {u"\0"s, "\0"s},
      {u"Żółw Ærø", "Żółw Ærø"},
  };
  // clang-format on
  for (const jet::NameField field : {jet::NameField::Text, jet::NameField::Memo}) {
    TempDir dir;
    const fs::path file = dir / "Quads2.Mdb";
    std::vector<jet::QuadRow> rows;
    for (std::size_t i = 0; i < std::size(names); ++i)
      rows.push_back({static_cast<std::int32_t>(100 + i), names[i].first});
    writeQuads(file, rows, field);
    for (std::size_t i = 0; i < std::size(names); ++i) {
      const QuadLookupOutcome out =
          lookupQuadrangleName(static_cast<std::int32_t>(100 + i), file.string(), test::engineWith());
      ASSERT_TRUE(out.ok()) << out.message();
      ASSERT_EQ(out.names().size(), 1u);
      EXPECT_EQ(out.names().front(), names[i].second)
          << "row " << i << (field == jet::NameField::Memo ? " (memo)" : "");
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
  EXPECT_EQ(out.failure(), RefusalCode::NotJetFile);
  EXPECT_NE(
      out.message().find("a memo kept in its row has another length than it declares (\"Quadrangle\", row 0 on page 6"),
      std::string::npos)
      << out.message();
}

TEST(Damage, aFileChangingWhileItIsReadIsNeverReadAsAMix) {
  // A copy still being written, its first data page going back and forth
  // between its own bytes and zeros: a lookup gives the name, the damage of
  // the zeroed version, or "the file changed"; never a table of both
  // versions, a shorter one or another name.  (That a change too recent to
  // trust is reported is shown in Snapshot; the message for it in
  // QuadLookup.readerTroubleHasItsMessage.)
  const Region* r = region();
  ASSERT_NE(r, nullptr) << "the region's list " << test::regionCsv() << " does not read";
  TempDir dir;
  const fs::path file = dir / "Quads2.Mdb";
  test::writeBytes(file, r->bytes);
  const Bytes zeros(kPage, 0);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    for (bool sound = false; !stop.load(); sound = !sound) {
      (void)::pwrite(fd, sound ? r->bytes.data() + kFirstDataPage * kPage : zeros.data(), kPage,
                     kFirstDataPage * kPage);
      ::usleep(300);
    }
    ::close(fd);
  });
  std::map<std::string, int> seen;
  for (int i = 0; i < 10; ++i) {
    const QuadLookupOutcome out = lookupQuadrangleName(329, file.string(), test::engineWith());
    if (out.ok()) {
      EXPECT_EQ(out.names(), std::vector<std::string>{"Jackson Summit"});
      EXPECT_TRUE(out.seekFound());
      ++seen["the name"];
    } else if (out.failure() == RefusalCode::FileChanging) {
      EXPECT_EQ(out.message(), databaseCouldNotBeRead(file.string(), lookup_text::kFileChanging));
      ++seen["changing"];
    } else {
      EXPECT_EQ(out.failure(), RefusalCode::NotJetFile) << out.message();
      EXPECT_NE(out.message().find("page 6 of table \"Quads\" is not a data page"), std::string::npos) << out.message();
      ++seen["the zeroed version's damage"];
    }
  }
  stop = true;
  writer.join();
  for (const auto& [what, n] : seen) std::cout << "  " << what << ": " << n << " of 10\n";

  // Once the copy is done, the same file reads whole.
  test::writeBytes(file, r->bytes);
  const QuadLookupOutcome after = lookupQuadrangleName(329, file.string(), test::engineWith());
  ASSERT_TRUE(after.ok()) << after.message();
  EXPECT_EQ(after.names(), std::vector<std::string>{"Jackson Summit"});
}

TEST(Damage, aTableLargerThanTheReadersLimitSaysSoWithTheLimit) {
  const Region* r = region();
  ASSERT_NE(r, nullptr) << "the region's list " << test::regionCsv() << " does not read";
  TempDir dir;
  const fs::path file = dir / "Quads2.Mdb";
  test::writeBytes(file, r->bytes);
  db::EngineSettings small = test::engineWith();
  small.parseLimits.maxValues = 2000;  // 1,089 rows of 2 fields are 2,178 values
  // The whole table read into a recordset is too large ...
  const Outcome<db::Recordset> whole = openQuadsTable(file.string(), small);
  ASSERT_FALSE(whole.ok());
  EXPECT_EQ(whole.refusal().code, RefusalCode::TableTooLarge);
  EXPECT_EQ(messageFor(whole.refusal(), file.string()),
            databaseCouldNotBeRead(file.string(), lookup_text::kTableTooLarge,
                                   "more than 1000 rows of 2 fields; the reader takes at most 2000 values"));
  // ... but a lookup receives the records of its key alone, whatever the
  // table's size.
  const QuadLookupOutcome out = lookupQuadrangleName(329, file.string(), small);
  ASSERT_TRUE(out.ok()) << out.message();
  EXPECT_EQ(out.names(), std::vector<std::string>{"Jackson Summit"});
  EXPECT_TRUE(out.seekFound());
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
    EXPECT_EQ(out.failure(), RefusalCode::WorkingFolderGone);
    EXPECT_EQ(out.message(),
              "The quadrangle database Quads2.Mdb could not be read: the path is relative and the "
              "working folder it starts from was deleted.");
  });
}

}  // namespace
}  // namespace quadloc
