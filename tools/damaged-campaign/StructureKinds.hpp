#pragma once
/// \file StructureKinds.hpp
/// \brief Damage aimed at one structure of the file the reader walks to the
/// table's rows: page header fields, row counts, row-offset entries, the
/// usage map, column and index definitions, the inside of a row (column
/// count, null mask, variable offsets), fixed values, stored text,
/// long-value pointers and index pages.  Each function damages one target
/// picked from the pristine source's map and returns its recipe; it is
/// called only when the map has such a target (see Mutator.hpp).

#include "Aim.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quadloc::campaign {

namespace structure_kinds_detail {

inline std::string pageName(const jet::FileStructure& s, std::uint32_t page) {
  const jet::Table& t = s.table;
  if (std::find(t.dataPages.begin(), t.dataPages.end(), page) != t.dataPages.end()) return "a data page of the table";
  if (std::find(t.definitionPages.begin(), t.definitionPages.end(), page) != t.definitionPages.end())
    return "the table's definition";
  for (const jet::IndexPage& ip : t.indexPages)
    if (ip.page == page) return ip.leaf ? "an index leaf of the table" : "an index node of the table";
  if (page == t.usage.row.begin / s.format.pageSize) return "the page of the table's usage map";
  if (page == 2) return "the catalog's definition";
  if (std::find(s.catalog.dataPages.begin(), s.catalog.dataPages.end(), page) != s.catalog.dataPages.end())
    return "a data page of the catalog";
  return "a page";
}

/// Pages that hold structure the read goes through.
inline std::vector<std::uint32_t> structuralPages(const jet::FileStructure& s) {
  const jet::Table& t = s.table;
  std::vector<std::uint32_t> out(t.dataPages.begin(), t.dataPages.end());
  out.insert(out.end(), t.definitionPages.begin(), t.definitionPages.end());
  for (const jet::IndexPage& ip : t.indexPages) out.push_back(ip.page);
  out.push_back(static_cast<std::uint32_t>(t.usage.row.begin / s.format.pageSize));
  out.push_back(2);
  out.insert(out.end(), s.catalog.dataPages.begin(), s.catalog.dataPages.end());
  return out;
}

/// Table definition pages other than the table's own.
inline std::vector<std::uint32_t> otherDefinitions(const jet::FileStructure& s) {
  std::vector<std::uint32_t> out;
  for (std::size_t p = 1; p < s.pages; ++p)
    if (s.pageTypes[p] == jet::kPageDefinition && p != s.table.definitionPage)
      out.push_back(static_cast<std::uint32_t>(p));
  return out;
}

inline const jet::Row& someRow(Aim& a) { return a.pick(a.s.table.rows); }

inline std::string rowName(const jet::Row& r) {
  return "row " + std::to_string(r.slot) + " of page " + std::to_string(r.page);
}

inline std::uint32_t be24(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 16 | static_cast<std::uint32_t>(b[at + 1]) << 8 | b[at + 2];
}

inline void putBe(std::vector<unsigned char>& b, std::size_t at, unsigned width, std::uint32_t v) {
  for (unsigned k = 0; k < width; ++k) b[at + k] = static_cast<unsigned char>(v >> (8 * (width - 1 - k)));
}

}  // namespace structure_kinds_detail

// ---- page headers ------------------------------------------------------------

/// The type byte of a page the read goes through.
inline std::string damagePageType(Aim& a) {
  using namespace structure_kinds_detail;
  const std::uint32_t page = a.pick(structuralPages(a.s));
  const std::size_t at = page * a.ps();
  const std::uint32_t v = pickOther(a.rng, 1, a.b[at], {0, 1, 2, 3, 4, 5, 0xFF});
  return a.field(at, 1, v, "page type of " + pageName(a.s, page));
}

/// The owner (table definition page) of a data or index page of the table.
inline std::string damagePageOwner(Aim& a) {
  using namespace structure_kinds_detail;
  const jet::Table& t = a.s.table;
  std::vector<std::uint32_t> pages(t.dataPages.begin(), t.dataPages.end());
  for (const jet::IndexPage& ip : t.indexPages) pages.push_back(ip.page);
  const std::uint32_t page = a.pick(pages);
  const std::size_t at = page * a.ps() + 4;
  std::vector<std::uint32_t> others = otherDefinitions(a.s);
  const std::uint32_t other = others.empty() ? 2 : a.pick(others);
  const std::uint32_t v = pickOther(a.rng, 4, get(a.b, at, 4),
                                    {0, 2, t.definitionPage - 1, t.definitionPage + 1, other,
                                     static_cast<std::uint32_t>(a.below(a.pages())), 0xFFFFFFFFu});
  return a.field(at, 4, v, "owner of " + pageName(a.s, page) + " " + std::to_string(page));
}

