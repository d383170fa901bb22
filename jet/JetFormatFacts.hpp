#pragma once
/// \file JetFormatFacts.hpp
/// \brief The facts of the Jet (.mdb) file layout that both our own reading
/// of a file and our own writing of one rely on: the header signature, page
/// kinds and sizes, where the fields of each page lie, and the codes stored
/// in them.  Plain constants, no library: the reader's checks, the lookup's
/// first look at a file and the writer all include it.
///
/// Jet3 (Access 97) files have 2048-byte pages, Jet4 and later 4096-byte
/// pages; the version byte at 0x14 of page 0 tells which.  Offsets are bytes
/// from the start of a page; integers are little-endian unless noted.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace quadloc::jetformat {

// ---- page 0, the file header ---------------------------------------------

/// The first four bytes of every Jet file.
inline constexpr std::array<unsigned char, 4> kFileStart{0x00, 0x01, 0x00, 0x00};
/// Where the signature text starts, and the two signatures (16 bytes each,
/// with their terminating zero): Jet files, and the later ACE files.
inline constexpr std::size_t kSignatureOffset = 0x04;
inline constexpr std::string_view kJetSignature{"Standard Jet DB", 16};
inline constexpr std::string_view kAceSignature{"Standard ACE DB", 16};
/// Bytes a file needs for its signature to be checked (0x00 to 0x13).
inline constexpr std::size_t kSignatureBytes = kSignatureOffset + 16;

/// The version byte: 0 Jet3, 1 Jet4 (higher values are later Jet4-like
/// formats with the same page layout).
inline constexpr std::size_t kVersionOffset = 0x14;
inline constexpr unsigned char kVersionJet3 = 0x00;
inline constexpr unsigned char kVersionJet4 = 0x01;

inline constexpr std::size_t kJet3PageSize = 2048;
inline constexpr std::size_t kJet4PageSize = 4096;

/// Header bytes from 0x18 are stored XORed with an RC4 key stream of this
/// key: 128 of them in Jet4, 126 in Jet3.
inline constexpr std::size_t kMaskedOffset = 0x18;
inline constexpr std::size_t kJet4MaskedBytes = 128;
inline constexpr std::size_t kJet3MaskedBytes = 126;
inline constexpr std::array<std::uint8_t, 4> kHeaderMaskKey{0xC7, 0xDA, 0x39, 0x6B};

/// The key stream itself: a header byte at kMaskedOffset + i is stored as
/// its value XOR headerMask()[i] (the same XOR unmasks it).
[[nodiscard]] constexpr std::array<std::uint8_t, kJet4MaskedBytes> headerMask() noexcept {
  std::array<std::uint8_t, 256> s{};
  for (int i = 0; i < 256; ++i) s[i] = static_cast<std::uint8_t>(i);
  std::uint8_t j = 0;
  for (int i = 0; i < 256; ++i) {
    j = static_cast<std::uint8_t>(j + s[i] + kHeaderMaskKey[i % kHeaderMaskKey.size()]);
    std::swap(s[i], s[j]);
  }
  std::array<std::uint8_t, kJet4MaskedBytes> out{};
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  for (std::size_t k = 0; k < out.size(); ++k) {
    x = static_cast<std::uint8_t>(x + 1);
    y = static_cast<std::uint8_t>(y + s[x]);
    std::swap(s[x], s[y]);
    out[k] = s[static_cast<std::uint8_t>(s[x] + s[y])];
  }
  return out;
}

/// Jet4 header fields inside the masked bytes (plain values once unmasked).
inline constexpr std::size_t kCodePageOffset = 0x3C;     ///< u16 code page of Jet3 text, e.g. 1252
inline constexpr std::size_t kDatabaseKeyOffset = 0x3E;  ///< u32; 0 = the pages after page 0 are plain
inline constexpr std::size_t kPasswordOffset = 0x42;     ///< kPasswordBytes of password area
inline constexpr std::size_t kPasswordBytes = 40;
inline constexpr std::size_t kSortOrderOffset = 0x6E;     ///< u16 sort order, then u16 sort version
inline constexpr std::size_t kCreationDateOffset = 0x72;  ///< double, days since 1899-12-30

