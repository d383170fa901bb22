// Databases written by quadsdb, read back by readers that share no code with
// it: the mdbtools commands, libmdb itself and the JavaScript mdb-reader.
// Each fixture is checked against the CSV it was made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.hpp"
#include "jet_writer.hpp"

#if QUADLOC_HAVE_LIBMDB
// libmdb's header wraps glib's inside extern "C", which C++ refuses unless
// glib (and iconv) come first.
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>
#endif

namespace {

namespace fs = std::filesystem;
using quadloc::testing::describe;
using quadloc::testing::Record;
using quadloc::testing::runCommand;

struct Fixture {
  const char* label;
  std::string mdb;
  std::string csv;
};

std::ostream& operator<<(std::ostream& os, const Fixture& f) { return os << f.label; }

const std::string kFixtures = QUADS_FIXTURE_DIR;

std::vector<Fixture> fixtures() {
  // clang-format off
  return {
      {"empty", kFixtures + "/quads-0.mdb", kFixtures + "/quads-0.csv"},
      {"one", kFixtures + "/quads-1.mdb", kFixtures + "/quads-1.csv"},
      {"ten", kFixtures + "/quads-10.mdb", kFixtures + "/quads-10.csv"},
      {"two_same_code", kFixtures + "/quads-two-same-code.mdb", kFixtures + "/quads-two-same-code.csv"},
      {"cell_ids", kFixtures + "/quads-cell-ids.mdb", kFixtures + "/quads-cell-ids.csv"},
      {"region_1089", kFixtures + "/quads-1089.mdb", QUADS_REGION_CSV},
      {"grid_9801", kFixtures + "/quads-9801.mdb", kFixtures + "/quads-9801.csv"},
  };
  // clang-format on
}

class ReadBack : public ::testing::TestWithParam<Fixture> {
 protected:
  void SetUp() override {
    const Fixture& f = GetParam();
    ASSERT_TRUE(fs::exists(f.csv)) << f.csv << " is missing";
    ASSERT_TRUE(fs::exists(f.mdb)) << f.mdb << " is missing; run the test make_quads_fixtures or build quads_fixtures";
    expected_ = quadloc::testing::recordsOfCsv(f.csv, &cellIds_);
  }

  void expectRecords(const std::vector<Record>& got, const char* reader) const {
    ASSERT_EQ(got.size(), expected_.size()) << reader;
    for (std::size_t k = 0; k < got.size(); ++k) {
      ASSERT_EQ(got[k], expected_[k]) << reader << ", record " << k + 1 << ": read " << describe(got[k]) << ", CSV has "
                                      << describe(expected_[k]);
    }
  }

