#include "IndexCheck.hpp"

#include <algorithm>
#include <array>
#include <compare>
#include <iterator>
#include <set>
#include <type_traits>
#include <utility>

namespace quadloc::reader {

namespace {

/// Index entries are compared as values: most are a few bytes (a Long
/// Integer key is 5 bytes, its place 4), kept in 16 bytes; longer ones in a
/// string.  Any total order will do, since only equality of the two sorted
/// lists matters.
struct ShortEntry {
  std::uint64_t high = 0;
  std::uint32_t low = 0;
  std::uint32_t length = 0;
  static constexpr std::size_t kMax = 12;
  static ShortEntry of(const unsigned char* b, std::size_t n) {
    ShortEntry e;
    e.length = static_cast<std::uint32_t>(n);
    for (std::size_t i = 0; i < n && i < 8; ++i) e.high |= std::uint64_t{b[i]} << (8 * (7 - i));
    for (std::size_t i = 8; i < n; ++i) e.low |= std::uint32_t{b[i]} << (8 * (11 - i));
    return e;
  }
  auto operator<=>(const ShortEntry&) const = default;
};

/// Sorts \p v into the order of operator<=>, as std::sort would (equal
/// entries are alike): one stable counting pass per byte in which the
/// entries differ, least significant first.  The rows' entries come in the
/// order of the rows, which is seldom the index's; a few passes over the
/// bytes of a key and a place cost less than the comparisons of a sort.
void sortEntries(std::vector<ShortEntry>& v) {
  if (v.size() < 2) return;
  // A byte that is the same in every entry orders nothing.
  std::uint64_t highSame = ~std::uint64_t{0};
  std::uint64_t lowSame = ~std::uint64_t{0};
  std::uint64_t lengthSame = ~std::uint64_t{0};
  for (const ShortEntry& e : v) {
    highSame &= ~(e.high ^ v.front().high);
    lowSame &= ~std::uint64_t{e.low ^ v.front().low};
    lengthSame &= ~std::uint64_t{e.length ^ v.front().length};
  }
  std::vector<ShortEntry> other(v.size());
  std::array<std::size_t, 256> count;
  auto byPass = [&](auto byteOf) {
    count.fill(0);
    for (const ShortEntry& e : v) ++count[byteOf(e)];
    std::size_t at = 0;
    for (std::size_t& c : count) at += std::exchange(c, at);
    for (const ShortEntry& e : v) other[count[byteOf(e)]++] = e;
    v.swap(other);
  };
  for (int b = 0; b < 4; ++b)
    if (((lengthSame >> (8 * b)) & 0xFF) != 0xFF)
      byPass([b](const ShortEntry& e) { return std::size_t{(e.length >> (8 * b)) & 0xFFu}; });
  for (int b = 0; b < 4; ++b)
    if (((lowSame >> (8 * b)) & 0xFF) != 0xFF)
      byPass([b](const ShortEntry& e) { return std::size_t{(e.low >> (8 * b)) & 0xFFu}; });
  for (int b = 0; b < 8; ++b)
    if (((highSame >> (8 * b)) & 0xFF) != 0xFF)
      byPass([b](const ShortEntry& e) { return static_cast<std::size_t>((e.high >> (8 * b)) & 0xFF); });
}

struct LongEntry {
  std::string bytes;
  static LongEntry of(const unsigned char* b, std::size_t n) {
    return {std::string(reinterpret_cast<const char*>(b), n)};
  }
  auto operator<=>(const LongEntry&) const = default;
};

/// An entry being put together: the key bytes, then its place.
struct EntryBytes {
  unsigned char b[256];
  std::size_t n = 0;
  void put(unsigned char c) {
    if (n < sizeof b) b[n] = c;
    ++n;
  }
  void putPlace(std::uint32_t page, std::uint32_t row) {
    put(static_cast<unsigned char>((page >> 16) & 0xFF));
    put(static_cast<unsigned char>((page >> 8) & 0xFF));
    put(static_cast<unsigned char>(page & 0xFF));
    put(static_cast<unsigned char>(row & 0xFF));
  }
};

/// "row 3 on page 5", from the last four bytes of an entry.
std::string placeText(const unsigned char* end) {
  const std::uint32_t page = std::uint32_t{end[-4]} << 16 | std::uint32_t{end[-3]} << 8 | end[-2];
  return "row " + std::to_string(end[-1]) + " on page " + std::to_string(page);
}

/// Walks one index tree and hands over every leaf entry (key and place).
class TreeWalk {
 public:
  TreeWalk(const PageSource& file, const JetLayout& layout, std::uint32_t tdefPage, const std::string& what)
      : file_(file), layout_(layout), tdefPage_(tdefPage), what_(what) {}

