// The quadrangle name lookup: the key from Form15.Text6's text, the scan in
// index order with the last match winning, the keyed search, and the
// message for every way the database can fail.

#include "LookupMessages.hpp"
#include "QuadLookup.hpp"
#include "test_support.hpp"

#ifdef QUADLOC_HAVE_JETWRITER
#include "jet_writer.hpp"
#include "quads_csv.hpp"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quadloc {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

TEST(LookupKey, textsBecomeKeysOrRefusals) {
  struct Case {
    const char* label;
    std::string text;
    std::optional<std::int32_t> key;
    LookupFailure refusal;  // when no key
  };
  const std::vector<Case> cases = {
      {"plain code", "329", 329, {}},
      {"blanks around", " \t329 ", 329, {}},
      {"leading zeros", "0329", 329, {}},
      {"plus sign", "+5", 5, {}},
      {"negative", "-5", -5, {}},
      {"minus zero", "-0", 0, {}},
      {"largest", "2147483647", 2147483647, {}},
      {"smallest", "-2147483648", -2147483647 - 1, {}},
      {"exponent", "1e3", 1000, {}},
      {"point zero", "329.0", 329, {}},
      {"one past largest", "2147483648", std::nullopt, LookupFailure::KeyOutOfRange},
      {"one past smallest", "-2147483649", std::nullopt, LookupFailure::KeyOutOfRange},
      {"400 digits", std::string(400, '9'), std::nullopt, LookupFailure::KeyOutOfRange},
      {"large with exponent", "3e9", std::nullopt, LookupFailure::KeyOutOfRange},
      {"fraction", "329.5", std::nullopt, LookupFailure::KeyNotWhole},
      {"empty", "", std::nullopt, LookupFailure::KeyNotWhole},
      {"letters", "abc", std::nullopt, LookupFailure::KeyNotWhole},
      {"hexadecimal", "0x10", std::nullopt, LookupFailure::KeyNotWhole},
      {"beyond doubles", "1e999", std::nullopt, LookupFailure::KeyNotWhole},
      {"inner blank", "3 29", std::nullopt, LookupFailure::KeyNotWhole},
  };
  for (const Case& c : cases) {
    const LookupKeyOutcome k = parseLookupKey(c.text);
    ASSERT_EQ(k.ok(), c.key.has_value()) << c.label;
    if (c.key) {
      EXPECT_EQ(k.key(), *c.key) << c.label;
    } else {
      EXPECT_EQ(k.failure(), c.refusal) << c.label;
    }
  }
}

TEST(LookupKey, refusalsNameTheDatabaseAndTheKey) {
  EXPECT_EQ(parseLookupKey("2147483648").message("/data/Quads2.Mdb"),
            "The quadrangle database /data/Quads2.Mdb was not searched: the map code 2147483648 does not fit in a "
            "32-bit code.");
  EXPECT_EQ(parseLookupKey("12.5").message("/data/Quads2.Mdb"),
            "The quadrangle database /data/Quads2.Mdb was not searched: the map code 12.5 is not a whole number.");
}

QuadLookupOutcome lookup(std::int32_t key, const fs::path& file,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  return lookupQuadrangleName(key, file.string(), test::engineWith(limit));
}

TEST(QuadLookup, failuresHaveTheirMessages) {
  QUADLOC_REQUIRE_SHARED(test::accessMadeDir());
  TempDir dir;
  test::writeBytes(dir / "empty.mdb", {});
  const fs::path missing = dir / "Quads2.Mdb";
  const fs::path noQuads = test::accessMadeDir() / "indexTestV2000.mdb";

  const QuadLookupOutcome a = lookup(329, missing);
  ASSERT_FALSE(a.ok());
  EXPECT_EQ(a.failure(), LookupFailure::FileMissing);
  EXPECT_EQ(a.message(), "The quadrangle database " + missing.string() + " could not be read: there is no such file.");

  const QuadLookupOutcome b = lookup(329, noQuads);
  ASSERT_FALSE(b.ok());
  EXPECT_EQ(b.failure(), LookupFailure::TableMissing);
  EXPECT_EQ(b.message(), "The quadrangle database " + noQuads.string() + " could not be read: it has no table \"Quads\".");

  const QuadLookupOutcome c = lookup(329, dir / "empty.mdb");
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(c.failure(), LookupFailure::NotJetFile);
  EXPECT_EQ(c.message(), databaseCouldNotBeRead((dir / "empty.mdb").string(), lookup_text::kNotJetFile, "the file is empty"));

  // A reader that is not there.
  db::EngineSettings nowhere = test::engineWith();
  nowhere.readerPath = (dir / "no-reader").string();
  const QuadLookupOutcome d = lookupQuadrangleName(329, noQuads.string(), nowhere);
  ASSERT_FALSE(d.ok());
  EXPECT_EQ(d.failure(), LookupFailure::ReaderNotStarted);
  EXPECT_TRUE(d.message().starts_with(databaseCouldNotBeRead(noQuads.string(), lookup_text::kReaderNotStarted).substr(0, 60)));
}

