// The reader asked for an index's order (and a key): the rows it sends in
// that order are exactly the rows a recordset sorts into it from the
// table's own order, and a key's rows are exactly that key's rows of the
// whole table, with the answer of the seek over the whole table.

#include "JetDatabase.hpp"
#include "QuadLookup.hpp"
#include "QuadTable.hpp"
#include "jet_writer.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace quadloc::db {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

/// Every record of \p rs from where it stands to its end: place and values.
std::vector<std::string> rowsOf(Recordset& rs) {
  std::vector<std::string> out;
  while (!rs.eof()) {
    const auto [page, slot] = rs.location();
    std::string line = std::to_string(page) + ":" + std::to_string(slot);
    for (std::size_t c = 0; c < rs.fields().size(); ++c) {
      const ValueView v = rs.value(c);
      line.push_back('|');
      if (v.kind == ValueKind::Null) {
        line.append("null");
      } else if (v.kind == ValueKind::Integer) {
        line.append(std::to_string(v.number));
      } else {
        line.push_back('\'');
        line.append(v.text);
        line.push_back('\'');
      }
    }
    out.push_back(std::move(line));
    EXPECT_TRUE(rs.moveNext().ok());
  }
  return out;
}

/// A table "Quads" over several data pages, written out of code order:
/// codes twice and three times, nulls, the extremes of the range.
fs::path mixedQuads(const TempDir& dir) {
  std::vector<jet::QuadRow> rows;
  for (int i = 0; i < 3000; ++i) {
    const int code = (i * 7919) % 1000 - 300;  // each code three times, -300 to 699
    const std::string name = "Quad " + std::to_string(i);
    rows.push_back({code, std::u16string(name.begin(), name.end())});
  }
  rows.push_back({std::nullopt, u"no code"});
  rows.push_back({INT_MIN, u"lowest"});
  rows.push_back({INT_MAX, u"highest"});
  rows.push_back({std::nullopt, u"no code again"});
  const jet::BuildOutcome built = jet::buildQuadsDatabase(rows, jet::BuildOptions{45658.0});
  const fs::path file = dir / "quads.mdb";
  if (!built.ok()) {
    ADD_FAILURE() << refusalText(built.refusal());
    return file;
  }
  test::writeBytes(file, built.value().bytes);
  return file;
}

TEST(OrderedRead, rowsInAnIndexOrderAreTheRowsARecordsetSortsIntoIt) {
  TempDir dir;
  struct Table {
    fs::path file;
    std::string name;
  };
  std::vector<Table> tables{{mixedQuads(dir), "Quads"}};
  for (const char* f : {"indexTestV1997.mdb", "indexTestV2000.mdb", "compIndexTestV1997.mdb", "compIndexTestV2000.mdb"})
    tables.push_back({test::accessMadeDir() / f, "Table1"});
  tables.push_back({test::accessMadeDir() / "testUnicodeCompV2003.mdb", "Table"});

  const Workspace ws(test::engineWith());
  std::size_t ordered = 0;
  for (const Table& t : tables) {
    Outcome<Database> db = ws.openDatabase(t.file.string());
    ASSERT_TRUE(db.ok()) << t.file;
    Outcome<Recordset> plain = db.value().openRecordset(t.name);
    ASSERT_TRUE(plain.ok()) << t.file << ": " << plain.refusal().detail;
    for (const IndexInfo& index : plain.value().indexes()) {
      const std::string label = t.file.filename().string() + " " + index.name;
      const bool canOrder = plain.value().setIndex(index.name).ok();
      Outcome<Recordset> sent =
          db.value().openRecordset(t.name, RecordsetType::Table, ReadRequest::inOrderOf(index.name));
      ASSERT_TRUE(sent.ok()) << label << ": " << sent.refusal().detail;
      // The reader orders by what the recordset can order by, and by nothing else.
      EXPECT_EQ(sent.value().table().order().has_value(), canOrder) << label;
      if (!canOrder) {
        EXPECT_EQ(sent.value().recordCount(), 0u) << label;
        EXPECT_TRUE(readAsAsked(sent.value().table(), ReadRequest::inOrderOf(index.name)).ok()) << label;
        continue;
      }
      ++ordered;
      ASSERT_TRUE(sent.value().setIndex(index.name).ok()) << label;
      EXPECT_EQ(rowsOf(sent.value()), rowsOf(plain.value())) << label;
    }
  }
  // Indexes over one and over several columns, of Access's files and ours.
  EXPECT_GE(ordered, 6u);
}

