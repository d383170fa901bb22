#pragma once
/// \file IndexCheck.hpp
/// \brief Checks an index over whole-number columns against the rows.
///
/// An index leaf holds, for every row, the row's key and its place (data
/// page and row).  A code changed in a row, or a key or place changed in a
/// leaf, leaves the two disagreeing; no reader can otherwise tell a changed
/// code from a real one.  So every index whose key columns are Integer or
/// Long Integer is walked from its root, and its entries must be exactly the
/// rows' keys at the rows' places, each once.
///
/// Key encoding, per column: ascending 0x7F then the value big-endian with
/// its sign bit flipped, a null as 0x00 alone; descending 0x80 then the same
/// bytes inverted, a null as 0xFF.  A leaf entry is the key, a 3-byte
/// big-endian data page and a 1-byte row; a node entry is a leaf entry
/// followed by the big-endian child page, and a node's last child is its
/// tail page.  A page stores every entry after its first without the bytes
/// they share with it (the page's prefix length).

#include "JetFormat.hpp"
#include "TableCheck.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quadloc::reader {

struct IndexKeyShape {
  int type = 0;  ///< 0x03 Integer or 0x04 Long Integer
  bool descending = false;
};

struct IndexShape {
  std::string name;
  std::uint32_t rootPage = 0;
  std::vector<IndexKeyShape> keys;
  bool ignoresNulls = false;  ///< rows whose keys are all null are left out
};

/// Walks the entries of index page \p p by its bitmask, in order: \p each
/// gets the offsets on the page of an entry's stored bytes (an entry after
/// the first is stored without the bytes it shares with the first), until
/// it returns false.  \return false when the marks make no sense: an entry
/// that ends where it starts, or past the page.
template <class Each>
bool forEachIndexEntry(std::span<const unsigned char> p, const JetLayout& layout, Each each) {
  const std::size_t first = layout.indexEntriesOffset;
  std::size_t start = first;
  for (std::size_t bit = 0; bit < (first - layout.indexMaskOffset) * 8; ++bit) {
    if ((p[layout.indexMaskOffset + bit / 8] & (1u << (bit % 8))) == 0) continue;
    const std::size_t end = first + bit;
    if (end <= start || end > layout.pageSize) return false;
    if (!each(start, end)) return true;
    start = end;
  }
  return true;
}

/// True when \p keys are all of a type whose encoding the check knows.
[[nodiscard]] bool canCheckIndex(std::span<const IndexKeyShape> keys) noexcept;

/// Checks index \p index of the table defined on \p tdefPage against
/// \p rows: \p keyValues holds, row by row, one value per key column
/// (nothing for a null).  \p order, when given, lists the rows in the
/// index's own order (IndexOrder.hpp), as far as it is known: the check
/// then finds the rows' entries already in order and does not sort them.
/// The outcome is the same with any order or none.  \pre canCheckIndex(index.keys)
/// JetBadIndex with what is wrong.
[[nodiscard]] Outcome<void> checkIndex(const PageSource& file, const JetLayout& layout, std::uint32_t tdefPage,
                                       const IndexShape& index, std::span<const RowSlot> rows,
                                       std::span<const std::optional<std::int32_t>> keyValues, const std::string& what,
                                       std::span<const std::uint32_t> order = {});

/// Checks only that the root page of an index the check cannot decode is
/// an index page of this table inside the file.
/// JetBadIndex when it is not.
[[nodiscard]] Outcome<void> checkIndexRoot(const PageSource& file, std::uint32_t tdefPage, const IndexShape& index,
                                           const std::string& what);

}  // namespace quadloc::reader