/// The free-space count of a page of the table.
inline std::string damageFreeSpace(Aim& a) {
  using namespace structure_kinds_detail;
  const jet::Table& t = a.s.table;
  std::vector<std::uint32_t> pages(t.dataPages.begin(), t.dataPages.end());
  pages.insert(pages.end(), t.definitionPages.begin(), t.definitionPages.end());
  for (const jet::IndexPage& ip : t.indexPages) pages.push_back(ip.page);
  const std::uint32_t page = a.pick(pages);
  const std::size_t at = page * a.ps() + 2;
  const std::uint32_t old = get(a.b, at, 2);
  const std::uint32_t ps = static_cast<std::uint32_t>(a.ps());
  const std::uint32_t v = pickOther(a.rng, 2, old, {0, 1, ps, ps - 1, 0xFFFF, old + 1, old - 1, old + 256});
  return a.field(at, 2, v, "free space of " + pageName(a.s, page) + " " + std::to_string(page));
}

// ---- row counts ----------------------------------------------------------------

/// The row count of a data page of the table.
inline std::string damageDataRowCount(Aim& a) {
  const std::uint32_t page = a.pick(a.s.table.dataPages);
  const std::size_t at = page * a.ps() + a.s.format.rowCountAt;
  const std::uint32_t old = get(a.b, at, 2);
  const std::uint32_t v = pickOther(a.rng, 2, old, {old + 1, old - 1, 0, old + 2, 2 * old, 255, 0xFFFF, old + 0x100});
  return a.field(at, 2, v, "row count of data page " + std::to_string(page));
}

/// The row count the table definition states, or one of its indexes'.
inline std::string damageTableRowCount(Aim& a) {
  const jet::Table& t = a.s.table;
  std::vector<std::size_t> fields;
  if (t.rowCountAt != jet::npos) fields.push_back(t.rowCountAt);
  for (const jet::RealIndex& ri : t.realIndexes)
    if (ri.rowCountAt != jet::npos) fields.push_back(ri.rowCountAt);
  const std::size_t at = a.pick(fields);
  const std::uint32_t old = get(a.b, at, 4);
  const std::uint32_t v = pickOther(a.rng, 4, old, {0, old + 1, old - 1, 2 * old, 0xFFFFFFFFu, 0x7FFFFFFFu});
  return a.field(at, 4, v, at == t.rowCountAt ? "the table definition's row count" : "an index's row count");
}

// ---- row-offset entries ----------------------------------------------------------

/// One row-offset entry of a data page of the table: moved, swapped with
/// another, pointed into the page header, or its deleted (0x8000) and
/// overflow (0x4000) flags set or cleared.
inline std::string damageRowOffset(Aim& a) {
  using namespace structure_kinds_detail;
  const jet::Row& row = someRow(a);
  const std::size_t at = row.entryAt;
  const std::uint32_t old = get(a.b, at, 2);
  const std::size_t base = row.page * a.ps();
  const std::uint32_t count = get(a.b, base + a.s.format.rowCountAt, 2);
  const std::string name = "offset of " + rowName(row);
  switch (a.below(9)) {
    case 0: {
      const std::uint32_t d = static_cast<std::uint32_t>(1 + a.below(2)) * (a.rng.chance(50) ? 1 : 16);
      return a.field(at, 2, a.rng.chance(50) ? old + d : old - d, name + " moved");
    }
    case 1: {
      // Into the page header or the offset table itself.
      const std::uint32_t header = static_cast<std::uint32_t>(a.s.format.rowOffsetsAt() + 2 * count);
      return a.field(at, 2, static_cast<std::uint32_t>(a.below(header)), name + " into the header");
    }
    case 2: {
      if (count < 2) return a.field(at, 2, old + 1, name + " moved");
      const std::uint32_t other = static_cast<std::uint32_t>(a.below(count));
      const std::uint32_t v = get(a.b, base + a.s.format.rowOffsetsAt() + 2 * other, 2);
      return a.field(at, 2, v == old ? old + 2 : v, name + " set to row " + std::to_string(other) + "'s");
    }
    case 3:
      return a.field(at, 2, a.rng.chance(50) ? static_cast<std::uint32_t>(a.ps()) : 0u, name + " to the page's edge");
    case 4: {
      if (count < 2) return a.field(at, 2, old - 1, name + " moved");
      std::uint32_t other = static_cast<std::uint32_t>(a.below(count - 1));
      if (other >= row.slot) ++other;
      const std::size_t at2 = base + a.s.format.rowOffsetsAt() + 2 * other;
      const std::uint32_t v2 = get(a.b, at2, 2);
      put(a.b, at, 2, v2);
      put(a.b, at2, 2, old);
      return "offsets of rows " + std::to_string(row.slot) + " and " + std::to_string(other) + " of page " +
             std::to_string(row.page) + " swapped (" + where(at, a.ps()) + ", " + where(at2, a.ps()) + ")";
    }
    case 5: return a.field(at, 2, old | 0x8000, name + " flagged deleted");
    case 6: return a.field(at, 2, old | 0x4000, name + " flagged overflow");
    case 7: return a.field(at, 2, old | 0xC000, name + " flagged deleted and overflow");
    default: {
      // A deleted row's entry made live again, when the page has one.
      for (std::uint32_t k = 0; k < count; ++k) {
        const std::size_t e = base + a.s.format.rowOffsetsAt() + 2 * k;
        if ((get(a.b, e, 2) & 0x8000) != 0)
          return a.field(
              e, 2, get(a.b, e, 2) & 0x3FFF,
              "offset of deleted row " + std::to_string(k) + " of page " + std::to_string(row.page) + " made live");
      }
      return a.field(at, 2, old ^ 0x2000, name + " with a bit past the offset set");
    }
  }
}

