#include "jet_writer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace quadloc::jet {
namespace {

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

constexpr std::uint8_t kPageData = 0x01;
constexpr std::uint8_t kPageTableDef = 0x02;
constexpr std::uint8_t kPageIndexNode = 0x03;
constexpr std::uint8_t kPageIndexLeaf = 0x04;

// Constants that every Jet4 table and index definition carries.
constexpr std::uint32_t kTableMagic = 1625;
constexpr std::uint32_t kIndexMagic = 1923;

constexpr std::uint8_t kTypeInteger = 0x03;
constexpr std::uint8_t kTypeLong = 0x04;
constexpr std::uint8_t kTypeDateTime = 0x08;
constexpr std::uint8_t kTypeText = 0x0A;
constexpr std::uint8_t kTypeOle = 0x0B;
constexpr std::uint8_t kTypeMemo = 0x0C;

constexpr std::uint8_t kColFixed = 0x01;
constexpr std::uint8_t kColNullable = 0x02;

constexpr std::uint8_t kTableUser = 0x4E;
constexpr std::uint8_t kTableSystem = 0x53;

// The general sort order (English, code 1033) for text.
constexpr std::uint16_t kSortGeneral = 0x0409;
constexpr std::uint16_t kCodePage = 1252;

// Data page: header of 14 bytes, then a 2-byte offset per row.
constexpr std::size_t kDataHeader = 14;
// An index entry names its row with one byte.
constexpr std::size_t kMaxRowsPerPage = 255;

// Index page: entries start at 0x1E0; the bitmask before them has one bit per
// byte of entry space.
constexpr std::size_t kIndexBitmask = 0x1B;
constexpr std::size_t kIndexEntries = 0x1E0;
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

// Bytes 0x18..0x97 of the header are stored XORed with an RC4 key stream.
void rc4Mask(std::uint8_t* data, std::size_t n) {
  const std::array<std::uint8_t, 4> key{0xC7, 0xDA, 0x39, 0x6B};
  std::array<std::uint8_t, 256> s{};
  for (int i = 0; i < 256; ++i) s[i] = static_cast<std::uint8_t>(i);
  std::uint8_t j = 0;
  for (int i = 0; i < 256; ++i) {
    j = static_cast<std::uint8_t>(j + s[i] + key[i % key.size()]);
    std::swap(s[i], s[j]);
  }
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  for (std::size_t k = 0; k < n; ++k) {
    x = static_cast<std::uint8_t>(x + 1);
    y = static_cast<std::uint8_t>(y + s[x]);
    std::swap(s[x], s[y]);
    data[k] ^= s[static_cast<std::uint8_t>(s[x] + s[y])];
  }
}

Bytes headerPage(double creationDate) {
  Bytes p = blankPage();
  put32(p, 0x00, 0x00000100);
  const char magic[] = "Standard Jet DB";
  std::memcpy(&p[0x04], magic, sizeof magic);  // with its terminating zero
  put8(p, 0x14, 0x01);                          // Jet4

  put16(p, 0x3C, kCodePage);
  put32(p, 0x3E, 0);  // database key 0: the pages after this one are plain
  // An empty password reads back as the mask itself: the whole days of the
  // creation date, repeated over the 40-byte password area.
  const auto mask = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(creationDate)));
  for (std::size_t at = 0x42; at < 0x42 + 40; at += 4) put32(p, at, mask);
  put16(p, 0x6E, kSortGeneral);
  put16(p, 0x70, 0);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &creationDate, sizeof bits);
  for (int i = 0; i < 8; ++i) p[0x72 + i] = static_cast<std::uint8_t>(bits >> (8 * i));

  rc4Mask(&p[0x18], 128);
  return p;
}

// ---- data pages -------------------------------------------------------------

