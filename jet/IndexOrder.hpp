#pragma once
/// \file IndexOrder.hpp
/// \brief The order of an index over whole-number columns, as Jet keeps it
/// and as both the reader (which sends rows in that order) and the program
/// (which checks that they came so, and orders rows itself otherwise) apply
/// it: by the key columns' values, a null first in an ascending column and
/// last in a descending one, then by data page and row on the page.  And
/// the few rules by which both sides find an index and a field by name.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace quadloc::jet {

/// Jet compares names without regard to case; the program's names are ASCII.
[[nodiscard]] inline bool sameName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

/// Byte, Integer and Long Integer: the column types whose values are whole
/// numbers, which the reader sends as such and an index can be ordered by.
[[nodiscard]] constexpr bool isWholeNumberType(unsigned type) noexcept {
  return type == 0x02 || type == 0x03 || type == 0x04;
}

/// One value of a key column: a whole number, or null.
using KeyValue = std::optional<std::int32_t>;

/// Compares two values of one key column in the index's order.
/// \return <0, 0, >0.
[[nodiscard]] constexpr int compareKey(const KeyValue& a, const KeyValue& b, bool descending) noexcept {
  if (!a || !b) {
    if (!a && !b) return 0;
    const int nullFirst = !a ? -1 : 1;
    return descending ? -nullFirst : nullFirst;
  }
  if (*a == *b) return 0;
  const int less = *a < *b ? -1 : 1;
  return descending ? -less : less;
}

/// Where a row lies: its data page and its row on that page.
struct RowLocation {
  std::uint32_t page = 0;
  std::uint32_t slot = 0;
  friend constexpr auto operator<=>(const RowLocation&, const RowLocation&) = default;
};

/// Sorts numbers whose bits from 31 up are a 33-bit rank and whose lower
/// bits are already in order among equal ranks: three stable passes of 11
/// bits over the rank, which on a million rows take a fraction of a sort.
inline void sortByRank(std::vector<std::uint64_t>& v) {
  constexpr int kBits = 11;
  constexpr std::size_t kBuckets = std::size_t{1} << kBits;
  std::vector<std::uint64_t> other(v.size());
  std::vector<std::size_t> count(kBuckets);
  for (int shift = 31; shift < 64; shift += kBits) {
    std::fill(count.begin(), count.end(), 0);
    for (const std::uint64_t x : v) ++count[(x >> shift) & (kBuckets - 1)];
    std::size_t at = 0;
    for (std::size_t& c : count) at += std::exchange(c, at);
    for (const std::uint64_t x : v) other[count[(x >> shift) & (kBuckets - 1)]++] = x;
    v.swap(other);
  }
}

/// The rows numbered 0 .. places.size()-1 in the order of an index whose key
/// columns are ordered descending where \p descending says; \p keys holds
/// each row's key values one after another (descending.size() a row).
/// Rows of equal keys keep the order of their places.
[[nodiscard]] inline std::vector<std::uint32_t> indexOrder(std::span<const KeyValue> keys,
                                                           const std::vector<bool>& descending,
                                                           std::span<const RowLocation> places) {
  const std::size_t k = descending.size();
  std::vector<std::uint32_t> order(places.size());
  std::iota(order.begin(), order.end(), 0u);
  const bool placesAscending = std::is_sorted(places.begin(), places.end());
  if (k == 1 && placesAscending && places.size() < (std::size_t{1} << 31)) {
    // One key column over rows already in the order of their places, the
    // usual case: each row as one number, its key's rank above its own
    // number, so that a plain sort of numbers (or none, when the rows are
    // already in order) does it.
    const bool down = descending[0];
    std::vector<std::uint64_t> ranked(places.size());
    for (std::size_t r = 0; r < places.size(); ++r) {
      const KeyValue& v = keys[r];
      const std::uint64_t flipped = v ? (static_cast<std::uint32_t>(*v) ^ 0x80000000u) : 0;
      // Ascending: null 0, then the values 1 .. 2^32; descending: the values
      // from the highest, then null last.
      const std::uint64_t rank = down ? (v ? 0xFFFFFFFFu - flipped : std::uint64_t{1} << 32) : (v ? flipped + 1 : 0);
      ranked[r] = rank << 31 | r;
    }
    if (!std::is_sorted(ranked.begin(), ranked.end())) sortByRank(ranked);
    for (std::size_t i = 0; i < ranked.size(); ++i) order[i] = static_cast<std::uint32_t>(ranked[i] & 0x7FFFFFFFu);
    return order;
  }
  auto before = [&](std::uint32_t a, std::uint32_t b) {
    for (std::size_t c = 0; c < k; ++c) {
      const int cmp = compareKey(keys[a * k + c], keys[b * k + c], descending[c]);
      if (cmp != 0) return cmp < 0;
    }
    return places[a] < places[b];
  };
  if (!std::is_sorted(order.begin(), order.end(), before)) std::sort(order.begin(), order.end(), before);
  return order;
}

}  // namespace quadloc::jet