// ---- usage map -----------------------------------------------------------------

/// The table's usage map: a bit of an owned page cleared, one of a page it
/// does not own set, any bit flipped, its first page, its type, a bitmap
/// page of a type-1 map, or the definition's pointer to it.
inline std::string damageUsageMap(Aim& a) {
  using namespace structure_kinds_detail;
  const jet::Table& t = a.s.table;
  const jet::UsageMap& m = t.usage;
  const jet::Span bits = m.bits();
  const std::size_t variant = a.below(7);
  auto bitOf = [&](std::uint32_t page, std::size_t& byte, unsigned& bit) {
    if (m.type != 0 || page < m.firstPage) return false;
    const std::size_t k = page - m.firstPage;
    byte = bits.begin + k / 8;
    bit = static_cast<unsigned>(k % 8);
    return byte < bits.end;
  };
  std::size_t byte = 0;
  unsigned bit = 0;
  if (variant == 0 && !t.dataPages.empty() && m.type == 0) {
    const std::uint32_t page = a.pick(t.dataPages);
    if (bitOf(page, byte, bit)) {
      a.b[byte] = static_cast<unsigned char>(a.b[byte] & ~(1u << bit));
      return "usage map bit of data page " + std::to_string(page) + " cleared (" + where(byte, a.ps()) + " bit " +
             std::to_string(bit) + ")";
    }
  }
  if ((variant == 0 || variant == 1) && m.type == 0 && bits.size() > 0) {
    // A page the table does not own: an index page, a definition, a catalog
    // page, or one past the end of the file.
    std::vector<std::uint32_t> strangers;
    for (std::uint32_t p = m.firstPage; p < m.firstPage + 8 * bits.size(); ++p)
      if (std::find(m.pages.begin(), m.pages.end(), p) == m.pages.end()) strangers.push_back(p);
    if (!strangers.empty()) {
      const std::uint32_t page = a.pick(strangers);
      if (bitOf(page, byte, bit)) {
        a.b[byte] = static_cast<unsigned char>(a.b[byte] | (1u << bit));
        return "usage map bit of page " + std::to_string(page) + " (" +
               (page < a.pages() ? pageName(a.s, page) : std::string("past the end")) + ") set (" +
               where(byte, a.ps()) + " bit " + std::to_string(bit) + ")";
      }
    }
  }
  if (variant == 2 && bits.size() > 0) {
    byte = bits.begin + a.below(bits.size());
    bit = static_cast<unsigned>(a.below(8));
    a.b[byte] = static_cast<unsigned char>(a.b[byte] ^ (1u << bit));
    return "usage map bit flipped (" + where(byte, a.ps()) + " bit " + std::to_string(bit) + ")";
  }
  if (variant == 3 && m.type == 0) {
    const std::uint32_t old = get(a.b, m.row.begin + 1, 4);
    return a.field(m.row.begin + 1, 4, pickOther(a.rng, 4, old, {old + 1, old - 1, 0, old + 8}),
                   "usage map's first page");
  }
  if (variant == 4 && m.type == 1 && !m.mapPageAt.empty()) {
    const std::size_t at = a.pick(m.mapPageAt);
    const std::uint32_t old = get(a.b, at, 4);
    return a.field(at, 4, pickOther(a.rng, 4, old, {old + 1, old - 1, 0, static_cast<std::uint32_t>(a.pages())}),
                   "usage map's bitmap page");
  }
  if (variant == 5 && t.usageMapPointerAt != jet::npos) {
    const std::uint32_t old = get(a.b, t.usageMapPointerAt, 4);
    return a.field(t.usageMapPointerAt, 4, pickOther(a.rng, 4, old, {old + 1, old - 1, old + 0x100, old - 0x100}),
                   "the definition's usage map pointer");
  }
  return a.field(m.row.begin, 1, pickOther(a.rng, 1, m.type, {0, 1, 2, 0xFF}), "usage map type");
}