/// Engine settings whose reader is the fake one in \p mode.  The fake reader
/// picks its behaviour from the table name, which the lookup always gives as
/// "Quads"; so a wrapper script in \p dir passes the mode.
db::EngineSettings fakeReader(const TempDir& dir, const std::string& mode) {
  const fs::path script = dir / ("reader-" + mode);
  {
    std::ofstream out(script);
    out << "#!/bin/sh\nexec '" << QUADLOC_FAKE_READER << "' \"$1\" " << mode << "\n";
  }
  fs::permissions(script, fs::perms::owner_all);
  db::EngineSettings s = test::engineWith(std::chrono::milliseconds(500));
  s.readerPath = script.string();
  s.limits.maxOutputBytes = std::size_t{1} << 20;
  return s;
}

TEST(QuadLookup, readerTroubleHasItsMessage) {
  QUADLOC_REQUIRE_SHARED(test::accessMadeDir());
  const fs::path file = test::accessMadeDir() / "indexTestV2000.mdb";
  struct Case {
    const char* mode;  // what the fake reader does instead of reading a table
    LookupFailure failure;
    std::string_view what;
  };
  const Case cases[] = {
      {"hang", LookupFailure::ReaderTimedOut, lookup_text::kReaderTimedOut},
      {"crash", LookupFailure::ReaderCrashed, lookup_text::kReaderCrashed},
      {"garbage", LookupFailure::ReaderBadOutput, lookup_text::kReaderBadOutput},
      {"exit-3", LookupFailure::ReaderFailed, lookup_text::kReaderFailed},
      {"flood", LookupFailure::TableTooLarge, lookup_text::kTableTooLarge},
      {"changing", LookupFailure::FileChanging, lookup_text::kFileChanging},
  };
  TempDir dir;
  for (const Case& c : cases) {
    db::EngineSettings s = fakeReader(dir, c.mode);
    const QuadLookupOutcome r = lookupQuadrangleName(329, file.string(), s);
    ASSERT_FALSE(r.ok()) << c.mode;
    EXPECT_EQ(r.failure(), c.failure) << c.mode;
    const std::string start = databaseCouldNotBeRead(file.string(), c.what);
    EXPECT_TRUE(r.message().starts_with(start.substr(0, start.size() - 1))) << c.mode << ": " << r.message();
  }
}

