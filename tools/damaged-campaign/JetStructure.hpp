#pragma once
/// \file JetStructure.hpp
/// \brief A read-only map of a pristine Jet file, for aiming damage at its
/// structure: the pages by type, one table's definition (columns with their
/// fixed offsets and variable-column indexes, real and logical indexes), its
/// usage map, its data pages, every live row's span and each column value's
/// byte range, the long-value pointers, and the table's index pages with
/// their entries.  The catalog (MSysObjects) is mapped the same way, since
/// the table is found through it.
///
/// The reading is jet/'s, the very parsing the reader's checks make of a
/// file (TableDefinition.hpp, TableCheck.hpp, IndexCheck.hpp): what is
/// added here is only where each part lies in the file, as absolute
/// offsets, which damage aimed at it needs.  It reads only the campaign's
/// pristine sources, but any bytes leave it without a crash, and a file it
/// cannot place is refused with the reason jet/ gives.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "IndexCheck.hpp"
#include "IndexOrder.hpp"
#include "JetFormat.hpp"
#include "JetFormatFacts.hpp"
#include "TableCheck.hpp"
#include "TableDefinition.hpp"
#include "TextValue.hpp"

namespace quadloc::campaign::jet {

inline constexpr std::size_t npos = static_cast<std::size_t>(-1);

/// Bytes [begin, end) of the file.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  [[nodiscard]] std::size_t size() const noexcept { return end > begin ? end - begin : 0; }
  [[nodiscard]] bool contains(std::size_t at) const noexcept { return at >= begin && at < end; }
};

/// Where the fields of each page kind lie in one Jet version: the table
/// definition's from jetformat::DefinitionLayout, the pages' from JetLayout.
struct Format : jetformat::DefinitionLayout {
  bool jet3 = false;
  std::size_t pageSize = jetformat::kJet4PageSize;
  /// Data page: its row count.
  std::size_t rowCountAt = 12;
  /// Index page.  Jet3 pages are damaged as if they had no shared prefix.
  std::size_t idxPrevAt = 0, idxNextAt = 0, idxTailAt = 0, idxPrefixAt = npos, idxBitmaskAt = 0, idxEntriesAt = 0;
  /// Bytes of a row's column count (and of a Jet3 variable offset).
  std::size_t countSize = 2;

  [[nodiscard]] std::size_t rowOffsetsAt() const noexcept { return rowCountAt + 2; }
};

[[nodiscard]] inline Format formatFor(bool jet3) {
  const jetformat::JetLayout l = jetformat::jetLayout(jet3 ? jetformat::kVersionJet3 : jetformat::kVersionJet4);
  Format f{jetformat::definitionLayout(jet3)};
  f.jet3 = jet3;
  f.pageSize = l.pageSize;
  f.rowCountAt = l.rowCountOffset;
  f.idxPrevAt = l.indexPrevOffset;
  f.idxNextAt = l.indexNextOffset;
  f.idxTailAt = l.indexTailOffset;
  f.idxPrefixAt = jet3 ? npos : l.indexPrefixOffset;
  f.idxBitmaskAt = l.indexMaskOffset;
  f.idxEntriesAt = l.indexEntriesOffset;
  f.countSize = jet3 ? 1 : 2;
  return f;
}

/// Page kinds by their first byte.
inline constexpr unsigned char kPageData = jetformat::kPageData, kPageDefinition = jetformat::kPageTableDefinition,
                               kPageNode = jetformat::kPageIndexNode, kPageLeaf = jetformat::kPageIndexLeaf;

/// Column types that matter here.
inline constexpr unsigned kTypeInteger = jetformat::kTypeInteger, kTypeLong = jetformat::kTypeLong,
                          kTypeText = jetformat::kTypeText, kTypeOle = jetformat::kTypeOle,
                          kTypeMemo = jetformat::kTypeMemo;

struct Column {
  std::string name;
  unsigned type = 0;
  unsigned number = 0;
  unsigned varIndex = 0;
  unsigned flags = 0;
  unsigned fixedOffset = 0;
  unsigned length = 0;
  std::size_t at = npos;  ///< its definition record, when the record lies whole on one page
  [[nodiscard]] bool fixed() const noexcept { return (flags & 0x01) != 0; }
};

struct RealIndex {
  struct Key {
    unsigned column;  ///< column number
    bool ascending;
  };
  std::vector<Key> keys;
  std::uint32_t firstPage = 0;
  unsigned flags = 0;
  std::size_t at = npos;          ///< its definition record
  std::size_t rowCountAt = npos;  ///< its row count in the block before the columns
};

struct LogicalIndex {
  std::string name;
  unsigned number = 0;
  unsigned real = 0;
  unsigned type = 0;
  std::size_t at = npos;
};

