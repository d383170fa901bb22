/*
 * Joins the linked pages of one table definition into a single byte string and parses it front to
 * back with one moving position. Gathered holds the joined bytes and the pieces they came from, so
 * each parsed field can also be given its offset in the file. Sections have variable length and no
 * directory, so each must be stepped over in full before the next can be found. Failures end in a
 * refusal carrying a reason, never a partial definition.
 */
#include "TableDefinition.hpp"

#include "TextValue.hpp"

#include <set>
#include <span>

namespace quadloc::reader {

namespace {

/// The definition's bytes gathered from its pages: the first whole, each
/// further one after its 8-byte header.  Offsets into them map back to the
/// file piece by piece.
class Gathered {
 public:
  std::vector<unsigned char> bytes;
  struct Piece {
    std::size_t from;  ///< offset in bytes
    std::size_t at;    ///< file offset
    std::size_t size;
  };
  // Kept in the order of the bytes and without gaps: each piece starts where the one before it
  // ended.
  std::vector<Piece> pieces;

  /// The file offset of bytes [off, off + width), when they lie whole on one page.
  [[nodiscard]] std::size_t fileAt(std::size_t off, std::size_t width) const noexcept {
    // With 4096-byte pages and page 7 as the second, its piece is from 4096, at 28680, size 4088,
    // so offset 4100 maps to 28684. A field that straddles two pieces fits neither test and gets
    // kNoOffset.
    for (const Piece& p : pieces)
      if (off >= p.from && off + width <= p.from + p.size) return p.at + (off - p.from);
    return kNoOffset;
  }

  /// Little-endian reads; a read past the end gives 0 and marks the
  /// definition cut short, so that a walk checks once at its end.
  std::uint32_t u8(std::size_t at) noexcept {
    if (at >= bytes.size()) {
      short_ = true;
      return 0;
    }
    return bytes[at];
  }
  std::uint32_t u16(std::size_t at) noexcept { return u8(at) | u8(at + 1) << 8; }
  std::uint32_t u32(std::size_t at) noexcept { return u16(at) | u16(at + 2) << 16; }
  std::uint32_t n(std::size_t at, std::size_t width) noexcept { return width == 1 ? u8(at) : u16(at); }
  [[nodiscard]] bool cutShort() const noexcept { return short_; }

