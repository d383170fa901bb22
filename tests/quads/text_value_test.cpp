// The reader's own decoding of stored text and long values: every
// character kept, and a value that cannot be taken whole reported.

#include "TextValue.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quadloc::reader {
namespace {

using Bytes = std::vector<unsigned char>;

// Two stored forms are covered: plain little-endian UTF-16, and text opened by FF FE, which holds
// one byte a character until a zero byte switches to two-byte units and another switches back. So
// FF FE 'a' 00 7C 01 00 'b' gives a, the unit 0x017C as C5 BC, then b.
TEST(TextValue, jet4TextIsDecodedWhole) {
  using namespace std::string_literals;
  struct Case {
    const char* label;
    Bytes stored;
    std::optional<std::string> text;  ///< nothing: refused
  };
  // clang-format off
  const Case cases[] = {
      {"UTF-16", {'A', 0, 'b', 0}, "Ab"},
      {"a NUL inside", {'N', 0, 0, 0, 'B', 0}, "N\0B"s},
      {"beyond Latin-1", {0x7C, 0x01, 'w', 0}, "\xC5\xBCw"},
      {"a surrogate pair", {0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
      {"a lone surrogate", {0x3D, 0xD8, 'x', 0}, "\xEF\xBF\xBDx"},
      {"an odd byte count", {'A', 0, 'b'}, std::nullopt},
      {"compressed", {0xFF, 0xFE, 'E', 'r', 'i', 'e'}, "Erie"},
      {"compressed, switching to two-byte units and back", {0xFF, 0xFE, 'a', 0, 0x7C, 0x01, 0, 'b'}, "a\xC5\xBC" "b"},
      {"compressed, ending in half a unit", {0xFF, 0xFE, 'a', 0, 0x7C}, std::nullopt},
      {"empty", {}, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string out;
    const Outcome<void> decoded = jet4TextToUtf8(c.stored, out);
    // The optional is tested, not the string in it: the empty case expects "" and must succeed.
    if (c.text) {
      EXPECT_TRUE(decoded.ok()) << c.label << ": " << decoded.refusal().detail;
      EXPECT_EQ(out, *c.text) << c.label;
    } else {
      ASSERT_FALSE(decoded.ok()) << c.label << " decoded as " << out;
      EXPECT_EQ(decoded.refusal().code, RefusalCode::JetBadText) << c.label;
    }
  }
}

/// A Jet4 file of \p pages pages; page 1 holds long values in its rows.
struct LongValues {
  Bytes file;
  // At least two pages are needed, since page 1 is written here. Only that page gets the type byte
  // and the owner mark; page 2 stays zero for the case of a page without long values.
  explicit LongValues(std::size_t pages) : file(pages * 4096, 0) {
    put(1 * 4096, 0x01);
    put32(1 * 4096 + 4, kLongValueOwner);
  }
  void put(std::size_t at, unsigned char v) { file[at] = v; }
  void put16(std::size_t at, std::uint32_t v) {
    file[at] = static_cast<unsigned char>(v);
    file[at + 1] = static_cast<unsigned char>(v >> 8);
  }
  void put32(std::size_t at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  }
  /// Adds rows to page 1, packed from its end: each row's bytes.
  void rows(const std::vector<Bytes>& rows) {
    const std::size_t base = 4096;
    // The row count goes at offset 12 of the page and the table of row starts at 14, two bytes a
    // row. Rows grow down towards that table, so both must fit in the 4096 bytes.
    put16(base + 12, static_cast<std::uint32_t>(rows.size()));
    std::size_t end = 4096;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Rows of 4, 6, 6 and 6 bytes, as in the test below, start at 4092, 4086, 4080 and 4074.
      const std::size_t start = end - rows[i].size();
      std::copy(rows[i].begin(), rows[i].end(), file.begin() + static_cast<std::ptrdiff_t>(base + start));
      put16(base + 14 + 2 * i, static_cast<std::uint32_t>(start));
      end = start;
    }
  }
};

// Lays out twelve bytes, low byte first: word, pointer, four zeros. In the cases below the word's
// top two bits tell the kind and the rest the length; the pointer is the page shifted left by 8
// plus the row, so 1 << 8 | 2 is row 2 of page 1.
Bytes head(std::uint32_t word, std::uint32_t pointer) {
  Bytes b(12, 0);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(word >> (8 * i));
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<unsigned char>(pointer >> (8 * i));
  return b;
}

// Only the first four bytes of the head are kept, as the pointer to the next part; 0 ends the
// chain. With 1 << 8 | 2 and {'c', 0} the row is 02 01 00 00 63 00.
Bytes chained(std::uint32_t next, const Bytes& data) {
  Bytes b = head(next, 0);
  b.resize(4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// Rows 1 and 2 carry two data bytes each, so their chain passes with a declared length of 4 and is
// refused with 6 or 3. Row 3 would fill its declared 100 bytes after fifty rounds with its next
// pointer still set, so reaching the length is not enough to accept it.
TEST(TextValue, longValuesAreFollowedWholeOrRefused) {
  LongValues lv(3);
  // Row 0: one whole value; rows 1 and 2: a chain of two parts; row 3 points to itself.
  lv.rows({{'a', 0, 'b', 0}, chained(1 << 8 | 2, {'c', 0}), chained(0, {'d', 0}), chained(1 << 8 | 3, {'e', 0})});
  const PageSource file(lv.file, 4096);
  const JetLayout layout = jetLayout(1);
  struct Case {
    const char* label;
    Bytes value;
    std::optional<Bytes> data;
  };
  Bytes inRow = head(0x80000000u | 2, 0);
  inRow.insert(inRow.end(), {'z', 0});
  // clang-format off
  const Case cases[] = {
      {"kept in its row", inRow, Bytes{'z', 0}},
      {"kept in its row, its length wrong", head(0x80000000u | 4, 0), std::nullopt},
      {"one long-value row", head(0x40000000u | 4, 1 << 8 | 0), Bytes{'a', 0, 'b', 0}},
      {"one long-value row of another length", head(0x40000000u | 5, 1 << 8 | 0), std::nullopt},
      {"a chain of two rows", head(4, 1 << 8 | 1), Bytes{'c', 0, 'd', 0}},
      {"a chain shorter than declared", head(6, 1 << 8 | 1), std::nullopt},
      {"a chain longer than declared", head(3, 1 << 8 | 1), std::nullopt},
      {"a chain in a circle", head(100, 1 << 8 | 3), std::nullopt},
      {"a pointer beyond the file", head(0x40000000u | 4, 9 << 8 | 0), std::nullopt},
      {"a pointer to a page that holds no long values", head(0x40000000u | 4, 2 << 8 | 0), std::nullopt},
      {"a pointer to a row the page does not have", head(0x40000000u | 4, 1 << 8 | 7), std::nullopt},
      {"a head of an unknown kind", head(0xC0000000u | 4, 1 << 8 | 0), std::nullopt},
      {"shorter than a head", Bytes{1, 2, 3}, std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) {
    Bytes out;
    const Outcome<void> read = readLongValue(file, layout, c.value, out);
    if (c.data) {
      EXPECT_TRUE(read.ok()) << c.label << ": " << read.refusal().detail;
      EXPECT_EQ(out, *c.data) << c.label;
    } else {
      ASSERT_FALSE(read.ok()) << c.label;
      EXPECT_EQ(read.refusal().code, RefusalCode::JetBadLongValue) << c.label;
    }
  }
}

}  // namespace
}  // namespace quadloc::reader
