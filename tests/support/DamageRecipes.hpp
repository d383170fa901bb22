#pragma once
/// \file damage_recipes.hpp
/// \brief Damage as a half-finished copy or a stray write leaves it, done to
/// a quadrangle database written by quadsdb's writer: one recipe per case,
/// each with a part of the message the user must then see.  The lookup's
/// tests and the windows' tests run the same recipes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quadloc::test::damage {

using Bytes = std::vector<unsigned char>;

inline constexpr std::size_t kPage = 4096;
// The writer's page plan: the catalog's definition on 2, the usage maps on
// 3, the catalog's rows on 4, the definition of "Quads" on 5, its data
// pages from 6, then the index pages, leaves first.
inline constexpr std::uint32_t kMapsPage = 3;
inline constexpr std::uint32_t kCatalogRowsPage = 4;
inline constexpr std::uint32_t kQuadsDefinition = 5;
inline constexpr std::uint32_t kFirstDataPage = 6;

inline std::uint32_t get16(const Bytes& b, std::size_t at) {
  return b[at] | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
inline std::uint32_t get32(const Bytes& b, std::size_t at) { return get16(b, at) | get16(b, at + 2) << 16; }
inline void put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<unsigned char>(v);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}
inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

/// Where the definition of "Quads" keeps the 25-byte entry of column \p name
/// (0 when it has none).
inline std::size_t columnEntry(const Bytes& b, const std::string& name) {
  const std::size_t base = kQuadsDefinition * kPage;
  const std::uint32_t columns = get16(b, base + 45);
  const std::uint32_t realIndexes = get32(b, base + 51);
  const std::size_t entries = base + 63 + 12 * realIndexes;
  std::size_t at = entries + 25 * columns;
  for (std::uint32_t i = 0; i < columns; ++i) {
    const std::uint32_t length = get16(b, at);
    std::string n;
    for (std::uint32_t k = 0; k < length; k += 2) n.push_back(static_cast<char>(b[at + 2 + k]));
    if (n == name) return entries + 25 * i;
    at += 2 + length;
  }
  return 0;
}

/// Where the definition of "Quads" keeps its first logical index: after the
/// columns, their names and the 52-byte real index definitions.
inline std::size_t logicalIndexEntry(const Bytes& b) {
  const std::size_t base = kQuadsDefinition * kPage;
  const std::uint32_t columns = get16(b, base + 45);
  const std::uint32_t realIndexes = get32(b, base + 51);
  std::size_t at = base + 63 + 12 * realIndexes + 25 * columns;
  for (std::uint32_t i = 0; i < columns; ++i) at += 2 + get16(b, at);
  return at + 52 * realIndexes;
}

/// The entry of row \p slot in the offset table of data page \p page.
inline std::size_t slotEntry(std::uint32_t page, std::uint32_t slot) { return page * kPage + 14 + 2 * slot; }

/// Where the row in \p slot of \p page starts, and one past its end.
inline std::size_t rowStart(const Bytes& b, std::uint32_t page, std::uint32_t slot) {
  return page * kPage + (get16(b, slotEntry(page, slot)) & 0x1FFF);
}
inline std::size_t rowEnd(const Bytes& b, std::uint32_t page, std::uint32_t slot) {
  return slot == 0 ? (page + 1) * kPage : rowStart(b, page, slot - 1);
}

/// The first index page of "Quads" (a leaf), or 0.
inline std::uint32_t firstIndexPage(const Bytes& b) {
  for (std::uint32_t p = kFirstDataPage; p < b.size() / kPage; ++p)
    if ((b[p * kPage] == 0x03 || b[p * kPage] == 0x04) && get32(b, p * kPage + 4) == kQuadsDefinition) return p;
  return 0;
}

/// Where the usage map of "Quads" starts (its type byte).
inline std::size_t usageMap(const Bytes& b) {
  return rowStart(b, kMapsPage, get32(b, kQuadsDefinition * kPage + 55) & 0xFF);
}

struct Recipe {
  std::string label;
  std::function<void(Bytes&)> damage;
  std::string told;  ///< a part of the message the user must see
};

