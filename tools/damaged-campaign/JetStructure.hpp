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
/// It reads only the campaign's pristine sources, but any bytes must leave
/// it without a crash: every read is bounds-checked, every walk bounded, and
/// a file it cannot place is refused with a reason.  Offsets it gives are
/// absolute file offsets.  The layout is that of jet-files.md; Jet3 rows
/// (1-byte counts and offsets, a jump table for rows over 256 bytes) are
/// read as libmdb reads them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "JetFormatFacts.hpp"
#include "Utf8.hpp"

namespace quadloc::campaign::jet {

inline constexpr std::size_t npos = static_cast<std::size_t>(-1);

/// Bytes [begin, end) of the file.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  [[nodiscard]] std::size_t size() const noexcept { return end > begin ? end - begin : 0; }
  [[nodiscard]] bool contains(std::size_t at) const noexcept { return at >= begin && at < end; }
};

/// Where the fields of each page kind lie in one Jet version.
struct Format {
  bool jet3 = false;
  std::size_t pageSize = jetformat::kJet4PageSize;
  // Data page.
  std::size_t rowCountAt = 12;
  // Table definition.
  std::size_t defRowCountAt = 16, defVarColumnsAt = 43, defColumnsAt = 45, defLogicalAt = 47, defRealAt = 51;
  std::size_t defUsageMapAt = 55, defFreeMapAt = 59, defSectionsAt = 63;
  std::size_t realBlockSize = 12, columnSize = 25, realDefSize = 52, logicalDefSize = 28;
  // Inside a column record.
  std::size_t colNumberAt = 5, colVarIndexAt = 7, colFlagsAt = 15, colFixedOffsetAt = 21, colLengthAt = 23;
  // Inside a real index definition: the first key slot, the usage map, the
  // first page, the flags.
  std::size_t realSlotsAt = 4, realMapAt = 34, realFirstPageAt = 38, realFlagsAt = 46;
  // Inside a logical index definition.
  std::size_t logicalNumberAt = 4, logicalRealAt = 8, logicalTypeAt = 23;
  // Index page.
  std::size_t idxPrevAt = 12, idxNextAt = 16, idxTailAt = 20, idxPrefixAt = 24, idxBitmaskAt = 0x1B,
              idxEntriesAt = 0x1E0;
  /// Bytes of a row's column count (and of a Jet3 variable offset).
  std::size_t countSize = 2;

  [[nodiscard]] std::size_t rowOffsetsAt() const noexcept { return rowCountAt + 2; }
  /// Bytes of a name's length in a table definition.
  [[nodiscard]] std::size_t nameLengthSize() const noexcept { return jet3 ? 1 : 2; }
};

