// The quadrangle name lookup: the key from Form15.Text6's text, the scan in
// index order with the last match winning, the keyed search, and the
// message for every way the database can fail.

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
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

/// The key a text of Form15.Text6 gives, or the message that refuses it for
/// a database at kDataPath.
struct KeyReading {
  std::optional<std::int32_t> key;
  std::string refusal;
};

constexpr std::string_view kDataPath = "/data/Quads2.Mdb";

KeyReading readKey(std::string_view text) {
  const Outcome<std::int32_t> k = parseLookupKey(text);
  if (k.ok()) return {k.value(), {}};
  return {std::nullopt, messageFor(k.refusal(), kDataPath)};
}

TEST(LookupKey, textsBecomeKeysOrRefusals) {
  const std::string tooLarge = " does not fit in a 32-bit code.";
  const std::string notWhole = " is not a whole number.";
  const std::string start = "The quadrangle database /data/Quads2.Mdb was not searched: the map code ";
  struct Case {
    const char* label;
    std::string text;
    std::optional<std::int32_t> key;
    std::string refusal;  // when no key
  };
  // clang-format off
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
      {"one past largest", "2147483648", std::nullopt, start + "2147483648" + tooLarge},
      {"one past smallest", "-2147483649", std::nullopt, start + "-2147483649" + tooLarge},
      {"400 digits", std::string(400, '9'), std::nullopt, start + std::string(400, '9') + tooLarge},
      {"large with exponent", "3e9", std::nullopt, start + "3e9" + tooLarge},
      {"fraction", "329.5", std::nullopt, start + "329.5" + notWhole},
      {"empty", "", std::nullopt, start + notWhole},
      {"letters", "abc", std::nullopt, start + "abc" + notWhole},
      {"hexadecimal", "0x10", std::nullopt, start + "0x10" + notWhole},
      {"beyond doubles", "1e999", std::nullopt, start + "1e999" + notWhole},
      {"inner blank", "3 29", std::nullopt, start + "3 29" + notWhole},
      {"blanks kept in the message", " 12.5 ", std::nullopt, start + " 12.5 " + notWhole},
  };
  // clang-format on
  for (const Case& c : cases) {
    const KeyReading k = readKey(c.text);
    EXPECT_EQ(k.key, c.key) << c.label;
    EXPECT_EQ(k.refusal, c.refusal) << c.label;
  }
}

QuadLookupOutcome lookup(std::int32_t key, const fs::path& file,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  return lookupQuadrangleName(key, file.string(), test::engineWith(limit));
}

/// "The quadrangle database <file> could not be read: <what>."
std::string couldNotBeRead(const fs::path& file, std::string_view what) {
  std::string m = "The quadrangle database ";
  m.append(file.string()).append(" could not be read: ").append(what).append(".");
  return m;
}