  std::vector<Record> expected_;
  bool cellIds_ = false;  ///< the list has usgs_cell_id, so the table has UsgsCellId
};

std::string squeezeBlanks(const std::string& s) {
  std::string out;
  bool blank = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

TEST_P(ReadBack, MdbToolsCommands) {
  if (!quadloc::testing::haveProgram("mdb-export")) GTEST_SKIP() << "mdbtools (mdb-export) is not installed";
  const std::string& mdb = GetParam().mdb;

  const auto tables = runCommand({"mdb-tables", "-1", mdb});
  EXPECT_EQ(tables.exitCode, 0) << tables.err;
  EXPECT_EQ(tables.out, "Quads\n");

  const auto schema = runCommand({"mdb-schema", mdb, "access"});
  EXPECT_EQ(schema.exitCode, 0) << schema.err;
  const std::string table = cellIds_ ? "CREATE TABLE [Quads] ( [Code] Long Integer, [Quadrangle] Text (255), "
                                       "[UsgsCellId] Text (8) );"
                                     : "CREATE TABLE [Quads] ( [Code] Long Integer, [Quadrangle] Text (255) );";
  EXPECT_NE(squeezeBlanks(schema.out).find(table), std::string::npos) << schema.out;
  // The access dialect leaves indexes out; the mysql one lists them by name.
  const auto indexes = runCommand({"mdb-schema", "--indexes", mdb, "mysql"});
  EXPECT_EQ(indexes.exitCode, 0) << indexes.err;
  EXPECT_NE(indexes.out.find("ALTER TABLE `Quads` ADD INDEX `Code` (`Code`);"), std::string::npos) << indexes.out;

  const auto count = runCommand({"mdb-count", mdb, "Quads"});
  EXPECT_EQ(count.exitCode, 0) << count.err;
  EXPECT_EQ(count.out, std::to_string(expected_.size()) + "\n");

  // Control characters as separators: no name holds them.
  const auto exported = runCommand({"mdb-export", "-H", "-Q", "-d", "\x1f", "-R", "\x1e", "-0", "\x1d", mdb, "Quads"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  std::vector<Record> got;
  for (const std::string& line : split(exported.out, '\x1e')) {
    const auto fields = split(line + "\x1f", '\x1f');
    ASSERT_EQ(fields.size(), cellIds_ ? 3u : 2u) << "line: " << line;
    Record r;
    if (fields[0] != "\x1d") r.code = static_cast<std::int32_t>(std::stoll(fields[0]));
    r.name = fields[1];
    if (cellIds_ && fields[2] != "\x1d") r.cellId = fields[2];
    got.push_back(r);
  }
  expectRecords(got, "mdb-export");
}

TEST_P(ReadBack, MdbReaderJavaScript) {
  const std::string node = QUADLOC_NODE;
  if (!quadloc::testing::haveProgram(node.empty() ? "node" : node)) {
    GTEST_SKIP() << "Node.js is not installed; the mdb-reader check is skipped";
  }
  const auto r = runCommand({node.empty() ? "node" : node, MDBREADER_CHECK, GetParam().mdb, GetParam().csv});
  if (r.exitCode == 77) GTEST_SKIP() << r.err;
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "mdb-reader Quads: " + std::to_string(expected_.size()) + " rows equal to the CSV\n") << r.err;
}

#if QUADLOC_HAVE_LIBMDB

struct HandleCloser {
  void operator()(MdbHandle* h) const { mdb_close(h); }
};
struct TableFreer {
  void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
using Handle = std::unique_ptr<MdbHandle, HandleCloser>;
using Table = std::unique_ptr<MdbTableDef, TableFreer>;

// A record as libmdb stores it: the value and where it lives.
struct Stored {
  Record record;
  std::uint32_t page = 0;
  std::uint32_t row = 0;
};

// Opens the file and reads "Quads" with its columns and indexes; fails the
// test (and returns nulls) when any step does.
struct Opened {
  Handle mdb;
  Table table;
};

Opened openQuads(const std::string& path) {
  Opened o;
  o.mdb.reset(mdb_open(path.c_str(), MDB_NOFLAGS));
  if (!o.mdb) {
    ADD_FAILURE() << "libmdb cannot open " << path;
    return o;
  }
  if (!mdb_read_catalog(o.mdb.get(), MDB_TABLE)) {
    ADD_FAILURE() << "libmdb cannot read the catalog";
    return o;
  }
  MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(o.mdb.get(), "Quads");
  if (!entry) {
    ADD_FAILURE() << "no catalog entry \"Quads\"";
    return o;
  }
  o.table.reset(mdb_read_table(entry));
  if (!o.table) {
    ADD_FAILURE() << "libmdb cannot read the table \"Quads\"";
    return o;
  }
  mdb_read_columns(o.table.get());
  mdb_read_indices(o.table.get());  // returns NULL on success as well
  return o;
}

std::vector<Stored> scan(MdbTableDef* t) {
  std::vector<Stored> rows;
  std::vector<char> name(t->entry->mdb->bind_size);
  int nameLen = 0;
  mdb_bind_column(t, 2, name.data(), &nameLen);
  std::vector<char> cellId(t->entry->mdb->bind_size);
  int cellIdLen = 0;
  if (t->num_cols > 2) mdb_bind_column(t, 3, cellId.data(), &cellIdLen);
  auto* code = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, 0));
  mdb_rewind_table(t);
  while (mdb_fetch_row(t)) {
    Stored s;
    if (code->cur_value_len == 4) {
      std::int32_t v = 0;
      std::memcpy(&v, t->entry->mdb->pg_buf + code->cur_value_start, 4);
      s.record.code = v;
    }
    s.record.name.assign(name.data(), static_cast<std::size_t>(nameLen));
    if (t->num_cols > 2) s.record.cellId.assign(cellId.data(), static_cast<std::size_t>(cellIdLen));
    s.page = t->cur_phys_pg;
    s.row = t->cur_row - 1u;
    rows.push_back(s);
  }
  return rows;
}

// Jet's order for an ascending Long Integer index: nulls first, then by
// value; ties keep storage order (page, then row), which a scan visits.
std::vector<Stored> inIndexOrder(std::vector<Stored> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const Stored& a, const Stored& b) {
    if (a.record.code.has_value() != b.record.code.has_value()) return !a.record.code.has_value();
    return a.record.code.has_value() && *a.record.code < *b.record.code;
  });
  return rows;
}

