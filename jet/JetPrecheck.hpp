#pragma once
/// \file JetPrecheck.hpp
/// \brief Cheap checks of a Jet file made with our own reads before libmdb
/// touches the same bytes.  libmdb 1.0.0 dereferences a null pointer when a
/// table's usage map is empty, reads past its page buffer when the map is
/// shorter than its header, and reads past (or loops in) a table's property
/// block when a length inside it is wrong; these checks turn such files into
/// a precise failure instead of a crash or hang of the reader.

#include "JetFormat.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quadloc::reader {

namespace precheck_detail {

inline std::optional<std::string> usageMapProblem(const PageSource& pages, const JetLayout& layout,
                                                  std::uint32_t tdefPage, const std::string& what) {
  if (!pages.has(tdefPage)) return "the definition of " + what + " lies beyond the end of the file";
  std::span<const unsigned char> page = pages.page(tdefPage);
  if (page[0] != kPageTableDefinition) return "the definition of " + what + " is not a table definition page";
  const std::uint32_t pointer = le32(page, layout.usageMapOffset);
  const std::uint32_t mapPage = pointer >> 8;
  const std::uint32_t mapRow = pointer & 0xFF;
  if (!pages.has(mapPage)) return "the usage map of " + what + " lies beyond the end of the file";
  page = pages.page(mapPage);
  const std::size_t rco = layout.rowCountOffset;
  const std::uint32_t rows = le16(page, rco);
  if (page[0] != kPageData || mapRow >= rows || rco + 4 + 2 * mapRow > layout.pageSize)
    return "the usage map of " + what + " is missing";
  // Row offsets as libmdb reads them: the row runs from its own offset to
  // the previous row's offset (or the end of the page for row 0).
  const std::uint32_t start = le16(page, rco + 2 + 2 * mapRow);
  const std::uint32_t end =
      mapRow == 0 ? static_cast<std::uint32_t>(layout.pageSize) : (le16(page, rco + 2 * mapRow) & kRowOffsetMask);
  if ((start & 0xE000) != 0 || start >= end || end > layout.pageSize)
    return "the usage map of " + what + " is empty or out of place";
  const std::uint32_t length = end - start;
  const unsigned char type = page[start];
  // An inline map (type 0) has a 5-byte header before its bitmap; a map of
  // type 1 lists bitmap pages, 4 bytes each, after its type byte.
  if (type == jetformat::kUsageMapInline && length < 5) return "the usage map of " + what + " is too short";
  if (type == jetformat::kUsageMapPages && length < 5) return "the usage map of " + what + " is too short";
  if (type > jetformat::kUsageMapPages) return "the usage map of " + what + " is of an unknown kind";
  return std::nullopt;
}

inline std::optional<std::string> propertyBlockProblem(std::span<const unsigned char> b, std::size_t pageSize) {
  if (b.size() < 4 ||
      !(b[3] == 0 && ((b[0] == 'K' && b[1] == 'K' && b[2] == 'D') || (b[0] == 'M' && b[1] == 'R' && b[2] == '2'))))
    return std::nullopt;
  std::size_t names = 0;
  bool haveNames = false;
  for (std::size_t pos = 4; pos < b.size();) {
    if (b.size() - pos < 6) return "a chunk header is cut short";
    const std::uint32_t length = le32(b, pos);
    const std::uint32_t type = le16(b, pos + 4);
    if (length < 6 || length > b.size() - pos) return "a chunk runs past the end of the block";
    const std::size_t at = pos + 6;
    const std::size_t n = length - 6;
    if (type == 0x80) {
      // The property names: u16 length + UCS-2 text each.
      names = 0;
      for (std::size_t p = 0; p < n; ++names) {
        if (n - p < 2) return "a property name is cut short";
        const std::uint32_t nameLength = le16(b, at + p);
        p += 2;
        if (nameLength > n - p) return "a property name runs past its chunk";
        p += nameLength;
      }
      haveNames = true;
    } else if (type <= 2 && haveNames) {
      // u16 length, u16 0, u16 name length + name, then values: u16 length,
      // u8 flags, u8 type, u16 name number, u16 size, the value.
      if (n < 6) return "a property chunk is cut short";
      const std::uint32_t blockName = le16(b, at + 4);
      if (blockName > n - 6) return "a property chunk's name runs past the chunk";
      for (std::size_t p = 6 + blockName; p < n;) {
        if (n - p < 8) return "a property is cut short";
        const std::uint32_t valueLength = le16(b, at + p);
        const unsigned valueType = b[at + p + 3];
        const std::uint32_t element = le16(b, at + p + 4);
        const std::uint32_t size = le16(b, at + p + 6);
        // libmdb stops at an unknown name or a value past the chunk.
        if (element >= names || size > n - p - 8) break;
        // Numbers are converted at their full width whatever the size says;
        // currency, dates, replication ids and decimals are read from the
        // page buffer at the value's offset in the chunk.
        std::size_t width = 0;
        bool fromPage = false;
        switch (valueType) {
          case 0x01:
          case 0x02: width = 1; break;  // yes/no, byte
          case 0x03: width = 2; break;  // integer
          case 0x04:
          case 0x06:
          case 0x12: width = 4; break;  // long, single, complex
          case 0x07: width = 8; break;  // double
          case 0x05:
          case 0x08:
            width = 8;
            fromPage = true;
            break;  // currency, date
          case 0x0F:
            width = 16;
            fromPage = true;
            break;  // replication id
          case 0x10:
            width = 17;
            fromPage = true;
            break;  // decimal
          default: break;
        }
        if (width > n - p - 8) return "a property value is shorter than its type";
        if (fromPage && p + 8 + width > pageSize) return "a property value lies beyond a page";
        if (valueLength == 0) return "a property has a length of zero";
        p += valueLength;
      }
    }
    pos += length;
  }
  return std::nullopt;
}

}  // namespace precheck_detail

/// Checks the usage map of the table defined on page \p tdefPage: sound
/// when libmdb can read it, or JetBadUsageMap with what is wrong.
[[nodiscard]] inline Outcome<void> checkUsageMap(const PageSource& pages, const JetLayout& layout,
                                                 std::uint32_t tdefPage, const std::string& what) {
  return refusedIf(precheck_detail::usageMapProblem(pages, layout, tdefPage, what), RefusalCode::JetBadUsageMap);
}

/// Checks one property block (the LvProp value of a table's catalog row)
/// along the very walk that libmdb 1.0.0 makes of it while it reads the
/// catalog.  libmdb trusts every length in the block: one past the end of a
/// chunk makes it read past its buffer, one of zero makes it loop for ever.
/// Blocks that do not start "KKD" or "MR2" libmdb refuses by itself.
/// \p pageSize bounds values whose conversion reads libmdb's page buffer.
/// Sound when libmdb can walk the block, or JetBadPropertyBlock with what is wrong.
[[nodiscard]] inline Outcome<void> checkPropertyBlock(std::span<const unsigned char> b, std::size_t pageSize) {
  return refusedIf(precheck_detail::propertyBlockProblem(b, pageSize), RefusalCode::JetBadPropertyBlock);
}

}  // namespace quadloc::reader