TEST(QuadLookup, fieldsOfAnotherTypeAreNamedWithTheirType) {
  // A table whose "Quadrangle" is a number or a date would show its value
  // as a quad's name; one whose "Code" is text cannot be searched.
  QUADLOC_REQUIRE_SHARED(test::accessMadeDir());
  const std::string file = (test::accessMadeDir() / "indexTestV2000.mdb").string();
  struct Case {
    const char* mode;
    LookupFailure failure;
    std::string what;
  };
  const Case cases[] = {
      {"name-double", LookupFailure::NameFieldType,
       "the field \"Quadrangle\" of its table \"Quads\" is of type Double, not text or memo"},
      {"name-date", LookupFailure::NameFieldType,
       "the field \"Quadrangle\" of its table \"Quads\" is of type Date/Time, not text or memo"},
      {"code-text", LookupFailure::CodeFieldType,
       "the field \"Code\" of its table \"Quads\" is of type Text, not a whole number"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const QuadLookupOutcome r = lookupQuadrangleName(329, file, fakeReader(dir, c.mode));
    ASSERT_FALSE(r.ok()) << c.mode;
    EXPECT_EQ(r.failure(), c.failure) << c.mode;
    EXPECT_EQ(r.message(), databaseCouldNotBeRead(file, c.what)) << c.mode;
  }
}

TEST(QuadLookup, damagedFilesGiveAMessageInTimeAndStayUnchanged) {
  QUADLOC_REQUIRE_SHARED(test::damagedDir());
  for (const auto& entry : fs::directory_iterator(test::damagedDir())) {
    if (entry.path().extension() != ".mdb") continue;
    const std::uint64_t before = test::fileHash(entry.path());
    const auto start = std::chrono::steady_clock::now();
    const QuadLookupOutcome r = lookup(329, entry.path(), std::chrono::milliseconds(3000));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(r.ok()) << entry.path();
    EXPECT_TRUE(r.message().starts_with("The quadrangle database " + entry.path().string() + " could not be read: "))
        << r.message();
    EXPECT_LT(took, std::chrono::seconds(4)) << entry.path();
    EXPECT_EQ(test::fileHash(entry.path()), before) << entry.path() << ": the file changed";
  }
}

TEST(QuadLookup, aPropertyBlockOnWhichLibmdbLoopsGivesTheDamagedMessage) {
  QUADLOC_REQUIRE_SHARED(test::accessMadeDir());
  TempDir dir;
  std::vector<unsigned char> bytes = test::readBytes(test::accessMadeDir() / "indexTestV1997.mdb");
  ASSERT_GT(bytes.size(), 0x1AC5Cu);
  bytes[0x1AC5C] = 0xEF;  // libmdb would loop reading the catalog's properties
  const fs::path file = dir / "Quads2.Mdb";
  test::writeBytes(file, bytes);
  const QuadLookupOutcome r = lookup(329, file, std::chrono::milliseconds(3000));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.failure(), LookupFailure::NotJetFile);
  EXPECT_EQ(r.message(), databaseCouldNotBeRead(file.string(), lookup_text::kNotJetFile,
                                                "the properties of a table in its list of tables are damaged: "
                                                "a chunk runs past the end of the block"));
}

#ifdef QUADLOC_HAVE_JETWRITER

/// Writes a Quads database of \p rows into \p file with the writer of quadsdb.
void writeQuads(const fs::path& file, const std::vector<jet::QuadRow>& rows) {
  const jet::BuildOutcome built = jet::buildQuadsDatabase(rows, jet::BuildOptions{45658.0});
  ASSERT_TRUE(built.ok) << built.error;
  std::vector<unsigned char> bytes(built.bytes.begin(), built.bytes.end());
  test::writeBytes(file, bytes);
}

jet::QuadRow row(std::optional<std::int32_t> code, std::u16string name) { return {code, std::move(name)}; }

TEST(QuadLookup, theLastMatchInIndexOrderWinsAndSeekDecidesTheMessage) {
  TempDir dir;
  const fs::path file = dir / "Quads2.Mdb";
  // Stored out of order; two records share 500, one has no code, one no name.
  writeQuads(file, {row(700, u"Seventh"), row(500, u"Fifth A"), row(std::nullopt, u"Nowhere"), row(100, u"First"),
                    row(500, u"Fifth B"), row(-5, u"Negative"), row(900, u"")});
  const std::uint64_t before = test::fileHash(file);
  struct Case {
    std::int32_t key;
    std::vector<std::string> names;
    bool found;
  };
  const Case cases[] = {
      {100, {"First"}, true},
      {500, {"Fifth A", "Fifth B"}, true},  // same page, B stored later
      {-5, {"Negative"}, true},
      {900, {""}, true},  // a match without a name
      {0, {}, false},
      {600, {}, false},
      {2147483647, {}, false},
  };
  for (const Case& c : cases) {
    const QuadLookupOutcome r = lookup(c.key, file);
    ASSERT_TRUE(r.ok()) << c.key << ": " << r.message();
    EXPECT_EQ(r.names(), c.names) << c.key;
    EXPECT_EQ(r.seekFound(), c.found) << c.key;
  }
  // Two lookups in a row read the file twice and agree.
  EXPECT_EQ(lookup(500, file).names(), lookup(500, file).names());
  EXPECT_EQ(test::fileHash(file), before);
}

TEST(QuadLookup, anEmptyTableFindsNothing) {
  TempDir dir;
  writeQuads(dir / "empty.mdb", {});
  const QuadLookupOutcome r = lookup(329, dir / "empty.mdb");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_TRUE(r.names().empty());
  EXPECT_FALSE(r.seekFound());
}

