#pragma once
/// \file FileKinds.hpp
/// \brief Damage by whole pages, aimed at the table: pages of another valid
/// file spliced in, the table's pages shuffled, and cuts at a page boundary
/// or in the middle of a page.  A splice can leave a file that reads whole
/// as the other source; such a read is no silent error, so a splice names
/// the donor it took from.

#include "Aim.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quadloc::campaign {

namespace file_kinds_detail {

inline void copyPage(std::vector<unsigned char>& to, std::size_t toPage, const std::vector<unsigned char>& from,
                     std::size_t fromPage, std::size_t ps) {
  std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(fromPage * ps), ps,
              to.begin() + static_cast<std::ptrdiff_t>(toPage * ps));
}

inline void swapPages(std::vector<unsigned char>& b, std::size_t x, std::size_t y, std::size_t ps) {
  std::swap_ranges(b.begin() + static_cast<std::ptrdiff_t>(x * ps),
                   b.begin() + static_cast<std::ptrdiff_t>((x + 1) * ps),
                   b.begin() + static_cast<std::ptrdiff_t>(y * ps));
}

/// Pages of \p bytes whose first byte is \p type, from page 1.
inline std::vector<std::size_t> pagesOfType(const std::vector<unsigned char>& bytes, std::size_t ps,
                                            unsigned char type) {
  std::vector<std::size_t> out;
  for (std::size_t p = 1; p < bytes.size() / ps; ++p)
    if (bytes[p * ps] == type) out.push_back(p);
  return out;
}

/// Page counts worth cutting a file to: just past the table's data pages
/// (its index lost), just before its last data page, just past its
/// definition, or anywhere after the catalog.
inline std::size_t interestingCut(Aim& a) {
  const jet::Table& t = a.s.table;
  std::vector<std::size_t> keep;
  if (!t.dataPages.empty()) {
    keep.push_back(t.dataPages.back() + 1u);
    keep.push_back(t.dataPages.back());
  }
  keep.push_back(t.definitionPage + 1u);
  keep.push_back(3 + a.below(a.pages() > 3 ? a.pages() - 3 : 1));
  std::size_t k = a.pick(keep);
  if (k >= a.pages()) k = a.pages() - 1;
  return std::max<std::size_t>(k, 1);
}

}  // namespace file_kinds_detail

/// Pages of another source with the same page size copied in at the same
/// page numbers: a run of one to four pages, a data page over one of the
/// table's, or an index leaf over one of the table's.
inline std::string damageSplice(Aim& a) {
  using namespace file_kinds_detail;
  const std::vector<const Donor*> fit = a.samePageSize();
  const Donor& d = *a.pick(fit);
  a.used.push_back(d.name);
  const std::vector<unsigned char>& from = *d.bytes;
  const std::size_t ps = a.ps();
  const std::size_t common = std::min(a.pages(), from.size() / ps);
  const jet::Table& t = a.s.table;
  const std::size_t variant = a.below(3);
  if (variant == 1 && !t.dataPages.empty()) {
    const std::vector<std::size_t> theirs = pagesOfType(from, ps, jet::kPageData);
    if (!theirs.empty()) {
      const std::size_t src = a.pick(theirs);
      const std::size_t dst = a.pick(t.dataPages);
      copyPage(a.b, dst, from, src, ps);
      return "data page " + std::to_string(src) + " of " + d.name + " copied over data page " + std::to_string(dst);
    }
  }
  if (variant == 2 && !t.indexPages.empty()) {
    const std::vector<std::size_t> theirs = pagesOfType(from, ps, jet::kPageLeaf);
    if (!theirs.empty()) {
      const std::size_t src = a.pick(theirs);
      const std::size_t dst = a.pick(t.indexPages).page;
      copyPage(a.b, dst, from, src, ps);
      return "index leaf " + std::to_string(src) + " of " + d.name + " copied over index page " + std::to_string(dst);
    }
  }
  // A run of pages around one that differs between the two files (files
  // made alike share many pages), half the time one of the table's.
  const std::vector<std::size_t> differ = a.pagesDifferingFrom(from);
  std::vector<std::size_t> ours;
  for (std::size_t p : differ)
    if (p >= t.definitionPage && p < t.definitionPage + 4) ours.push_back(p);
  if (differ.empty()) return "pages of " + d.name + " copied in: none differs from this file's";
  const std::size_t n = std::min<std::size_t>(1 + a.below(4), common - 1);
  const std::size_t q = !ours.empty() && a.rng.chance(50) ? a.pick(ours) : a.pick(differ);
  const std::size_t first = a.runAround(q, n, common);
  for (std::size_t p = first; p < first + n; ++p) copyPage(a.b, p, from, p, ps);
  return "pages " + std::to_string(first) + ".." + std::to_string(first + n - 1) + " of " + d.name + " copied in";
}

