#include "jet_writer.hpp"

#include "JetFormatFacts.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace quadloc::jet {
namespace {

namespace jf = jetformat;

// ---- page plan ------------------------------------------------------------
// 0 header, 1 global usage map, 2 MSysObjects definition (both readers look
// for it there), 3 the usage-map rows of every table and index, 4 the
// MSysObjects rows, 5 the definition of "Quads", then the data pages of
// "Quads" (contiguous), then the index pages (leaves first, nodes after them,
// the root last).
constexpr std::uint32_t kGlobalMapPage = 1;
constexpr std::uint32_t kCatalogDefPage = 2;
constexpr std::uint32_t kMapPage = 3;
constexpr std::uint32_t kCatalogDataPage = 4;
constexpr std::uint32_t kQuadsDefPage = 5;
constexpr std::uint32_t kFirstDataPage = 6;

// Rows on the usage-map page, one map each.
enum MapRow : std::uint8_t {
  kCatalogUsageRow = 0,
  kCatalogFreeRow = 1,
  kQuadsUsageRow = 2,
  kQuadsFreeRow = 3,
  kIndexUsageRow = 4,
  kMapRowCount = 5,
};

// Where the fields of data and index pages lie in a Jet4 file.
constexpr jf::JetLayout kJet4 = jf::jetLayout(jf::kVersionJet4);

// Constants that every Jet4 table and index definition carries.
constexpr std::uint32_t kTableMagic = 1625;
constexpr std::uint32_t kIndexMagic = 1923;

constexpr std::uint8_t kTableUser = 0x4E;
constexpr std::uint8_t kTableSystem = 0x53;

// The general sort order (English, code 1033) for text.
constexpr std::uint16_t kSortGeneral = 0x0409;
constexpr std::uint16_t kCodePage = 1252;

// Data page: a header up to the row count, then a 2-byte offset per row.
constexpr std::size_t kDataHeader = kJet4.rowCountOffset + 2;
// An index entry names its row with one byte.
constexpr std::size_t kMaxRowsPerPage = 255;

// Index page: the bitmask before the entries has one bit per byte of entry
// space.
constexpr std::size_t kIndexBitmask = kJet4.indexMaskOffset;
constexpr std::size_t kIndexEntries = kJet4.indexEntriesOffset;
constexpr std::size_t kIndexSpace = kPageSize - kIndexEntries;

// Catalog ids: the "Tables" container and the flags that mark system tables.
constexpr std::uint32_t kTablesContainerId = 0x0F000001;
constexpr std::uint32_t kRootContainerId = 0x0F000000;
constexpr std::uint32_t kSystemObjectFlag = 0x80000000;
constexpr std::int16_t kObjectTable = 1;
constexpr std::int16_t kObjectContainer = 3;

using Bytes = std::vector<std::uint8_t>;

void put8(Bytes& b, std::size_t at, std::uint8_t v) { b[at] = v; }
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void add8(Bytes& b, std::uint8_t v) { b.push_back(v); }
void add16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void add32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void addDouble(Bytes& b, double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}
void addUcs2(Bytes& b, std::u16string_view s) {
  for (char16_t c : s) add16(b, static_cast<std::uint16_t>(c));
}
void addName(Bytes& b, std::u16string_view s) {
  add16(b, static_cast<std::uint16_t>(2 * s.size()));
  addUcs2(b, s);
}

Bytes blankPage() { return Bytes(kPageSize, 0); }

// ---- page 0 ---------------------------------------------------------------

Bytes headerPage(double creationDate) {
  Bytes p = blankPage();
  std::copy(jf::kFileStart.begin(), jf::kFileStart.end(), p.begin());
  // The signature with its terminating zero.
  std::copy(jf::kJetSignature.begin(), jf::kJetSignature.end(), p.begin() + jf::kSignatureOffset);
  put8(p, jf::kVersionOffset, jf::kVersionJet4);

  put16(p, jf::kCodePageOffset, kCodePage);
  put32(p, jf::kDatabaseKeyOffset, 0);  // database key 0: the pages after this one are plain
  // An empty password reads back as the mask itself: the whole days of the
  // creation date, repeated over the 40-byte password area.
  const auto mask = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(creationDate)));
  for (std::size_t at = jf::kPasswordOffset; at < jf::kPasswordOffset + jf::kPasswordBytes; at += 4) put32(p, at, mask);
  put16(p, jf::kSortOrderOffset, kSortGeneral);
  put16(p, jf::kSortOrderOffset + 2, 0);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &creationDate, sizeof bits);
  for (int i = 0; i < 8; ++i) p[jf::kCreationDateOffset + i] = static_cast<std::uint8_t>(bits >> (8 * i));

  // Bytes 0x18..0x97 of the header are stored XORed with an RC4 key stream.
  constexpr auto stream = jf::headerMask();
  for (std::size_t k = 0; k < stream.size(); ++k) p[jf::kMaskedOffset + k] ^= stream[k];
  return p;
}