/// Whether \p head (at least kSignatureBytes bytes) starts as a Jet or ACE
/// file does.
[[nodiscard]] inline bool hasJetSignature(const unsigned char* head) noexcept {
  return std::memcmp(head, kFileStart.data(), kFileStart.size()) == 0 &&
         (std::memcmp(head + kSignatureOffset, kJetSignature.data(), kJetSignature.size()) == 0 ||
          std::memcmp(head + kSignatureOffset, kAceSignature.data(), kAceSignature.size()) == 0);
}

// ---- pages ----------------------------------------------------------------

/// Page kinds, the first byte of every page but the file header; the second
/// byte of these pages is 0x01.
inline constexpr unsigned char kPageData = 0x01;
inline constexpr unsigned char kPageTableDefinition = 0x02;
inline constexpr unsigned char kPageIndexNode = 0x03;
inline constexpr unsigned char kPageIndexLeaf = 0x04;

/// Data pages that hold long values (memo and OLE data) carry "LVAL" where
/// a table's data page carries the page of its table definition.
inline constexpr std::uint32_t kLongValueOwner = 0x4C41564C;

/// Row-offset flags.  Both set: a deleted row.  0x4000 alone: the row was
/// moved and its slot holds a 4-byte pointer (row number, 3-byte page) to
/// where it went; the row there carries 0x8000 alone.
inline constexpr std::uint16_t kRowDeleted = 0x8000;
inline constexpr std::uint16_t kRowOverflow = 0x4000;
inline constexpr std::uint16_t kRowOffsetMask = 0x1FFF;

/// Where the fields of data, table definition and index pages lie, per
/// format (offsets in bytes from the start of the page).
struct JetLayout {
  bool jet3;
  std::size_t pageSize;
  std::size_t rowCountOffset;       ///< data page: u16 row count, then u16 row offsets
  std::size_t usageMapOffset;       ///< table definition: u32 usage map pointer (page << 8 | row)
  std::size_t freeMapOffset;        ///< table definition: u32 free-space map pointer
  std::size_t tableRowCountOffset;  ///< table definition: u32 number of rows
  std::size_t indexPrevOffset;      ///< index page: u32 previous page
  std::size_t indexNextOffset;      ///< index page: u32 next page
  std::size_t indexTailOffset;      ///< index node page: u32 last child
  std::size_t indexPrefixOffset;    ///< index page: u8 bytes every entry after the first shares with it
  std::size_t indexMaskOffset;      ///< index page: bitmask marking the end of each entry
  std::size_t indexEntriesOffset;   ///< index page: first entry
};

/// The layout for the version byte at 0x14 of page 0 (0 is Jet3).
[[nodiscard]] constexpr JetLayout jetLayout(unsigned char versionByte) noexcept {
  if (versionByte == kVersionJet3) return {true, kJet3PageSize, 8, 35, 39, 12, 8, 0x0C, 0x10, 0x14, 0x16, 0xF8};
  return {false, kJet4PageSize, 12, 55, 59, 16, 12, 16, 20, 24, 27, 0x1E0};
}