// ---- column definitions ------------------------------------------------------------

/// A field of one column's record in the table definition (type, flags,
/// fixed offset, length, column number, variable-column index), or the
/// definition's column counts.
inline std::string damageColumnDefinition(Aim& a) {
  const jet::Table& t = a.s.table;
  const jet::Format& f = a.s.format;
  std::vector<const jet::Column*> placed;
  for (const jet::Column& c : t.columns)
    if (c.at != jet::npos) placed.push_back(&c);
  const jet::Column& c = *a.pick(placed);
  const jet::Column& other = a.pick(t.columns);
  const std::string name = "column \"" + c.name + "\"";
  const std::uint32_t n = static_cast<std::uint32_t>(t.columns.size());
  switch (a.below(8)) {
    case 0:
      return a.field(c.at, 1, pickOther(a.rng, 1, c.type, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0A, 0x0B, 0x0C, 0x0F, 0x10}),
                     name + " type");
    case 1:
      return a.field(c.at + f.colFlagsAt, 1,
                     pickOther(a.rng, 1, c.flags, {c.flags ^ 0x01, c.flags ^ 0x02, 0, c.flags ^ 0x10}),
                     name + " flags");
    case 2: {
      const std::uint32_t o = c.fixedOffset;
      return a.field(c.at + f.colFixedOffsetAt, 2,
                     pickOther(a.rng, 2, o, {o + 1, o - 1, o + 2, o + 4, 0, 0xFFFF, other.fixedOffset}),
                     name + " fixed offset");
    }
    case 3: {
      const std::uint32_t l = c.length;
      return a.field(c.at + f.colLengthAt, 2, pickOther(a.rng, 2, l, {l + 1, l - 1, 0, 1, 2 * l, 0xFFFF, 4}),
                     name + " length");
    }
    case 4:
      return a.field(c.at + f.colNumberAt, 2,
                     pickOther(a.rng, 2, c.number, {c.number + 1, c.number - 1, other.number, 0xFFFF, n}),
                     name + " number");
    case 5:
      return a.field(c.at + f.colVarIndexAt, 2,
                     pickOther(a.rng, 2, c.varIndex, {c.varIndex + 1, c.varIndex - 1, other.varIndex, 0xFFFF}),
                     name + " variable-column index");
    case 6: {
      // The row column number that follows the variable index.
      const std::size_t at = c.at + f.colVarIndexAt + 2;
      const std::uint32_t old = get(a.b, at, 2);
      return a.field(at, 2, pickOther(a.rng, 2, old, {old + 1, old - 1, 0xFFFF}), name + " row column number");
    }
    default: {
      std::vector<std::pair<std::size_t, const char*>> counts;
      if (t.columnCountAt != jet::npos) counts.emplace_back(t.columnCountAt, "the definition's column count");
      if (t.varColumnCountAt != jet::npos)
        counts.emplace_back(t.varColumnCountAt, "the definition's variable column count");
      if (counts.empty()) return a.field(c.at, 1, c.type ^ 1, name + " type");
      const auto& [at, label] = a.pick(counts);
      const std::uint32_t old = get(a.b, at, 2);
      return a.field(at, 2, pickOther(a.rng, 2, old, {old + 1, old - 1, 0}), label);
    }
  }
}

// ---- index definitions -----------------------------------------------------------------