/// One live row and where each of its parts lies.
struct Row {
  std::uint32_t page = 0;  ///< the data page its offset entry is on
  unsigned slot = 0;
  std::size_t entryAt = 0;  ///< its row-offset entry
  bool overflow = false;    ///< the entry points to a row elsewhere (0x4000)
  Span span;                ///< its bytes (the overflow target's, for an overflow row)
  unsigned columnCount = 0;
  std::size_t columnCountAt = 0;
  Span nullMask;
  std::size_t varCountAt = npos;  ///< npos when the table has no variable columns
  /// The variable offsets, one per variable column then the end of the
  /// data; 1 byte each in Jet3, 2 in Jet4.
  std::vector<std::size_t> varOffsetAt;
  /// Jet3's jump table, one byte per jump.
  std::vector<std::size_t> jumpAt;
  /// Per column, in the definition's order: its value's bytes (empty for a null).
  std::vector<Span> values;
  std::vector<bool> present;
};

/// A usage map: the pages a table owns.
struct UsageMap {
  Span row;                            ///< the map's row
  unsigned type = 0;                   ///< 0 inline bitmap, 1 bitmap pages
  std::uint32_t firstPage = 0;         ///< type 0: the page of bit 0
  std::vector<std::size_t> mapPageAt;  ///< type 1: where each bitmap page's number lies
  std::vector<std::uint32_t> pages;    ///< the pages it lists, ascending
  /// Type 0: the bitmap, bit k of byte i standing for page firstPage + 8i + k.
  [[nodiscard]] Span bits() const noexcept { return type == 0 ? Span{row.begin + 5, row.end} : Span{}; }
};

struct IndexEntry {
  Span bytes;
  std::size_t pointerAt = 0;  ///< leaf: 3-byte page and row; node: child page (last 4 bytes)
};

struct IndexPage {
  std::uint32_t page = 0;
  bool leaf = true;
  std::vector<IndexEntry> entries;
};

struct Table {
  std::string name;
  std::uint32_t definitionPage = 0;
  std::vector<std::uint32_t> definitionPages;  ///< the first, then its continuations
  std::size_t rowCountAt = npos, columnCountAt = npos, varColumnCountAt = npos;
  std::size_t realCountAt = npos, logicalCountAt = npos, usageMapPointerAt = npos;
  std::vector<Column> columns;  ///< in the definition's order
  std::vector<RealIndex> realIndexes;
  std::vector<LogicalIndex> logicalIndexes;
  UsageMap usage;
  std::vector<std::uint32_t> dataPages;
  std::vector<Row> rows;  ///< live rows, in scan order
  /// Where each long-value (memo, OLE) pointer of the rows lies: 12 bytes,
  /// u32 length and flags, u32 page << 8 | row, u32.
  std::vector<std::size_t> longValuePointers;
  std::set<std::size_t> rowPointerInline;  ///< those of them whose value is kept in the row
  std::vector<IndexPage> indexPages;       ///< leaf and node pages owned by the table

  [[nodiscard]] std::size_t columnIndex(std::string_view name) const noexcept;
};

/// The map of one file.
struct FileStructure {
  bool ok = false;
  std::string problem;  ///< why it could not be mapped, when !ok
  Format format;
  std::size_t pages = 0;
  std::vector<unsigned char> pageTypes;  ///< the first byte of every page
  Table catalog;
  Table table;

  /// The bytes of every text value of the table (and of every memo kept in
  /// its row, after its pointer): damage confined to these
  /// changes only stored text, which no reader without checksums can see.
  [[nodiscard]] std::vector<Span> textValues() const;
};

