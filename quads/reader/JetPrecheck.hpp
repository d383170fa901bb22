#pragma once
/// \file JetPrecheck.hpp
/// \brief Cheap checks of a Jet file made with our own reads before libmdb
/// touches the same bytes.  libmdb 1.0.0 dereferences a null pointer when a
/// table's usage map is empty and reads past its page buffer when the map is
/// shorter than its header; these checks turn such files into a precise
/// failure instead of a crash of the reader.

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quadloc::reader {

/// The Jet format facts the checks need.
struct JetLayout {
  std::size_t pageSize;        ///< 2048 for Jet3, 4096 for Jet4 and later
  std::size_t rowCountOffset;  ///< row count on a data page
  std::size_t usageMapOffset;  ///< usage map pointer in a table definition
};

/// Reads pages of one open file descriptor.
class PageSource {
 public:
  explicit PageSource(int fd) : fd_(fd) {}

  /// Reads page \p number whole; false when the file is too short.
  [[nodiscard]] bool read(std::uint32_t number, std::size_t pageSize, std::vector<unsigned char>& page) const {
    page.assign(pageSize, 0);
    std::size_t done = 0;
    const auto base = static_cast<off_t>(number) * static_cast<off_t>(pageSize);
    while (done < pageSize) {
      const ssize_t n = ::pread(fd_, page.data() + done, pageSize - done, base + static_cast<off_t>(done));
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
};

inline std::uint32_t le16(const std::vector<unsigned char>& p, std::size_t at) {
  return static_cast<std::uint32_t>(p[at]) | static_cast<std::uint32_t>(p[at + 1]) << 8;
}
inline std::uint32_t le32(const std::vector<unsigned char>& p, std::size_t at) {
  return le16(p, at) | le16(p, at + 2) << 16;
}

/// The layout for the version byte at 0x14 of page 0 (0 is Jet3).
inline JetLayout jetLayout(unsigned char versionByte) {
  if (versionByte == 0) return {2048, 8, 35};
  return {4096, 12, 55};
}

/// Checks the usage map of the table defined on page \p tdefPage.
/// \return a description of what is wrong, or nothing when libmdb can read it.
inline std::optional<std::string> checkUsageMap(const PageSource& pages, const JetLayout& layout,
                                                std::uint32_t tdefPage, const std::string& what) {
  std::vector<unsigned char> page;
  if (!pages.read(tdefPage, layout.pageSize, page))
    return "the definition of " + what + " lies beyond the end of the file";
  if (page[0] != 0x02) return "the definition of " + what + " is not a table definition page";
  const std::uint32_t pointer = le32(page, layout.usageMapOffset);
  const std::uint32_t mapPage = pointer >> 8;
  const std::uint32_t mapRow = pointer & 0xFF;
  if (!pages.read(mapPage, layout.pageSize, page))
    return "the usage map of " + what + " lies beyond the end of the file";
  const std::size_t rco = layout.rowCountOffset;
  const std::uint32_t rows = le16(page, rco);
  if (page[0] != 0x01 || mapRow >= rows || rco + 4 + 2 * mapRow > layout.pageSize)
    return "the usage map of " + what + " is missing";
  // Row offsets as libmdb reads them: the row runs from its own offset to
  // the previous row's offset (or the end of the page for row 0).
  const std::uint32_t start = le16(page, rco + 2 + 2 * mapRow);
  const std::uint32_t end = mapRow == 0 ? static_cast<std::uint32_t>(layout.pageSize)
                                        : (le16(page, rco + 2 * mapRow) & 0x1FFF);
  if ((start & 0xE000) != 0 || start >= end || end > layout.pageSize)
    return "the usage map of " + what + " is empty or out of place";
  const std::uint32_t length = end - start;
  const unsigned char type = page[start];
  // An inline map (type 0) has a 5-byte header before its bitmap; a map of
  // type 1 lists bitmap pages, 4 bytes each, after its type byte.
  if (type == 0 && length < 5) return "the usage map of " + what + " is too short";
  if (type == 1 && length < 5) return "the usage map of " + what + " is too short";
  if (type > 1) return "the usage map of " + what + " is of an unknown kind";
  return std::nullopt;
}

}  // namespace quadloc::reader
