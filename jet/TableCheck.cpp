/*
 * Checks that the pages of one table in a Jet file agree with each other, and finds where its rows
 * and values lie. The page check follows the table definition to its usage map, from there to the
 * data pages, and lists the rows a scan returns. The column check settles types, widths and
 * places, and row cracking uses both results to locate each value's bytes within a page. Each step
 * relies on bounds the earlier ones proved, so they belong in that order. A check stops at the
 * first contradiction and refuses with a sentence naming the spot.
 */
#include "TableCheck.hpp"

#include "TableDefinition.hpp"

#include "ReaderFormat.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace quadloc::reader {

namespace {

std::string pageText(std::uint32_t page) { return "page " + std::to_string(page); }

// Returns the reason for refusal, or nothing once shape holds the pages and the map's own place. A
// refusal can leave shape partly filled, so it is of use only after success.
std::optional<std::string> usageMapProblem(const PageSource& file, const JetLayout& layout, std::uint32_t pointer,
                                           const std::string& what, UsageMapShape& shape) {
  std::vector<std::uint32_t>& pages = shape.pages;
  // The pointer packs a page number above a one-byte row number: 0x1203 means row 3 on page 0x12.
  const std::uint32_t mapPage = pointer >> 8;
  const std::uint32_t mapRow = pointer & 0xFF;
  const std::string map = "the usage map of " + what;
  if (!file.has(mapPage)) return map + " lies beyond the end of the file";
  const auto p = file.page(mapPage);
  const std::size_t rco = layout.rowCountOffset;
  const std::uint32_t rows = le16(p, rco);
  // The row offsets must lie within the page before one is read; row mapRow has its offset 2 *
  // mapRow bytes after the row count field.
  if (p[0] != kPageData || mapRow >= rows || rco + 2 + 2 * std::size_t{rows} > layout.pageSize)
    return map + " is missing";
  const std::uint32_t raw = le16(p, rco + 2 + 2 * mapRow);
  const std::uint32_t start = raw & kRowOffsetMask;
  // Rows fill a page from its end downwards, so row 0 ends at the end of the page and any other
  // row ends where the row before it starts. That neighbour's offset is at rco + 2 + 2 * (mapRow -
  // 1), which is rco + 2 * mapRow.
  const std::uint32_t end =
      mapRow == 0 ? static_cast<std::uint32_t>(layout.pageSize) : (le16(p, rco + 2 * mapRow) & kRowOffsetMask);
  // A map row may carry no flags. It needs at least five bytes, the kind and one four-byte number,
  // and this test also keeps end - start from wrapping around.
  if ((raw & ~std::uint32_t{kRowOffsetMask}) != 0 || start < rco + 2 + 2 * rows || start + 5 > end ||
      end > layout.pageSize)
    return map + " is empty or out of place";
  const auto bytes = p.subspan(start, end - start);
  shape.page = mapPage;
  shape.start = start;
  shape.end = end;
  shape.type = bytes[0];
  // Takes 64 bits so that a start page plus a bit number cannot wrap around and pass for a low
  // page; only the message cuts the number down to 32 bits.
  auto add = [&](std::uint64_t page) -> std::optional<std::string> {
    if (page >= file.pageCount())
      return map + " names " + pageText(static_cast<std::uint32_t>(std::min<std::uint64_t>(page, 0xFFFFFFFFu))) +
             ", beyond the end of the file (" + std::to_string(file.pageCount()) + " pages)";
    pages.push_back(static_cast<std::uint32_t>(page));
    return std::nullopt;
  };
  if (bytes[0] == 0) {
    // Inline: the first page it covers, then one bit per page.
    const std::uint64_t first = le32(bytes, 1);
    shape.firstPage = static_cast<std::uint32_t>(first);
    // Bits count from the lowest of each byte. With a first page of 100, bit 3 of the second
    // bitmap byte is i = 11 and names page 111.
    for (std::size_t i = 0; i < (bytes.size() - 5) * 8; ++i)
      if (bytes[5 + i / 8] & (1u << (i % 8)))
        if (auto bad = add(first + i)) return bad;
    return std::nullopt;
  }
  if (bytes[0] == 1) {
    // A list of bitmap pages, each covering (page size - 4) * 8 pages.
    const std::uint64_t perMapPage = (layout.pageSize - 4) * 8;
    // An entry of zero names no bitmap, but its range still counts, as k fixes which pages a
    // bitmap covers. With pages of 4096 bytes each covers 32736, so bit 5 of entry 2 is page 2 *
    // 32736 + 5 = 65477.
    for (std::size_t k = 0; 1 + 4 * k + 4 <= bytes.size(); ++k) {
      // Records where the entry lies on the map's page, also for an entry of zero.
      shape.bitmapPageAt.push_back(start + 1 + 4 * k);
      const std::uint32_t bitmapPage = le32(bytes, 1 + 4 * k);
      if (bitmapPage == 0) continue;
      if (!file.has(bitmapPage)) return map + " names a bitmap " + pageText(bitmapPage) + " beyond the end of the file";
      // The bits begin after the bitmap page's first four bytes, which is why perMapPage leaves
      // four bytes out.
      const auto bits = file.page(bitmapPage).subspan(4);
      for (std::size_t i = 0; i < perMapPage; ++i)
        if (bits[i / 8] & (1u << (i % 8)))
          if (auto bad = add(k * perMapPage + i)) return bad;
    }
    return std::nullopt;
  }
  return map + " is of an unknown kind";
}

}  // namespace