namespace structure_detail {

namespace rd = quadloc::reader;

/// Maps one table, defined on page \p first, into \p t.
inline bool mapTable(std::span<const unsigned char> file, const rd::PageSource& src, const rd::JetLayout& layout,
                     std::uint32_t first, Table& t, std::string& problem) {
  auto fail = [&](std::string why) {
    problem = std::move(why);
    return false;
  };
  const std::string what = "table \"" + t.name + "\"";
  const Outcome<rd::TableDefinition> read = rd::readTableDefinition(src, layout, first);
  if (!read.ok()) return fail(read.refusal().detail);
  const rd::TableDefinition& d = read.value();
  t.definitionPage = first;
  t.definitionPages = d.pages;
  t.rowCountAt = d.rowCountAt;
  t.columnCountAt = d.columnCountAt;
  t.varColumnCountAt = d.varColumnCountAt;
  t.realCountAt = d.realCountAt;
  t.logicalCountAt = d.logicalCountAt;
  t.usageMapPointerAt = d.usageMapPointerAt;
  for (const rd::DefinedColumn& c : d.columns)
    t.columns.push_back({c.shape.name, static_cast<unsigned>(c.shape.type), static_cast<unsigned>(c.shape.number),
                         c.shape.varIndex, c.flags, static_cast<unsigned>(c.shape.fixedOffset),
                         static_cast<unsigned>(c.shape.size), c.at});
  for (const rd::DefinedRealIndex& ri : d.realIndexes) {
    RealIndex r;
    for (const auto& k : ri.keys) r.keys.push_back({k.column, k.ascending});
    r.firstPage = ri.firstPage;
    r.flags = ri.flags;
    r.at = ri.at;
    r.rowCountAt = ri.rowCountAt;
    t.realIndexes.push_back(r);
  }
  for (const rd::DefinedLogicalIndex& li : d.logicalIndexes)
    t.logicalIndexes.push_back({li.name, li.number, li.real, li.type, li.at});
  // libmdb reads columns in the order of their numbers.
  std::stable_sort(t.columns.begin(), t.columns.end(),
                   [](const Column& a, const Column& b) { return a.number < b.number; });

  if (t.usageMapPointerAt == npos) return fail("the usage map pointer of " + what + " is split");
  rd::UsageMapShape usage;
  if (const Outcome<void> map = rd::readUsageMap(src, layout, rd::le32(file, t.usageMapPointerAt), what, usage);
      !map.ok())
    return fail(map.refusal().detail);
  const std::size_t mapBase = static_cast<std::size_t>(usage.page) * layout.pageSize;
  t.usage.row = {mapBase + usage.start, mapBase + usage.end};
  t.usage.type = usage.type;
  t.usage.firstPage = usage.firstPage;
  for (const std::size_t at : usage.bitmapPageAt) t.usage.mapPageAt.push_back(mapBase + at);
  const std::set<std::uint32_t> owned(usage.pages.begin(), usage.pages.end());
  t.usage.pages.assign(owned.begin(), owned.end());

  const Outcome<rd::TablePages> pages = rd::checkTablePages(src, layout, first, what);
  if (!pages.ok()) return fail(pages.refusal().detail);
  t.dataPages = pages.value().dataPages;
  std::vector<rd::ColumnShape> shapes;
  unsigned varColumns = 0;
  for (const Column& c : t.columns) {
    shapes.push_back({c.name, static_cast<int>(c.type), static_cast<int>(c.number), c.fixed(),
                      static_cast<int>(c.fixedOffset), c.varIndex, static_cast<int>(c.length)});
    varColumns += c.fixed() ? 0 : 1;
  }
  std::vector<rd::ValueSpan> values;
  rd::RowParts parts;
  for (const rd::RowSlot& r : pages.value().rows) {
    const std::size_t base = static_cast<std::size_t>(r.page) * layout.pageSize;
    if (const Outcome<void> cracked =
            rd::crackRow(src.page(r.page), layout, r, shapes, varColumns, values, what, &parts);
        !cracked.ok())
      return fail(cracked.refusal().detail);
    // A moved row is mapped at the slot that points to it, with its bytes
    // where it went, as a scan of the slots reaches it.
    Row row;
    row.page = r.indexPage;
    row.slot = r.indexSlot;
    row.entryAt = static_cast<std::size_t>(r.indexPage) * layout.pageSize + layout.rowCountOffset + 2 + 2 * r.indexSlot;
    row.overflow = r.indexPage != r.page || r.indexSlot != r.slot;
    row.span = {base + r.start, base + r.end};
    row.columnCount = parts.columnCount;
    row.columnCountAt = row.span.begin;
    row.nullMask = {base + parts.maskStart, row.span.end};
    row.varCountAt = parts.varCountAt == npos ? npos : base + parts.varCountAt;
    for (const std::size_t at : parts.varOffsetAt) row.varOffsetAt.push_back(base + at);
    for (const std::size_t at : parts.jumpAt) row.jumpAt.push_back(base + at);
    row.values.assign(t.columns.size(), Span{});
    row.present.assign(t.columns.size(), false);
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
      if (!values[i].present) continue;
      // A fixed value is as wide as its column says (a Yes/No's byte too).
      const std::size_t at = base + values[i].start;
      row.values[i] = {at, at + (t.columns[i].fixed() ? t.columns[i].length : values[i].length)};
      row.present[i] = true;
    }
    t.rows.push_back(std::move(row));
  }
  std::stable_sort(t.rows.begin(), t.rows.end(), [](const Row& a, const Row& b) {
    return quadloc::jet::RowLocation{a.page, a.slot} < quadloc::jet::RowLocation{b.page, b.slot};
  });
  for (const Row& row : t.rows)
    for (std::size_t i = 0; i < t.columns.size(); ++i)
      if (row.present[i] && (t.columns[i].type == kTypeMemo || t.columns[i].type == kTypeOle) &&
          row.values[i].size() >= 12) {
        t.longValuePointers.push_back(row.values[i].begin);
        if ((rd::le32(file, row.values[i].begin) & 0x80000000u) != 0) t.rowPointerInline.insert(row.values[i].begin);
      }
  return true;
}