// ---- data pages -------------------------------------------------------------

// Packs rows into one data page, highest offset first.
class DataPageBuilder {
 public:
  explicit DataPageBuilder(std::uint32_t tdefPage) : page_(blankPage()) {
    put8(page_, 0, jf::kPageData);
    put8(page_, 1, 0x01);
    put32(page_, 4, tdefPage);
  }
  [[nodiscard]] bool fits(std::size_t rowLen) const {
    return count_ < kMaxRowsPerPage && kDataHeader + 2 * (count_ + 1) + rowLen <= end_;
  }
  [[nodiscard]] bool empty() const { return count_ == 0; }
  // Returns the slot number of the added row.
  std::uint8_t add(const Bytes& row) {
    end_ -= row.size();
    std::copy(row.begin(), row.end(), page_.begin() + static_cast<std::ptrdiff_t>(end_));
    put16(page_, kDataHeader + 2 * count_, static_cast<std::uint16_t>(end_));
    return static_cast<std::uint8_t>(count_++);
  }
  Bytes finish() {
    put16(page_, kJet4.rowCountOffset, static_cast<std::uint16_t>(count_));
    put16(page_, 2, static_cast<std::uint16_t>(end_ - (kDataHeader + 2 * count_)));
    return std::move(page_);
  }

 private:
  Bytes page_;
  std::size_t count_ = 0;
  std::size_t end_ = kPageSize;
};

// One value of a row: fixed values are written at their offset, variable
// ones in order of their variable-column index.
struct Cell {
  bool isNull = true;
  Bytes bytes;
};

// A column as the table definition states it.
struct ColumnDef {
  std::u16string name;
  std::uint8_t type = 0;
  bool fixed = false;
  std::uint16_t length = 0;  // bytes
  bool text = false;
  // filled by layoutColumns
  std::uint16_t number = 0;
  std::uint16_t varIndex = 0;
  std::uint16_t fixedOffset = 0;
};

struct Layout {
  std::uint16_t fixedBytes = 0;
  std::uint16_t varCount = 0;
};

Layout layoutColumns(std::vector<ColumnDef>& cols) {
  Layout l;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    ColumnDef& c = cols[i];
    c.number = static_cast<std::uint16_t>(i);
    if (c.fixed) {
      c.fixedOffset = l.fixedBytes;
      l.fixedBytes = static_cast<std::uint16_t>(l.fixedBytes + c.length);
    } else {
      c.varIndex = l.varCount++;
    }
  }
  return l;
}

