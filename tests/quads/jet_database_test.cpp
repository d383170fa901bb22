// The database layer on files that Microsoft Access made (Jet3 and Jet4):
// every table's rows match mdb-export's, every index over whole numbers is
// walked in Jet's order, Seek finds every key the walk visited and reports
// NoMatch for absent keys.  Then the layer on damaged files and on files
// that are not databases at all.

#include "CsvReader.hpp"
#include "JetDatabase.hpp"
#include "ReaderProcess.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quadloc::db {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

/// One row as text, for comparing with mdb-export; null and empty text
/// are alike in both (libmdb cannot tell them apart).
using TextRow = std::vector<std::optional<std::string>>;

std::optional<std::string> asText(const ValueView& v) {
  switch (v.kind) {
    case ValueKind::Null: return std::nullopt;
    case ValueKind::Integer: return std::to_string(v.number);
    case ValueKind::Text: return v.text.empty() ? std::nullopt : std::optional<std::string>(std::string(v.text));
  }
  return std::nullopt;
}

/// mdb-export's CSV: quoted texts with doubled quotes, line breaks kept
/// inside quotes, an empty unquoted field for a null.  The header is dropped.
std::vector<TextRow> parseExport(const std::string& csv) {
  StringSource source(csv);
  csv::CsvReader reader(source, csv.size(), csv::QuotedLineBreaks::Kept);
  csv::CsvRecord r;
  std::vector<TextRow> rows;
  bool header = true;
  while (reader.next(r) == csv::CsvReader::Next::Record) {
    EXPECT_EQ(r.problem, quadloc::RefusalCode::Ok) << "mdb-export line " << r.line;
    EXPECT_EQ(r.keptCount(), r.fieldCount) << "mdb-export line " << r.line << " has more columns than are read";
    if (std::exchange(header, false)) continue;
    TextRow row;
    for (std::size_t i = 0; i < r.keptCount(); ++i)
      row.push_back(r.fields[i].empty() ? std::nullopt : std::optional<std::string>(r.fields[i]));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<TextRow> exportedRows(const fs::path& file, const std::string& table) {
  ReaderLimits limits;
  limits.timeLimit = std::chrono::seconds(20);
  const ReaderRun run = test::startedRun(runReaderProcess(QUADLOC_MDB_EXPORT, {file.string(), table}, limits));
  EXPECT_EQ(run.end, RunEnd::Exited);
  EXPECT_EQ(run.exitCode, 0);
  return parseExport(std::string(run.output.begin(), run.output.end()));
}

struct TableCase {
  const char* file;
  const char* table;
  std::size_t rows;
  /// Indexes the file is known to hold: name, key column, descending.
  std::vector<std::tuple<const char*, const char*, bool>> knownIndexes;
};

const std::vector<TableCase>& accessMadeTables() {
  // clang-format off
  static const std::vector<TableCase> cases = {
      {"indexTestV1997.mdb", "Table1", 4, {{"id", "id", false}, {"PrimaryKey", "id", false}}},
      {"indexTestV1997.mdb", "Table2", 3, {{"id", "id", false}, {"PrimaryKey", "id", false}}},
      {"indexTestV1997.mdb", "Table3", 4, {{"id", "id", false}, {"PrimaryKey", "id", false}}},
      {"indexTestV2000.mdb", "Table1", 4, {{"id", "id", false}, {"PrimaryKey", "id", false}}},
      {"indexTestV2000.mdb", "Table2", 3, {{"id", "id", false}, {"PrimaryKey", "id", false}}},
      {"indexTestV2000.mdb", "Table3", 4, {{"id", "id", false}, {"PrimaryKey", "id", false}}},
      {"compIndexTestV1997.mdb", "Table1", 512, {{"CD_AGENTE", "CD_AGENTE", true}}},
      {"compIndexTestV2000.mdb", "Table1", 512, {{"CD_AGENTE", "CD_AGENTE", true}}},
      {"testUnicodeCompV2003.mdb", "Table", 8, {{"PrimaryKey", "ID", false}, {"Unicode", "Unicode", false}}},
  };
  // clang-format on
  return cases;
}

Recordset openTable(const fs::path& file, const std::string& table) {
  const Workspace ws(test::engineWith());
  Outcome<Database> db = ws.openDatabase(file.string());
  EXPECT_TRUE(db.ok()) << file << ": " << (db.ok() ? "" : db.refusal().detail);
  Outcome<Recordset> rs = db.value().openRecordset(table, RecordsetType::Table);
  EXPECT_TRUE(rs.ok()) << file << " " << table << ": " << (rs.ok() ? "" : rs.refusal().detail);
  return std::move(rs.value());
}

TEST(JetDatabaseAccessMade, rowsMatchMdbExportAndIndexesAreListed) {
  if (std::string(QUADLOC_MDB_EXPORT).empty()) GTEST_SKIP() << "mdb-export (package mdbtools) is not installed";
  for (const TableCase& c : accessMadeTables()) {
    const fs::path file = test::accessMadeDir() / c.file;
    const std::uint64_t before = test::fileHash(file);
    Recordset rs = openTable(file, c.table);
    const std::string label = std::string(c.file) + " " + c.table;
    EXPECT_EQ(rs.recordCount(), c.rows) << label;

    std::vector<TextRow> ours;
    for (; !rs.eof(); (void)rs.moveNext()) {
      TextRow row;
      for (const ColumnInfo& col : rs.fields()) row.push_back(asText(rs.field(col.name).value()));
      ours.push_back(row);
    }
    std::vector<TextRow> theirs = exportedRows(file, c.table);
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    EXPECT_EQ(ours, theirs) << label;

    for (const auto& [name, column, descending] : c.knownIndexes) {
      const auto it =
          std::find_if(rs.indexes().begin(), rs.indexes().end(), [&](const IndexInfo& i) { return i.name == name; });
      ASSERT_NE(it, rs.indexes().end()) << label << " index " << name;
      ASSERT_EQ(it->keys.size(), 1u) << label << " index " << name;
      EXPECT_EQ(rs.fields()[it->keys[0].column].name, column) << label << " index " << name;
      EXPECT_EQ(it->keys[0].descending, descending) << label << " index " << name;
    }
    const auto pk = std::find_if(rs.indexes().begin(), rs.indexes().end(),
                                 [](const IndexInfo& i) { return i.name == "PrimaryKey"; });
    if (pk != rs.indexes().end()) {
      EXPECT_EQ(pk->kind, 1) << label;
      EXPECT_NE(pk->flags & 0x01, 0) << label << ": a primary key is unique";
    }
    EXPECT_EQ(test::fileHash(file), before) << label << ": the file changed";
  }
}

/// Jet's order of one Long Integer key: ascending puts nulls first,
/// descending puts them last and the values from high to low.
bool keyBefore(const std::optional<std::int32_t>& a, const std::optional<std::int32_t>& b, bool descending) {
  if (!a || !b) return descending ? (a && !b) : (!a && b);
  return descending ? *a > *b : *a < *b;
}

TEST(JetDatabaseAccessMade, indexesAreWalkedInJetOrderAndSeekFindsEveryKey) {
  int walked = 0;
  for (const TableCase& c : accessMadeTables()) {
    const fs::path file = test::accessMadeDir() / c.file;
    Recordset rs = openTable(file, c.table);
    const std::vector<IndexInfo> indexes = rs.indexes();
    for (const IndexInfo& index : indexes) {
      if (index.keys.size() != 1 || !rs.fields()[index.keys[0].column].integer) continue;
      const std::string label = std::string(c.file) + " " + c.table + " index " + index.name;
      const std::string column = rs.fields()[index.keys[0].column].name;
      const bool descending = index.keys[0].descending;
      ASSERT_TRUE(rs.setIndex(index.name).ok()) << label;
      ++walked;

      // The walk: every record once, keys in Jet's order, ties by place.
      std::vector<std::optional<std::int32_t>> keys;
      std::vector<std::pair<std::uint32_t, std::uint32_t>> places;
      for (; !rs.eof(); (void)rs.moveNext()) {
        const ValueView v = rs.field(column).value();
        keys.push_back(v.kind == ValueKind::Integer ? std::optional<std::int32_t>(v.number) : std::nullopt);
        places.push_back(rs.location());
      }
      ASSERT_EQ(keys.size(), c.rows) << label;
      EXPECT_EQ(std::set(places.begin(), places.end()).size(), c.rows) << label << ": a record visited twice";
      for (std::size_t i = 1; i < keys.size(); ++i) {
        EXPECT_FALSE(keyBefore(keys[i], keys[i - 1], descending)) << label << " at " << i;
        if (keys[i] == keys[i - 1]) {
          EXPECT_LT(places[i - 1], places[i]) << label << " tie at " << i;
        }
      }

      // Seek "=" lands on the first record of each key's run.
      std::map<std::int32_t, std::pair<std::uint32_t, std::uint32_t>> firstPlace;
      for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i]) firstPlace.emplace(*keys[i], places[i]);
      for (const auto& [key, place] : firstPlace) {
        ASSERT_TRUE(rs.seek(SeekComparison::Equal, key).ok()) << label;
        ASSERT_FALSE(rs.noMatch()) << label << " key " << key;
        EXPECT_EQ(rs.field(column).value().number, key) << label;
        EXPECT_EQ(rs.location(), place) << label << " key " << key;
      }
      // Absent keys: beyond both ends, and in a gap when there is one.
      std::vector<std::int32_t> absent = {firstPlace.begin()->first - 1, firstPlace.rbegin()->first + 1};
      for (auto it = firstPlace.begin(); std::next(it) != firstPlace.end(); ++it)
        if (std::next(it)->first - it->first > 1) {
          absent.push_back(it->first + 1);
          break;
        }
      for (std::int32_t key : absent) {
        ASSERT_TRUE(rs.seek(SeekComparison::Equal, key).ok()) << label;
        EXPECT_TRUE(rs.noMatch()) << label << " key " << key;
        EXPECT_TRUE(rs.eof()) << label << " key " << key;
      }
    }
  }
  EXPECT_GE(walked, 15);
}