// Packs rows into one data page, highest offset first.
class DataPageBuilder {
 public:
  explicit DataPageBuilder(std::uint32_t tdefPage) : page_(blankPage()) {
    put8(page_, 0, kPageData);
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
    put16(page_, 12, static_cast<std::uint16_t>(count_));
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
  add32(c.bytes, static_cast<std::uint32_t>(2 * s.size()) | 0x80000000u);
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

Bytes tableDefPage(std::uint8_t tableType, std::uint32_t rowCount, const std::vector<ColumnDef>& cols,
                   const Layout& l, const std::vector<IndexDef>& indexes, std::uint32_t usageMap,
                   std::uint32_t freeMap) {
  Bytes d;
  add8(d, kPageTableDef);
  add8(d, 0x01);
  add16(d, 0);  // free space, set below
  add32(d, 0);  // no further definition page
  add32(d, 0);  // definition length, set below
  add32(d, kTableMagic);
  add32(d, rowCount);
  add32(d, 0);  // next autonumber
  add8(d, 0x01);
  d.resize(40, 0);
  add8(d, tableType);
  add16(d, static_cast<std::uint16_t>(cols.size()));  // most columns a row has
  add16(d, l.varCount);
  add16(d, static_cast<std::uint16_t>(cols.size()));
  add32(d, static_cast<std::uint32_t>(indexes.size()));  // logical indexes
  add32(d, static_cast<std::uint32_t>(indexes.size()));  // real indexes
  add32(d, usageMap);
  add32(d, freeMap);

  for (std::size_t i = 0; i < indexes.size(); ++i) {
    add32(d, 0);
    add32(d, rowCount);
    add32(d, 0);
  }
  for (const ColumnDef& c : cols) {
    add8(d, c.type);
    add32(d, kTableMagic);
    add16(d, c.number);
    add16(d, c.varIndex);
    add16(d, c.number);
    add16(d, kSortGeneral);  // the sort order, stated for every column as Access does
    add16(d, 0);
    add8(d, static_cast<std::uint8_t>((c.fixed ? kColFixed : 0) | kColNullable));
    add8(d, c.text ? 0x01 : 0x00);  // text may be stored compressed
    add32(d, 0);
    add16(d, c.fixedOffset);
    add16(d, c.length);
  }
  for (const ColumnDef& c : cols) addName(d, c.name);
  for (const IndexDef& ix : indexes) {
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
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    add32(d, kTableMagic);
    add32(d, static_cast<std::uint32_t>(i));  // index number
    add32(d, static_cast<std::uint32_t>(i));  // its real index
    add8(d, 0);
    add32(d, 0xFFFFFFFF);  // no related index
    add32(d, 0);
    // Access-made files have 04 04 here for indexes that are not foreign keys.
    add8(d, 0x04);
    add8(d, 0x04);
    add8(d, 0);  // normal index, not a primary key
    add32(d, 0);
  }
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
  add8(m, 0x00);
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
    k.push_back(0x00);
    return k;
  }
  const std::uint32_t u = static_cast<std::uint32_t>(*v) ^ 0x80000000u;
  k.push_back(0x7F);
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
  put8(p, 0, page.leaf ? kPageIndexLeaf : kPageIndexNode);
  put8(p, 1, 0x01);
  put32(p, 4, kQuadsDefPage);
  put32(p, 12, prev);
  put32(p, 16, next);
  put32(p, 20, page.tail);
  put16(p, 24, 0);  // no prefix shared between entries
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

}  // namespace

double jetDateFromUnixSeconds(std::int64_t seconds) {
  // 1970-01-01 is day 25569 after 1899-12-30.
  return 25569.0 + static_cast<double>(seconds) / 86400.0;
}

BuildOutcome buildQuadsDatabase(std::span<const QuadRow> rows, const BuildOptions& options) {
  BuildOutcome out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].name.size() > kMaxNameUnits) {
      out.error = "row " + std::to_string(i + 1) + ": name longer than 255 characters";
      return out;
    }
    if (!validUtf16(rows[i].name)) {
      out.error = "row " + std::to_string(i + 1) + ": name has a character beyond U+FFFF";
      return out;
    }
  }

  // "Quads": Code Long Integer, Quadrangle Text (255) or Memo.
  const bool memo = options.nameField == NameField::Memo;
  std::vector<ColumnDef> quadCols{
      {u"Code", kTypeLong, true, 4, false},
      {u"Quadrangle", memo ? kTypeMemo : kTypeText, false, static_cast<std::uint16_t>(memo ? 0 : 2 * kMaxNameUnits), true},
  };
  const Layout quadLayout = layoutColumns(quadCols);

  // Data pages, in input order.
  std::vector<Bytes> dataPages;
  out.places.resize(rows.size());
  {
    DataPageBuilder page(kQuadsDefPage);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Bytes row = encodeRow(quadCols, quadLayout,
                                  {longCell(rows[i].code), memo ? memoCell(rows[i].name) : textCell(rows[i].name)});
      if (!page.fits(row.size())) {
        dataPages.push_back(page.finish());
        page = DataPageBuilder(kQuadsDefPage);
      }
      const auto pageNo = static_cast<std::uint32_t>(kFirstDataPage + dataPages.size());
      out.places[i] = RowPlace{pageNo, page.add(row)};
    }
    if (!page.empty()) dataPages.push_back(page.finish());
  }
  const auto dataCount = static_cast<std::uint32_t>(dataPages.size());
  const std::uint32_t firstIndexPage = kFirstDataPage + dataCount;

  // Leaf entries in index order: key bytes, then data page and row.
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const auto& ca = rows[a].code;
    const auto& cb = rows[b].code;
    if (ca.has_value() != cb.has_value()) return !ca.has_value();
    return ca.has_value() && *ca < *cb;
  });
  std::vector<IndexEntry> leafEntries;
  leafEntries.reserve(order.size());
  for (std::size_t i : order) {
    IndexEntry e{ascendingLongKey(rows[i].code)};
    addBe24(e.bytes, out.places[i].page);
    e.bytes.push_back(out.places[i].row);
    leafEntries.push_back(std::move(e));
  }

  // Levels of the tree, leaves first, then node levels up to one root page.
  // A node page lists every child but its last as an entry (the child's
  // highest leaf entry followed by the child's page number); the last child
  // is named by the node's tail pointer instead.
  std::vector<std::vector<IndexPageOut>> levels(1);
  for (std::vector<IndexEntry>& page : packIndexEntries(std::move(leafEntries))) {
    IndexPageOut leaf;
    leaf.leaf = true;
    leaf.entries = std::move(page);
    if (!leaf.entries.empty()) leaf.highest = leaf.entries.back().bytes;
    levels[0].push_back(std::move(leaf));
  }
  std::vector<std::uint32_t> levelFirst{firstIndexPage};
  constexpr std::size_t kNodeEntryBytes = 9 + 4;
  constexpr std::size_t kChildrenPerNode = kIndexSpace / kNodeEntryBytes + 1;
  while (levels.back().size() > 1) {
    const std::vector<IndexPageOut>& kids = levels.back();
    const std::uint32_t first = levelFirst.back();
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
    levelFirst.push_back(first + static_cast<std::uint32_t>(kids.size()));
    levels.push_back(std::move(nodes));
  }
  const std::uint32_t indexCount = levelFirst.back() + 1 - firstIndexPage;
  const std::uint32_t rootPage = levelFirst.back();

  // Usage maps, all inline on one page: each covers its own contiguous run.
  std::vector<Bytes> maps(kMapRowCount);
  maps[kCatalogUsageRow] = inlineMap(kCatalogDataPage, 1, 8);
  maps[kCatalogFreeRow] = inlineMap(kCatalogDataPage, 0, 8);
  maps[kQuadsUsageRow] = inlineMap(kFirstDataPage, dataCount, std::max<std::uint32_t>(dataCount, 8));
  maps[kQuadsFreeRow] = inlineMap(kFirstDataPage, 0, 8);
  maps[kIndexUsageRow] = inlineMap(firstIndexPage, indexCount, std::max<std::uint32_t>(indexCount, 8));
  Bytes mapPage;
  {
    DataPageBuilder page(0);
    for (const Bytes& m : maps) {
      if (!page.fits(m.size())) {
        out.error = "too many rows: the table's page map does not fit one page";
        return out;
      }
      (void)page.add(m);
    }
    mapPage = page.finish();
  }

  // MSysObjects: the catalog of the file.
  std::vector<ColumnDef> catCols{
      {u"Id", kTypeLong, true, 4, false},
      {u"ParentId", kTypeLong, true, 4, false},
      {u"Name", kTypeText, false, 2 * kMaxNameUnits, true},
      {u"Type", kTypeInteger, true, 2, false},
      {u"DateCreate", kTypeDateTime, true, 8, false},
      {u"DateUpdate", kTypeDateTime, true, 8, false},
      {u"Flags", kTypeLong, true, 4, false},
      {u"LvProp", kTypeOle, false, 0, false},
  };
  const Layout catLayout = layoutColumns(catCols);
  const double when = options.creationDate;
  auto catalogRow = [&](std::uint32_t id, std::uint32_t parent, std::u16string_view name, std::int16_t type,
                        std::uint32_t flags) {
    return encodeRow(catCols, catLayout,
                     {longCell(static_cast<std::int32_t>(id)), longCell(static_cast<std::int32_t>(parent)),
                      textCell(name), integerCell(type), dateCell(when), dateCell(when),
                      longCell(static_cast<std::int32_t>(flags)), Cell{}});
  };
  Bytes catalogPage;
  {
    DataPageBuilder page(kCatalogDefPage);
    (void)page.add(catalogRow(kTablesContainerId, kRootContainerId, u"Tables", kObjectContainer, 0));
    (void)page.add(catalogRow(kCatalogDefPage, kTablesContainerId, u"MSysObjects", kObjectTable, kSystemObjectFlag));
    (void)page.add(catalogRow(kQuadsDefPage, kTablesContainerId, u"Quads", kObjectTable, 0));
    catalogPage = page.finish();
  }

  Bytes globalMap;
  {
    // No page of the file is free.
    DataPageBuilder page(0);
    (void)page.add(inlineMap(0, 0, 64));
    globalMap = page.finish();
  }

  const Bytes catalogDef = tableDefPage(kTableSystem, 3, catCols, catLayout, {},
                                        mapPointer(kMapPage, kCatalogUsageRow), mapPointer(kMapPage, kCatalogFreeRow));
  const Bytes quadsDef =
      tableDefPage(kTableUser, static_cast<std::uint32_t>(rows.size()), quadCols, quadLayout,
                   {IndexDef{u"Code", 0, mapPointer(kMapPage, kIndexUsageRow), rootPage}},
                   mapPointer(kMapPage, kQuadsUsageRow), mapPointer(kMapPage, kQuadsFreeRow));

  const std::size_t pageCount = firstIndexPage + indexCount;
  out.bytes.reserve(pageCount * kPageSize);
  auto append = [&](const Bytes& p) { out.bytes.insert(out.bytes.end(), p.begin(), p.end()); };
  append(headerPage(when));
  append(globalMap);
  append(catalogDef);
  append(mapPage);
  append(catalogPage);
  append(quadsDef);
  for (const Bytes& p : dataPages) append(p);
  for (std::size_t lv = 0; lv < levels.size(); ++lv) {
    const auto& pages = levels[lv];
    for (std::size_t k = 0; k < pages.size(); ++k) {
      const std::uint32_t self = levelFirst[lv] + static_cast<std::uint32_t>(k);
      const std::uint32_t prev = k == 0 ? 0 : self - 1;
      const std::uint32_t next = k + 1 == pages.size() ? 0 : self + 1;
      append(indexPage(pages[k], prev, next));
    }
  }

  out.ok = true;
  out.dataPages = dataCount;
  out.indexPages = indexCount;
  out.indexRootPage = rootPage;
  return out;
}

}  // namespace quadloc::jet
