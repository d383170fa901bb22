/*
 * Turns the raw bytes of stored names and texts into UTF-8, and gathers the bytes of a memo into
 * one buffer. The inner functions return a description of what is wrong, or nothing on success,
 * and the two functions returning Outcome pair that description with a refusal code. Jet4 texts,
 * plain or compressed, end up in appendUtf16. Memo data is found through longValueRow unless it
 * sits in the value itself, and it comes out undecoded.
 */
#include "TextValue.hpp"

#include "Utf8.hpp"

#include <set>

namespace quadloc::reader {

namespace {

/// Appends \p units (UTF-16LE bytes, an even number) as UTF-8: a surrogate
/// pair as its one character, a surrogate without its partner as U+FFFD.
/// Done here rather than by iconv, whose UTF-16 module would have to be
/// loaded from disk on every run of the reader.
void appendUtf16(std::span<const unsigned char> units, std::string& out) {
  const std::size_t n = units.size() / 2;
  const auto unit = [&](std::size_t i) -> char32_t {
    return units[2 * i] | static_cast<char32_t>(units[2 * i + 1]) << 8;
  };
  const auto high = [](char32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
  const auto low = [](char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
  out.reserve(out.size() + n);
  for (std::size_t i = 0; i < n; ++i) {
    // A run of ASCII, most of any name, goes in at once rather than a
    // character at a time.
    std::size_t ascii = i;
    while (ascii < n && units[2 * ascii + 1] == 0 && units[2 * ascii] < 0x80) ++ascii;
    if (ascii > i) {
      const std::size_t at = out.size();
      out.resize(at + (ascii - i));
      for (std::size_t k = i; k < ascii; ++k) out[at + (k - i)] = static_cast<char>(units[2 * k]);
      // The loop's own increment then lands on the first unit after the run.
      i = ascii - 1;
      continue;
    }
    const char32_t u = unit(i);
    // D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate without a low
    // one uses up only itself, so the unit after it is still decoded.
    if (high(u) && i + 1 < n && low(unit(i + 1))) {
      utf8::append(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else {
      utf8::append(out, high(u) || low(u) ? char32_t{0xFFFD} : u);
    }
  }
}

/// The bytes of row \p slot of long-value page \p number, or why not.
std::optional<std::string> longValueRow(const PageSource& file, const JetLayout& layout, std::uint32_t number,
                                        std::uint32_t slot, std::span<const unsigned char>& row) {
  const std::string where = "a memo points to row " + std::to_string(slot) + " on page " + std::to_string(number);
  if (!file.has(number)) return where + ", beyond the end of the file";
  const auto p = file.page(number);
  if (p[0] != kPageData || le32(p, 4) != kLongValueOwner) return where + ", which is not a page of long values";
  const std::size_t rco = layout.rowCountOffset;
  const std::uint32_t rows = le16(p, rco);
  // The row count is read from the page itself, so the offset table it implies must fit the page
  // before an entry is read.
  if (slot >= rows || rco + 2 + 2 * std::size_t{rows} > layout.pageSize)
    return where + ", which the page does not hold";
  const std::uint32_t raw = le16(p, rco + 2 + 2 * slot);
  const std::uint32_t start = raw & kRowOffsetMask;
  // Rows are packed downwards from the page end, so a row ends where the one before it starts:
  // with starts 4000 and 3900, row 1 is bytes 3900 to 3999. The neighbour's flag bits are masked
  // off because its offset marks the boundary even when it is deleted.
  const std::uint32_t end =
      slot == 0 ? static_cast<std::uint32_t>(layout.pageSize) : le16(p, rco + 2 * slot) & kRowOffsetMask;
  if ((raw & ~std::uint32_t{kRowOffsetMask}) != 0 || start < rco + 2 + 2 * rows || start >= end ||
      end > layout.pageSize)
    return where + ", which is deleted or out of place";
  row = p.subspan(start, end - start);
  return std::nullopt;
}

}  // namespace

std::string nameToUtf8(std::span<const unsigned char> stored, bool jet3) {
  std::string out;
  if (jet3) {
    for (const unsigned char c : stored) utf8::append(out, c);
    return out;
  }
  // A plain text fails only for an odd length, so the second try drops its last byte: 41 00 42
  // gives "A".
  if (!jet4TextToUtf8(stored, out).ok()) {
    out.clear();
    (void)jet4TextToUtf8(stored.first(stored.size() & ~std::size_t{1}), out);
  }
  return out;
}

namespace {

std::optional<std::string> textProblem(std::span<const unsigned char> stored, std::string& out) {
  if (!(stored.size() >= 2 && stored[0] == jetformat::kCompressedTextMark[0] &&
        stored[1] == jetformat::kCompressedTextMark[1])) {
    if (stored.size() % 2 != 0) return "a text has an odd number of bytes";
    appendUtf16(stored, out);
    return std::nullopt;
  }
  // Kept between calls: one text after another, without an allocation each.
  static thread_local std::vector<unsigned char> units;
  units.clear();
  {
    bool oneByte = true;
    for (std::size_t i = 2; i < stored.size();) {
      // A 00 where a unit would begin is a switch in either mode: FF FE 41 00 42 01 00 43 is A,
      // U+0142, C.
      if (stored[i] == 0) {
        oneByte = !oneByte;
        ++i;
      } else if (oneByte) {
        units.push_back(stored[i++]);
        units.push_back(0);
      } else {
        if (stored.size() - i < 2) return "a compressed text ends in half a character";
        units.push_back(stored[i]);
        units.push_back(stored[i + 1]);
        i += 2;
      }
    }
  }
  // Reached only after the whole text has been unpacked, so a refused text leaves out as it was.
  appendUtf16(units, out);
  return std::nullopt;
}

std::optional<std::string> longValueProblem(const PageSource& file, const JetLayout& layout,
                                            std::span<const unsigned char> value, std::vector<unsigned char>& out) {
  out.clear();
  constexpr std::size_t kHead = 12;
  if (value.size() < kHead) return "a memo value is shorter than its pointer";
  const std::uint32_t word = le32(value, 0);
  const std::uint32_t length = word & jetformat::kLongValueLengthMask;
  const std::uint32_t pointer = le32(value, 4);
  if (word & jetformat::kLongValueInRow) {
    if (value.size() - kHead != length) return "a memo kept in its row has another length than it declares";
    out.assign(value.begin() + kHead, value.end());
    return std::nullopt;
  }
  if (word & jetformat::kLongValueOneRow) {
    std::span<const unsigned char> row;
    // The low byte of a pointer is the row and the rest is the page: 0x1203 is row 3 on page 18.
    if (auto bad = longValueRow(file, layout, pointer >> 8, pointer & 0xFF, row)) return bad;
    if (row.size() != length) return "a memo's data has another length than it declares";
    out.assign(row.begin(), row.end());
    return std::nullopt;
  }
  if ((word & ~jetformat::kLongValueLengthMask) != 0) return "a memo is of an unknown kind";
  std::set<std::uint32_t> visited;
  // A zero pointer ends the chain; one that is zero from the start passes only for a declared
  // length of 0.
  for (std::uint32_t at = pointer; at != 0;) {
    // The length check below cannot stop a circle of rows that hold nothing but their 4-byte
    // pointer, as they add no data.
    if (!visited.insert(at).second) return "a memo's chain of pages runs in a circle";
    std::span<const unsigned char> row;
    if (auto bad = longValueRow(file, layout, at >> 8, at & 0xFF, row)) return bad;
    if (row.size() < 4) return "a part of a memo is cut short";
    if (out.size() + row.size() - 4 > length) return "a memo's data is longer than it declares";
    out.insert(out.end(), row.begin() + 4, row.end());
    at = le32(row, 0);
  }
  if (out.size() != length) return "a memo's data is shorter than it declares";
  return std::nullopt;
}

}  // namespace

Outcome<void> jet4TextToUtf8(std::span<const unsigned char> stored, std::string& out) {
  return refusedIf(textProblem(stored, out), RefusalCode::JetBadText);
}

// Replaces what out held, where jet4TextToUtf8 appends. After a refusal out may still hold the
// first parts of a chain.
Outcome<void> readLongValue(const PageSource& file, const JetLayout& layout, std::span<const unsigned char> value,
                            std::vector<unsigned char>& out) {
  return refusedIf(longValueProblem(file, layout, value, out), RefusalCode::JetBadLongValue);
}

}  // namespace quadloc::reader