// Jet4 row: column count, fixed values, variable values, end of the variable
// data, the variable offsets last first, variable count, null mask (a set bit
// means the column has a value).
Bytes encodeRow(const std::vector<ColumnDef>& cols, const Layout& l, const std::vector<Cell>& cells) {
  Bytes row;
  add16(row, static_cast<std::uint16_t>(cols.size()));
  Bytes fixed(l.fixedBytes, 0);
  for (std::size_t i = 0; i < cols.size(); ++i) {
    if (cols[i].fixed && !cells[i].isNull) {
      std::copy(cells[i].bytes.begin(), cells[i].bytes.end(), fixed.begin() + cols[i].fixedOffset);
    }
  }
  row.insert(row.end(), fixed.begin(), fixed.end());
  std::vector<std::uint16_t> varOffsets(l.varCount, 0);
  for (std::uint16_t v = 0; v < l.varCount; ++v) {
    for (std::size_t i = 0; i < cols.size(); ++i) {
      if (!cols[i].fixed && cols[i].varIndex == v) {
        varOffsets[v] = static_cast<std::uint16_t>(row.size());
        if (!cells[i].isNull) row.insert(row.end(), cells[i].bytes.begin(), cells[i].bytes.end());
      }
    }
  }
  add16(row, static_cast<std::uint16_t>(row.size()));
  for (std::size_t v = l.varCount; v-- > 0;) add16(row, varOffsets[v]);
  add16(row, l.varCount);
  Bytes mask((cols.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < cols.size(); ++i) {
    if (!cells[i].isNull) mask[i / 8] = static_cast<std::uint8_t>(mask[i / 8] | (1u << (i % 8)));
  }
  row.insert(row.end(), mask.begin(), mask.end());
  return row;
}

Cell longCell(std::optional<std::int32_t> v) {
  Cell c;
  if (v) {
    c.isNull = false;
    add32(c.bytes, static_cast<std::uint32_t>(*v));
  }
  return c;
}
Cell integerCell(std::int16_t v) {
  Cell c;
  c.isNull = false;
  add16(c.bytes, static_cast<std::uint16_t>(v));
  return c;
}
Cell dateCell(double v) {
  Cell c;
  c.isNull = false;
  addDouble(c.bytes, v);
  return c;
}
Cell textCell(std::u16string_view s) {
  Cell c;
  c.isNull = false;
  addUcs2(c.bytes, s);
  return c;
}
// A memo kept in its row: its length with the in-row flag, two unused
// words, then the text.
Cell memoCell(std::u16string_view s) {
  Cell c;
  c.isNull = false;
  add32(c.bytes, static_cast<std::uint32_t>(2 * s.size()) | jf::kLongValueInRow);
  add32(c.bytes, 0);
  add32(c.bytes, 0);
  addUcs2(c.bytes, s);
  return c;
}

// ---- table definitions ---------------------------------------------------

struct IndexDef {
  std::u16string name;
  std::uint16_t column = 0;
  std::uint32_t usageMap = 0;  // page << 8 | row
  std::uint32_t rootPage = 0;
};

std::uint32_t mapPointer(std::uint32_t page, std::uint8_t row) { return (page << 8) | row; }

// The fixed part of a definition, up to the free-space map pointer.
void addDefinitionHead(Bytes& d, std::uint8_t tableType, std::uint32_t rowCount, const std::vector<ColumnDef>& cols,
                       const Layout& l, std::size_t indexCount, std::uint32_t usageMap, std::uint32_t freeMap) {
  add8(d, jf::kPageTableDefinition);
  add8(d, 0x01);
  add16(d, 0);  // free space, set at the end
  add32(d, 0);  // no further definition page
  add32(d, 0);  // definition length, set at the end
  add32(d, kTableMagic);
  add32(d, rowCount);
  add32(d, 0);  // next autonumber
  add8(d, 0x01);
  d.resize(40, 0);
  add8(d, tableType);
  add16(d, static_cast<std::uint16_t>(cols.size()));  // most columns a row has
  add16(d, l.varCount);
  add16(d, static_cast<std::uint16_t>(cols.size()));
  add32(d, static_cast<std::uint32_t>(indexCount));  // logical indexes
  add32(d, static_cast<std::uint32_t>(indexCount));  // real indexes
  add32(d, usageMap);
  add32(d, freeMap);
}

// One 25-byte column entry.
void addColumnEntry(Bytes& d, const ColumnDef& c) {
  add8(d, c.type);
  add32(d, kTableMagic);
  add16(d, c.number);
  add16(d, c.varIndex);
  add16(d, c.number);
  add16(d, kSortGeneral);  // the sort order, stated for every column as Access does
  add16(d, 0);
  add8(d, static_cast<std::uint8_t>((c.fixed ? jf::kColumnFixed : 0) | jf::kColumnNullable));
  add8(d, c.text ? 0x01 : 0x00);  // text may be stored compressed
  add32(d, 0);
  add16(d, c.fixedOffset);
  add16(d, c.length);
}

// One 52-byte real index: its one column ascending, its usage map and root.
void addRealIndex(Bytes& d, const IndexDef& ix) {
  add32(d, kIndexMagic);
  for (int slot = 0; slot < 10; ++slot) {
    if (slot == 0) {
      add16(d, ix.column);
      add8(d, 0x01);  // ascending
    } else {
      add16(d, 0xFFFF);
      add8(d, 0x00);
    }
  }
  add32(d, ix.usageMap);
  add32(d, ix.rootPage);
  add32(d, 0);
  add8(d, 0x80);  // normal: not unique, nulls indexed
  for (int k = 0; k < 5; ++k) add8(d, 0);
}

// One 28-byte logical index, numbered as its real index.
void addLogicalIndex(Bytes& d, std::uint32_t number) {
  add32(d, kTableMagic);
  add32(d, number);  // index number
  add32(d, number);  // its real index
  add8(d, 0);
  add32(d, 0xFFFFFFFF);  // no related index
  add32(d, 0);
  // Access-made files have 04 04 here for indexes that are not foreign keys.
  add8(d, 0x04);
  add8(d, 0x04);
  add8(d, 0);  // normal index, not a primary key
  add32(d, 0);
}

Bytes tableDefPage(std::uint8_t tableType, std::uint32_t rowCount, const std::vector<ColumnDef>& cols, const Layout& l,
                   const std::vector<IndexDef>& indexes, std::uint32_t usageMap, std::uint32_t freeMap) {
  Bytes d;
  addDefinitionHead(d, tableType, rowCount, cols, l, indexes.size(), usageMap, freeMap);
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    add32(d, 0);
    add32(d, rowCount);
    add32(d, 0);
  }
  for (const ColumnDef& c : cols) addColumnEntry(d, c);
  for (const ColumnDef& c : cols) addName(d, c.name);
  for (const IndexDef& ix : indexes) addRealIndex(d, ix);
  for (std::size_t i = 0; i < indexes.size(); ++i) addLogicalIndex(d, static_cast<std::uint32_t>(i));
  for (const IndexDef& ix : indexes) addName(d, ix.name);
  add16(d, 0xFFFF);

  const std::size_t used = d.size();
  d.resize(kPageSize, 0);
  put16(d, 2, static_cast<std::uint16_t>(kPageSize - used));
  put32(d, 8, static_cast<std::uint32_t>(used - 8));
  return d;
}