TEST(OrderedRead, aKeysRowsAreThatKeysRowsOfTheWholeTableAndTheSeekIsTheWholeTables) {
  TempDir dir;
  const fs::path file = mixedQuads(dir);
  Outcome<Recordset> whole = openQuadsTable(file.string(), test::engineWith());
  ASSERT_TRUE(whole.ok()) << whole.refusal().detail;
  const std::vector<std::string> all = rowsOf(whole.value());

  struct Case {
    const char* label;
    std::int32_t key;
    std::size_t rows;
  };
  // clang-format off
  const Case cases[] = {
      {"a code of three records", 329, 3},
      {"a negative code",         -300, 3},
      {"the lowest code",         INT_MIN, 1},
      {"the highest code",        INT_MAX, 1},
      {"a code of no record",     700, 0},
      {"zero",                    0, 3},
  };
  // clang-format on
  for (const Case& c : cases) {
    Outcome<Recordset> keyed = openQuadsTable(file.string(), c.key, test::engineWith());
    ASSERT_TRUE(keyed.ok()) << c.label << ": " << keyed.refusal().detail;
    Recordset& rs = keyed.value();
    const std::size_t code = *findColumn(rs.fields(), "Code");
    // The place, then the code: "page:slot|code|name".
    std::string codeText = "|";
    codeText += std::to_string(c.key);
    codeText += '|';
    std::vector<std::string> expected;
    for (const std::string& line : all)
      if (line.find(codeText) != std::string::npos) expected.push_back(line);
    ASSERT_TRUE(rs.seek(SeekComparison::Equal, c.key).ok()) << c.label;
    EXPECT_EQ(rs.noMatch(), c.rows == 0) << c.label;
    ASSERT_TRUE(whole.value().seek(SeekComparison::Equal, c.key).ok()) << c.label;
    EXPECT_EQ(rs.noMatch(), whole.value().noMatch()) << c.label;
    if (c.rows > 0) {
      EXPECT_EQ(rs.value(code).number, c.key) << c.label;
    }
    Outcome<Recordset> again = openQuadsTable(file.string(), c.key, test::engineWith());
    ASSERT_TRUE(again.ok());
    const std::vector<std::string> got = rowsOf(again.value());
    EXPECT_EQ(got.size(), c.rows) << c.label;
    EXPECT_EQ(got, expected) << c.label;
    // A recordset of one key's records cannot answer for another key.
    const std::int32_t otherKey = c.key == INT_MAX ? c.key - 1 : c.key + 1;
    EXPECT_FALSE(again.value().seek(SeekComparison::Equal, otherKey).ok()) << c.label;
  }
}

TEST(OrderedRead, theNamesTableKeepsTheLastRecordOfEachCodeInIndexOrder) {
  TempDir dir;
  const fs::path file = mixedQuads(dir);
  const Outcome<QuadTable> table = readQuadTable(file.string(), test::engineWith());
  ASSERT_TRUE(table.ok()) << table.refusal().detail;
  const std::vector<QuadRecord>& records = table.value().records;
  ASSERT_EQ(records.size(), 1002u);  // -300 .. 699, and the two extremes; the nulls are left out
  for (std::size_t i = 1; i < records.size(); ++i) ASSERT_LT(records[i - 1].code, records[i].code);
  // Each code's last record in the order of the index, which is the one
  // the window's lookup shows.
  for (const std::int32_t code : {-300, 0, 329, 699, INT_MIN, INT_MAX}) {
    const QuadLookupOutcome shown = lookupQuadrangleName(code, file.string(), test::engineWith());
    ASSERT_TRUE(shown.ok()) << shown.message();
    const QuadRecord* r = table.value().find(code);
    ASSERT_NE(r, nullptr) << code;
    EXPECT_EQ(r->name, shown.names().back()) << code;
  }
}

}  // namespace
}  // namespace quadloc::db