TEST(JetDatabaseAccessMade, theDescendingIndexPutsItsTwoNullsLast) {
  for (const char* file : {"compIndexTestV1997.mdb", "compIndexTestV2000.mdb"}) {
    Recordset rs = openTable(test::accessMadeDir() / file, "Table1");
    ASSERT_TRUE(rs.setIndex("cd_agente").ok()) << file << ": index names ignore case";
    std::vector<bool> nulls;
    std::int32_t previous = 0;
    bool first = true;
    for (; !rs.eof(); (void)rs.moveNext()) {
      const ValueView v = rs.field("CD_AGENTE").value();
      nulls.push_back(v.kind == ValueKind::Null);
      if (v.kind == ValueKind::Integer) {
        if (!first) {
          EXPECT_GE(previous, v.number) << file;
        }
        previous = v.number;
        first = false;
      }
    }
    ASSERT_EQ(nulls.size(), 512u) << file;
    EXPECT_EQ(std::count(nulls.begin(), nulls.end(), true), 2) << file;
    EXPECT_TRUE(nulls[510] && nulls[511]) << file;
  }
}

TEST(JetDatabaseAccessMade, misuseGivesItsOwnError) {
  Recordset rs = openTable(test::accessMadeDir() / "testUnicodeCompV2003.mdb", "Table");

  const Outcome<void> noIndex = rs.seek(SeekComparison::Equal, 1);
  ASSERT_FALSE(noIndex.ok());
  EXPECT_EQ(noIndex.refusal().code, RefusalCode::NoCurrentIndex);

  const Outcome<void> textIndex = rs.setIndex("Unicode");
  ASSERT_FALSE(textIndex.ok());
  EXPECT_EQ(textIndex.refusal().code, RefusalCode::IndexNotSupported);

  const Outcome<void> missing = rs.setIndex("Code");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.refusal().code, RefusalCode::IndexMissing);

  const Outcome<ValueView> noField = rs.field("Quadrangle");
  ASSERT_FALSE(noField.ok());
  EXPECT_EQ(noField.refusal().code, RefusalCode::FieldMissing);
  EXPECT_TRUE(rs.hasField("unicode"));

  while (!rs.eof()) ASSERT_TRUE(rs.moveNext().ok());
  EXPECT_EQ(rs.moveNext().refusal().code, RefusalCode::NoCurrentRecord);
  EXPECT_EQ(rs.field("ID").refusal().code, RefusalCode::NoCurrentRecord);

  // A foreign-key stub names no key columns of its own.
  Recordset t2 = openTable(test::accessMadeDir() / "indexTestV2000.mdb", "Table1");
  EXPECT_EQ(t2.setIndex("Table2Table1").refusal().code, RefusalCode::IndexNotSupported);

  const Workspace ws(test::engineWith());
  Outcome<Database> db = ws.openDatabase((test::accessMadeDir() / "indexTestV2000.mdb").string());
  ASSERT_TRUE(db.ok());
  Outcome<Recordset> none = db.value().openRecordset("Quads");
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.refusal().code, RefusalCode::TableMissing);
}

