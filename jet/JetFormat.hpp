#pragma once
/// \file JetFormat.hpp
/// \brief A view of one Jet file's bytes as pages, and the little-endian
/// reads the reader's own checks make of them.  The layout facts themselves
/// are in JetFormatFacts.hpp, shared with the writer.

#include "JetFormatFacts.hpp"
#include "Outcome.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace quadloc::reader {

using jetformat::JetLayout;
using jetformat::jetLayout;
using jetformat::kLongValueOwner;
using jetformat::kPageData;
using jetformat::kPageIndexLeaf;
using jetformat::kPageIndexNode;
using jetformat::kPageTableDefinition;
using jetformat::kRowDeleted;
using jetformat::kRowOffsetMask;
using jetformat::kRowOverflow;

/// A check's outcome from what it found: sound, or refused with \p code and
/// the finding as the detail (a check's codes are told as damage).
[[nodiscard]] inline Outcome<void> refusedIf(std::optional<std::string> problem, RefusalCode code) {
  if (!problem) return Outcome<void>::success();
  return Outcome<void>::refused(code, std::move(*problem));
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
