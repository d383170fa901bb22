#pragma once
/// \file Aim.hpp
/// \brief What an aimed kind of damage works on: the mutant's bytes (a copy
/// of the pristine source), the source and its map, the other sources it
/// may take pages from, and the generator.  Each kind picks its target from
/// the map, damages it and writes its recipe.

#include "ByteFields.hpp"
#include "JetStructure.hpp"
#include "Rng.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quadloc::campaign {

/// Another pristine source, for splices and rewrites.
struct Donor {
  std::string name;
  const std::vector<unsigned char>* bytes = nullptr;
  [[nodiscard]] std::size_t pageSize() const { return jetPageSize(*bytes); }
};

/// The donors whose pages fit a file of \p pageSize bytes a page.
inline std::vector<const Donor*> donorsOfPageSize(const std::vector<Donor>& donors, std::size_t pageSize) {
  std::vector<const Donor*> out;
  for (const Donor& d : donors)
    if (d.pageSize() == pageSize && d.bytes->size() >= 3 * pageSize) out.push_back(&d);
  return out;
}

struct Aim {
  std::vector<unsigned char>& b;
  const std::vector<unsigned char>& original;
  const jet::FileStructure& s;
  const std::vector<Donor>& donors;
  Rng& rng;
  std::vector<std::string> used;  ///< names of the donors taken from

  [[nodiscard]] std::size_t ps() const noexcept { return s.format.pageSize; }
  [[nodiscard]] std::size_t pages() const noexcept { return s.pages; }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(rng.below(v.size()))];
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(rng.below(n)); }
  [[nodiscard]] std::string field(std::size_t at, unsigned width, std::uint32_t v, const std::string& label) {
    return setField(b, ps(), at, width, v, label);
  }
  /// Pages from 1 that \p other holds too and that differ from the
  /// source's: files made alike share many pages, and copying one of those
  /// would change nothing.
  [[nodiscard]] std::vector<std::size_t> pagesDifferingFrom(const std::vector<unsigned char>& other) const {
    std::vector<std::size_t> out;
    const std::size_t common = std::min(pages(), other.size() / ps());
    for (std::size_t p = 1; p < common; ++p)
      if (!std::equal(other.begin() + static_cast<std::ptrdiff_t>(p * ps()),
                      other.begin() + static_cast<std::ptrdiff_t>((p + 1) * ps()),
                      original.begin() + static_cast<std::ptrdiff_t>(p * ps())))
        out.push_back(p);
    return out;
  }
  /// A run of \p n pages below \p common that holds page \p q.
  std::size_t runAround(std::size_t q, std::size_t n, std::size_t common) {
    return std::clamp<std::size_t>(q - std::min(q, below(n)), 1, common - n);
  }
  /// The donors whose pages fit this file's.
  [[nodiscard]] std::vector<const Donor*> samePageSize() const { return donorsOfPageSize(donors, ps()); }
};

}  // namespace quadloc::campaign