TEST(QuadLookup, failuresHaveTheirMessages) {
  TempDir dir;
  test::writeBytes(dir / "empty.mdb", {});
  const fs::path noQuads = test::accessMadeDir() / "indexTestV2000.mdb";
  db::EngineSettings nowhere = test::engineWith();
  nowhere.readerPath = (dir / "no-reader").string();
  struct Case {
    const char* label;
    fs::path file;
    db::EngineSettings engine;
    std::string what;
  };
  const Case cases[] = {
      {"missing file", dir / "Quads2.Mdb", test::engineWith(), "there is no such file"},
      {"a folder", dir.path(), test::engineWith(), "the file cannot be opened for reading (it is not a regular file)"},
      {"empty file", dir / "empty.mdb", test::engineWith(),
       "it is not a Jet (Access) database file, or it is damaged (the file is empty)"},
      {"no table Quads", noQuads, test::engineWith(), "it has no table \"Quads\""},
      {"no reader", noQuads, nowhere,
       "the database reader program could not be started (" + (dir / "no-reader").string() +
           ": No such file or directory)"},
  };
  for (const Case& c : cases) {
    const QuadLookupOutcome r = lookupQuadrangleName(329, c.file.string(), c.engine);
    ASSERT_FALSE(r.ok()) << c.label;
    EXPECT_EQ(r.message(), couldNotBeRead(c.file, c.what)) << c.label;
  }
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

TEST(QuadLookup, readerTroubleAndFieldsOfAnotherTypeHaveTheirMessages) {
  // A table whose "Quadrangle" is a number or a date would show its value
  // as a quad's name; one whose "Code" is text cannot be searched.
  const fs::path file = test::accessMadeDir() / "indexTestV2000.mdb";
  struct Case {
    const char* mode;  // what the fake reader does instead of reading a table
    std::string what;
  };
  // clang-format off
  const Case cases[] = {
      {"hang", "the database reader took too long and was stopped (it did not finish within 500 ms)"},
      {"crash", "the database reader stopped unexpectedly (signal 11, Segmentation fault)"},
      {"garbage", "the database reader gave output that makes no sense (it does not begin with the reader's header)"},
      {"exit-3", "the database reader failed (it exited with status 3; fake reader: giving up)"},
      {"valid-exit-2", "the database reader failed (it exited with status 2)"},
      {"flood", "its table \"Quads\" is too large (more than 1 MiB of data, the reader's limit)"},
      {"changing", "the file changed while it was read; try again when the copy is complete"},
      {"name-double", "the field \"Quadrangle\" of its table \"Quads\" is of type Double, not text or memo"},
      {"name-date", "the field \"Quadrangle\" of its table \"Quads\" is of type Date/Time, not text or memo"},
      {"code-text", "the field \"Code\" of its table \"Quads\" is of type Text, not a whole number"},
  };
  // clang-format on
  TempDir dir;
  for (const Case& c : cases) {
    const QuadLookupOutcome r = lookupQuadrangleName(329, file.string(), fakeReader(dir, c.mode));
    ASSERT_FALSE(r.ok()) << c.mode;
    EXPECT_EQ(r.message(), couldNotBeRead(file, c.what)) << c.mode;
  }
}

TEST(QuadLookup, damagedFilesGiveAMessageInTimeAndStayUnchanged) {
  const std::string damaged = "it is not a Jet (Access) database file, or it is damaged ";
  struct Case {
    const char* file;
    std::string what;
  };
  // clang-format off
  const Case cases[] = {
      {"crash-usage-map-small.mdb", damaged + "(the usage map of the catalog is missing)"},
      {"crash-usage-map-jet4.mdb", damaged + "(the usage map of the catalog is missing)"},
      {"crash-read-indices-jet4.mdb", "it has no table \"Quads\""},
      {"loop-catalog-props-jet4.mdb", damaged + "(the file is cut short in the middle of a page)"},
      {"loop-catalog-props-jet3.mdb", damaged + "(the file is cut short in the middle of a page)"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const fs::path file = test::damagedDir() / c.file;
    const std::uint64_t before = test::fileHash(file);
    const auto start = std::chrono::steady_clock::now();
    const QuadLookupOutcome r = lookup(329, file, std::chrono::milliseconds(3000));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(r.ok()) << c.file;
    EXPECT_EQ(r.message(), couldNotBeRead(file, c.what)) << c.file;
    EXPECT_LT(took, std::chrono::seconds(4)) << c.file;
    EXPECT_EQ(test::fileHash(file), before) << c.file << ": the file changed";
  }
}

TEST(QuadLookup, aPropertyBlockOnWhichLibmdbLoopsGivesTheDamagedMessage) {
  TempDir dir;
  std::vector<unsigned char> bytes = test::readBytes(test::accessMadeDir() / "indexTestV1997.mdb");
  ASSERT_GT(bytes.size(), 0x1AC5Cu);
  bytes[0x1AC5C] = 0xEF;  // libmdb would loop reading the catalog's properties
  const fs::path file = dir / "Quads2.Mdb";
  test::writeBytes(file, bytes);
  const QuadLookupOutcome r = lookup(329, file, std::chrono::milliseconds(3000));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), couldNotBeRead(file,
                                        "it is not a Jet (Access) database file, or it is damaged (the properties "
                                        "of a table in its list of tables are damaged: a chunk runs past the end "
                                        "of the block)"));
}

#ifdef QUADLOC_HAVE_JETWRITER

/// Writes a Quads database of \p rows into \p file with the writer of quadsdb
/// (with the field UsgsCellId when \p cellIdField).
void writeQuads(const fs::path& file, const std::vector<jet::QuadRow>& rows, bool cellIdField = false) {
  jet::BuildOptions options{45658.0};
  options.cellIdField = cellIdField;
  const jet::BuildOutcome built = jet::buildQuadsDatabase(rows, options);
  ASSERT_TRUE(built.ok()) << quadloc::refusalText(built.refusal());
  std::vector<unsigned char> bytes(built.value().bytes.begin(), built.value().bytes.end());
  test::writeBytes(file, bytes);
}

