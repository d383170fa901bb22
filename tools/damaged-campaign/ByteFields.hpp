#pragma once
/// \file ByteFields.hpp
/// \brief Little-endian fields of a file being damaged: reading and setting
/// them (bytes past the end are left alone), values worth trying in them,
/// and how an edit is written down in a mutant's recipe.

#include "JetFormatFacts.hpp"
#include "Rng.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc::campaign {

inline std::string hex(std::uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}

inline std::uint32_t get(const std::vector<unsigned char>& b, std::size_t at, unsigned width) {
  std::uint32_t v = 0;
  for (unsigned k = 0; k < width && at + k < b.size(); ++k) v |= static_cast<std::uint32_t>(b[at + k]) << (8 * k);
  return v;
}

inline void put(std::vector<unsigned char>& b, std::size_t at, unsigned width, std::uint32_t v) {
  for (unsigned k = 0; k < width && at + k < b.size(); ++k) b[at + k] = static_cast<unsigned char>(v >> (8 * k));
}

inline std::uint32_t widthMask(unsigned width) { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u; }

/// Page size of a Jet file by its version byte (0x14 of page 0).
inline std::size_t jetPageSize(const std::vector<unsigned char>& b) {
  return b.size() > jetformat::kVersionOffset && b[jetformat::kVersionOffset] == jetformat::kVersionJet3
             ? jetformat::kJet3PageSize
             : jetformat::kJet4PageSize;
}

/// A value worth trying in a field of \p width bytes that now holds \p old.
inline std::uint32_t boundaryValue(Rng& rng, unsigned width, std::uint32_t old, std::size_t pageSize,
                                   std::size_t pages) {
  const std::uint32_t p = static_cast<std::uint32_t>(pages);
  const std::uint32_t ps = static_cast<std::uint32_t>(pageSize);
  const std::uint32_t choices[] = {
      0u,
      1u,
      2u,
      0x7Fu,
      0x80u,
      0xFFu,
      0x100u,
      0x7FFFu,
      0x8000u,
      0xFFFFu,
      0x1FFFu,
      0x4000u,
      0x7FFFFFFFu,
      0x80000000u,
      0xFFFFFFFFu,
      ps,
      ps - 1,
      ps + 1,
      p,
      p - 1,
      p + 1,
      p << 8,
      (p - 1) << 8,
      old + 1,
      old - 1,
      old ^ 0x80u,
      old << 1,
      old >> 1,
      static_cast<std::uint32_t>(rng.below(p + 2) << 8 | rng.below(8)),
  };
  const std::size_t n = sizeof choices / sizeof choices[0];
  const std::size_t pick = static_cast<std::size_t>(rng.below(n + 3));
  const std::uint32_t v = pick < n ? choices[pick] : static_cast<std::uint32_t>(rng.next());
  return v & widthMask(width);
}

/// One of \p candidates (masked to \p width bytes) that differs from
/// \p old; old + 1 when none does.
inline std::uint32_t pickOther(Rng& rng, unsigned width, std::uint32_t old,
                               std::initializer_list<std::uint32_t> candidates) {
  std::vector<std::uint32_t> other;
  for (std::uint32_t c : candidates)
    if ((c & widthMask(width)) != old) other.push_back(c & widthMask(width));
  if (other.empty()) return (old + 1) & widthMask(width);
  return other[static_cast<std::size_t>(rng.below(other.size()))];
}

/// Where a byte lies, as a recipe says it: "p6+0x14".
inline std::string where(std::size_t at, std::size_t pageSize) {
  // Appended piece by piece: GCC 12 warns of a false overlap in the
  // chained operator+ here (its bug 105329).
  std::string out("p");
  out.append(std::to_string(at / pageSize)).append("+").append(hex(at % pageSize));
  return out;
}

/// Sets the \p width-byte field at \p at to \p v and writes it down:
/// "<label> p6+0x14 u16 0xf80->0xf81".
inline std::string setField(std::vector<unsigned char>& b, std::size_t pageSize, std::size_t at, unsigned width,
                            std::uint32_t v, std::string_view label) {
  const std::uint32_t old = get(b, at, width);
  put(b, at, width, v);
  return std::string(label) + " " + where(at, pageSize) + " u" + std::to_string(8 * width) + " " + hex(old) + "->" +
         hex(v & widthMask(width));
}

}  // namespace quadloc::campaign