[[nodiscard]] inline Format formatFor(bool jet3) {
  Format f;
  if (!jet3) return f;
  f.jet3 = true;
  f.pageSize = jetformat::kJet3PageSize;
  f.rowCountAt = 8;
  f.defRowCountAt = 12, f.defVarColumnsAt = 23, f.defColumnsAt = 25, f.defLogicalAt = 27, f.defRealAt = 31;
  f.defUsageMapAt = 35, f.defFreeMapAt = 39, f.defSectionsAt = 43;
  f.realBlockSize = 8, f.columnSize = 18, f.realDefSize = 39, f.logicalDefSize = 20;
  f.colNumberAt = 1, f.colVarIndexAt = 3, f.colFlagsAt = 13, f.colFixedOffsetAt = 14, f.colLengthAt = 16;
  f.realSlotsAt = 0, f.realMapAt = 30, f.realFirstPageAt = 34, f.realFlagsAt = 38;
  f.logicalNumberAt = 0, f.logicalRealAt = 4, f.logicalTypeAt = 19;
  f.idxPrevAt = 8, f.idxNextAt = 12, f.idxTailAt = 16, f.idxPrefixAt = npos, f.idxBitmaskAt = 0x16,
  f.idxEntriesAt = 0xF8;
  f.countSize = 1;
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
  unsigned deletedRows = 0;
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

inline bool sameNameNoCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

/// Bounds-checked little-endian reads; a read past the end gives 0 and
/// marks the reader bad, so a walk can check once at its end.
class Reader {
 public:
  explicit Reader(std::span<const unsigned char> b) : b_(b) {}
  [[nodiscard]] std::size_t size() const noexcept { return b_.size(); }
  std::uint32_t u8(std::size_t at) noexcept {
    if (at >= b_.size()) {
      bad_ = true;
      return 0;
    }
    return b_[at];
  }
  std::uint32_t u16(std::size_t at) noexcept { return u8(at) | u8(at + 1) << 8; }
  std::uint32_t u32(std::size_t at) noexcept { return u16(at) | u16(at + 2) << 16; }
  std::uint32_t be24(std::size_t at) noexcept { return u8(at) << 16 | u8(at + 1) << 8 | u8(at + 2); }
  std::uint32_t n(std::size_t at, std::size_t width) noexcept { return width == 1 ? u8(at) : u16(at); }
  [[nodiscard]] bool bad() const noexcept { return bad_; }
  [[nodiscard]] std::span<const unsigned char> bytes() const noexcept { return b_; }

 private:
  std::span<const unsigned char> b_;
  bool bad_ = false;
};

inline void appendUtf8(std::string& out, std::uint32_t cp) { utf8::append(out, static_cast<char32_t>(cp)); }

/// A stored text as UTF-8: Jet3 bytes as Latin-1 (enough for names), Jet4
/// UCS-2LE, or Jet4's compressed form (FF FE, then one byte per character
/// with a 00 byte switching to and from two-byte characters).
inline std::string decodeText(std::span<const unsigned char> s, bool jet3) {
  std::string out;
  if (jet3) {
    for (unsigned char c : s) appendUtf8(out, c);
    return out;
  }
  if (s.size() >= 2 && s[0] == 0xFF && s[1] == 0xFE) {
    bool compressed = true;
    for (std::size_t i = 2; i < s.size();) {
      if (s[i] == 0) {
        compressed = !compressed;
        ++i;
      } else if (compressed) {
        appendUtf8(out, s[i++]);
      } else if (i + 1 < s.size()) {
        appendUtf8(out, static_cast<std::uint32_t>(s[i]) | static_cast<std::uint32_t>(s[i + 1]) << 8);
        i += 2;
      } else {
        break;
      }
    }
    return out;
  }
  for (std::size_t i = 0; i + 1 < s.size(); i += 2)
    appendUtf8(out, static_cast<std::uint32_t>(s[i]) | static_cast<std::uint32_t>(s[i + 1]) << 8);
  return out;
}

/// A table definition gathered from its pages: the first whole, each
/// continuation after its 8-byte header.  Offsets into it map back to the
/// file piece by piece.
struct Definition {
  std::vector<unsigned char> bytes;
  struct Piece {
    std::size_t from;  ///< offset in bytes
    std::size_t at;    ///< file offset
    std::size_t size;
  };
  std::vector<Piece> pieces;

  /// The file offset of definition bytes [off, off + width), when they lie
  /// whole in one piece.
  [[nodiscard]] std::size_t fileAt(std::size_t off, std::size_t width) const noexcept {
    for (const Piece& p : pieces)
      if (off >= p.from && off + width <= p.from + p.size) return p.at + (off - p.from);
    return npos;
  }
};

class Mapper {
 public:
  Mapper(std::span<const unsigned char> file, const Format& f) : r_(file), f_(f) {}

  [[nodiscard]] const std::string& problem() const noexcept { return problem_; }

  bool fail(std::string why) {
    if (problem_.empty()) problem_ = std::move(why);
    return false;
  }

  [[nodiscard]] std::size_t pageCount() const noexcept { return r_.size() / f_.pageSize; }
  [[nodiscard]] std::size_t pageAt(std::uint32_t page) const noexcept {
    return static_cast<std::size_t>(page) * f_.pageSize;
  }
  [[nodiscard]] bool hasPage(std::uint32_t page) const noexcept { return page < pageCount(); }

  /// A row's bytes by its entry on a data page, as libmdb finds them.
  bool rowSpan(std::uint32_t page, unsigned slot, Span& span, std::uint32_t& flags) {
    if (!hasPage(page)) return fail("a row on page " + std::to_string(page) + " lies beyond the end of the file");
    const std::size_t base = pageAt(page);
    const std::uint32_t count = r_.u16(base + f_.rowCountAt);
    if (slot >= count || f_.rowOffsetsAt() + 2 * (slot + 1) > f_.pageSize)
      return fail("row " + std::to_string(slot) + " of page " + std::to_string(page) + " is not there");
    const std::uint32_t entry = r_.u16(base + f_.rowOffsetsAt() + 2 * slot);
    const std::uint32_t start = entry & 0x1FFF;
    const std::uint32_t end = slot == 0 ? static_cast<std::uint32_t>(f_.pageSize)
                                        : (r_.u16(base + f_.rowOffsetsAt() + 2 * (slot - 1)) & 0x1FFF);
    flags = entry & 0xC000;
    if (start < f_.rowOffsetsAt() + 2 * count || start > end || end > f_.pageSize)
      return fail("row " + std::to_string(slot) + " of page " + std::to_string(page) + " is out of place");
    span = {base + start, base + end};
    return true;
  }

  bool definition(std::uint32_t first, Table& t, Definition& def) {
    std::set<std::uint32_t> seen;
    for (std::uint32_t page = first; page != 0;) {
      if (!hasPage(page)) return fail("a table definition page lies beyond the end of the file");
      if (!seen.insert(page).second || seen.size() > 64) return fail("the table definition pages loop");
      const std::size_t base = pageAt(page);
      if (r_.u8(base) != kPageDefinition) return fail("page " + std::to_string(page) + " is not a table definition");
      const std::size_t skip = page == first ? 0 : 8;
      def.pieces.push_back({def.bytes.size(), base + skip, f_.pageSize - skip});
      const auto bytes = r_.bytes().subspan(base + skip, f_.pageSize - skip);
      def.bytes.insert(def.bytes.end(), bytes.begin(), bytes.end());
      t.definitionPages.push_back(page);
      page = r_.u32(base + 4);
    }
    return true;
  }

  /// Reads the definition of the table on page \p first into \p t.
  bool tableDefinition(std::uint32_t first, Table& t) {
    t.definitionPage = first;
    Definition def;
    if (!definition(first, t, def)) return false;
    Reader d(def.bytes);
    t.rowCountAt = def.fileAt(f_.defRowCountAt, 4);
    t.varColumnCountAt = def.fileAt(f_.defVarColumnsAt, 2);
    t.columnCountAt = def.fileAt(f_.defColumnsAt, 2);
    t.logicalCountAt = def.fileAt(f_.defLogicalAt, 4);
    t.realCountAt = def.fileAt(f_.defRealAt, 4);
    t.usageMapPointerAt = def.fileAt(f_.defUsageMapAt, 4);
    const std::uint32_t columns = d.u16(f_.defColumnsAt);
    const std::uint32_t logical = d.u32(f_.defLogicalAt);
    const std::uint32_t real = d.u32(f_.defRealAt);
    if (columns == 0 || columns > 255 || logical > 255 || real > 255)
      return fail("the table definition's counts are impossible");
    std::size_t pos = f_.defSectionsAt;
    for (std::uint32_t i = 0; i < real; ++i) {
      RealIndex ri;
      ri.rowCountAt = def.fileAt(pos + 4, 4);
      t.realIndexes.push_back(ri);
      pos += f_.realBlockSize;
    }
    for (std::uint32_t i = 0; i < columns; ++i) {
      Column c;
      c.type = d.u8(pos);
      c.number = d.u16(pos + f_.colNumberAt);
      c.varIndex = d.u16(pos + f_.colVarIndexAt);
      c.flags = d.u8(pos + f_.colFlagsAt);
      c.fixedOffset = d.u16(pos + f_.colFixedOffsetAt);
      c.length = d.u16(pos + f_.colLengthAt);
      c.at = def.fileAt(pos, f_.columnSize);
      t.columns.push_back(c);
      pos += f_.columnSize;
    }
    auto name = [&](std::string& out) {
      const std::uint32_t n = d.n(pos, f_.nameLengthSize());
      pos += f_.nameLengthSize();
      if (pos + n > def.bytes.size()) return false;
      out = decodeText(std::span<const unsigned char>(def.bytes).subspan(pos, n), f_.jet3);
      pos += n;
      return true;
    };
    for (Column& c : t.columns)
      if (!name(c.name)) return fail("a column name runs past the table definition");
    for (RealIndex& ri : t.realIndexes) {
      for (std::size_t s = 0; s < 10; ++s) {
        const std::size_t slot = pos + f_.realSlotsAt + 3 * s;
        const std::uint32_t col = d.u16(slot);
        if (col != 0xFFFF) ri.keys.push_back({col, d.u8(slot + 2) != 0});
      }
      ri.firstPage = d.u32(pos + f_.realFirstPageAt);
      ri.flags = d.u8(pos + f_.realFlagsAt);
      ri.at = def.fileAt(pos, f_.realDefSize);
      pos += f_.realDefSize;
    }
    for (std::uint32_t i = 0; i < logical; ++i) {
      LogicalIndex li;
      li.number = d.u32(pos + f_.logicalNumberAt);
      li.real = d.u32(pos + f_.logicalRealAt);
      li.type = d.u8(pos + f_.logicalTypeAt);
      li.at = def.fileAt(pos, f_.logicalDefSize);
      t.logicalIndexes.push_back(li);
      pos += f_.logicalDefSize;
    }
    for (LogicalIndex& li : t.logicalIndexes)
      if (!name(li.name)) return fail("an index name runs past the table definition");
    if (d.bad()) return fail("the table definition is cut short");
    // libmdb reads columns in the order of their numbers.
    std::stable_sort(t.columns.begin(), t.columns.end(),
                     [](const Column& a, const Column& b) { return a.number < b.number; });
    return true;
  }

  bool usageMap(Table& t) {
    if (t.usageMapPointerAt == npos) return fail("the usage map pointer of table \"" + t.name + "\" is split");
    const std::uint32_t pointer = r_.u32(t.usageMapPointerAt);
    std::uint32_t flags = 0;
    if (!rowSpan(pointer >> 8, pointer & 0xFF, t.usage.row, flags))
      return fail("the usage map of table \"" + t.name + "\" is not there");
    UsageMap& m = t.usage;
    if (m.row.size() < 5) return fail("the usage map of table \"" + t.name + "\" is too short");
    m.type = r_.u8(m.row.begin);
    std::set<std::uint32_t> pages;
    if (m.type == 0) {
      m.firstPage = r_.u32(m.row.begin + 1);
      for (std::size_t at = m.row.begin + 5; at < m.row.end; ++at)
        for (unsigned bit = 0; bit < 8; ++bit)
          if ((r_.u8(at) >> bit & 1) != 0)
            pages.insert(m.firstPage + static_cast<std::uint32_t>(8 * (at - m.row.begin - 5) + bit));
    } else if (m.type == 1) {
      const std::size_t perPage = (f_.pageSize - 4) * 8;
      for (std::size_t at = m.row.begin + 1, k = 0; at + 4 <= m.row.end; at += 4, ++k) {
        m.mapPageAt.push_back(at);
        const std::uint32_t mapPage = r_.u32(at);
        if (mapPage == 0) continue;
        if (!hasPage(mapPage)) return fail("a usage map page lies beyond the end of the file");
        for (std::size_t i = 4; i < f_.pageSize; ++i)
          for (unsigned bit = 0; bit < 8; ++bit)
            if ((r_.u8(pageAt(mapPage) + i) >> bit & 1) != 0)
              pages.insert(static_cast<std::uint32_t>(k * perPage + 8 * (i - 4) + bit));
      }
    } else {
      return fail("the usage map of table \"" + t.name + "\" is of an unknown kind");
    }
    m.pages.assign(pages.begin(), pages.end());
    return true;
  }

  /// Where the parts of the row with bytes \p s lie, as libmdb cracks it.
  bool crack(const Table& t, Span s, Row& row) {
    if (s.size() < f_.countSize + 1) return fail("a row is too short");
    const std::size_t end = s.end;  // one past the row's last byte
    row.span = s;
    row.columnCountAt = s.begin;
    row.columnCount = r_.n(s.begin, f_.countSize);
    const std::size_t maskSize = (row.columnCount + 7) / 8;
    if (maskSize + f_.countSize > s.size()) return fail("a row's null mask does not fit it");
    row.nullMask = {end - maskSize, end};
    unsigned varColumns = 0;
    for (const Column& c : t.columns) varColumns += c.fixed() ? 0 : 1;
    std::vector<std::size_t> offsets;  // relative to the row's start
    if (varColumns > 0) {
      if (f_.jet3) {
        const std::size_t last = end - 1;  // libmdb's row_end
        row.varCountAt = last - maskSize;
        const std::uint32_t varCount = r_.u8(row.varCountAt);
        std::size_t jumps = (s.size() - 1) / 256;
        if (maskSize + jumps + 2 > s.size()) return fail("a row's jump table does not fit it");
        const std::size_t colPtr = last - maskSize - jumps - 1;
        if (colPtr < s.begin + varCount + 1) return fail("a row's variable offsets do not fit it");
        if ((colPtr - s.begin - varCount) / 256 < jumps) --jumps;
        for (std::size_t j = 0; j < jumps; ++j) row.jumpAt.push_back(last - maskSize - j - 1);
        std::size_t used = 0;
        for (std::size_t i = 0; i <= varCount; ++i) {
          while (used < jumps && i == r_.u8(last - maskSize - used - 1)) ++used;
          row.varOffsetAt.push_back(colPtr - i);
          offsets.push_back(r_.u8(colPtr - i) + 256 * used);
        }
      } else {
        row.varCountAt = end - maskSize - 2;
        const std::uint32_t varCount = r_.u16(row.varCountAt);
        if (maskSize + 4 + 2 * static_cast<std::size_t>(varCount) + 2 > s.size())
          return fail("a row's variable offsets do not fit it");
        for (std::size_t i = 0; i <= varCount; ++i) {
          const std::size_t at = end - maskSize - 4 - 2 * i;
          row.varOffsetAt.push_back(at);
          offsets.push_back(r_.u16(at));
        }
      }
    }
    const std::size_t varCount = offsets.empty() ? 0 : offsets.size() - 1;
    row.values.assign(t.columns.size(), Span{});
    row.present.assign(t.columns.size(), false);
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
      const Column& c = t.columns[i];
      if (c.number >= row.columnCount) continue;  // a column added after the row was written
      if ((r_.u8(row.nullMask.begin + c.number / 8) >> (c.number % 8) & 1) == 0) continue;
      Span v;
      if (c.fixed()) {
        v = {s.begin + f_.countSize + c.fixedOffset, s.begin + f_.countSize + c.fixedOffset + c.length};
      } else {
        if (c.varIndex >= varCount) return fail("a row lacks a variable column's offset");
        v = {s.begin + offsets[c.varIndex], s.begin + offsets[c.varIndex + 1]};
      }
      if (v.begin > v.end || v.end > s.end) return fail("a value lies outside its row");
      row.values[i] = v;
      row.present[i] = true;
    }
    return !r_.bad() || fail("a row runs past the end of the file");
  }

  bool rows(Table& t) {
    for (std::uint32_t page : t.usage.pages) {
      if (!hasPage(page)) return fail("table \"" + t.name + "\" lists a page beyond the end of the file");
      const std::size_t base = pageAt(page);
      if (r_.u8(base) != kPageData || r_.u32(base + 4) != t.definitionPage) continue;
      t.dataPages.push_back(page);
      const std::uint32_t count = r_.u16(base + f_.rowCountAt);
      if (f_.rowOffsetsAt() + 2 * static_cast<std::size_t>(count) > f_.pageSize)
        return fail("a data page holds too many rows");
      for (unsigned slot = 0; slot < count; ++slot) {
        Row row;
        row.page = page;
        row.slot = slot;
        row.entryAt = base + f_.rowOffsetsAt() + 2 * slot;
        std::uint32_t flags = 0;
        Span s;
        if (!rowSpan(page, slot, s, flags)) return false;
        if ((flags & 0x8000) != 0) {
          ++t.deletedRows;
          continue;
        }
        if (flags == 0x4000) {
          // An overflow row holds only where the row is: u32 page << 8 | row.
          if (s.size() < 4) return fail("an overflow row is too short");
          const std::uint32_t to = r_.u32(s.begin);
          std::uint32_t targetFlags = 0;
          if (!rowSpan(to >> 8, to & 0xFF, s, targetFlags)) return fail("an overflow row points nowhere");
          row.overflow = true;
        }
        if (!crack(t, s, row)) return false;
        t.rows.push_back(std::move(row));
      }
    }
    for (const Row& row : t.rows)
      for (std::size_t i = 0; i < t.columns.size(); ++i)
        if (row.present[i] && (t.columns[i].type == kTypeMemo || t.columns[i].type == kTypeOle) &&
            row.values[i].size() >= 12) {
          t.longValuePointers.push_back(row.values[i].begin);
          if ((r_.u32(row.values[i].begin) & 0x80000000u) != 0) t.rowPointerInline.insert(row.values[i].begin);
        }
    return true;
  }

  void indexPages(Table& t) {
    for (std::uint32_t page = 1; page < pageCount(); ++page) {
      const std::size_t base = pageAt(page);
      const std::uint32_t type = r_.u8(base);
      if ((type != kPageNode && type != kPageLeaf) || r_.u32(base + 4) != t.definitionPage) continue;
      IndexPage ip;
      ip.page = page;
      ip.leaf = type == kPageLeaf;
      std::size_t start = base + f_.idxEntriesAt;
      const std::size_t space = f_.pageSize - f_.idxEntriesAt;
      for (std::size_t pos = 1; pos <= space && f_.idxBitmaskAt + pos / 8 < f_.idxEntriesAt; ++pos) {
        if ((r_.u8(base + f_.idxBitmaskAt + pos / 8) >> (pos % 8) & 1) == 0) continue;
        const std::size_t end = base + f_.idxEntriesAt + pos;
        if (end >= start + 4) ip.entries.push_back({{start, end}, end - 4});
        start = end;
      }
      t.indexPages.push_back(std::move(ip));
    }
  }

  Reader& reader() noexcept { return r_; }

 private:
  Reader r_;
  Format f_;
  std::string problem_;
};

}  // namespace structure_detail