jet::QuadRow row(std::optional<std::int32_t> code, std::u16string name) { return {code, std::move(name)}; }

// A third field, the USGS cell id quadsdb keeps, changes nothing the lookup
// finds: the same names, in the same order, and the same keyed search, with
// the name a Text or a Memo.
TEST(QuadLookup, aCellIdFieldIsIgnored) {
  TempDir dir;
  const std::vector<jet::QuadRow> rows = {
      {500, u"Fifth A", u"41077-H1"},
      {std::nullopt, u"Nowhere", u"41077-H2"},
      {500, u"Fifth B", u""},
      {100, u"First", u"42080-B1"},
  };
  struct Case {
    const char* label;
    jet::NameField nameField;
  };
  for (const Case& c : {Case{"text name", jet::NameField::Text}, Case{"memo name", jet::NameField::Memo}}) {
    SCOPED_TRACE(c.label);
    jet::BuildOptions options{45658.0, c.nameField};
    options.cellIdField = true;
    const jet::BuildOutcome built = jet::buildQuadsDatabase(rows, options);
    ASSERT_TRUE(built.ok()) << quadloc::refusalText(built.refusal());
    const fs::path file = dir / "Quads2.Mdb";
    test::writeBytes(file, std::vector<unsigned char>(built.value().bytes.begin(), built.value().bytes.end()));
    const QuadLookupOutcome fifth = lookup(500, file);
    ASSERT_TRUE(fifth.ok()) << fifth.message();
    EXPECT_EQ(fifth.names(), (std::vector<std::string>{"Fifth A", "Fifth B"}));
    EXPECT_TRUE(fifth.seekFound());
    EXPECT_EQ(lookup(100, file).names(), std::vector<std::string>{"First"});
    const QuadLookupOutcome none = lookup(300, file);
    ASSERT_TRUE(none.ok()) << none.message();
    EXPECT_TRUE(none.names().empty());
    EXPECT_FALSE(none.seekFound());
  }
}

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
  // clang-format off
  const Case cases[] = {
      {100, {"First"}, true},
      {500, {"Fifth A", "Fifth B"}, true},  // same page, B stored later
      {-5, {"Negative"}, true},
      {900, {""}, true},  // a match without a name
      {0, {}, false},
      {600, {}, false},
      {2147483647, {}, false},
  };
  // clang-format on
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
    std::string_view what;
  };
  // clang-format off
  const Case cases[] = {
      {"no index Code", u"Code", u"Cod_", 1, "its table \"Quads\" has no index \"Code\""},
      {"no field Code", u"Code", u"Cxde", 0, "its table \"Quads\" has no field \"Code\""},
      {"no field Quadrangle", u"Quadrangle", u"Quadrangl_", 0, "its table \"Quads\" has no field \"Quadrangle\""},
  };
  // clang-format on
  for (const Case& c : cases) {
    const fs::path file = dir / (std::string(c.label) + ".mdb");
    writeQuads(file, {row(329, u"Jackson Summit")});
    renameInFile(file, c.from, c.to, c.nth);
    const QuadLookupOutcome r = lookup(329, file);
    ASSERT_FALSE(r.ok()) << c.label;
    EXPECT_EQ(r.message(), couldNotBeRead(file, c.what)) << c.label;
  }
}

TEST(QuadLookup, realQuadNamesAreFound) {
  std::ifstream in(test::regionCsv(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const jet::QuadsCsv csv = jet::readQuadsCsv(text.str());
  ASSERT_TRUE(csv.problems.empty());
  ASSERT_EQ(csv.rows.size(), 1089u);
  TempDir dir;
  const fs::path file = dir / "Quads2.Mdb";
  // As quadsdb writes the list: with its cell ids in a field of their own.
  ASSERT_TRUE(csv.hasCellId);
  writeQuads(file, csv.rows, csv.hasCellId);

  EXPECT_EQ(lookup(329, file).names(), std::vector<std::string>{"Jackson Summit"});
  EXPECT_EQ(lookup(1630, file).names(), std::vector<std::string>{"Harrisburg West"});
  const QuadLookupOutcome none = lookup(9999, file);
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none.seekFound());
  // The key as Form15.Text6 would hold it.
  const KeyReading key = readKey("329");
  ASSERT_TRUE(key.key.has_value());
  const QuadLookupOutcome r = lookup(*key.key, file);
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