/// Opens \p file and reads \p table; the error kind, or nothing when read.
std::optional<RefusalCode> readOutcome(const fs::path& file, const std::string& table,
                                       std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const Workspace ws(test::engineWith(limit));
  Outcome<Database> db = ws.openDatabase(file.string());
  if (!db.ok()) return db.refusal().code;
  Outcome<Recordset> rs = db.value().openRecordset(table);
  if (!rs.ok()) return rs.refusal().code;
  return std::nullopt;
}

TEST(JetDatabaseDamaged, damagedFilesGivePreciseFailuresAndStayUnchanged) {
  using K = RefusalCode;
  struct Case {
    const char* file;
    const char* table;
    std::optional<RefusalCode> expected;  // nothing: the table reads
  };
  // libmdb 1.0.0 crashes or loops on each of these files when read the
  // ordinary way; the reader's own checks or its process stop that.
  // clang-format off
  const Case cases[] = {
      {"crash-usage-map-small.mdb", "Quads", K::Damaged},
      {"crash-usage-map-jet4.mdb", "Table1", K::Damaged},
      {"crash-read-indices-jet4.mdb", "Table1", std::nullopt},
      {"crash-read-indices-jet4.mdb", "Table2", K::Damaged},
      {"crash-read-indices-jet4.mdb", "Table3", std::nullopt},
      {"crash-read-indices-jet4.mdb", "Quads", K::TableMissing},
      {"loop-catalog-props-jet3.mdb", "Table1", K::Damaged},
      {"loop-catalog-props-jet4.mdb", "Table1", K::Damaged},
  };
  // clang-format on
  for (const Case& c : cases) {
    const fs::path file = test::damagedDir() / c.file;
    const std::uint64_t before = test::fileHash(file);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<RefusalCode> got = readOutcome(file, c.table);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(got, c.expected) << c.file << " " << c.table;
    EXPECT_LT(took, std::chrono::seconds(5)) << c.file;
    EXPECT_EQ(test::fileHash(file), before) << c.file << ": the file changed";
  }
}

