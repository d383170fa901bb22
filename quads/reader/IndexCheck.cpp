/*
 * Compares an index of a table with the table's rows. checkIndex has TreeWalk gather the leaf
 * entries from the root page down, builds from the key values the entry each row should have, and
 * compares the two sorted lists byte for byte. That works only for the key types canCheckIndex
 * accepts; checkIndexRoot looks at the root page alone. The checks return nothing when they find
 * no fault, otherwise a text that names the first one.
 */
#include "IndexCheck.hpp"

#include <algorithm>
#include <set>

namespace quadloc::reader {

namespace {

using Entry = std::string;

// The place goes in high byte first, the page in three bytes and the row in one: row 3 on page 5
// is 00 00 05 03.
void putPlace(Entry& e, std::uint32_t page, std::uint32_t row) {
  e.push_back(static_cast<char>((page >> 16) & 0xFF));
  e.push_back(static_cast<char>((page >> 8) & 0xFF));
  e.push_back(static_cast<char>(page & 0xFF));
  e.push_back(static_cast<char>(row & 0xFF));
}

/// Walks one index tree and gathers its leaf entries.
class TreeWalk {
 public:
  TreeWalk(const PageSource& file, const JetLayout& layout, std::uint32_t tdefPage, std::string what)
      : file_(file), layout_(layout), tdefPage_(tdefPage), what_(std::move(what)) {}

  // Goes depth first and stops at the first fault, which every level hands up unchanged.
  std::optional<std::string> walk(std::uint32_t number, int depth) {
    const std::string where = "page " + std::to_string(number) + " of " + what_;
    if (depth > kMaxDepth) return what_ + " is deeper than any index can be";
    // Must come before the page is fetched: the number was read from the file and may be anything.
    if (!file_.has(number)) return where + " lies beyond the end of the file";
    // The set lasts for the whole walk, so a loop, or a page with two parents, ends here instead
    // of being walked again.
    if (!visited_.insert(number).second) return where + " is reached twice";
    const auto p = file_.page(number);
    if (p[0] != kPageIndexNode && p[0] != kPageIndexLeaf) return where + " is not an index page";
    if (le32(p, 4) != tdefPage_) return where + " belongs to another table";
    std::vector<Entry> entries;
    if (auto bad = parse(p, where, entries)) return bad;
    if (p[0] == kPageIndexLeaf) {
      for (Entry& e : entries) {
        // At least one byte of key and the four of the place; placeText counts on those four.
        if (e.size() < 5) return where + " holds an entry too short for a key and a row";
        leaves_.push_back(std::move(e));
      }
      return std::nullopt;
    }
    std::set<std::uint32_t> children;
    for (const Entry& e : entries) {
      // One byte of key, four of the place and four of the child's page number, which comes last
      // and, unlike the le32 fields, high byte first.
      if (e.size() < 9) return where + " holds an entry too short for a child page";
      const auto b = reinterpret_cast<const unsigned char*>(e.data()) + e.size() - 4;
      const std::uint32_t child = std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
      children.insert(child);
      if (auto bad = walk(child, depth + 1)) return bad;
    }
    // Zero means no tail page. A tail that an entry already named was walked above, and walking it
    // again would be refused as reached twice.
    if (const std::uint32_t tail = le32(p, layout_.indexTailOffset); tail != 0 && !children.contains(tail))
      if (auto bad = walk(tail, depth + 1)) return bad;
    return std::nullopt;
  }

  std::vector<Entry>& leaves() { return leaves_; }

 private:
  // Bounds the recursion: with the root at depth 0, seventeen levels pass.
  static constexpr int kMaxDepth = 16;

  /// The entries of one page, each marked by a bit at the offset where it ends.
  std::optional<std::string> parse(std::span<const unsigned char> p, const std::string& where,
                                   std::vector<Entry>& entries) const {
    const std::size_t prefix = p[layout_.indexPrefixOffset];
    const std::size_t first = layout_.indexEntriesOffset;
    std::size_t start = first;
    Entry shared;
    // Bit n set means an entry ends just before byte n of the entry area, where the next begins:
    // bits 9 and 18 give bytes 0 to 8 and 9 to 17.
    for (std::size_t bit = 0; bit < (first - layout_.indexMaskOffset) * 8; ++bit) {
      if ((p[layout_.indexMaskOffset + bit / 8] & (1u << (bit % 8))) == 0) continue;
      const std::size_t end = first + bit;
      // Bits are taken in rising order, so only bit 0 can give an empty entry; an end past the
      // page would read beyond it.
      if (end <= start || end > layout_.pageSize) return where + " marks its entries out of place";
      Entry e(reinterpret_cast<const char*>(p.data()) + start, end - start);
      // The first entry is stored whole; the later ones leave out the leading bytes they share
      // with it, which are put back here.
      if (entries.empty()) {
        if (prefix > e.size()) return where + " shares more bytes between entries than its first has";
        shared = e.substr(0, prefix);
      } else {
        e.insert(0, shared);
      }
      entries.push_back(std::move(e));
      start = end;
    }
    return std::nullopt;
  }