  template <class Leaf>
  std::optional<std::string> walk(std::uint32_t number, int depth, Leaf& leaf) {
    auto where = [&] { return "page " + std::to_string(number) + " of " + what_; };
    if (depth > kMaxDepth) return what_ + " is deeper than any index can be";
    if (!file_.has(number)) return where() + " lies beyond the end of the file";
    if (!visited_.insert(number).second) return where() + " is reached twice";
    const auto p = file_.page(number);
    if (p[0] != kPageIndexNode && p[0] != kPageIndexLeaf) return where() + " is not an index page";
    if (le32(p, 4) != tdefPage_) return where() + " belongs to another table";
    const bool isLeaf = p[0] == kPageIndexLeaf;
    std::vector<std::uint32_t> children;
    std::optional<std::string> problem;
    const bool parsed = entries(p, [&](const unsigned char* e, std::size_t n) {
      if (isLeaf) {
        if (n < 5) problem = where() + " holds an entry too short for a key and a row";
        else leaf(e, n);
      } else if (n < 9) {
        problem = where() + " holds an entry too short for a child page";
      } else {
        const unsigned char* c = e + n - 4;
        children.push_back(std::uint32_t{c[0]} << 24 | std::uint32_t{c[1]} << 16 | std::uint32_t{c[2]} << 8 | c[3]);
      }
      return !problem;
    });
    if (problem) return problem;
    if (!parsed) return where() + " marks its entries out of place";
    for (const std::uint32_t child : children)
      if (auto bad = walk(child, depth + 1, leaf)) return bad;
    const std::uint32_t tail = isLeaf ? 0 : le32(p, layout_.indexTailOffset);
    if (tail != 0 && std::find(children.begin(), children.end(), tail) == children.end())
      if (auto bad = walk(tail, depth + 1, leaf)) return bad;
    return std::nullopt;
  }

 private:
  static constexpr int kMaxDepth = 16;

  /// The entries of one page, each marked by a bit at the offset where it
  /// ends; every entry after the first is stored without the bytes it shares
  /// with the first.  False when the marks make no sense.
  template <class Each>
  bool entries(std::span<const unsigned char> p, Each each) const {
    const std::size_t prefix = p[layout_.indexPrefixOffset];
    bool any = false;
    bool bad = false;
    EntryBytes e;
    const bool marked = forEachIndexEntry(p, layout_, [&](std::size_t start, std::size_t end) {
      const std::size_t kept = any ? prefix : 0;
      if ((!any && prefix > end - start) || kept + (end - start) > sizeof e.b) {
        bad = true;
        return false;
      }
      std::copy(p.begin() + static_cast<std::ptrdiff_t>(start), p.begin() + static_cast<std::ptrdiff_t>(end),
                e.b + kept);
      e.n = kept + (end - start);
      any = true;
      return each(e.b, e.n);
    });
    return marked && !bad;
  }