// Gives any problem with the map its own refusal code, distinct from that of the data pages.
Outcome<void> readUsageMap(const PageSource& file, const JetLayout& layout, std::uint32_t pointer,
                           const std::string& what, UsageMapShape& shape) {
  return refusedIf(usageMapProblem(file, layout, pointer, what, shape), RefusalCode::JetBadUsageMap);
}

// Walks the definition's chain, reads the usage map, lists the rows of every data page, then ties
// moved rows to the slots that point to them. At the end the rows found must equal the number the
// definition states.
Outcome<TablePages> checkTablePages(const PageSource& file, const JetLayout& layout, std::uint32_t tdefPage,
                                    const std::string& what) {
  TablePages found;
  auto fail = [](std::string why) {
    return Outcome<TablePages>::refused(RefusalCode::JetBadTablePage, std::move(why));
  };
  const std::string definition = "the definition of " + what;

  // The definition, and the further pages it continues on.
  if (!file.has(tdefPage)) return fail(definition + " lies beyond the end of the file");
  const auto tdef = file.page(tdefPage);
  // Starts with the first page, so a chain that leads back to any of its pages is refused instead
  // of being followed forever.
  std::set<std::uint32_t> seen{tdefPage};
  for (std::uint32_t next = le32(tdef, 4); next != 0; next = le32(file.page(next), 4)) {
    if (!file.has(next)) return fail(definition + " goes on at " + pageText(next) + ", beyond the end of the file");
    if (file.page(next)[0] != kPageTableDefinition || !seen.insert(next).second)
      return fail(definition + " goes on at " + pageText(next) + ", which is not a part of it");
  }
  if (tdef[0] != kPageTableDefinition) return fail(definition + " is not a table definition page");
  // A page number of zero means there is no such map. Only the page's existence is tested; the map
  // itself is not read here.
  if (const std::uint32_t freeMap = le32(tdef, layout.freeMapOffset) >> 8; freeMap != 0 && !file.has(freeMap))
    return fail("the free-space map of " + what + " lies beyond the end of the file");

  UsageMapShape usage;
  // Passes the refusal on as it is, keeping the usage map's code and not the one fail() would
  // give.
  if (const Outcome<void> map = readUsageMap(file, layout, le32(tdef, layout.usageMapOffset), what, usage); !map.ok())
    return map.refusal();
  std::vector<std::uint32_t>& pages = found.dataPages;
  pages = std::move(usage.pages);

  // Every data page, its row offsets, and the rows that a scan returns.
  struct Pointer {
    std::uint32_t page;
    std::uint16_t slot;
  };
  std::map<std::pair<std::uint32_t, std::uint16_t>, Pointer> movedTo;  // target -> the slot pointing to it
  const std::size_t rco = layout.rowCountOffset;
  // One allocation for all the rows: growing the list page by page would
  // touch several times its memory.
  std::size_t slots = 0;
  for (const std::uint32_t number : pages) slots += le16(file.page(number), rco);
  // The counts added up above come from pages not yet checked. A row takes at least the two bytes
  // of its offset, so pageSize / 2 per page bounds what a false count can reserve.
  found.rows.reserve(std::min<std::size_t>(slots, pages.size() * (layout.pageSize / 2)));
  for (const std::uint32_t number : pages) {
    const auto p = file.page(number);
    auto where = [&] { return pageText(number) + " of " + what; };
    if (p[0] != kPageData) return fail(where() + " is not a data page");
    // A data page names the definition page of its table at byte 4; this catches a usage map that
    // lists another table's page.
    if (const std::uint32_t owner = le32(p, 4); owner != tdefPage)
      return fail(where() + " belongs to " + (owner == kLongValueOwner ? std::string("long values") : pageText(owner)));
    const std::uint32_t rows = le16(p, rco);
    const std::size_t headerEnd = rco + 2 + 2 * std::size_t{rows};
    // Tested before any offset is read, so the reads in the loop below stay inside the page.
    if (headerEnd > layout.pageSize) return fail(where() + " claims " + std::to_string(rows) + " rows, more than fit");
    // Holds the end of the row at hand, starting from the end of the page. On a page of 4096 bytes
    // with offsets 4000 and 3900, row 0 is 4000 to 4096 and row 1 is 3900 to 4000.
    std::uint32_t previous = static_cast<std::uint32_t>(layout.pageSize);
    for (std::uint32_t slot = 0; slot < rows; ++slot) {
      const std::uint32_t raw = le16(p, rco + 2 + 2 * slot);
      const std::uint32_t start = raw & kRowOffsetMask;
      const std::uint32_t flags = raw & ~std::uint32_t{kRowOffsetMask};
      auto row = [&] { return "row " + std::to_string(slot) + " on " + where(); };
      if ((flags & 0x2000) != 0) return fail(row() + " has an offset with an unknown flag");
      // The two flags make four cases: none is a plain row, both together a deleted one, overflow
      // alone a pointer to where the row moved, and the deleted flag alone the new place of a
      // moved row, as the check after this loop demands.
      const bool deleted = (flags & kRowDeleted) && (flags & kRowOverflow);
      // Must come before the subtraction below, which is unsigned and would wrap around.
      if (start > previous) return fail(row() + " overlaps the row before it");
      if (start < headerEnd && !(deleted && start == previous))
        return fail(row() + " lies over the page's row offsets");
      const std::uint32_t length = previous - start;
      if (!deleted) {
        if (length == 0) return fail(row() + " is empty");
        if (flags == kRowOverflow) {
          if (length < 4) return fail(row() + " is moved, and its pointer is cut short");
          const Pointer self{number, static_cast<std::uint16_t>(slot)};
          // The pointer is the row number in one byte, followed by the page number in three.
          const auto target = std::make_pair(le24(p, start + 1), static_cast<std::uint16_t>(p[start]));
          // Two pointers to one target would give a single row two places in the indexes.
          if (!movedTo.emplace(target, self).second) return fail(row() + " is moved to a row another one was moved to");
        } else {
          // Lists the row with its own place as the place the indexes know; the last two fields
          // change later if it turns out to be the target of a move. Pointer rows are not listed,
          // so a moved row counts once.
          found.rows.push_back({number, static_cast<std::uint16_t>(slot), static_cast<std::uint16_t>(start),
                                static_cast<std::uint16_t>(previous), number, static_cast<std::uint16_t>(slot)});
        }
      }
      // Deleted rows move the boundary too, since their bytes still lie between their neighbours.
      previous = start;
    }
  }

  // A moved row's pointer must lead to a row of this table that is marked as
  // the new place of a row; the table's indexes still point to the old slot.
  if (!movedTo.empty()) {
    // Points into found.rows, so no row may be added to that list from here on.
    std::map<std::pair<std::uint32_t, std::uint16_t>, RowSlot*> byPlace;
    for (RowSlot& r : found.rows) byPlace[{r.page, r.slot}] = &r;
    for (const auto& [target, from] : movedTo) {
      const auto it = byPlace.find(target);
      const std::string row = "row " + std::to_string(from.slot) + " on " + pageText(from.page) + " of " + what;
      // Deleted rows and pointer rows are not in the list, so a pointer leading to another pointer
      // is refused here.
      if (it == byPlace.end())
        return fail(row + " is moved to row " + std::to_string(target.second) + " on " + pageText(target.first) +
                    ", which is not a row of the table");
      const auto tp = file.page(target.first);
      if ((le16(tp, rco + 2 + 2 * std::size_t{target.second}) & ~std::uint32_t{kRowOffsetMask}) != kRowDeleted)
        return fail(row + " is moved to a row that is not marked as moved there");
      // An index entry names the slot the row had before it moved, so matching entries to rows has
      // to go by these two fields.
      it->second->indexPage = from.page;
      it->second->indexSlot = from.slot;
    }
  }

  found.declaredRows = le32(tdef, layout.tableRowCountOffset);
  if (found.rows.size() != found.declaredRows)
    return fail(definition + " counts " + std::to_string(found.declaredRows) + " rows, but its pages hold " +
                std::to_string(found.rows.size()));
  return found;
}