// ---- usage maps -------------------------------------------------------------

// Inline map: type 0, first page, then one bit per page from the first page.
Bytes inlineMap(std::uint32_t firstPage, std::uint32_t pageCount, std::uint32_t spanPages) {
  Bytes m;
  add8(m, jf::kUsageMapInline);
  add32(m, firstPage);
  Bytes bits(std::max<std::size_t>((spanPages + 7) / 8, 1), 0);
  for (std::uint32_t i = 0; i < pageCount; ++i) bits[i / 8] = static_cast<std::uint8_t>(bits[i / 8] | (1u << (i % 8)));
  m.insert(m.end(), bits.begin(), bits.end());
  return m;
}

// ---- index pages ------------------------------------------------------------

struct IndexEntry {
  Bytes bytes;  // key, data page (3 bytes BE), row (1 byte)
};

// Ascending Long Integer key: flag 0x7F and the value with its sign bit
// flipped, big-endian, so that byte order is numeric order; a null is the
// flag 0x00 alone and sorts first.
Bytes ascendingLongKey(std::optional<std::int32_t> v) {
  Bytes k;
  if (!v) {
    k.push_back(jf::kKeyAscendingNull);
    return k;
  }
  const std::uint32_t u = static_cast<std::uint32_t>(*v) ^ 0x80000000u;
  k.push_back(jf::kKeyAscending);
  for (int i = 3; i >= 0; --i) k.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  return k;
}