inline std::size_t Table::columnIndex(std::string_view name) const noexcept {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (structure_detail::sameNameNoCase(columns[i].name, name)) return i;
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
  using namespace structure_detail;
  FileStructure s;
  if (file.size() < 0x15) {
    s.problem = "the file is too short";
    return s;
  }
  s.format = formatFor(file[jetformat::kVersionOffset] == jetformat::kVersionJet3);
  Mapper m(file, s.format);
  s.pages = m.pageCount();
  for (std::size_t p = 0; p < s.pages; ++p) s.pageTypes.push_back(file[p * s.format.pageSize]);
  auto failed = [&]() {
    s.problem = m.problem().empty() ? "it cannot be mapped" : m.problem();
    return s;
  };
  if (file.size() % s.format.pageSize != 0 || s.pages < 3) {
    s.problem = "the file is not whole pages";
    return s;
  }

  // The catalog: its definition is on page 2.
  s.catalog.name = "MSysObjects";
  if (!m.tableDefinition(2, s.catalog) || !m.usageMap(s.catalog) || !m.rows(s.catalog)) return failed();
  const std::size_t idCol = s.catalog.columnIndex("Id");
  const std::size_t nameCol = s.catalog.columnIndex("Name");
  const std::size_t typeCol = s.catalog.columnIndex("Type");
  if (idCol == npos || nameCol == npos || typeCol == npos) {
    s.problem = "the catalog lacks the columns Id, Name and Type";
    return s;
  }
  Reader& r = m.reader();
  std::uint32_t tdef = 0;
  for (const Row& row : s.catalog.rows) {
    if (!row.present[idCol] || !row.present[nameCol] || !row.present[typeCol]) continue;
    const Span n = row.values[nameCol];
    const std::string name = decodeText(file.subspan(n.begin, n.size()), s.format.jet3);
    if (r.u16(row.values[typeCol].begin) == 1 && sameNameNoCase(name, tableName)) {
      tdef = r.u32(row.values[idCol].begin) & 0x00FFFFFF;
      break;
    }
  }
  if (tdef == 0) {
    s.problem = "the catalog holds no table \"" + std::string(tableName) + "\"";
    return s;
  }
  s.table.name = std::string(tableName);
  if (!m.tableDefinition(tdef, s.table) || !m.usageMap(s.table) || !m.rows(s.table)) return failed();
  m.indexPages(s.table);
  if (r.bad()) {
    s.problem = "a structure runs past the end of the file";
    return s;
  }
  s.ok = true;
  return s;
}

}  // namespace quadloc::campaign::jet