/// A field of a real index (a key column, its order, the first page, the
/// flags) or of a logical index (its real index, its number, its type), or
/// the definition's index counts.
inline std::string damageIndexDefinition(Aim& a) {
  const jet::Table& t = a.s.table;
  const jet::Format& f = a.s.format;
  std::vector<std::size_t> real, logical;
  for (std::size_t i = 0; i < t.realIndexes.size(); ++i)
    if (t.realIndexes[i].at != jet::npos) real.push_back(i);
  for (std::size_t i = 0; i < t.logicalIndexes.size(); ++i)
    if (t.logicalIndexes[i].at != jet::npos) logical.push_back(i);
  const std::size_t variant = a.below(9);
  if (variant < 5 && !real.empty()) {
    const std::size_t i = a.pick(real);
    const jet::RealIndex& ri = t.realIndexes[i];
    const std::string name = "real index " + std::to_string(i);
    const std::uint32_t other = a.pick(t.columns).number;
    const std::size_t slot0 = ri.at + f.realSlotsAt;
    switch (variant) {
      case 0: {
        const std::uint32_t old = get(a.b, slot0, 2);
        return a.field(slot0, 2, pickOther(a.rng, 2, old, {other, old + 1, old - 1, 0xFFFF}), name + " key column");
      }
      case 1: {
        const std::size_t at = slot0 + 2;
        return a.field(at, 1, pickOther(a.rng, 1, a.b[at], {0, 1, 2}), name + " key order");
      }
      case 2: {
        const std::size_t at = ri.at + f.realFirstPageAt;
        const std::uint32_t old = get(a.b, at, 4);
        const std::uint32_t data = t.dataPages.empty() ? 0 : a.pick(t.dataPages);
        const std::uint32_t leaf = t.indexPages.empty() ? old + 1 : a.pick(t.indexPages).page;
        return a.field(
            at, 4, pickOther(a.rng, 4, old, {old + 1, old - 1, 0, data, leaf, static_cast<std::uint32_t>(a.pages())}),
            name + " first page");
      }
      case 3: {
        const std::size_t at = ri.at + f.realFlagsAt;
        const std::uint32_t old = a.b[at];
        return a.field(at, 1, pickOther(a.rng, 1, old, {old ^ 0x01, old ^ 0x02, old ^ 0x08, old ^ 0x80}),
                       name + " flags");
      }
      default: {
        // A second key column where there was none.
        const std::size_t at = slot0 + 3;
        return a.field(at, 2, other, name + " second key column");
      }
    }
  }
  if (variant < 8 && !logical.empty()) {
    const std::size_t i = a.pick(logical);
    const jet::LogicalIndex& li = t.logicalIndexes[i];
    const std::string name = "index \"" + li.name + "\"";
    if (variant == 5) {
      const std::size_t at = li.at + f.logicalRealAt;
      const std::uint32_t n = static_cast<std::uint32_t>(t.realIndexes.size());
      return a.field(
          at, 4,
          pickOther(a.rng, 4, li.real, {li.real + 1, li.real - 1, n, static_cast<std::uint32_t>(a.below(n + 1))}),
          name + " real index");
    }
    if (variant == 6) {
      const std::size_t at = li.at + f.logicalNumberAt;
      return a.field(at, 4, pickOther(a.rng, 4, li.number, {li.number + 1, li.number - 1}), name + " number");
    }
    const std::size_t at = li.at + f.logicalTypeAt;
    return a.field(at, 1, pickOther(a.rng, 1, li.type, {0, 1, 2}), name + " type");
  }
  std::vector<std::pair<std::size_t, const char*>> counts;
  if (t.realCountAt != jet::npos) counts.emplace_back(t.realCountAt, "the definition's real index count");
  if (t.logicalCountAt != jet::npos) counts.emplace_back(t.logicalCountAt, "the definition's index count");
  const auto& [at, label] = a.pick(counts);
  const std::uint32_t old = get(a.b, at, 4);
  return a.field(at, 4, pickOther(a.rng, 4, old, {old + 1, old - 1, 0}), label);
}

// ---- inside a row -----------------------------------------------------------------------

