#pragma once
/// \file JetFormat.hpp
/// \brief The facts of the Jet file layout that the reader's own checks
/// need, and a view of one file's bytes as pages.
///
/// Jet3 (Access 97) files have 2048-byte pages, Jet4 and later 4096-byte
/// pages; the version byte at 0x14 of page 0 tells which.  Offsets are bytes
/// from the start of a page; integers are little-endian unless noted.

#include <cstddef>
#include <cstdint>
#include <span>

namespace quadloc::reader {

/// Page kinds, the first byte of every page but the file header.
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

/// Where the fields this reader checks lie, per format.
struct JetLayout {
  bool jet3;
  std::size_t pageSize;
  std::size_t rowCountOffset;      ///< data page: u16 row count, then u16 row offsets
  std::size_t usageMapOffset;      ///< table definition: u32 usage map pointer (page << 8 | row)
  std::size_t freeMapOffset;       ///< table definition: u32 free-space map pointer
  std::size_t tableRowCountOffset; ///< table definition: u32 number of rows
  std::size_t indexPrevOffset;     ///< index page: u32 previous page
  std::size_t indexNextOffset;     ///< index page: u32 next page
  std::size_t indexTailOffset;     ///< index node page: u32 last child
  std::size_t indexPrefixOffset;   ///< index page: u8 bytes every entry after the first shares with it
  std::size_t indexMaskOffset;     ///< index page: bitmask marking the end of each entry
  std::size_t indexEntriesOffset;  ///< index page: first entry
};

/// The layout for the version byte at 0x14 of page 0 (0 is Jet3).
[[nodiscard]] inline JetLayout jetLayout(unsigned char versionByte) noexcept {
  if (versionByte == 0) return {true, 2048, 8, 35, 39, 12, 8, 0x0C, 0x10, 0x14, 0x16, 0xF8};
  return {false, 4096, 12, 55, 59, 16, 12, 16, 20, 24, 27, 0x1E0};
}

inline std::uint32_t le16(std::span<const unsigned char> p, std::size_t at) noexcept {
  return static_cast<std::uint32_t>(p[at]) | static_cast<std::uint32_t>(p[at + 1]) << 8;
}
inline std::uint32_t le24(std::span<const unsigned char> p, std::size_t at) noexcept {
  return le16(p, at) | static_cast<std::uint32_t>(p[at + 2]) << 16;
}
inline std::uint32_t le32(std::span<const unsigned char> p, std::size_t at) noexcept {
  return le16(p, at) | le16(p, at + 2) << 16;
}

/// The pages of one file held in memory.  The bytes must outlive the view.
class PageSource {
 public:
  PageSource(std::span<const unsigned char> bytes, std::size_t pageSize) : bytes_(bytes), pageSize_(pageSize) {}

  [[nodiscard]] std::size_t pageSize() const noexcept { return pageSize_; }
  /// Whole pages in the file.
  [[nodiscard]] std::size_t pageCount() const noexcept { return bytes_.size() / pageSize_; }
  [[nodiscard]] bool has(std::uint32_t number) const noexcept { return number < pageCount(); }
  /// Page \p number.  \pre has(number)
  [[nodiscard]] std::span<const unsigned char> page(std::uint32_t number) const noexcept {
    return bytes_.subspan(static_cast<std::size_t>(number) * pageSize_, pageSize_);
  }

 private:
  std::span<const unsigned char> bytes_;
  std::size_t pageSize_;
};

}  // namespace quadloc::reader