/// The index pages of \p t and the entries each stores, as their bitmask
/// marks them.
inline void mapIndexPages(const rd::PageSource& src, const rd::JetLayout& layout, Table& t) {
  for (std::uint32_t page = 1; page < src.pageCount(); ++page) {
    const auto p = src.page(page);
    if ((p[0] != kPageNode && p[0] != kPageLeaf) || rd::le32(p, 4) != t.definitionPage) continue;
    IndexPage ip;
    ip.page = page;
    ip.leaf = p[0] == kPageLeaf;
    const std::size_t base = static_cast<std::size_t>(page) * layout.pageSize;
    (void)rd::forEachIndexEntry(p, layout, [&](std::size_t start, std::size_t end) {
      if (end >= start + 4) ip.entries.push_back({{base + start, base + end}, base + end - 4});
      return true;
    });
    t.indexPages.push_back(std::move(ip));
  }
}

}  // namespace structure_detail

inline std::size_t Table::columnIndex(std::string_view name) const noexcept {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (quadloc::jet::sameName(columns[i].name, name)) return i;
  return npos;
}

inline std::vector<Span> FileStructure::textValues() const {
  std::vector<Span> out;
  for (const Row& row : table.rows)
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      if (!row.present[i]) continue;
      const Span v = row.values[i];
      if (table.columns[i].type == kTypeText && v.size() > 0) out.push_back(v);
      // A memo kept in its row: the text after its 12-byte pointer.
      if (table.columns[i].type == kTypeMemo && v.size() > 12 && table.rowPointerInline.count(v.begin) != 0)
        out.push_back({v.begin + 12, v.end});
    }
  std::sort(out.begin(), out.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  return out;
}

/// Maps \p file and its table \p tableName (found through the catalog, by
/// name without regard to ASCII case, of type table).
[[nodiscard]] inline FileStructure mapStructure(std::span<const unsigned char> file, std::string_view tableName) {
  namespace rd = quadloc::reader;
  FileStructure s;
  if (file.size() < 0x15) {
    s.problem = "the file is too short";
    return s;
  }
  const bool jet3 = file[jetformat::kVersionOffset] == jetformat::kVersionJet3;
  s.format = formatFor(jet3);
  const rd::JetLayout layout = rd::jetLayout(jet3 ? jetformat::kVersionJet3 : jetformat::kVersionJet4);
  s.pages = file.size() / s.format.pageSize;
  for (std::size_t p = 0; p < s.pages; ++p) s.pageTypes.push_back(file[p * s.format.pageSize]);
  if (file.size() % s.format.pageSize != 0 || s.pages < 3) {
    s.problem = "the file is not whole pages";
    return s;
  }
  const rd::PageSource src(file, layout.pageSize);

  // The catalog: its definition is on page 2.
  s.catalog.name = "MSysObjects";
  if (!structure_detail::mapTable(file, src, layout, 2, s.catalog, s.problem)) return s;
  const std::size_t idCol = s.catalog.columnIndex("Id");
  const std::size_t nameCol = s.catalog.columnIndex("Name");
  const std::size_t typeCol = s.catalog.columnIndex("Type");
  if (idCol == npos || nameCol == npos || typeCol == npos) {
    s.problem = "the catalog lacks the columns Id, Name and Type";
    return s;
  }
  std::uint32_t tdef = 0;
  for (const Row& row : s.catalog.rows) {
    if (!row.present[idCol] || !row.present[nameCol] || !row.present[typeCol]) continue;
    const Span n = row.values[nameCol];
    const std::string name = rd::nameToUtf8(file.subspan(n.begin, n.size()), jet3);
    if (rd::le16(file, row.values[typeCol].begin) == 1 && quadloc::jet::sameName(name, tableName)) {
      tdef = rd::le32(file, row.values[idCol].begin) & 0x00FFFFFF;
      break;
    }
  }
  if (tdef == 0) {
    s.problem = "the catalog holds no table \"" + std::string(tableName) + "\"";
    return s;
  }
  s.table.name = std::string(tableName);
  if (!structure_detail::mapTable(file, src, layout, tdef, s.table, s.problem)) return s;
  structure_detail::mapIndexPages(src, layout, s.table);
  s.ok = true;
  return s;
}

}  // namespace quadloc::campaign::jet