/// The structure inside one row: its column count, a null-mask bit, one
/// variable offset, the end-of-data offset, the variable-column count, the
/// whole variable table one byte off, or a Jet3 jump.
inline std::string damageRowStructure(Aim& a) {
  using namespace structure_kinds_detail;
  const jet::Row& row = someRow(a);
  const jet::Table& t = a.s.table;
  const unsigned w = static_cast<unsigned>(a.s.format.countSize);
  const std::string name = rowName(row);
  std::size_t variant = a.below(8);
  if (row.varOffsetAt.empty() && variant >= 3) variant = a.below(3);
  switch (variant) {
    case 0: {
      const std::uint32_t old = row.columnCount;
      return a.field(row.columnCountAt, w, pickOther(a.rng, w, old, {old + 1, old - 1, 0, old + 8, 0xFFFF}),
                     name + " column count");
    }
    case 1: {
      const jet::Column& c = a.pick(t.columns);
      const std::size_t byte = row.nullMask.begin + c.number / 8;
      if (byte >= row.nullMask.end) return a.field(row.columnCountAt, w, row.columnCount + 1, name + " column count");
      a.b[byte] = static_cast<unsigned char>(a.b[byte] ^ (1u << (c.number % 8)));
      return name + " null-mask bit of column \"" + c.name + "\" flipped (" + where(byte, a.ps()) + ")";
    }
    case 2: {
      const std::size_t byte = row.nullMask.begin + a.below(row.nullMask.size());
      const unsigned bit = static_cast<unsigned>(a.below(8));
      a.b[byte] = static_cast<unsigned char>(a.b[byte] ^ (1u << bit));
      return name + " null-mask bit " + std::to_string(8 * (byte - row.nullMask.begin) + bit) + " flipped (" +
             where(byte, a.ps()) + ")";
    }
    case 3: {
      const std::size_t n = row.varOffsetAt.size();  // the last is the end of data
      const std::size_t i = n > 1 ? a.below(n - 1) : 0;
      const std::size_t at = row.varOffsetAt[i];
      const std::uint32_t old = get(a.b, at, w);
      const std::uint32_t next = get(a.b, row.varOffsetAt[std::min(i + 1, n - 1)], w);
      const std::uint32_t eod = get(a.b, row.varOffsetAt[n - 1], w);
      return a.field(at, w, pickOther(a.rng, w, old, {old + 1, old - 1, old + 2, old - 2, eod, 0, next}),
                     name + " variable offset " + std::to_string(i));
    }
    case 4: {
      const std::size_t at = row.varOffsetAt.back();
      const std::uint32_t old = get(a.b, at, w);
      const std::uint32_t size = static_cast<std::uint32_t>(row.span.size());
      return a.field(at, w, pickOther(a.rng, w, old, {old + 1, old - 1, old + 2, old - 2, size, 0}),
                     name + " end-of-data offset");
    }
    case 5: {
      const std::uint32_t old = get(a.b, row.varCountAt, w);
      return a.field(row.varCountAt, w, pickOther(a.rng, w, old, {old + 1, old - 1, 0, old + 8}),
                     name + " variable-column count");
    }
    case 6: {
      const int d = a.rng.chance(50) ? 1 : -1;
      for (std::size_t at : row.varOffsetAt) put(a.b, at, w, get(a.b, at, w) + static_cast<std::uint32_t>(d));
      return name + " variable offsets all one byte " + (d > 0 ? "later" : "earlier") + " (" +
             where(row.varOffsetAt.front(), a.ps()) + ")";
    }
    default: {
      if (!row.jumpAt.empty()) {
        const std::size_t at = a.pick(row.jumpAt);
        return a.field(at, 1, pickOther(a.rng, 1, a.b[at], {a.b[at] + 1u, a.b[at] - 1u, 0, 0xFF}), name + " jump");
      }
      // One byte off: a variable offset that points one byte into its neighbour.
      const std::size_t at = row.varOffsetAt.front();
      const std::uint32_t old = get(a.b, at, w);
      return a.field(at, w, a.rng.chance(50) ? old + 1 : old - 1, name + " first variable offset one byte off");
    }
  }
}

/// A fixed-length value of a row (a code): one byte changed, the value one
/// up or down, or another row's value.
inline std::string damageFixedValue(Aim& a) {
  const jet::Table& t = a.s.table;
  std::vector<std::pair<const jet::Row*, std::size_t>> targets;
  for (const jet::Row& r : t.rows)
    for (std::size_t i = 0; i < t.columns.size(); ++i)
      if (r.present[i] && t.columns[i].fixed() && r.values[i].size() > 0) targets.emplace_back(&r, i);
  const auto [row, i] = a.pick(targets);
  const jet::Span v = row->values[i];
  const std::string name = "value of \"" + t.columns[i].name + "\" in row " + std::to_string(row->slot) + " of page " +
                           std::to_string(row->page);
  const unsigned w = static_cast<unsigned>(std::min<std::size_t>(v.size(), 4));
  switch (a.below(3)) {
    case 0: {
      const std::size_t at = v.begin + a.below(v.size());
      return a.field(at, 1, pickOther(a.rng, 1, a.b[at], {static_cast<std::uint32_t>(a.rng.next() & 0xFF)}),
                     name + " byte");
    }
    case 1: {
      const std::uint32_t old = get(a.b, v.begin, w);
      return a.field(v.begin, w, a.rng.chance(50) ? old + 1 : old - 1, name);
    }
    default: {
      const auto [other, j] = a.pick(targets);
      const jet::Span o = other->values[j];
      return a.field(v.begin, w, get(a.b, o.begin, static_cast<unsigned>(std::min<std::size_t>(o.size(), w))),
                     name + " set to another row's");
    }
  }
}