// Returns the bytes a fixed-length value takes in a row. Zero stands for Yes/No and for the
// variable-length types alike, and -1 for an unknown type, so callers must test for less than zero
// to find those.
int fixedWidth(int type) noexcept {
  switch (type) {
    case 0x01: return 0;   // Yes/No: the null mask's bit is the value
    case 0x02: return 1;   // Byte
    case 0x03: return 2;   // Integer
    case 0x04: return 4;   // Long Integer
    case 0x05: return 8;   // Currency
    case 0x06: return 4;   // Single
    case 0x07: return 8;   // Double
    case 0x08: return 8;   // Date/Time
    case 0x0F: return 16;  // Replication ID
    case 0x10: return 17;  // Decimal
    case 0x12: return 4;   // Complex
    case 0x09:             // Binary
    case 0x0A:             // Text
    case 0x0B:             // OLE Object
    case 0x0C: return 0;   // Memo
    default: return -1;
  }
}

// Reads the column records directly from the definition's first page. Returns nothing if the page
// does not exist, the counts are too high or the records run past that page; checkColumns() then
// goes without the comparison.
std::optional<std::vector<ColumnShape>> storedColumns(const PageSource& file, const JetLayout& layout,
                                                      std::uint32_t tdefPage) {
  if (!file.has(tdefPage)) return std::nullopt;
  const auto p = file.page(tdefPage);
  const jetformat::DefinitionLayout d = jetformat::definitionLayout(layout.jet3);
  const std::size_t columns = le16(p, d.columnsAt);
  const std::size_t realIndexes = le32(p, d.realAt);
  // The column records follow one block per real index, so the index count decides where they
  // start.
  const std::size_t first = d.sectionsAt + d.realBlockSize * realIndexes;
  if (realIndexes > 1000 || columns > 255 || first + d.columnSize * columns > layout.pageSize) return std::nullopt;
  std::vector<ColumnShape> out;
  for (std::size_t i = 0; i < columns; ++i) {
    // columnRecord() asks for a place to put the flags; they are not used here.
    unsigned flags = 0;
    out.push_back(columnRecord(p, first + d.columnSize * i, d, flags));
  }
  return out;
}