/// The file's pages reordered: two data pages of the table swapped, a run
/// of two to four pages rotated, a data page and an index page swapped, or
/// the table's data pages in reverse.
inline std::string damagePageShuffle(Aim& a) {
  using namespace file_kinds_detail;
  const jet::Table& t = a.s.table;
  const std::size_t ps = a.ps();
  const std::size_t variant = a.below(4);
  if (variant == 0 && t.dataPages.size() >= 2) {
    const std::size_t x = a.pick(t.dataPages);
    std::size_t y = a.pick(t.dataPages);
    if (y == x) y = t.dataPages.front() == x ? t.dataPages.back() : t.dataPages.front();
    swapPages(a.b, x, y, ps);
    return "data pages " + std::to_string(x) + " and " + std::to_string(y) + " swapped";
  }
  if (variant == 2 && !t.dataPages.empty() && !t.indexPages.empty()) {
    const std::size_t x = a.pick(t.dataPages);
    const std::size_t y = a.pick(t.indexPages).page;
    swapPages(a.b, x, y, ps);
    return "data page " + std::to_string(x) + " and index page " + std::to_string(y) + " swapped";
  }
  if (variant == 3 && t.dataPages.size() >= 2) {
    for (std::size_t i = 0, j = t.dataPages.size() - 1; i < j; ++i, --j)
      swapPages(a.b, t.dataPages[i], t.dataPages[j], ps);
    return "the table's " + std::to_string(t.dataPages.size()) + " data pages in reverse order";
  }
  const std::size_t n = std::min<std::size_t>(2 + a.below(3), a.pages() - 1);
  std::size_t first = 1 + a.below(a.pages() - n);
  if (a.rng.chance(50)) first = std::min<std::size_t>(t.definitionPage, a.pages() - n);
  std::rotate(a.b.begin() + static_cast<std::ptrdiff_t>(first * ps),
              a.b.begin() + static_cast<std::ptrdiff_t>((first + 1) * ps),
              a.b.begin() + static_cast<std::ptrdiff_t>((first + n) * ps));
  return "pages " + std::to_string(first) + ".." + std::to_string(first + n - 1) + " rotated by one";
}

/// The file cut at a page boundary chosen by the table's layout.
inline std::string damageCutAtPage(Aim& a) {
  const std::size_t keep = file_kinds_detail::interestingCut(a);
  a.b.resize(keep * a.ps());
  return "cut to " + std::to_string(keep) + " pages";
}

/// The file cut inside a page: one of the table's data pages when it has
/// any, else the last page.
inline std::string damageCutMidPage(Aim& a) {
  const jet::Table& t = a.s.table;
  const std::size_t page = t.dataPages.empty() ? a.pages() - 1 : a.pick(t.dataPages);
  const std::size_t at = page * a.ps() + 1 + a.below(a.ps() - 1);
  a.b.resize(at);
  return "cut at " + where(at, a.ps()) + " (inside " + (t.dataPages.empty() ? "the last page" : "a data page") + ")";
}

}  // namespace quadloc::campaign