TEST(JetDatabaseDamaged, faultsFoundWhileSendingATableArriveAsDamage) {
  // Mutants kept from the damaged-file campaign: faults the reader once met
  // half way through writing a record (now caught before, in the column
  // definitions); the user must be told the file is damaged and why, not
  // that the reader failed.
  struct Case {
    const char* file;
    const char* detail;
  };
  const Case cases[] = {
      {"column-name-not-valid.mdb", "a column of table \"Quads\" has no valid name"},
      {"row-number-malformed.mdb",
       "column \"Code\" of table \"Quads\" is of type Long Integer but stored as variable-length"},
  };
  const fs::path corpus = QUADLOC_DAMAGED_CORPUS;
  for (const Case& c : cases) {
    const Workspace ws(test::engineWith());
    Outcome<Database> db = ws.openDatabase((corpus / c.file).string());
    ASSERT_TRUE(db.ok()) << c.file;
    Outcome<Recordset> rs = db.value().openRecordset("Quads");
    ASSERT_FALSE(rs.ok()) << c.file;
    EXPECT_EQ(rs.refusal().code, RefusalCode::Damaged) << c.file << ": " << rs.refusal().detail;
    EXPECT_TRUE(rs.refusal().detail.starts_with(c.detail)) << c.file << ": " << rs.refusal().detail;
  }
}