TEST_P(ReadBack, LibmdbCatalogColumnsIndexAndRows) {
  Opened o = openQuads(GetParam().mdb);
  ASSERT_TRUE(o.table);
  MdbHandle* mdb = o.mdb.get();
  MdbTableDef* t = o.table.get();

  std::vector<std::string> userTables;
  for (guint i = 0; i < mdb->num_catalog; ++i) {
    auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (e->object_type == MDB_TABLE && !mdb_is_system_table(e)) userTables.push_back(e->object_name);
  }
  EXPECT_EQ(userTables, std::vector<std::string>{"Quads"});

  ASSERT_EQ(t->num_cols, cellIds_ ? 3u : 2u);
  auto* code = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, 0));
  auto* name = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, 1));
  EXPECT_STREQ(code->name, "Code");
  EXPECT_EQ(code->col_type, MDB_LONGINT);
  EXPECT_STREQ(name->name, "Quadrangle");
  EXPECT_EQ(name->col_type, MDB_TEXT);
  EXPECT_EQ(name->col_size, 510);
  if (cellIds_) {
    auto* cellId = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, 2));
    EXPECT_STREQ(cellId->name, "UsgsCellId");
    EXPECT_EQ(cellId->col_type, MDB_TEXT);
    EXPECT_EQ(cellId->col_size, 16);
  }

  ASSERT_EQ(t->num_idxs, 1u);
  auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(t->indices, 0));
  EXPECT_STREQ(idx->name, "Code");
  EXPECT_EQ(idx->index_type, 0) << "a normal index, not a primary key";
  ASSERT_EQ(idx->num_keys, 1);
  EXPECT_EQ(idx->key_col_num[0], 1) << "key column Code";
  EXPECT_EQ(idx->key_col_order[0], MDB_ASC);
  EXPECT_EQ(idx->flags & 0x01, 0) << "duplicate codes allowed";
  EXPECT_EQ(idx->flags & 0x02, 0) << "null codes indexed";
  EXPECT_EQ(t->num_rows, expected_.size());

  std::vector<Record> got;
  for (const Stored& s : scan(t)) got.push_back(s.record);
  expectRecords(got, "libmdb");
}

// libmdb's own index walker reads one leaf page correctly (it goes wrong on
// indexes of several leaves), so it checks the small files; all files get
// their index pages read here from the page layout, checked for sound links
// and compared with the order Jet gives the scanned rows.
struct IndexEntry {
  std::optional<std::int32_t> code;
  std::uint32_t page = 0;
  std::uint32_t row = 0;
};

class IndexPages {
 public:
  explicit IndexPages(std::string bytes) : bytes_(std::move(bytes)) {}

  // Leaf entries in tree order, starting at the root.
  std::vector<IndexEntry> walk(std::uint32_t root) {
    std::vector<IndexEntry> out;
    std::vector<std::uint32_t> leaves;
    walkPage(root, out, leaves, 0);
    for (std::size_t k = 0; k < leaves.size(); ++k) {
      const std::uint32_t prev = k == 0 ? 0 : leaves[k - 1];
      const std::uint32_t next = k + 1 == leaves.size() ? 0 : leaves[k + 1];
      EXPECT_EQ(u32(leaves[k], 12), prev) << "leaf " << leaves[k] << " previous link";
      EXPECT_EQ(u32(leaves[k], 16), next) << "leaf " << leaves[k] << " next link";
    }
    leafCount_ = leaves.size();
    return out;
  }
  std::size_t leafCount() const { return leafCount_; }
  int levels() const { return levels_; }

 private:
  const unsigned char* page(std::uint32_t p) const {
    return reinterpret_cast<const unsigned char*>(bytes_.data()) + std::size_t{p} * 4096;
  }
  std::uint32_t u32(std::uint32_t p, std::size_t at) const {
    std::uint32_t v = 0;
    std::memcpy(&v, page(p) + at, 4);
    return v;
  }
  static std::uint32_t be(const unsigned char* b, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b[i];
    return v;
  }