 private:
  // Sticky: once set it stays set, so one late check covers every earlier read.
  bool short_ = false;
};

}  // namespace

// Reads without marking a short definition, so the caller must check the length first. The name
// stays empty here, because names are stored after all the column records.
ColumnShape columnRecord(std::span<const unsigned char> bytes, std::size_t at,
                         const jetformat::DefinitionLayout& layout, unsigned& flags) {
  ColumnShape c;
  c.type = bytes[at];
  c.number = static_cast<int>(le16(bytes, at + layout.colNumberAt));
  c.varIndex = le16(bytes, at + layout.colVarIndexAt);
  flags = bytes[at + layout.colFlagsAt];
  c.fixed = (flags & jetformat::kColumnFixed) != 0;
  c.fixedOffset = static_cast<int>(le16(bytes, at + layout.colFixedOffsetAt));
  c.size = static_cast<int>(le16(bytes, at + layout.colLengthAt));
  return c;
}

Outcome<TableDefinition> readTableDefinition(const PageSource& file, const JetLayout& layout, std::uint32_t first) {
  TableDefinition t;
  auto fail = [](std::string why) {
    return Outcome<TableDefinition>::refused(RefusalCode::JetBadTablePage, std::move(why));
  };
  const jetformat::DefinitionLayout d = jetformat::definitionLayout(layout.jet3);

  Gathered g;
  std::set<std::uint32_t> seen;
  // Each page gives the number of the next at byte 4, and 0 ends the chain. If first is itself 0
  // nothing is gathered, the counts read as 0 and the zero column count is refused below.
  for (std::uint32_t page = first; page != 0;) {
    if (!file.has(page)) return fail("a table definition page lies beyond the end of the file");
    // A repeated page means a cycle; the size test also stops a long chain without repeats at its
    // 65th page.
    if (!seen.insert(page).second || seen.size() > 64) return fail("the table definition pages loop");
    const auto p = file.page(page);
    if (p[0] != kPageTableDefinition) return fail("page " + std::to_string(page) + " is not a table definition");
    const std::size_t skip = page == first ? 0 : 8;
    const std::size_t base = static_cast<std::size_t>(page) * layout.pageSize;
    // Must come before the insert, while the size of bytes is still the offset at which this
    // page's part will begin.
    g.pieces.push_back({g.bytes.size(), base + skip, layout.pageSize - skip});
    g.bytes.insert(g.bytes.end(), p.begin() + static_cast<std::ptrdiff_t>(skip), p.end());
    t.pages.push_back(page);
    page = le32(p, 4);
  }

  t.rowCountAt = g.fileAt(d.rowCountAt, 4);
  t.varColumnCountAt = g.fileAt(d.varColumnsAt, 2);
  t.columnCountAt = g.fileAt(d.columnsAt, 2);
  t.logicalCountAt = g.fileAt(d.logicalAt, 4);
  t.realCountAt = g.fileAt(d.realAt, 4);
  t.usageMapPointerAt = g.fileAt(d.usageMapAt, 4);
  t.varColumns = g.u16(d.varColumnsAt);
  const std::uint32_t columns = g.u16(d.columnsAt);
  const std::uint32_t logical = g.u32(d.logicalAt);
  const std::uint32_t real = g.u32(d.realAt);
  // These limits also bound the loops below, which keep running on zeros once reads pass the end.
  if (columns == 0 || columns > 255 || logical > 255 || real > 255)
    return fail("the table definition's counts are impossible");
  std::size_t pos = d.sectionsAt;
  for (std::uint32_t i = 0; i < real; ++i) {
    DefinedRealIndex ri;
    ri.rowCountAt = g.fileAt(pos + 4, 4);
    t.realIndexes.push_back(ri);
    pos += d.realBlockSize;
  }
  // The first page is gathered whole, so an offset below pageSize is the same offset on that page.
  t.columnsOnFirstPage = pos + d.columnSize * columns <= layout.pageSize;
  for (std::uint32_t i = 0; i < columns; ++i) {
    // columnRecord indexes the bytes directly, so this cannot wait for the cutShort check at the
    // end.
    if (pos + d.columnSize > g.bytes.size()) return fail("the table definition is cut short");
    DefinedColumn c;
    c.shape = columnRecord(g.bytes, pos, d, c.flags);
    c.at = g.fileAt(pos, d.columnSize);
    t.columns.push_back(c);
    pos += d.columnSize;
  }
  auto name = [&](std::string& to) {
    const std::uint32_t n = g.n(pos, d.nameLengthSize);
    pos += d.nameLengthSize;
    // Guards subspan. A length that itself lies past the end reads as 0, but pos has then already
    // passed the end, so this still fails.
    if (pos + n > g.bytes.size()) return false;
    to = nameToUtf8(std::span<const unsigned char>(g.bytes).subspan(pos, n), layout.jet3);
    pos += n;
    return true;
  };
  for (DefinedColumn& c : t.columns)
    if (!name(c.shape.name)) return fail("a column name runs past the table definition");
  // Second pass over the entries made before the columns, in the same order, so each definition
  // joins its own row count offset.
  for (DefinedRealIndex& ri : t.realIndexes) {
    for (std::size_t s = 0; s < 10; ++s) {
      // Ten slots of three bytes: a column number, then a byte that is nonzero for ascending.
      // Number 0xFFFF marks an empty slot, which is left out of keys.
      const std::size_t slot = pos + d.realSlotsAt + 3 * s;
      const std::uint32_t col = g.u16(slot);
      if (col != 0xFFFF) ri.keys.push_back({col, g.u8(slot + 2) != 0});
    }
    ri.firstPage = g.u32(pos + d.realFirstPageAt);
    ri.flags = g.u8(pos + d.realFlagsAt);
    ri.at = g.fileAt(pos, d.realDefSize);
    pos += d.realDefSize;
  }
  for (std::uint32_t i = 0; i < logical; ++i) {
    DefinedLogicalIndex li;
    li.number = g.u32(pos + d.logicalNumberAt);
    li.real = g.u32(pos + d.logicalRealAt);
    li.type = g.u8(pos + d.logicalTypeAt);
    li.at = g.fileAt(pos, d.logicalDefSize);
    t.logicalIndexes.push_back(li);
    pos += d.logicalDefSize;
  }
  for (DefinedLogicalIndex& li : t.logicalIndexes)
    if (!name(li.name)) return fail("an index name runs past the table definition");
  if (g.cutShort()) return fail("the table definition is cut short");
  return t;
}

}  // namespace quadloc::reader