TEST(JetDatabaseDamaged, aTableLostInADamagedListOfTablesIsReportedAsDamage) {
  // A Quads file whose page of catalog rows is zeroed (kept from the
  // damaged-file campaign): libmdb would find no table.  The user must hear
  // that the file is damaged, not that it lacks "Quads"; an intact file
  // without the table still says that it has none.
  const fs::path file = fs::path(QUADLOC_DAMAGED_CORPUS) / "catalog-rows-zeroed.mdb";
  const Workspace ws(test::engineWith());
  Outcome<Database> db = ws.openDatabase(file.string());
  ASSERT_TRUE(db.ok());
  Outcome<Recordset> rs = db.value().openRecordset("Quads");
  ASSERT_FALSE(rs.ok());
  EXPECT_EQ(rs.refusal().code, RefusalCode::Damaged) << rs.refusal().detail;
  EXPECT_EQ(rs.refusal().detail, "page 4 of the catalog is not a data page");

  EXPECT_EQ(readOutcome(test::accessMadeDir() / "indexTestV2000.mdb", "Quads"),
            std::optional<RefusalCode>(RefusalCode::TableMissing));
}

TEST(JetDatabaseDamaged, filesThatAreNoDatabaseAreTold) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  using K = RefusalCode;

  test::writeBytes(dir / "empty.mdb", {});
  const std::string text = "code,quadrangle\n329,Jackson Summit\n";
  test::writeBytes(dir / "text.mdb", std::vector<unsigned char>(text.begin(), text.end()));
  fs::create_directory(dir / "folder.mdb");

  struct Case {
    const char* label;
    fs::path file;
    RefusalCode expected;
  };
  // clang-format off
  std::vector<Case> cases = {
      {"missing file", dir / "none.mdb", K::FileMissing},
      {"missing folder", dir / "no-folder" / "none.mdb", K::FileMissing},
      {"empty file", dir / "empty.mdb", K::NotJetFile},
      {"text file renamed .mdb", dir / "text.mdb", K::NotJetFile},
      {"a folder", dir / "folder.mdb", K::NotReadable},
  };
  // clang-format on
  if (fs::is_directory(test::accessMadeDir())) {
    const std::vector<unsigned char> whole = test::readBytes(test::accessMadeDir() / "indexTestV2000.mdb");
    auto cut = [&](const char* name, std::size_t n) {
      test::writeBytes(dir / name,
                       std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
      return dir / name;
    };
    cases.push_back({"header only", cut("header.mdb", 100), K::NotJetFile});
    cases.push_back({"cut inside a page", cut("half.mdb", whole.size() / 2 + 1000), K::Damaged});
    cases.push_back({"cut to two pages", cut("two-pages.mdb", 2 * 4096), K::Damaged});
  }
  for (const Case& c : cases) {
    const std::optional<RefusalCode> got = readOutcome(c.file, "Table1");
    EXPECT_EQ(got, std::optional<RefusalCode>(c.expected)) << c.label;
  }

  // A whole-page cut keeps the catalog but loses the table's pages: a
  // failure of some kind, never rows and never a hang.
  if (fs::is_directory(test::accessMadeDir())) {
    const std::vector<unsigned char> whole = test::readBytes(test::accessMadeDir() / "indexTestV2000.mdb");
    test::writeBytes(dir / "ten-pages.mdb", std::vector<unsigned char>(whole.begin(), whole.begin() + 10 * 4096));
    EXPECT_TRUE(readOutcome(dir / "ten-pages.mdb", "Table1").has_value());
  }
}