/// Bytes inside one stored text value, nothing else: what no reader
/// without checksums can tell from the truth.
inline std::string damageStoredText(Aim& a) {
  const std::vector<jet::Span> texts = a.s.textValues();
  const jet::Span v = a.pick(texts);
  const unsigned n = 1 + static_cast<unsigned>(a.below(3));
  for (unsigned k = 0; k < n; ++k) {
    const std::size_t at = v.begin + a.below(v.size());
    // A letter for a letter most of the time, so the name still reads.
    a.b[at] =
        a.rng.chance(70) ? static_cast<unsigned char>('a' + a.below(26)) : static_cast<unsigned char>(a.rng.next());
  }
  return std::to_string(n) + " bytes of the stored text at " + where(v.begin, a.ps()) + " (" +
         std::to_string(v.size()) + " bytes) changed";
}

// ---- long values ---------------------------------------------------------------------------

/// A long-value (memo, OLE) pointer: its length and flags (0x80000000
/// inline, 0x40000000 on one page), its page and row, or its last word.
/// The table's own when it has any, else the catalog's property blocks.
inline std::string damageLongValuePointer(Aim& a) {
  const bool own = !a.s.table.longValuePointers.empty();
  const std::size_t at = a.pick(own ? a.s.table.longValuePointers : a.s.catalog.longValuePointers);
  const std::string name = std::string("long-value pointer of ") + (own ? "the table" : "the catalog");
  const std::uint32_t len = get(a.b, at, 4);
  const std::uint32_t ptr = get(a.b, at + 4, 4);
  switch (a.below(3)) {
    case 0: {
      const std::uint32_t n = len & 0x3FFFFFFF;
      return a.field(at, 4,
                     pickOther(a.rng, 4, len,
                               {len ^ 0x80000000u, len ^ 0x40000000u, len + 1, len - 1, len & 0xC0000000u,
                                (len & 0xC0000000u) | 0x3FFFFFFF, n}),
                     name + " length and flags");
    }
    case 1:
      return a.field(at + 4, 4,
                     pickOther(a.rng, 4, ptr,
                               {ptr + 1, ptr - 1, ptr + 0x100, ptr - 0x100, ptr & 0xFF,
                                static_cast<std::uint32_t>(a.pages() + 1) << 8}),
                     name + " page and row");
    default:
      return a.field(at + 8, 4,
                     pickOther(a.rng, 4, get(a.b, at + 8, 4), {0, 1, static_cast<std::uint32_t>(a.rng.next())}),
                     name + " last word");
  }
}

// ---- index pages ------------------------------------------------------------------------------