namespace {

// Checks the columns against each other and, if there is one, against the second reading in
// stored. rowProblem() depends on what is proved here: distinct column numbers, a variable-length
// slot for each column that needs one, and fixed parts that do not overlap.
std::optional<std::string> columnsProblem(std::span<const ColumnShape> columns, unsigned varColumns,
                                          const std::string& what,
                                          const std::optional<std::vector<ColumnShape>>& stored) {
  if (stored && stored->size() != columns.size())
    return "the definition of " + what + " holds " + std::to_string(stored->size()) + " columns where " +
           std::to_string(columns.size()) + " were read";
  std::set<int> numbers;
  std::set<unsigned> slots;
  std::vector<std::pair<int, int>> fixedParts;
  for (const ColumnShape& c : columns) {
    const std::string col = "column \"" + c.name + "\" of " + what;
    const int width = fixedWidth(c.type);
    const std::string type = reader_format::fieldTypeName(static_cast<unsigned>(c.type));
    if (width < 0) return col + " is of an " + type + " type";
    namespace jf = jetformat;
    const bool variable =
        c.type == jf::kTypeBinary || c.type == jf::kTypeText || c.type == jf::kTypeOle || c.type == jf::kTypeMemo;
    // Both true or both false is the contradiction: a variable-length type stored as fixed, or a
    // fixed type stored as variable.
    if (c.fixed == variable)
      return col + " is of type " + type + " but stored as " + (c.fixed ? "fixed" : "variable") + "-length";
    // The insert does the duplicate test. Numbers must differ because each selects its column's
    // bit in a row's null mask.
    if (c.number < 0 || !numbers.insert(c.number).second) return col + " shares its column number with another";
    int size = c.size;
    if (stored) {
      // Matched by column number and not by position, so the two readings may list the columns in
      // different orders. Only the place that applies is compared, the offset for a fixed column
      // and the slot for a variable one.
      const auto it =
          std::find_if(stored->begin(), stored->end(), [&](const ColumnShape& s) { return s.number == c.number; });
      if (it == stored->end() || it->type != c.type || it->fixed != c.fixed ||
          (c.fixed ? it->fixedOffset != c.fixedOffset : it->varIndex != c.varIndex))
        return col + " is not stored as it was read";
      size = it->size;
    }
    if (c.fixed) {
      // Yes/No keeps its value in the null mask and takes no room; Access
      // still gives it a width of 1.
      if (c.type == jf::kTypeYesNo ? size > 1 : size != width)
        return col + " is " + std::to_string(size) + " bytes wide, not the " + std::to_string(width) + " of type " +
               type;
      // A half-open byte range within the fixed part: a Long Integer at offset 4 gives 4 to 8.
      // Yes/No has no width and cannot overlap anything.
      if (width > 0) fixedParts.emplace_back(c.fixedOffset, c.fixedOffset + width);
    } else if ((c.type == jf::kTypeOle || c.type == jf::kTypeMemo) && size != 0) {
      // Memo and OLE values live behind a pointer; their columns have no width.
      return col + " is " + std::to_string(size) + " bytes wide, which no column of type " + type + " is";
    } else if (c.varIndex >= varColumns || !slots.insert(c.varIndex).second) {
      return col + " has no variable-length slot of its own";
    }
  }
  // The slots are distinct and all below varColumns, so an equal count means that none is left
  // out. With varColumns 3, slots 0 and 2 alone are refused.
  if (slots.size() != varColumns) return "the definition of " + what + " miscounts its variable-length columns";
  // Once sorted by start, comparing neighbours is enough to find an overlap: 0 to 4 and 2 to 6
  // collide since 2 < 4. Gaps between the parts are accepted.
  std::sort(fixedParts.begin(), fixedParts.end());
  for (std::size_t i = 0; i < fixedParts.size(); ++i) {
    if (fixedParts[i].first < 0) return "a fixed-length column of " + what + " lies before the row";
    if (i > 0 && fixedParts[i].first < fixedParts[i - 1].second)
      return "two fixed-length columns of " + what + " overlap";
  }
  return std::nullopt;
}

}  // namespace