/// Every case, for a database of at least two data pages with row 7 on the
/// first, whose row 5 holds a code one bit away from no other row's code.
inline std::vector<Recipe> recipes(const Bytes& sound) {
  constexpr std::uint32_t first = kFirstDataPage;
  constexpr std::uint32_t second = kFirstDataPage + 1;
  const std::uint32_t index = firstIndexPage(sound);
  const std::uint32_t pages = static_cast<std::uint32_t>(sound.size() / kPage);
  const std::uint32_t rows = get32(sound, kQuadsDefinition * kPage + 16);
  const std::string quads = "table \"Quads\"";
  return {
      {"a copy cut at a page boundary among the data pages",
       [](Bytes& b) { b.erase(b.begin() + std::ptrdiff_t{second + 1} * std::ptrdiff_t{kPage}, b.end()); },
       "beyond the end of the file"},
      {"a copy cut at the page boundary before the index",
       [=](Bytes& b) { b.erase(b.begin() + std::ptrdiff_t{index} * std::ptrdiff_t{kPage}, b.end()); },
       "of the index \"Code\" of " + quads + " lies beyond the end of the file"},
      {"a copy cut in the middle of a page", [](Bytes& b) { b.erase(b.end() - 1000, b.end()); },
       "the file is cut short in the middle of a page"},
      {"one data page's owner changed", [](Bytes& b) { put32(b, std::size_t{second} * kPage + 4, 2); },
       "page " + std::to_string(second) + " of " + quads + " belongs to page 2"},
      {"the type of \"Quadrangle\" changed to Double", [](Bytes& b) { b[columnEntry(b, "Quadrangle")] = 0x07; },
       "column \"Quadrangle\" of " + quads + " is of type Double but stored as variable-length"},
      {"the type of \"Quadrangle\" changed to Date/Time", [](Bytes& b) { b[columnEntry(b, "Quadrangle")] = 0x08; },
       "column \"Quadrangle\" of " + quads + " is of type Date/Time but stored as variable-length"},
      {"the type of \"Quadrangle\" changed to Memo", [](Bytes& b) { b[columnEntry(b, "Quadrangle")] = 0x0C; },
       "column \"Quadrangle\" of " + quads + " is 510 bytes wide, which no column of type Memo is"},
      {"the type and width of \"Quadrangle\" changed to a Memo's",
       [](Bytes& b) {
         b[columnEntry(b, "Quadrangle")] = 0x0C;
         put16(b, columnEntry(b, "Quadrangle") + 23, 0);
       },
       "memo"},
      {"the type of \"Code\" changed to Integer", [](Bytes& b) { b[columnEntry(b, "Code")] = 0x03; },
       "column \"Code\" of " + quads + " is 4 bytes wide, not the 2 of type Integer"},
      {"two row-offset entries swapped",
       [](Bytes& b) {
         const std::uint32_t x = get16(b, slotEntry(first, 3));
         put16(b, slotEntry(first, 3), get16(b, slotEntry(first, 4)));
         put16(b, slotEntry(first, 4), x);
       },
       "overlaps the row before it"},
      // A row ends: end of data, the offset, the variable count, the null mask.
      {"a row's first variable-length offset one byte on",
       [](Bytes& b) {
         const std::size_t at = rowEnd(b, first, 7) - 1 - 2 - 2;
         put16(b, at, get16(b, at) + 1);
       },
       "has its variable-length values where its fixed ones should end"},
      {"a row's end-of-data offset one byte on",
       [](Bytes& b) {
         // Before one offset per variable-length column (two when the
         // table keeps the USGS cell id too).
         const std::size_t varCount = get16(b, rowEnd(b, first, 7) - 1 - 2);
         const std::size_t at = rowEnd(b, first, 7) - 1 - 2 - 2 * varCount - 2;
         put16(b, at, get16(b, at) + 1);
       },
       "do not end where the row's offsets begin"},
      {"a name's null-mask bit cleared",
       [](Bytes& b) { b[rowEnd(b, first, 7) - 1] &= static_cast<unsigned char>(~0x02u); },
       "holds a value of \"Quadrangle\" marked as null"},
      {"a row's code changed", [](Bytes& b) { b[rowStart(b, first, 5) + 2] ^= 0x01; },
       "the index \"Code\" of " + quads + " does not hold the key of row 5 on page " + std::to_string(first)},
      {"an index entry's key changed", [=](Bytes& b) { b[std::size_t{index} * kPage + 0x1E0 + 4] ^= 0x01; },
       "the index \"Code\" of " + quads},
      {"the table's row count changed", [=](Bytes& b) { put32(b, kQuadsDefinition * kPage + 16, rows - 1); },
       "the definition of " + quads + " counts " + std::to_string(rows - 1) + " rows, but its pages hold " +
           std::to_string(rows)},
      {"a row marked deleted", [](Bytes& b) { put16(b, slotEntry(first, 2), get16(b, slotEntry(first, 2)) | 0xC000); },
       "counts " + std::to_string(rows) + " rows, but its pages hold " + std::to_string(rows - 1)},
      {"a data page left out of the usage map",
       [](Bytes& b) {
         // The bitmap follows the map's type byte and its first page.
         const std::size_t map = usageMap(b);
         const std::uint32_t bit = second - get32(b, map + 1);
         b[map + 5 + bit / 8] &= static_cast<unsigned char>(~(1u << (bit % 8)));
       },
       "but its pages hold"},
      {"the usage map naming a page past the end", [=](Bytes& b) { put32(b, usageMap(b) + 1, pages); },
       "the usage map of " + quads + " names page"},
      // Only libmdb notices this one, and says so on the side.
      {"the index's link to its tree broken", [](Bytes& b) { put32(b, logicalIndexEntry(b) + 4, 7); },
       "libmdb reported trouble while reading " + quads + " (libmdb: ERROR: can't find index"},
      {"the catalog's rows overwritten by a data page of \"Quads\"",
       [](Bytes& b) {
         std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(first * kPage), kPage,
                     b.begin() + static_cast<std::ptrdiff_t>(kCatalogRowsPage * kPage));
       },
       "page 4 of the catalog belongs to page 5"},
  };
}

}  // namespace quadloc::test::damage