  // Entries of one page, split at the bits of its entry mask.
  std::vector<std::string> entries(std::uint32_t p) const {
    const unsigned char* pg = page(p);
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t bit = 0; bit < 453 * 8; ++bit) {
      if (pg[0x1B + bit / 8] & (1u << (bit % 8))) {
        out.emplace_back(reinterpret_cast<const char*>(pg) + 0x1E0 + start, bit - start);
        start = bit;
      }
    }
    EXPECT_EQ(std::size_t{pg[2]} | std::size_t{pg[3]} << 8, 4096 - 0x1E0 - start) << "free space of page " << p;
    return out;
  }

  // Returns the last leaf entry under page p, as stored.
  std::string walkPage(std::uint32_t p, std::vector<IndexEntry>& out, std::vector<std::uint32_t>& leaves, int depth) {
    EXPECT_LT(depth, 8) << "index tree too deep or looping";
    levels_ = std::max(levels_, depth + 1);
    if (depth >= 8 || (std::size_t{p} + 1) * 4096 > bytes_.size()) return {};
    const unsigned char* pg = page(p);
    EXPECT_EQ(pg[24] | pg[25] << 8, 0) << "no prefix compression expected";
    std::string last;
    if (pg[0] == 0x04) {
      leaves.push_back(p);
      for (const std::string& e : entries(p)) {
        const auto* b = reinterpret_cast<const unsigned char*>(e.data());
        IndexEntry ie;
        if (b[0] == 0x7F && e.size() == 9) {
          ie.code = static_cast<std::int32_t>(be(b + 1, 4) ^ 0x80000000u);
        } else {
          EXPECT_TRUE(b[0] == 0x00 && e.size() == 5) << "leaf " << p << ": bad entry";
        }
        ie.page = be(b + e.size() - 4, 3);
        ie.row = b[e.size() - 1];
        out.push_back(ie);
        last = e;
      }
      return last;
    }
    EXPECT_EQ(pg[0], 0x03) << "page " << p << " is not an index page";
    if (pg[0] != 0x03) return {};
    // Every child but the last has an entry: its last leaf entry and its page.
    for (const std::string& e : entries(p)) {
      const auto* b = reinterpret_cast<const unsigned char*>(e.data());
      const std::uint32_t child = be(b + e.size() - 4, 4);
      const std::string childLast = walkPage(child, out, leaves, depth + 1);
      EXPECT_EQ(e.substr(0, e.size() - 4), childLast) << "node " << p << ", entry for child " << child;
    }
    return walkPage(u32(p, 20), out, leaves, depth + 1);
  }

  std::string bytes_;
  std::size_t leafCount_ = 0;
  int levels_ = 0;
};

// Reads the index pages of the file and compares them with libmdb's scan in
// Jet's index order; returns the number of levels of the index tree.
int expectIndexInScanOrder(const std::string& path) {
  Opened o = openQuads(path);
  if (!o.table) return 0;
  EXPECT_EQ(o.table->num_idxs, 1u);
  if (o.table->num_idxs != 1) return 0;
  auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(o.table->indices, 0));
  const std::vector<Stored> want = inIndexOrder(scan(o.table.get()));

  IndexPages pages(quadloc::testing::readFile(path));
  const std::vector<IndexEntry> walked = pages.walk(idx->first_pg);
  EXPECT_EQ(walked.size(), want.size());
  for (std::size_t k = 0; k < want.size() && k < walked.size(); ++k) {
    EXPECT_EQ(walked[k].code, want[k].record.code) << "entry " << k;
    EXPECT_EQ(walked[k].page, want[k].page) << "entry " << k;
    EXPECT_EQ(walked[k].row, want[k].row) << "entry " << k;
    if (::testing::Test::HasFailure()) break;
  }

  if (pages.leafCount() == 1) {
    MdbIndexChain chain;
    std::memset(&chain, 0, sizeof chain);
    guint32 pg = 0;
    guint16 row = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
    while (got.size() <= want.size() && mdb_index_find_next(o.mdb.get(), idx, &chain, &pg, &row)) {
      got.emplace_back(pg, row);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wantPlaces;
    for (const Stored& s : want) wantPlaces.emplace_back(s.page, s.row);
    EXPECT_EQ(got, wantPlaces) << "libmdb's index walk";
  }
  return pages.levels();
}