/// One index page of the table: a key byte, a whole key copied from another
/// entry, an entry's data page or row (or two entries' swapped), the entry
/// bitmask, the shared prefix length, the previous/next/tail links, or a
/// node's child pointer.
inline std::string damageIndexPage(Aim& a) {
  using namespace structure_kinds_detail;
  const jet::Table& t = a.s.table;
  const jet::Format& f = a.s.format;
  std::vector<const jet::IndexPage*> withEntries;
  for (const jet::IndexPage& ip : t.indexPages)
    if (!ip.entries.empty()) withEntries.push_back(&ip);
  const jet::IndexPage& ip = *a.pick(withEntries);
  const std::size_t base = ip.page * a.ps();
  const std::string name = std::string(ip.leaf ? "index leaf " : "index node ") + std::to_string(ip.page);
  const jet::IndexEntry& e = a.pick(ip.entries);
  const std::size_t keyBytes = e.pointerAt - e.bytes.begin;
  switch (a.below(9)) {
    case 0:
      if (keyBytes > 0) {
        const std::size_t at = e.bytes.begin + a.below(keyBytes);
        return a.field(
            at, 1,
            pickOther(a.rng, 1, a.b[at], {a.b[at] + 1u, a.b[at] - 1u, static_cast<std::uint32_t>(a.rng.next() & 0xFF)}),
            name + " key byte");
      }
      [[fallthrough]];
    case 1: {
      const jet::IndexEntry& o = a.pick(ip.entries);
      if (o.pointerAt - o.bytes.begin == keyBytes && keyBytes > 0 && o.bytes.begin != e.bytes.begin) {
        std::copy_n(a.original.begin() + static_cast<std::ptrdiff_t>(o.bytes.begin), keyBytes,
                    a.b.begin() + static_cast<std::ptrdiff_t>(e.bytes.begin));
        return name + " key at " + where(e.bytes.begin, a.ps()) + " set to the key at " + where(o.bytes.begin, a.ps());
      }
      [[fallthrough]];
    }
    case 2: {
      if (!ip.leaf) {
        const std::uint32_t child = be24(a.b, e.pointerAt) << 8 | a.b[e.pointerAt + 3];
        const std::uint32_t other = a.pick(t.indexPages).page;
        const std::uint32_t v = pickOther(a.rng, 4, child, {child + 1, child - 1, other});
        putBe(a.b, e.pointerAt, 4, v);
        return name + " child pointer at " + where(e.pointerAt, a.ps()) + " " + std::to_string(child) + "->" +
               std::to_string(v);
      }
      const std::uint32_t page = be24(a.b, e.pointerAt);
      const std::uint32_t v = t.dataPages.size() > 1 ? a.pick(t.dataPages) : page + 1;
      putBe(a.b, e.pointerAt, 3, v == page ? page + 1 : v);
      return name + " entry's data page at " + where(e.pointerAt, a.ps()) + " " + std::to_string(page) + "->" +
             std::to_string(v == page ? page + 1 : v);
    }
    case 3: {
      // A leaf entry's row; a node's child page, low byte.
      const std::size_t at = e.pointerAt + 3;
      return a.field(at, 1, pickOther(a.rng, 1, a.b[at], {a.b[at] + 1u, a.b[at] - 1u, 0xFF}),
                     name + (ip.leaf ? " entry's row" : " child pointer's low byte"));
    }
    case 4: {
      if (ip.entries.size() < 2) return a.field(e.pointerAt + 3, 1, a.b[e.pointerAt + 3] + 1u, name + " entry's row");
      const jet::IndexEntry& o = a.pick(ip.entries);
      if (o.pointerAt == e.pointerAt)
        return a.field(e.pointerAt + 3, 1, a.b[e.pointerAt + 3] + 1u, name + " entry's row");
      std::swap_ranges(a.b.begin() + static_cast<std::ptrdiff_t>(e.pointerAt),
                       a.b.begin() + static_cast<std::ptrdiff_t>(e.pointerAt + 4),
                       a.b.begin() + static_cast<std::ptrdiff_t>(o.pointerAt));
      return name + " pointers of two entries swapped (" + where(e.pointerAt, a.ps()) + ", " +
             where(o.pointerAt, a.ps()) + ")";
    }
    case 5: {
      // The bitmask: an entry's end bit cleared (two entries run together),
      // a bit set inside an entry (one split), or an end moved by a byte.
      const std::size_t endBit = e.bytes.end - base - f.idxEntriesAt;
      const std::size_t startBit = e.bytes.begin - base - f.idxEntriesAt;
      const std::size_t choice = a.below(3);
      const std::size_t bitPos = choice == 0   ? endBit
                                 : choice == 1 ? startBit + 1 + a.below(std::max<std::size_t>(e.bytes.size() - 1, 1))
                                               : (a.rng.chance(50) ? endBit + 1 : endBit - 1);
      const std::size_t byte = base + f.idxBitmaskAt + bitPos / 8;
      if (byte >= base + f.idxEntriesAt)
        return a.field(e.pointerAt + 3, 1, a.b[e.pointerAt + 3] + 1u, name + " entry's row");
      if (choice == 2) {
        const std::size_t from = base + f.idxBitmaskAt + endBit / 8;
        a.b[from] = static_cast<unsigned char>(a.b[from] & ~(1u << (endBit % 8)));
      }
      a.b[byte] = static_cast<unsigned char>(choice == 0 ? a.b[byte] & ~(1u << (bitPos % 8))
                                                         : a.b[byte] | (1u << (bitPos % 8)));
      static const char* const what[] = {"an entry's end bit cleared", "a bit set inside an entry",
                                         "an entry's end moved a byte"};
      return name + " bitmask: " + what[choice] + " (" + where(byte, a.ps()) + ")";
    }
    case 6:
      if (f.idxPrefixAt != jet::npos) {
        const std::size_t at = base + f.idxPrefixAt;
        const std::uint32_t old = get(a.b, at, 2);
        return a.field(at, 2, pickOther(a.rng, 2, old, {old + 1, old - 1, 1, 3, 5, 9, 0xFF}),
                       name + " shared prefix length");
      }
      [[fallthrough]];
    default: {
      const std::size_t which = a.below(3);
      const std::size_t at = base + (which == 0 ? f.idxPrevAt : which == 1 ? f.idxNextAt : f.idxTailAt);
      const std::uint32_t old = get(a.b, at, 4);
      const std::uint32_t other = a.pick(t.indexPages).page;
      static const char* const link[] = {" previous page", " next page", " tail page"};
      return a.field(at, 4, pickOther(a.rng, 4, old, {old + 1, old - 1, 0, ip.page, other}), name + link[which]);
    }
  }
}

}  // namespace quadloc::campaign
