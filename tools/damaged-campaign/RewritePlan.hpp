#pragma once
/// \file RewritePlan.hpp
/// \brief A file that changes while it is read: the worker writes one valid
/// version, starts the read, and once the file has been opened or read a
/// given number of times (as inotify reports it) and a few milliseconds
/// more have passed, truncates or rewrites it in place.  What a read that
/// succeeds may return is one version's rows, never a mixture.
///
/// Kinds: the file truncated to a page boundary; some of its pages
/// rewritten with another source's; the whole file replaced by another
/// source's bytes (either way round); a copy that is still being written
/// and completes during the read.

#include "Aim.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quadloc::campaign {

struct RewritePlan {
  /// The file once rewritten (the file before is the mutant's bytes).
  std::vector<unsigned char> after;
  /// Drop the file's bytes from this size on before writing (npos: keep).
  std::size_t truncateTo = static_cast<std::size_t>(-1);
  struct Write {
    std::size_t at;
    std::size_t size;
  };
  /// Ranges of \c after written, in order, as a copying program would.
  std::vector<Write> writes;
  /// The rewrite starts after this many opens and reads of the file.
  unsigned afterEvents = 1;
  unsigned delayMicroseconds = 0;
  /// A copying program's pause between two writes.
  unsigned pauseMicroseconds = 0;
  /// Sources whose rows a successful read may return: the source itself
  /// and, when a whole other source is written, that one.
  std::vector<std::string> versions;
};

namespace rewrite_detail {

/// Writes of \p from .. \p to of a file in pieces of 16 KiB, as a copy
/// makes them: at once, or with a pause of up to 2 ms after each.
inline void writeRange(Aim& a, RewritePlan& plan, std::size_t from, std::size_t to) {
  constexpr std::size_t kPiece = 16 * 1024;
  for (std::size_t at = from; at < to; at += kPiece) plan.writes.push_back({at, std::min(kPiece, to - at)});
  plan.pauseMicroseconds = a.rng.chance(50) ? 0 : static_cast<unsigned>(a.below(2000));
}

inline std::string when(const RewritePlan& plan) {
  return " after " + std::to_string(plan.afterEvents) + " opens and reads + " + std::to_string(plan.delayMicroseconds) +
         " us" +
         (plan.pauseMicroseconds == 0 ? "" : ", " + std::to_string(plan.pauseMicroseconds) + " us between writes");
}

/// A read makes about four opens and reads of the file: the layer's look
/// at its header (an open and a read), then the reader's open and its copy
/// of the whole file.  The delay reaches past the reader's wait for a file
/// written a moment ago to settle.
inline void trigger(Aim& a, RewritePlan& plan) {
  plan.afterEvents = 1 + static_cast<unsigned>(a.below(4));
  plan.delayMicroseconds = a.rng.chance(25) ? 0 : static_cast<unsigned>(a.below(8000));
}

}  // namespace rewrite_detail

/// The file truncated to a page boundary during the read.
inline std::string rewriteTruncate(Aim& a, RewritePlan& plan, const std::string& self) {
  using namespace rewrite_detail;
  rewrite_detail::trigger(a, plan);
  const jet::Table& t = a.s.table;
  std::vector<std::size_t> keep{t.definitionPage + 1u, 3 + a.below(a.pages() > 3 ? a.pages() - 3 : 1)};
  if (!t.dataPages.empty()) keep.push_back(t.dataPages.back() + 1u);
  const std::size_t pages = std::clamp<std::size_t>(a.pick(keep), 1, a.pages() - 1);
  plan.after.assign(a.original.begin(), a.original.begin() + static_cast<std::ptrdiff_t>(pages * a.ps()));
  plan.truncateTo = plan.after.size();
  plan.versions = {self};
  return "truncated to " + std::to_string(pages) + " pages" + when(plan);
}

/// One to four pages of the file rewritten with another source's pages
/// (same page size), at the same page numbers, during the read.
inline std::string rewritePages(Aim& a, RewritePlan& plan, const std::string& self) {
  using namespace rewrite_detail;
  rewrite_detail::trigger(a, plan);
  const Donor& d = *a.pick(a.samePageSize());
  a.used.push_back(d.name);
  plan.after = a.original;
  const std::size_t common = std::min(a.pages(), d.bytes->size() / a.ps());
  const std::size_t n = std::min<std::size_t>(1 + a.below(4), common - 1);
  // Around a page that differs, most often one of the table's data pages.
  const std::vector<std::size_t> differ = a.pagesDifferingFrom(*d.bytes);
  std::vector<std::size_t> data;
  for (std::size_t p : differ)
    if (std::find(a.s.table.dataPages.begin(), a.s.table.dataPages.end(), p) != a.s.table.dataPages.end())
      data.push_back(p);
  const std::size_t q = differ.empty()                      ? 1 + a.below(common - 1)
                        : !data.empty() && a.rng.chance(60) ? a.pick(data)
                                                            : a.pick(differ);
  const std::size_t first = a.runAround(q, n, common);
  std::copy_n(d.bytes->begin() + static_cast<std::ptrdiff_t>(first * a.ps()), n * a.ps(),
              plan.after.begin() + static_cast<std::ptrdiff_t>(first * a.ps()));
  plan.writes.push_back({first * a.ps(), n * a.ps()});
  plan.versions = {self, d.name};
  return "pages " + std::to_string(first) + ".." + std::to_string(first + n - 1) + " rewritten with " + d.name + "'s" +
         when(plan);
}

/// The whole file replaced by another source (or another source replaced
/// by this one) in place: emptied, then written from the start.
/// \return the recipe; \p before becomes the file the read starts on.
inline std::string rewriteReplace(Aim& a, RewritePlan& plan, const std::string& self,
                                  std::vector<unsigned char>& before) {
  using namespace rewrite_detail;
  rewrite_detail::trigger(a, plan);
  const Donor& d = a.pick(a.donors);
  a.used.push_back(d.name);
  const bool toDonor = a.rng.chance(50);
  before = toDonor ? a.original : *d.bytes;
  plan.after = toDonor ? *d.bytes : a.original;
  plan.truncateTo = 0;
  writeRange(a, plan, 0, plan.after.size());
  plan.versions = {self, d.name};
  return toDonor ? "replaced by " + d.name + when(plan)
                 : "starts as " + d.name + ", replaced by this source" + when(plan);
}

/// A copy still being written: the read starts on the first pages (or
/// part of one) and the rest arrives during the read.
inline std::string rewriteComplete(Aim& a, RewritePlan& plan, const std::string& self,
                                   std::vector<unsigned char>& before) {
  using namespace rewrite_detail;
  rewrite_detail::trigger(a, plan);
  const std::size_t pages = 1 + a.below(a.pages() - 1);
  const std::size_t size = pages * a.ps() + (a.rng.chance(30) ? a.below(a.ps()) : 0);
  before.assign(a.original.begin(), a.original.begin() + static_cast<std::ptrdiff_t>(size));
  plan.after = a.original;
  writeRange(a, plan, size, plan.after.size());
  plan.versions = {self};
  return "a copy at " + std::to_string(size) + " of " + std::to_string(a.original.size()) + " bytes completes" +
         when(plan);
}

}  // namespace quadloc::campaign