/// Where the fields of a table definition lie, per format: offsets in the
/// definition (its first page whole, then each further page after its
/// 8-byte header), and inside its records.  From sectionsAt come, in turn:
/// per real index a block of realBlockSize (u32, u32 row count, ...); per
/// column a record of columnSize; the column names; per real index a
/// definition of realDefSize; per logical index one of logicalDefSize; the
/// index names.  A name is a length (nameLengthSize bytes) and its bytes.
struct DefinitionLayout {
  std::size_t rowCountAt;                                  ///< u32 rows of the table
  std::size_t varColumnsAt, columnsAt, logicalAt, realAt;  ///< u16, u16, u32, u32 counts
  std::size_t usageMapAt, freeMapAt;                       ///< u32 pointers (page << 8 | row)
  std::size_t sectionsAt;
  std::size_t realBlockSize, columnSize, realDefSize, logicalDefSize;
  // Inside a column record: u16 number, u16 variable slot, u8 flags, u16
  // offset among the fixed values, u16 length; its type is its first byte.
  std::size_t colNumberAt, colVarIndexAt, colFlagsAt, colFixedOffsetAt, colLengthAt;
  // Inside a real index definition: ten key slots (u16 column number or
  // 0xFFFF, u8 order) from realSlotsAt, the usage map, the first page, the flags.
  std::size_t realSlotsAt, realMapAt, realFirstPageAt, realFlagsAt;
  // Inside a logical index definition: its number, its real index, its
  // type (1 primary key, 2 foreign-key stub).
  std::size_t logicalNumberAt, logicalRealAt, logicalTypeAt;
  std::size_t nameLengthSize;
};

/// The definition layout of Jet3 or of Jet4 and later.
[[nodiscard]] constexpr DefinitionLayout definitionLayout(bool jet3) noexcept {
  if (jet3) return {12, 23, 25, 27, 31, 35, 39, 43, 8, 18, 39, 20, 1, 3, 13, 14, 16, 0, 30, 34, 38, 0, 4, 19, 1};
  return {16, 43, 45, 47, 51, 55, 59, 63, 12, 25, 52, 28, 5, 7, 15, 21, 23, 4, 34, 38, 46, 4, 8, 23, 2};
}

/// Usage maps: type 0 is inline (u32 first page, then a bitmap of pages
/// from it), type 1 lists bitmap pages.
inline constexpr unsigned char kUsageMapInline = 0x00;
inline constexpr unsigned char kUsageMapPages = 0x01;

// ---- table definitions and values -------------------------------------------

/// Column types.
inline constexpr std::uint8_t kTypeYesNo = 0x01;
inline constexpr std::uint8_t kTypeByte = 0x02;
inline constexpr std::uint8_t kTypeInteger = 0x03;
inline constexpr std::uint8_t kTypeLong = 0x04;
inline constexpr std::uint8_t kTypeDateTime = 0x08;
inline constexpr std::uint8_t kTypeBinary = 0x09;
inline constexpr std::uint8_t kTypeText = 0x0A;
inline constexpr std::uint8_t kTypeOle = 0x0B;
inline constexpr std::uint8_t kTypeMemo = 0x0C;

/// Column flags: a fixed-length column (the others lie among the variable
/// ones), and one that may be null.
inline constexpr std::uint8_t kColumnFixed = 0x01;
inline constexpr std::uint8_t kColumnNullable = 0x02;

/// The first word of a memo or OLE value: its length in the low 30 bits,
/// and whether the data is kept in the row itself or in one row elsewhere
/// (pointer page << 8 | row after the word); neither flag: a chain of rows.
inline constexpr std::uint32_t kLongValueInRow = 0x80000000u;
inline constexpr std::uint32_t kLongValueOneRow = 0x40000000u;
inline constexpr std::uint32_t kLongValueLengthMask = 0x3FFFFFFFu;

/// Jet4 text stored "compressed" starts with these two bytes.
inline constexpr std::array<unsigned char, 2> kCompressedTextMark{0xFF, 0xFE};

// ---- index entries -----------------------------------------------------------

/// The flag byte before each column of an index key: a value in ascending
/// order (its bytes big-endian, sign bit flipped) or a null, and the same
/// for descending order (the value's bytes inverted).
inline constexpr unsigned char kKeyAscending = 0x7F;
inline constexpr unsigned char kKeyAscendingNull = 0x00;
inline constexpr unsigned char kKeyDescending = 0x80;
inline constexpr unsigned char kKeyDescendingNull = 0xFF;

}  // namespace quadloc::jetformat