void addBe24(Bytes& b, std::uint32_t v) {
  for (int i = 2; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void addBe32(Bytes& b, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct IndexPageOut {
  bool leaf = true;
  std::vector<IndexEntry> entries;
  std::uint32_t tail = 0;  // node pages: the last child
  Bytes highest;           // the last leaf entry under this page
};

// Splits entries into pages that each fit the entry space.
std::vector<std::vector<IndexEntry>> packIndexEntries(std::vector<IndexEntry> all) {
  std::vector<std::vector<IndexEntry>> pages(1);
  std::size_t used = 0;
  for (IndexEntry& e : all) {
    if (used + e.bytes.size() > kIndexSpace) {
      pages.emplace_back();
      used = 0;
    }
    used += e.bytes.size();
    pages.back().push_back(std::move(e));
  }
  return pages;
}

Bytes indexPage(const IndexPageOut& page, std::uint32_t prev, std::uint32_t next) {
  Bytes p = blankPage();
  put8(p, 0, page.leaf ? jf::kPageIndexLeaf : jf::kPageIndexNode);
  put8(p, 1, 0x01);
  put32(p, 4, kQuadsDefPage);
  put32(p, kJet4.indexPrevOffset, prev);
  put32(p, kJet4.indexNextOffset, next);
  put32(p, kJet4.indexTailOffset, page.tail);
  put16(p, kJet4.indexPrefixOffset, 0);  // no prefix shared between entries
  // Node pages made by Access carry a 1 here; its meaning is not known.
  put8(p, 26, page.leaf ? 0 : 1);
  std::size_t at = 0;
  for (const IndexEntry& e : page.entries) {
    std::copy(e.bytes.begin(), e.bytes.end(), p.begin() + static_cast<std::ptrdiff_t>(kIndexEntries + at));
    at += e.bytes.size();
    // One bit marks where each entry ends.
    p[kIndexBitmask + at / 8] = static_cast<std::uint8_t>(p[kIndexBitmask + at / 8] | (1u << (at % 8)));
  }
  put16(p, 2, static_cast<std::uint16_t>(kIndexSpace - at));
  return p;
}

bool validUtf16(std::u16string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDFFF) return false;  // the text type holds UCS-2 only
  }
  return true;
}

// Why the rows cannot be stored, or nothing when they can.
std::optional<Refusal> rowProblem(std::span<const QuadRow> rows, bool cellIdField) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto refused = [&](RefusalCode code) { return Refusal{code, kNoField, "row " + std::to_string(i + 1)}; };
    if (rows[i].name.size() > kMaxNameUnits) return refused(RefusalCode::WriterNameTooLong);
    if (!validUtf16(rows[i].name)) return refused(RefusalCode::WriterNameBeyondBmp);
    if (!cellIdField) continue;
    if (rows[i].cellId.size() > kMaxCellIdUnits) return refused(RefusalCode::WriterCellIdTooLong);
    if (!validUtf16(rows[i].cellId)) return refused(RefusalCode::WriterCellIdBeyondBmp);
  }
  return std::nullopt;
}

// ---- the table "Quads" --------------------------------------------------------