TEST_P(ReadBack, IndexPagesListRowsInIndexOrder) { expectIndexInScanOrder(GetParam().mdb); }

// Enough short records for three levels of index pages (leaves, two node
// pages, a root), made in-process: too big for a CSV fixture.
TEST(IndexTree, ThreeLevelsListRowsInIndexOrder) {
  std::vector<quadloc::jet::QuadRow> rows;
  for (std::int32_t i = 0; i < 120000; ++i) {
    // Codes repeat and run backwards in places, some are null.
    quadloc::jet::QuadRow r;
    if (i % 97 != 0) r.code = (i * 7919) % 50021 - 25000;
    rows.push_back(r);
  }
  const auto built = quadloc::jet::buildQuadsDatabase(rows, {});
  ASSERT_TRUE(built.ok()) << quadloc::refusalText(built.refusal());
  const std::string path = ::testing::TempDir() + "quadsdb-three-levels.mdb";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(built.value().bytes.data()),
              static_cast<std::streamsize>(built.value().bytes.size()));
  }
  EXPECT_EQ(expectIndexInScanOrder(path), 3);
  fs::remove(path);
}

#endif  // QUADLOC_HAVE_LIBMDB

// Without the column a list gives the very bytes it gave before the field
// existed: digests of the fixtures as the writer made them then.
TEST(WithoutCellIds, FilesAreTheSameAsBefore) {
  if (!quadloc::testing::haveProgram("sha256sum")) GTEST_SKIP() << "sha256sum is not installed";
  // clang-format off
  const std::vector<std::pair<std::string, std::string>> digests = {
      {"quads-10.mdb", "95073b72f04156fad98ca5eb086e5c4d0bf4afb16f25cf91d88f621ccfd77018"},
      {"quads-two-same-code.mdb", "ef04e46e2a5564c853baca9ea6974b9bdda25fbbad927d76c481a3ceb100950e"},
      {"quads-9801.mdb", "a97c8bda2fd05bb9f8720b41efb35897be6178f7ee5eb6f24c362879c6884da1"},
  };
  // clang-format on
  for (const auto& [file, digest] : digests) {
    SCOPED_TRACE(file);
    const auto r = runCommand({"sha256sum", kFixtures + "/" + file});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 64), digest);
  }
}

// The writer stores a cell id only in a table with the field, and only one
// that the field holds.
TEST(CellIdField, StoredOnlyWhenAskedAndRefusedWhenTooLong) {
  using quadloc::jet::QuadRow;
  const std::vector<QuadRow> rows = {{329, u"Jackson Summit", u"41077-H1"}};
  quadloc::jet::BuildOptions with;
  with.cellIdField = true;
  const auto plain = quadloc::jet::buildQuadsDatabase(rows, {});
  const auto withField = quadloc::jet::buildQuadsDatabase(rows, with);
  const auto noId = quadloc::jet::buildQuadsDatabase(std::vector<QuadRow>{{329, u"Jackson Summit"}}, {});
  ASSERT_TRUE(plain.ok() && withField.ok() && noId.ok());
  EXPECT_EQ(plain.value().bytes, noId.value().bytes) << "a cell id without the field is not stored";
  EXPECT_NE(withField.value().bytes, plain.value().bytes);

  const auto tooLong = quadloc::jet::buildQuadsDatabase(std::vector<QuadRow>{{1, u"A", u"42080-B12"}}, with);
  ASSERT_FALSE(tooLong.ok());
  EXPECT_EQ(tooLong.refusal().code, quadloc::RefusalCode::WriterCellIdTooLong);
  EXPECT_EQ(quadloc::refusalText(tooLong.refusal()), "row 1: USGS cell id longer than 8 characters");
  const auto surrogate = quadloc::jet::buildQuadsDatabase(std::vector<QuadRow>{{1, u"A", u"\xD800"}}, with);
  ASSERT_FALSE(surrogate.ok());
  EXPECT_EQ(surrogate.refusal().code, quadloc::RefusalCode::WriterCellIdBeyondBmp);
  EXPECT_EQ(quadloc::refusalText(surrogate.refusal()), "row 1: USGS cell id has a character beyond U+FFFF");
}

INSTANTIATE_TEST_SUITE_P(Quads, ReadBack, ::testing::ValuesIn(fixtures()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