TEST(JetDatabaseDamaged, propertyBlocksThatLibmdbMisreadsAreRefusedFirst) {
  // libmdb 1.0.0 parses every table's property block while it reads the
  // catalog and trusts the lengths inside: one changed byte sends it round
  // mdb_kkd_to_props for ever or reads past its buffer.  The reader checks
  // the blocks first.
  TempDir dir;
  struct Case {
    const char* label;
    const char* source;
    std::size_t at;
    unsigned char value;
    const char* problem;
  };
  const Case cases[] = {
      // (was a loop until the time limit)
      {"a property chunk of an Access 97 file", "indexTestV1997.mdb", 0x1AC5C, 0xEF,
       "a chunk runs past the end of the block"},
      // (was a heap-buffer-overflow in mdb_unicode2ascii)
      {"the top byte of a chunk length of an Access 2000 file", "indexTestV2000.mdb", 59076, 0x10,
       "a chunk runs past the end of the block"},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = test::readBytes(test::accessMadeDir() / c.source);
    ASSERT_GT(bytes.size(), c.at) << c.label;
    bytes[c.at] = c.value;
    const fs::path file = dir / "props.mdb";
    test::writeBytes(file, bytes);
    const auto start = std::chrono::steady_clock::now();
    const Workspace ws(test::engineWith());
    Outcome<Database> db = ws.openDatabase(file.string());
    ASSERT_TRUE(db.ok()) << c.label;
    Outcome<Recordset> rs = db.value().openRecordset("Table1");
    ASSERT_FALSE(rs.ok()) << c.label;
    EXPECT_EQ(rs.refusal().code, RefusalCode::Damaged) << c.label << ": " << rs.refusal().detail;
    EXPECT_TRUE(rs.refusal().detail.starts_with(
        std::string("the properties of a table in its list of tables are damaged: ") + c.problem))
        << c.label << ": " << rs.refusal().detail;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << c.label;
  }

  // The damaged fixtures on which libmdb loops are cut inside a page; made
  // whole pages again they pass that check and reach the property blocks.
  for (const auto& [name, page] :
       {std::pair{"loop-catalog-props-jet3.mdb", 2048u}, {"loop-catalog-props-jet4.mdb", 4096u}}) {
    std::vector<unsigned char> bytes = test::readBytes(test::damagedDir() / name);
    bytes.resize((bytes.size() + page - 1) / page * page, 0);
    const fs::path file = dir / "padded.mdb";
    test::writeBytes(file, bytes);
    EXPECT_EQ(readOutcome(file, "Table1"), std::optional<RefusalCode>(RefusalCode::Damaged)) << name;
  }
}

TEST(JetDatabaseDamaged, anUnreadableFileIsTold) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, which reads files whatever their mode";
  TempDir dir;
  const fs::path file = dir / "locked.mdb";
  test::writeBytes(file, test::readBytes(test::accessMadeDir() / "indexTestV2000.mdb"));
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  EXPECT_EQ(readOutcome(file, "Table1"), std::optional<RefusalCode>(RefusalCode::NotReadable));
}

TEST(JetDatabaseDamaged, readerTroubleBecomesAnError) {
  // The fake reader misbehaves as the table name says, whatever the file.
  EngineSettings s = test::engineWith(std::chrono::milliseconds(300));
  s.readerPath = QUADLOC_FAKE_READER;
  Outcome<Database> db = Workspace(s).openDatabase((test::accessMadeDir() / "indexTestV2000.mdb").string());
  ASSERT_TRUE(db.ok());
  struct Case {
    const char* mode;
    RefusalCode expected;
  };
  // clang-format off
  const Case cases[] = {
      {"hang", RefusalCode::ReaderTimedOut},
      {"crash", RefusalCode::ReaderCrashed},
      {"garbage", RefusalCode::ReaderBadOutput},
      {"exit-3", RefusalCode::ReaderFailed},
      {"valid-exit-2", RefusalCode::ReaderFailed},
  };
  // clang-format on
  for (const Case& c : cases) {
    Outcome<Recordset> rs = db.value().openRecordset(c.mode);
    ASSERT_FALSE(rs.ok()) << c.mode;
    EXPECT_EQ(rs.refusal().code, c.expected) << c.mode;
    EXPECT_FALSE(rs.refusal().detail.empty()) << c.mode;
  }
  EXPECT_TRUE(db.value().openRecordset("valid").ok());
}

}  // namespace
}  // namespace quadloc::db