// "Quads": Code Long Integer, Quadrangle Text (255) or Memo, and when asked
// UsgsCellId Text (8) last, so the first two stay where they always were.
std::vector<ColumnDef> quadsColumns(const BuildOptions& options) {
  const bool memo = options.nameField == NameField::Memo;
  std::vector<ColumnDef> cols = {
      {u"Code", jf::kTypeLong, true, 4, false},
      {u"Quadrangle", memo ? jf::kTypeMemo : jf::kTypeText, false,
       static_cast<std::uint16_t>(memo ? 0 : 2 * kMaxNameUnits), true},
  };
  if (options.cellIdField)
    cols.push_back({u"UsgsCellId", jf::kTypeText, false, static_cast<std::uint16_t>(2 * kMaxCellIdUnits), true});
  return cols;
}

// The data pages of "Quads", rows in input order; \p places gets where each
// row landed.
std::vector<Bytes> quadsDataPages(std::span<const QuadRow> rows, const BuildOptions& options,
                                  std::vector<RowPlace>& places) {
  std::vector<ColumnDef> cols = quadsColumns(options);
  const Layout layout = layoutColumns(cols);
  const bool memo = options.nameField == NameField::Memo;
  std::vector<Bytes> pages;
  places.resize(rows.size());
  DataPageBuilder page(kQuadsDefPage);
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    cells = {longCell(rows[i].code), memo ? memoCell(rows[i].name) : textCell(rows[i].name)};
    // An empty cell id is stored as null, as Access stores an empty field.
    if (options.cellIdField) cells.push_back(rows[i].cellId.empty() ? Cell{} : textCell(rows[i].cellId));
    const Bytes row = encodeRow(cols, layout, cells);
    if (!page.fits(row.size())) {
      pages.push_back(page.finish());
      page = DataPageBuilder(kQuadsDefPage);
    }
    const auto pageNo = static_cast<std::uint32_t>(kFirstDataPage + pages.size());
    places[i] = RowPlace{pageNo, page.add(row)};
  }
  if (!page.empty()) pages.push_back(page.finish());
  return pages;
}

Bytes quadsDefinitionPage(std::size_t rowCount, const BuildOptions& options, std::uint32_t indexRoot) {
  std::vector<ColumnDef> cols = quadsColumns(options);
  const Layout layout = layoutColumns(cols);
  return tableDefPage(kTableUser, static_cast<std::uint32_t>(rowCount), cols, layout,
                      {IndexDef{u"Code", 0, mapPointer(kMapPage, kIndexUsageRow), indexRoot}},
                      mapPointer(kMapPage, kQuadsUsageRow), mapPointer(kMapPage, kQuadsFreeRow));
}

// ---- the index "Code" -------------------------------------------------------

// Leaf entries in index order: key bytes, then data page and row.
std::vector<IndexEntry> leafEntries(std::span<const QuadRow> rows, std::span<const RowPlace> places) {
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const auto& ca = rows[a].code;
    const auto& cb = rows[b].code;
    if (ca.has_value() != cb.has_value()) return !ca.has_value();
    return ca.has_value() && *ca < *cb;
  });
  std::vector<IndexEntry> entries;
  entries.reserve(order.size());
  for (std::size_t i : order) {
    IndexEntry e{ascendingLongKey(rows[i].code)};
    addBe24(e.bytes, places[i].page);
    e.bytes.push_back(places[i].row);
    entries.push_back(std::move(e));
  }
  return entries;
}

// The index pages level by level, leaves first, up to one root page.
struct IndexTree {
  std::vector<std::vector<IndexPageOut>> levels;
  std::vector<std::uint32_t> levelFirst;  // page number of each level's first page

  [[nodiscard]] std::uint32_t rootPage() const { return levelFirst.back(); }
  [[nodiscard]] std::uint32_t pageCount() const { return levelFirst.back() + 1 - levelFirst.front(); }
};