// When stored is empty, the columns are checked for consistency among themselves only, and their
// widths are the ones passed in.
Outcome<void> checkColumns(std::span<const ColumnShape> columns, unsigned varColumns, const std::string& what,
                           const std::optional<std::vector<ColumnShape>>& stored) {
  return refusedIf(columnsProblem(columns, varColumns, what, stored), RefusalCode::JetBadColumns);
}

namespace {

// A row holds, in this order, its column count, the fixed values, the variable-length values,
// their offsets and count, and the null mask. The function works inwards from both ends and
// demands that the parts meet exactly. row must come from checked pages, as its start and end are
// used without further tests.
std::optional<std::string> rowProblem(std::span<const unsigned char> page, const JetLayout& layout, const RowSlot& row,
                                      std::span<const ColumnShape> columns, unsigned varColumns,
                                      std::vector<ValueSpan>& values, const std::string& what, RowParts* parts) {
  // Cleared first so that nothing of an earlier row remains. An entry that stays empty means null
  // or not stored.
  values.assign(columns.size(), ValueSpan{});
  if (parts != nullptr) *parts = RowParts{};
  const int start = row.start;
  const int length = row.end - row.start;
  const auto bytes = page.subspan(row.start, static_cast<std::size_t>(length));
  const int countSize = layout.jet3 ? 1 : 2;
  const auto whereText = [&] {
    return "row " + std::to_string(row.slot) + " on page " + std::to_string(row.page) + " of " + what;
  };
  if (length < countSize + 1) return whereText() + " is too short for a row";
  // The count the row itself carries; it may be lower than the table's if columns were added after
  // the row was written.
  const int columnCount = layout.jet3 ? bytes[0] : static_cast<int>(le16(bytes, 0));
  // One bit per column, rounded up to whole bytes: 9 columns need 2.
  const int maskSize = (columnCount + 7) / 8;
  if (countSize + maskSize > length)
    return whereText() + " is too short for its " + std::to_string(columnCount) + " columns";
  const int maskAt = length - maskSize;
  if (parts != nullptr) {
    parts->columnCount = static_cast<unsigned>(columnCount);
    // Positions in parts count from the start of the page, while those used for bytes count from
    // the start of the row.
    parts->maskStart = static_cast<std::size_t>(start + maskAt);
  }

  // The offsets of the variable-length values, and where the fixed part ends.
  // A table has at most 255 columns, so at most 255 values and their end.
  std::array<int, 256> offsets;  // only the first varCount + 1 are read
  // In a table without variable-length columns the fixed part may reach up to the mask; otherwise
  // this is narrowed twice below.
  int fixedLimit = maskAt;
  int varCount = 0;
  if (varColumns > 0) {
    if (layout.jet3) {
      // Jet3 keeps one byte per offset and a table of the places where the
      // offsets pass a multiple of 256, read as libmdb reads it.
      varCount = bytes[maskAt - 1];
      if (varCount > columnCount) return whereText() + " has more variable-length values than columns";
      const int rowEnd = length - 1;
      int jumps = (length - 1) / 256;
      // Going down from the mask come the count byte, the jump bytes and then the offsets, the
      // first one highest.
      const int table = rowEnd - maskSize - jumps - 1;  // the first offset's byte
      if (table - varCount < countSize) return whereText() + " has more variable-length values than room";
      // If the offsets themselves begin below the last multiple of 256, no value can pass it and
      // that jump is not used, though its byte still takes room. For a row of 520 bytes with a
      // one-byte mask and 4 values, jumps is 2 and table is 515; 515 - 4 = 511 lies below 512, so
      // one jump remains while table stays 515.
      if ((table - varCount) / 256 < jumps) --jumps;
      int used = 0;
      // A jump byte holds the number of the first offset past the next multiple of 256. If it is 2
      // and offset 2 has the byte 10, the offset is 10 + 256 = 266. The inner loop can take
      // several jumps at once, for a value long enough to pass more than one multiple.
      for (int i = 0; i <= varCount; ++i) {
        while (used < jumps && i == bytes[rowEnd - maskSize - used - 1]) ++used;
        offsets[static_cast<std::size_t>(i)] = bytes[table - i] + used * 256;
      }
      fixedLimit = table - varCount;
      if (parts != nullptr) {
        parts->varCountAt = static_cast<std::size_t>(start + maskAt - 1);
        for (int i = 0; i <= varCount; ++i) parts->varOffsetAt.push_back(static_cast<std::size_t>(start + table - i));
        for (int j = 0; j < jumps; ++j)
          parts->jumpAt.push_back(static_cast<std::size_t>(start + rowEnd - maskSize - j - 1));
      }
    } else {
      if (maskAt - 2 < countSize) return whereText() + " is too short for its variable-length values";
      varCount = static_cast<int>(le16(bytes, maskAt - 2));
      // The limit of 255 keeps the varCount + 1 offsets within the array, as the count here is two
      // bytes wide.
      if (varCount > columnCount || varCount > 255)
        return whereText() + " has more variable-length values than columns";
      // The count lies two bytes below the mask, the first offset below that, and each further one
      // two bytes lower. With the mask at 60 and 3 values, the count is at 58, the offsets at 56,
      // 54 and 52, and the end at 50.
      const int eodAt = maskAt - 4 - 2 * varCount;  // where the end-of-data offset is kept
      if (eodAt < countSize) return whereText() + " has more variable-length values than room";
      for (int i = 0; i <= varCount; ++i)
        offsets[static_cast<std::size_t>(i)] = static_cast<int>(le16(bytes, maskAt - 4 - 2 * i));
      fixedLimit = eodAt;
      if (parts != nullptr) {
        parts->varCountAt = static_cast<std::size_t>(start + maskAt - 2);
        for (int i = 0; i <= varCount; ++i)
          parts->varOffsetAt.push_back(static_cast<std::size_t>(start + maskAt - 4 - 2 * i));
      }
    }
    // Values follow one another and end where the offset table begins.
    if (offsets[0] < countSize) return whereText() + " has a variable-length value over its column count";
    // Equal neighbours are allowed and mean a value without bytes. Rising order together with the
    // tests of the first and last offset keeps each value inside the row and its length from being
    // negative.
    for (std::size_t i = 0; i < static_cast<std::size_t>(varCount); ++i)
      if (offsets[i] > offsets[i + 1]) return whereText() + " has its variable-length offsets out of order";
    if (offsets[static_cast<std::size_t>(varCount)] != fixedLimit)
      return whereText() + " has variable-length values that do not end where the row's offsets begin";
    // From here on it is the end of the fixed part, which is where the first variable-length value
    // starts.
    fixedLimit = offsets[0];
  }

  // A row stores the table's first fixed columns up to this number, so columns has to list them in
  // the order they were added. A row of 5 columns with 2 variable ones holds the first 3 fixed
  // ones.
  const int fixedCount = columnCount - varCount;
  // The variable-length values start right after the fixed ones the row
  // stores: a first offset moved by a byte would shift every one of them.
  if (varCount > 0) {
    int extent = 0;
    int seen = 0;
    for (const ColumnShape& c : columns)
      if (c.fixed && seen < fixedCount) {
        ++seen;
        // The furthest end counts, not the sum of the widths, since there may be gaps. With a
        // two-byte count, a Long Integer at 0 and an Integer at 4 give an extent of 6, so the
        // first variable-length value must start at 8.
        extent = std::max(extent, c.fixedOffset + fixedWidth(c.type));
      }
    if (fixedLimit != countSize + extent)
      return whereText() + " has its variable-length values where its fixed ones should end";
  }
  // Counts the fixed columns in the same way as the loop above; the two must agree on which ones
  // the row stores.
  int fixedFound = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ColumnShape& c = columns[i];
    int valueStart = 0;
    int valueLength = 0;
    bool stored = false;
    if (c.fixed && fixedFound < fixedCount) {
      ++fixedFound;
      stored = true;
      // A column's fixed offset counts from behind the row's column count.
      valueStart = countSize + c.fixedOffset;
      valueLength = fixedWidth(c.type);
      if (valueStart + valueLength > fixedLimit)
        return whereText() + " is too short for its value of \"" + c.name + "\"";
    } else if (!c.fixed && static_cast<int>(c.varIndex) < varCount) {
      stored = true;
      valueStart = offsets[c.varIndex];
      // The last value finds its end in the extra offset after the others, which is why varCount +
      // 1 of them were read.
      valueLength = offsets[c.varIndex + 1] - valueStart;
    }
    if (!stored) continue;  // a column added after the row was written
    // Column numbers count every column a row of the table holds, so a
    // stored value's number lies inside the row's own count.
    if (c.number >= columnCount) return whereText() + " has no null-mask bit for \"" + c.name + "\"";
    // A set bit means that there is a value. Column number 10 has bit 2 of mask byte 1.
    const int maskByte = c.number / 8;
    if ((bytes[maskAt + maskByte] & (1u << (c.number % 8))) == 0) {
      // A null takes no room among the variable-length values; one that
      // does is a value whose bit was lost.
      if (!c.fixed && valueLength != 0) return whereText() + " holds a value of \"" + c.name + "\" marked as null";
      // A null in a fixed column leaves its bytes in the row, and they are ignored. For Yes/No an
      // empty entry is what a clear bit gives, and a set bit gives a present value of length 0.
      continue;
    }
    // Stored relative to the page, so a caller needs the page and not the row to reach the bytes.
    values[i] = {true, static_cast<std::uint16_t>(start + valueStart), static_cast<std::uint16_t>(valueLength)};
  }
  return std::nullopt;
}

}  // namespace

// Fills values with one entry per column, in the order of columns, so the same vector can be
// passed again for the next row. parts may be null if the places of the row's own bookkeeping are
// not wanted.
Outcome<void> crackRow(std::span<const unsigned char> page, const JetLayout& layout, const RowSlot& row,
                       std::span<const ColumnShape> columns, unsigned varColumns, std::vector<ValueSpan>& values,
                       const std::string& what, RowParts* parts) {
  return refusedIf(rowProblem(page, layout, row, columns, varColumns, values, what, parts), RefusalCode::JetBadRow);
}

}  // namespace quadloc::reader