  // Both are held by reference and must outlive the walk.
  const PageSource& file_;
  const JetLayout& layout_;
  std::uint32_t tdefPage_;
  std::string what_;
  std::set<std::uint32_t> visited_;
  std::vector<Entry> leaves_;
};

/// "row 3 on page 5", from the place bytes at the end of an entry.
std::string placeText(const Entry& e) {
  const auto b = reinterpret_cast<const unsigned char*>(e.data()) + e.size() - 4;
  const std::uint32_t page = std::uint32_t{b[0]} << 16 | std::uint32_t{b[1]} << 8 | b[2];
  return "row " + std::to_string(b[3]) + " on page " + std::to_string(page);
}

}  // namespace

// The two- and four-byte integers checkIndex can encode. The test for no keys is needed because
// all_of is true of an empty range.
bool canCheckIndex(std::span<const IndexKeyShape> keys) noexcept {
  return !keys.empty() &&
         std::all_of(keys.begin(), keys.end(), [](const IndexKeyShape& k) { return k.type == 0x03 || k.type == 0x04; });
}

// keyValues holds the keys row after row, rows.size() times index.keys.size() of them. Call it
// only where canCheckIndex holds: any type but 0x04 is encoded as two bytes.
std::optional<std::string> checkIndex(const PageSource& file, const JetLayout& layout, std::uint32_t tdefPage,
                                      const IndexShape& index, std::span<const RowSlot> rows,
                                      std::span<const std::optional<std::int32_t>> keyValues,
                                      const std::string& what) {
  const std::string name = "the index \"" + index.name + "\" of " + what;
  TreeWalk tree(file, layout, tdefPage, name);
  if (auto bad = tree.walk(index.rootPage, 0)) return bad;

  const std::size_t k = index.keys.size();
  std::vector<Entry> expected;
  expected.reserve(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto values = keyValues.subspan(r * k, k);
    // A row is left out only when all its keys are null; one null among two keys still makes an
    // entry.
    if (index.ignoresNulls && std::none_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); }))
      continue;
    Entry e;
    for (std::size_t c = 0; c < k; ++c) {
      const bool down = index.keys[c].descending;
      // A null is this one byte with no value after it, and sorts before the values going up (00
      // against 7F), after them going down (FF against 80).
      if (!values[c]) {
        e.push_back(static_cast<char>(down ? 0xFF : 0x00));
        continue;
      }
      const int width = index.keys[c].type == 0x04 ? 4 : 2;
      // Flipping the sign bit makes byte order follow number order, negatives first. A four-byte 5
      // gives 7F 80 00 00 05, or going down 80 7F FF FF FA.
      const std::uint32_t flipped = static_cast<std::uint32_t>(*values[c]) ^ (width == 4 ? 0x80000000u : 0x8000u);
      e.push_back(static_cast<char>(down ? 0x80 : 0x7F));
      for (int b = width - 1; b >= 0; --b) {
        const auto byte = static_cast<unsigned char>((flipped >> (8 * b)) & 0xFF);
        e.push_back(static_cast<char>(down ? static_cast<unsigned char>(~byte) : byte));
      }
    }
    putPlace(e, rows[r].indexPage, rows[r].indexSlot);
    expected.push_back(std::move(e));
  }

  std::vector<Entry>& found = tree.leaves();
  // set_difference needs both lists sorted; the order in which the tree held its entries is
  // thereby not compared.
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  if (found == expected) return std::nullopt;
  std::vector<Entry> missing;
  std::vector<Entry> extra;
  // Duplicates count: an entry the tree holds twice for one row is left over once in extra.
  std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(), std::back_inserter(missing));
  std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(), std::back_inserter(extra));
  if (!missing.empty())
    return name + " does not hold the key of " + placeText(missing.front()) + " as the row holds it (" +
           std::to_string(missing.size()) + " of " + std::to_string(expected.size()) + " rows differ)";
  // The lists differ and nothing is missing, so extra has at least one entry to name.
  return name + " holds an entry for " + placeText(extra.front()) + " that no row matches (" +
         std::to_string(extra.size()) + " such entries)";
}

std::optional<std::string> checkIndexRoot(const PageSource& file, std::uint32_t tdefPage, const IndexShape& index,
                                          const std::string& what) {
  const std::string name = "the index \"" + index.name + "\" of " + what;
  if (!file.has(index.rootPage)) return name + " starts beyond the end of the file";
  const auto p = file.page(index.rootPage);
  // Bytes 4 to 7 of an index page name the page of the table's definition, which ties the root to
  // this table.
  if ((p[0] != kPageIndexNode && p[0] != kPageIndexLeaf) || le32(p, 4) != tdefPage)
    return name + " starts on a page that is not one of its own";
  return std::nullopt;
}

}  // namespace quadloc::reader