// A node page lists every child but its last as an entry (the child's
// highest leaf entry followed by the child's page number); the last child
// is named by the node's tail pointer instead.
IndexTree indexTree(std::vector<IndexEntry> entries, std::uint32_t firstPage) {
  IndexTree tree;
  tree.levels.resize(1);
  for (std::vector<IndexEntry>& page : packIndexEntries(std::move(entries))) {
    IndexPageOut leaf;
    leaf.leaf = true;
    leaf.entries = std::move(page);
    if (!leaf.entries.empty()) leaf.highest = leaf.entries.back().bytes;
    tree.levels[0].push_back(std::move(leaf));
  }
  tree.levelFirst.push_back(firstPage);
  constexpr std::size_t kNodeEntryBytes = 9 + 4;
  constexpr std::size_t kChildrenPerNode = kIndexSpace / kNodeEntryBytes + 1;
  while (tree.levels.back().size() > 1) {
    const std::vector<IndexPageOut>& kids = tree.levels.back();
    const std::uint32_t first = tree.levelFirst.back();
    std::vector<IndexPageOut> nodes;
    for (std::size_t k = 0; k < kids.size();) {
      const std::size_t take = std::min(kChildrenPerNode, kids.size() - k);
      IndexPageOut node;
      node.leaf = false;
      for (std::size_t j = k; j + 1 < k + take; ++j) {
        IndexEntry e{kids[j].highest};
        addBe32(e.bytes, first + static_cast<std::uint32_t>(j));
        node.entries.push_back(std::move(e));
      }
      node.tail = first + static_cast<std::uint32_t>(k + take - 1);
      node.highest = kids[k + take - 1].highest;
      nodes.push_back(std::move(node));
      k += take;
    }
    tree.levelFirst.push_back(first + static_cast<std::uint32_t>(kids.size()));
    tree.levels.push_back(std::move(nodes));
  }
  return tree;
}

// Appends the pages of \p tree in page order, each level linked by its
// previous and next pointers.
void appendIndexPages(Bytes& file, const IndexTree& tree) {
  for (std::size_t lv = 0; lv < tree.levels.size(); ++lv) {
    const auto& pages = tree.levels[lv];
    for (std::size_t k = 0; k < pages.size(); ++k) {
      const std::uint32_t self = tree.levelFirst[lv] + static_cast<std::uint32_t>(k);
      const std::uint32_t prev = k == 0 ? 0 : self - 1;
      const std::uint32_t next = k + 1 == pages.size() ? 0 : self + 1;
      const Bytes p = indexPage(pages[k], prev, next);
      file.insert(file.end(), p.begin(), p.end());
    }
  }
}

// ---- usage maps ---------------------------------------------------------------

// The page of usage maps, all inline: each covers its own contiguous run.
// Nothing when they do not fit one page.
std::optional<Bytes> usageMapPage(std::uint32_t dataCount, std::uint32_t firstIndexPage, std::uint32_t indexCount) {
  std::vector<Bytes> maps(kMapRowCount);
  maps[kCatalogUsageRow] = inlineMap(kCatalogDataPage, 1, 8);
  maps[kCatalogFreeRow] = inlineMap(kCatalogDataPage, 0, 8);
  maps[kQuadsUsageRow] = inlineMap(kFirstDataPage, dataCount, std::max<std::uint32_t>(dataCount, 8));
  maps[kQuadsFreeRow] = inlineMap(kFirstDataPage, 0, 8);
  maps[kIndexUsageRow] = inlineMap(firstIndexPage, indexCount, std::max<std::uint32_t>(indexCount, 8));
  DataPageBuilder page(0);
  for (const Bytes& m : maps) {
    if (!page.fits(m.size())) return std::nullopt;
    (void)page.add(m);
  }
  return page.finish();
}

// The global usage map: no page of the file is free.
Bytes globalMapPage() {
  DataPageBuilder page(0);
  (void)page.add(inlineMap(0, 0, 64));
  return page.finish();
}

// ---- the catalog MSysObjects ------------------------------------------------