  const PageSource& file_;
  const JetLayout& layout_;
  std::uint32_t tdefPage_;
  const std::string& what_;
  std::set<std::uint32_t> visited_;
};

/// The entry each row must have, in the index's key encoding.
EntryBytes rowEntry(const IndexShape& index, std::span<const std::optional<std::int32_t>> values, const RowSlot& row) {
  EntryBytes e;
  for (std::size_t c = 0; c < index.keys.size(); ++c) {
    const bool down = index.keys[c].descending;
    if (!values[c]) {
      e.put(down ? jetformat::kKeyDescendingNull : jetformat::kKeyAscendingNull);
      continue;
    }
    const int width = index.keys[c].type == jetformat::kTypeLong ? 4 : 2;
    const std::uint32_t flipped = static_cast<std::uint32_t>(*values[c]) ^ (width == 4 ? 0x80000000u : 0x8000u);
    e.put(down ? jetformat::kKeyDescending : jetformat::kKeyAscending);
    for (int b = width - 1; b >= 0; --b) {
      const auto byte = static_cast<unsigned char>((flipped >> (8 * b)) & 0xFF);
      e.put(down ? static_cast<unsigned char>(~byte) : byte);
    }
  }
  e.putPlace(row.indexPage, row.indexSlot);
  return e;
}

template <class Entry>
std::optional<std::string> compare(const PageSource& file, const JetLayout& layout, std::uint32_t tdefPage,
                                   const IndexShape& index, std::span<const RowSlot> rows,
                                   std::span<const std::optional<std::int32_t>> keyValues, const std::string& name,
                                   std::span<const std::uint32_t> order) {
  const std::size_t k = index.keys.size();
  std::vector<Entry> expected;
  expected.reserve(rows.size());
  const bool ordered = order.size() == rows.size();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::size_t r = ordered ? order[i] : i;
    // In the index's order the rows are read all over their lists: ask for
    // those a few ahead early.
    if (ordered && i + 8 < rows.size()) {
      __builtin_prefetch(&rows[order[i + 8]]);
      __builtin_prefetch(&keyValues[order[i + 8] * k]);
    }
    const auto values = keyValues.subspan(r * k, k);
    if (index.ignoresNulls && std::none_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); }))
      continue;
    const EntryBytes e = rowEntry(index, values, rows[r]);
    expected.push_back(Entry::of(e.b, e.n));
  }
  // A sound index's leaves hold their entries in order, and rows given in
  // the index's order give theirs so too: then neither list needs sorting.
  auto sort = [](std::vector<Entry>& v) {
    if (std::is_sorted(v.begin(), v.end())) return;
    if constexpr (std::is_same_v<Entry, ShortEntry>) sortEntries(v);
    else std::sort(v.begin(), v.end());
  };
  // Sorted before the leaves are read: the room the sort takes and gives
  // back then holds the leaves' entries, not fresh pages.
  sort(expected);
  std::vector<Entry> found;
  found.reserve(expected.size());
  std::optional<std::string> tooLong;
  auto leaf = [&](const unsigned char* e, std::size_t n) {
    if (n > sizeof(EntryBytes::b) || (std::is_same_v<Entry, ShortEntry> && n > ShortEntry::kMax)) {
      if (!tooLong) tooLong = name + " holds an entry for " + placeText(e + n) + " longer than any of its keys";
      return;
    }
    found.push_back(Entry::of(e, n));
  };
  TreeWalk tree(file, layout, tdefPage, name);
  if (auto bad = tree.walk(index.rootPage, 0, leaf)) return bad;
  if (tooLong) return tooLong;

  sort(found);
  if (found == expected) return std::nullopt;
  std::vector<Entry> missing;
  std::vector<Entry> extra;
  std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(), std::back_inserter(missing));
  std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(), std::back_inserter(extra));
  // The place is the last four bytes of an entry; find them again from the rows.
  auto place = [&](const Entry& e) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const EntryBytes b = rowEntry(index, keyValues.subspan(r * k, k), rows[r]);
      if (Entry::of(b.b, b.n) == e) return placeText(b.b + b.n);
    }
    return std::string("a row");
  };
  if (!missing.empty())
    return name + " does not hold the key of " + place(missing.front()) + " as the row holds it (" +
           std::to_string(missing.size()) + " of " + std::to_string(expected.size()) + " rows differ)";
  return name + " holds " + std::to_string(extra.size()) + (extra.size() == 1 ? " entry" : " entries") +
         " that no row matches";
}

}  // namespace

bool canCheckIndex(std::span<const IndexKeyShape> keys) noexcept {
  return !keys.empty() && std::all_of(keys.begin(), keys.end(), [](const IndexKeyShape& k) {
    return k.type == jetformat::kTypeInteger || k.type == jetformat::kTypeLong;
  });
}

Outcome<void> checkIndex(const PageSource& file, const JetLayout& layout, std::uint32_t tdefPage,
                         const IndexShape& index, std::span<const RowSlot> rows,
                         std::span<const std::optional<std::int32_t>> keyValues, const std::string& what,
                         std::span<const std::uint32_t> order) {
  const std::string name = "the index \"" + index.name + "\" of " + what;
  // Five bytes a key column at most, four for the place.
  const std::size_t longest = 5 * index.keys.size() + 4;
  return refusedIf(longest <= ShortEntry::kMax
                       ? compare<ShortEntry>(file, layout, tdefPage, index, rows, keyValues, name, order)
                       : compare<LongEntry>(file, layout, tdefPage, index, rows, keyValues, name, order),
                   RefusalCode::JetBadIndex);
}

Outcome<void> checkIndexRoot(const PageSource& file, std::uint32_t tdefPage, const IndexShape& index,
                             const std::string& what) {
  const std::string name = "the index \"" + index.name + "\" of " + what;
  auto bad = [](std::string why) { return Outcome<void>::refused(RefusalCode::JetBadIndex, std::move(why)); };
  if (!file.has(index.rootPage)) return bad(name + " starts beyond the end of the file");
  const auto p = file.page(index.rootPage);
  if ((p[0] != kPageIndexNode && p[0] != kPageIndexLeaf) || le32(p, 4) != tdefPage)
    return bad(name + " starts on a page that is not one of its own");
  return Outcome<void>::success();
}

}  // namespace quadloc::reader