/// Replaces the \p nth (from 0) UCS-2 spelling of \p from in \p file by \p to
/// (same length): a quick way to rename a field or an index.
void renameInFile(const fs::path& file, std::u16string_view from, std::u16string_view to, int nth) {
  std::vector<unsigned char> bytes = test::readBytes(file);
  std::vector<unsigned char> pattern;
  for (char16_t ch : from) {
    pattern.push_back(static_cast<unsigned char>(ch & 0xFF));
    pattern.push_back(static_cast<unsigned char>(ch >> 8));
  }
  auto it = bytes.begin();
  for (int i = 0;; ++i) {
    it = std::search(it, bytes.end(), pattern.begin(), pattern.end());
    ASSERT_NE(it, bytes.end()) << "name not found";
    if (i == nth) break;
    ++it;
  }
  for (std::size_t i = 0; i < to.size(); ++i) {
    it[2 * i] = static_cast<unsigned char>(to[i] & 0xFF);
    it[2 * i + 1] = static_cast<unsigned char>(to[i] >> 8);
  }
  test::writeBytes(file, bytes);
}

TEST(QuadLookup, missingIndexOrFieldsHaveTheirMessages) {
  TempDir dir;
  struct Case {
    const char* label;
    std::u16string_view from;
    std::u16string_view to;
    int nth;  // the column name comes before the index name
    LookupFailure failure;
    std::string_view what;
  };
  const Case cases[] = {
      {"no index Code", u"Code", u"Cod_", 1, LookupFailure::IndexMissing, lookup_text::kIndexMissing},
      {"no field Code", u"Code", u"Cxde", 0, LookupFailure::CodeFieldMissing, lookup_text::kCodeFieldMissing},
      {"no field Quadrangle", u"Quadrangle", u"Quadrangl_", 0, LookupFailure::NameFieldMissing,
       lookup_text::kNameFieldMissing},
  };
  for (const Case& c : cases) {
    const fs::path file = dir / (std::string(c.label) + ".mdb");
    writeQuads(file, {row(329, u"Jackson Summit")});
    renameInFile(file, c.from, c.to, c.nth);
    const QuadLookupOutcome r = lookup(329, file);
    ASSERT_FALSE(r.ok()) << c.label;
    EXPECT_EQ(r.failure(), c.failure) << c.label;
    EXPECT_EQ(r.message(), databaseCouldNotBeRead(file.string(), c.what)) << c.label;
  }
}

TEST(QuadLookup, realQuadNamesAreFound) {
  QUADLOC_REQUIRE_SHARED(test::sharedDir() / "data");
  std::ifstream in(test::sharedDir() / "data" / "quads-grid-region.csv", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const jet::QuadsCsv csv = jet::readQuadsCsv(text.str());
  ASSERT_TRUE(csv.problems.empty());
  ASSERT_EQ(csv.rows.size(), 1089u);
  TempDir dir;
  const fs::path file = dir / "Quads2.Mdb";
  writeQuads(file, csv.rows);

  EXPECT_EQ(lookup(329, file).names(), std::vector<std::string>{"Jackson Summit"});
  EXPECT_EQ(lookup(1630, file).names(), std::vector<std::string>{"Harrisburg West"});
  const QuadLookupOutcome none = lookup(9999, file);
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none.seekFound());
  // The key as Form15.Text6 would hold it.
  const LookupKeyOutcome key = parseLookupKey("329");
  ASSERT_TRUE(key.ok());
  const QuadLookupOutcome r = lookup(key.key(), file);
  EXPECT_TRUE(r.seekFound());
}

TEST(QuadLookup, everyCodeOfALargeGridIsFound) {
  // 9,801 records: the index spans several leaf pages and a node page.
  std::vector<jet::QuadRow> rows;
  for (int i = 0; i < 9801; ++i) {
    const int j = (i * 4967) % 9801;  // stored shuffled
    const int code = (j / 99 + 1) * 100 + j % 99 + 1;
    const std::string name = "Quad " + std::to_string(code);
    rows.push_back(row(code, std::u16string(name.begin(), name.end())));
  }
  TempDir dir;
  const fs::path file = dir / "grid.mdb";
  writeQuads(file, rows);
  for (int code : {101, 199, 5050, 9901, 9999, 1234}) {
    const QuadLookupOutcome r = lookup(code, file);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(r.names(), std::vector<std::string>{"Quad " + std::to_string(code)});
    EXPECT_TRUE(r.seekFound());
  }
  for (int code : {100, 200, 10000, -1}) EXPECT_FALSE(lookup(code, file).seekFound()) << code;
}

#endif  // QUADLOC_HAVE_JETWRITER

}  // namespace
}  // namespace quadloc