std::vector<ColumnDef> catalogColumns() {
  // clang-format off
  return {
      {u"Id", jf::kTypeLong, true, 4, false},
      {u"ParentId", jf::kTypeLong, true, 4, false},
      {u"Name", jf::kTypeText, false, 2 * kMaxNameUnits, true},
      {u"Type", jf::kTypeInteger, true, 2, false},
      {u"DateCreate", jf::kTypeDateTime, true, 8, false},
      {u"DateUpdate", jf::kTypeDateTime, true, 8, false},
      {u"Flags", jf::kTypeLong, true, 4, false},
      {u"LvProp", jf::kTypeOle, false, 0, false},
  };
  // clang-format on
}

// The catalog's rows: the "Tables" container, MSysObjects itself and "Quads".
Bytes catalogDataPage(double when) {
  std::vector<ColumnDef> cols = catalogColumns();
  const Layout layout = layoutColumns(cols);
  auto catalogRow = [&](std::uint32_t id, std::uint32_t parent, std::u16string_view name, std::int16_t type,
                        std::uint32_t flags) {
    return encodeRow(
        cols, layout,
        {longCell(static_cast<std::int32_t>(id)), longCell(static_cast<std::int32_t>(parent)), textCell(name),
         integerCell(type), dateCell(when), dateCell(when), longCell(static_cast<std::int32_t>(flags)), Cell{}});
  };
  DataPageBuilder page(kCatalogDefPage);
  (void)page.add(catalogRow(kTablesContainerId, kRootContainerId, u"Tables", kObjectContainer, 0));
  (void)page.add(catalogRow(kCatalogDefPage, kTablesContainerId, u"MSysObjects", kObjectTable, kSystemObjectFlag));
  (void)page.add(catalogRow(kQuadsDefPage, kTablesContainerId, u"Quads", kObjectTable, 0));
  return page.finish();
}

Bytes catalogDefinitionPage() {
  std::vector<ColumnDef> cols = catalogColumns();
  const Layout layout = layoutColumns(cols);
  return tableDefPage(kTableSystem, 3, cols, layout, {}, mapPointer(kMapPage, kCatalogUsageRow),
                      mapPointer(kMapPage, kCatalogFreeRow));
}

}  // namespace

double jetDateFromUnixSeconds(std::int64_t seconds) {
  // 1970-01-01 is day 25569 after 1899-12-30.
  return 25569.0 + static_cast<double>(seconds) / 86400.0;
}

BuildOutcome buildQuadsDatabase(std::span<const QuadRow> rows, const BuildOptions& options) {
  if (std::optional<Refusal> problem = rowProblem(rows, options.cellIdField)) return std::move(*problem);
  BuiltDatabase out;
  std::vector<Bytes> dataPages = quadsDataPages(rows, options, out.places);
  const auto dataCount = static_cast<std::uint32_t>(dataPages.size());
  const std::uint32_t firstIndexPage = kFirstDataPage + dataCount;
  const IndexTree index = indexTree(leafEntries(rows, out.places), firstIndexPage);
  const std::optional<Bytes> mapPage = usageMapPage(dataCount, firstIndexPage, index.pageCount());
  if (!mapPage) return BuildOutcome::refused(RefusalCode::WriterTooManyRows);

  // The pages in the order of the page plan, which the appends below follow.
  static_assert(kGlobalMapPage == 1 && kCatalogDefPage == 2 && kMapPage == 3 && kCatalogDataPage == 4 &&
                kQuadsDefPage == 5 && kFirstDataPage == 6);
  out.bytes.reserve((firstIndexPage + index.pageCount()) * kPageSize);
  auto append = [&](const Bytes& p) { out.bytes.insert(out.bytes.end(), p.begin(), p.end()); };
  append(headerPage(options.creationDate));
  append(globalMapPage());
  append(catalogDefinitionPage());
  append(*mapPage);
  append(catalogDataPage(options.creationDate));
  append(quadsDefinitionPage(rows.size(), options, index.rootPage()));
  for (const Bytes& p : dataPages) append(p);
  appendIndexPages(out.bytes, index);

  out.dataPages = dataCount;
  out.indexPages = index.pageCount();
  out.indexRootPage = index.rootPage();
  return out;
}

}  // namespace quadloc::jet
