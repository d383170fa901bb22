#pragma once
/// \file ClassicKinds.hpp
/// \brief The first campaign's damage, blind to structure: random bytes and
/// bits, whole pages overwritten, zeroed, duplicated or swapped, cuts at
/// random offsets and at page boundaries, and chosen header fields of the
/// page kinds libmdb reads (file header, table definition, data page, index
/// page) set to boundary values.  It draws from the generator exactly as the
/// first campaign did, so the recipes kept from it still make their files.

#include "ByteFields.hpp"
#include "Rng.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quadloc::campaign {

namespace classic_detail {

/// Offsets of the header fields of one page that libmdb reads, with their
/// widths, for the page's kind.  Bounds are checked by the caller.
struct Field {
  std::size_t offset;
  unsigned width;
};

inline void tdefFields(const std::vector<unsigned char>& b, std::size_t base, std::size_t ps, bool jet3, Rng& rng,
                       std::vector<Field>& out) {
  if (jet3) {
    for (Field f : {Field{2, 2},
                    {4, 4},
                    {8, 4},
                    {12, 4},
                    {16, 4},
                    {20, 1},
                    {21, 2},
                    {23, 2},
                    {25, 2},
                    {27, 4},
                    {31, 4},
                    {35, 4},
                    {39, 4}})
      out.push_back(f);
  } else {
    for (Field f : {Field{2, 2},
                    {4, 4},
                    {8, 4},
                    {16, 4},
                    {20, 4},
                    {40, 1},
                    {41, 2},
                    {43, 2},
                    {45, 2},
                    {47, 4},
                    {51, 4},
                    {55, 4},
                    {59, 4}})
      out.push_back(f);
  }
  // The column and index records that follow, at their usual places.
  const std::size_t cols = get(b, base + (jet3 ? 25 : 45), 2);
  const std::size_t realIdx = get(b, base + (jet3 ? 31 : 51), 4);
  const std::size_t idxEntry = jet3 ? 8 : 12;
  const std::size_t colEntry = jet3 ? 18 : 25;
  const std::size_t colStart = (jet3 ? 43 : 63) + idxEntry * std::min<std::size_t>(realIdx, 64);
  if (cols > 0 && cols < 256) {
    const std::size_t c = static_cast<std::size_t>(rng.below(cols));
    const std::size_t at = colStart + colEntry * c;
    const std::size_t known[] = {
        0, jet3 ? 1u : 5u, jet3 ? 3u : 7u, jet3 ? 13u : 15u, jet3 ? 14u : 21u, jet3 ? 16u : 23u};
    for (std::size_t k : known) out.push_back({at + k, k == 0 || k == (jet3 ? 13u : 15u) ? 1u : 2u});
    out.push_back({at + static_cast<std::size_t>(rng.below(colEntry)), 1});
    // Column names, then the real index definitions.
    std::size_t at2 = colStart + colEntry * cols;
    const std::size_t nameAt = static_cast<std::size_t>(rng.below(cols));
    for (std::size_t k = 0; k < cols && at2 + 2 < ps; ++k) {
      if (k == nameAt) out.push_back({at2, jet3 ? 1u : 2u});
      at2 += (jet3 ? 1 : 2) + get(b, base + at2, jet3 ? 1 : 2);
    }
    if (realIdx > 0 && realIdx < 64 && at2 < ps) {
      // Jet4: u32 1923, ten (u16 column, u8 order) slots, u8 map row,
      // 3-byte map page, u32 first page, u32 0, u8 flags.  Jet3 lacks the
      // leading u32 and the u32 0.
      const std::size_t def = jet3 ? 39 : 52;
      const std::size_t lead = jet3 ? 0 : 4;
      const std::size_t at3 = at2 + def * static_cast<std::size_t>(rng.below(realIdx));
      const std::size_t slot = lead + 3 * static_cast<std::size_t>(rng.below(10));
      out.push_back({at3 + slot, 2});
      out.push_back({at3 + slot + 2, 1});
      out.push_back({at3 + lead + 30, 1});
      out.push_back({at3 + lead + 31, 3});
      out.push_back({at3 + lead + 34, 4});
      out.push_back({at3 + lead + (jet3 ? 38 : 42), 1});
    }
  }
}

inline void dataFields(const std::vector<unsigned char>& b, std::size_t base, std::size_t ps, bool jet3, Rng& rng,
                       std::vector<Field>& out) {
  const std::size_t rco = jet3 ? 8 : 12;
  out.push_back({2, 2});
  out.push_back({4, 4});
  out.push_back({rco, 2});
  const std::size_t rows = get(b, base + rco, 2);
  if (rows == 0 || rows > 1000) return;
  const std::size_t r = static_cast<std::size_t>(rng.below(rows));
  out.push_back({rco + 2 + 2 * r, 2});
  // Inside row r: its column count at the start, its variable-column table
  // and null mask at the end.
  const std::size_t start = get(b, base + rco + 2 + 2 * r, 2) & 0x1FFF;
  const std::size_t end = r == 0 ? ps : (get(b, base + rco + 2 * r, 2) & 0x1FFF);
  if (start >= end || end > ps) return;
  out.push_back({start, jet3 ? 1u : 2u});
  const std::size_t back = 1 + static_cast<std::size_t>(rng.below(std::min<std::size_t>(16, end - start)));
  out.push_back({end - back, rng.chance(50) ? 1u : 2u});
  out.push_back({start + static_cast<std::size_t>(rng.below(end - start)), 1});
}

inline void indexFields(bool jet3, Rng& rng, std::vector<Field>& out) {
  if (jet3) {
    for (Field f : {Field{2, 2}, {4, 4}, {8, 4}, {0x0C, 4}, {0x10, 4}, {0x14, 2}}) out.push_back(f);
    out.push_back({0x16 + static_cast<std::size_t>(rng.below(0xF8 - 0x16)), 1});
    out.push_back({0xF8 + static_cast<std::size_t>(rng.below(64)), 1});
  } else {
    for (Field f : {Field{2, 2}, {4, 4}, {12, 4}, {16, 4}, {20, 4}, {24, 2}}) out.push_back(f);
    out.push_back({27 + static_cast<std::size_t>(rng.below(453)), 1});
    out.push_back({0x1E0 + static_cast<std::size_t>(rng.below(64)), 1});
  }
}

}  // namespace classic_detail

/// One classic step on \p b (a mutant of \p original): the damage is done
/// and written down in \p what.  \return the kind's name, or nothing when
/// the step found nothing to do (the draw is spent all the same).
inline std::string classicStep(std::vector<unsigned char>& b, const std::vector<unsigned char>& original, Rng& rng,
                               std::string& what) {
  using namespace classic_detail;
  const std::size_t ps = jetPageSize(original);
  const bool jet3 = ps == jetformat::kJet3PageSize;
  const std::size_t pages = (b.size() + ps - 1) / ps;
  auto pageBytes = [&](std::size_t p) { return std::min(ps, b.size() - std::min(b.size(), p * ps)); };
  auto note = [&](const std::string& s) { what = s; };
  // Weights: bytes 14, bits 10, random page 7, zero page 9, duplicate 8,
  // swap 8, random cut 4, page cut 8, header field 26, file header 6.
  const unsigned pick = static_cast<unsigned>(rng.below(100));
  if (pick < 14) {
    const unsigned n = 1 + static_cast<unsigned>(rng.below(8));
    const bool onePage = rng.chance(50);
    const std::size_t page = static_cast<std::size_t>(rng.below(pages));
    for (unsigned k = 0; k < n; ++k) {
      const std::size_t at = onePage ? page * ps + static_cast<std::size_t>(rng.below(pageBytes(page)))
                                     : static_cast<std::size_t>(rng.below(b.size()));
      if (at < b.size()) b[at] = static_cast<unsigned char>(rng.next());
    }
    note(std::to_string(n) + " random bytes" + (onePage ? " in page " + std::to_string(page) : ""));
    return "classic: random bytes";
  } else if (pick < 24) {
    const unsigned n = 1 + static_cast<unsigned>(rng.below(8));
    for (unsigned k = 0; k < n; ++k) {
      const std::size_t at = static_cast<std::size_t>(rng.below(b.size()));
      b[at] ^= static_cast<unsigned char>(1u << rng.below(8));
    }
    note(std::to_string(n) + " bit flips");
    return "classic: bit flips";
  } else if (pick < 31) {
    const std::size_t p = static_cast<std::size_t>(rng.below(pages));
    for (std::size_t k = 0; k < pageBytes(p); ++k) b[p * ps + k] = static_cast<unsigned char>(rng.next());
    note("random page " + std::to_string(p));
    return "classic: random page";
  } else if (pick < 40) {
    const std::size_t p = 1 + static_cast<std::size_t>(rng.below(pages > 1 ? pages - 1 : 1));
    if (p >= pages) return {};
    std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(p * ps), pageBytes(p), 0);
    note("zero page " + std::to_string(p));
    return "classic: zero page";
  } else if (pick < 48) {
    const std::size_t from = static_cast<std::size_t>(rng.below(pages));
    const std::size_t to = static_cast<std::size_t>(rng.below(pages));
    const std::size_t n = std::min(pageBytes(from), pageBytes(to));
    std::copy_n(original.begin() + static_cast<std::ptrdiff_t>(std::min(from * ps, original.size())),
                std::min(n, original.size() - std::min(original.size(), from * ps)),
                b.begin() + static_cast<std::ptrdiff_t>(to * ps));
    note("page " + std::to_string(from) + " copied over page " + std::to_string(to));
    return "classic: page copied";
  } else if (pick < 56) {
    const std::size_t x = static_cast<std::size_t>(rng.below(pages));
    const std::size_t y = static_cast<std::size_t>(rng.below(pages));
    const std::size_t n = std::min(pageBytes(x), pageBytes(y));
    std::swap_ranges(b.begin() + static_cast<std::ptrdiff_t>(x * ps),
                     b.begin() + static_cast<std::ptrdiff_t>(x * ps + n),
                     b.begin() + static_cast<std::ptrdiff_t>(y * ps));
    note("pages " + std::to_string(x) + " and " + std::to_string(y) + " swapped");
    return "classic: pages swapped";
  } else if (pick < 60) {
    const std::size_t at = static_cast<std::size_t>(rng.below(b.size()));
    b.resize(at);
    note("cut at " + hex(at));
    return "classic: random cut";
  } else if (pick < 68) {
    const std::size_t keep = 1 + static_cast<std::size_t>(rng.below(pages > 1 ? pages - 1 : 1));
    if (keep >= pages) return {};
    b.resize(keep * ps);
    note("cut to " + std::to_string(keep) + " pages");
    return "classic: page cut";
  } else if (pick < 94) {
    // A header field of a page, chosen by the page's kind.
    std::vector<std::size_t> byKind[6];
    for (std::size_t p = 1; p < pages; ++p) {
      const unsigned char t = b[p * ps];
      byKind[t <= 4 ? t : 5].push_back(p);
    }
    std::vector<unsigned> kinds;
    for (unsigned k = 1; k <= 4; ++k)
      if (!byKind[k].empty()) kinds.push_back(k);
    if (kinds.empty()) kinds.push_back(0);
    const unsigned kind = kinds[static_cast<std::size_t>(rng.below(kinds.size()))];
    const std::size_t p = kind == 0 ? 1 + static_cast<std::size_t>(rng.below(pages > 1 ? pages - 1 : 1))
                                    : byKind[kind][static_cast<std::size_t>(rng.below(byKind[kind].size()))];
    if (p >= pages) return {};
    const std::size_t base = p * ps;
    std::vector<Field> fields;
    if (kind == 1) dataFields(b, base, ps, jet3, rng, fields);
    else if (kind == 2) tdefFields(b, base, ps, jet3, rng, fields);
    else if (kind == 3 || kind == 4) indexFields(jet3, rng, fields);
    fields.push_back({0, 1});  // the page's kind itself
    const Field f = fields[static_cast<std::size_t>(rng.below(fields.size()))];
    if (f.offset + f.width > ps || base + f.offset + f.width > b.size()) return {};
    const std::uint32_t old = get(b, base + f.offset, f.width);
    const std::uint32_t v = boundaryValue(rng, f.width, old, ps, pages);
    put(b, base + f.offset, f.width, v);
    static const char* const names[] = {"other", "data", "tdef", "node", "leaf"};
    note("field p" + std::to_string(p) + "(" + names[kind] + ")+" + std::to_string(f.offset) + " u" +
         std::to_string(8 * f.width) + "=" + hex(v));
    return "classic: header field";
  } else {
    // The file header: the version byte, or a byte of the masked area.
    if (b.size() < 0x98) return {};
    if (rng.chance(30)) {
      const unsigned char versions[] = {0, 1, 2, 3, 4, 5, 0x80, 0xFF};
      b[jetformat::kVersionOffset] = versions[rng.below(sizeof versions)];
      note("version byte=" + hex(b[jetformat::kVersionOffset]));
      return "classic: file header";
    } else {
      const std::size_t at = 0x15 + static_cast<std::size_t>(rng.below(0x98 - 0x15));
      b[at] = static_cast<unsigned char>(rng.next());
      note("header byte " + hex(at) + "=" + hex(b[at]));
      return "classic: file header";
    }
  }
}

/// Applies one to three classic steps to \p original: the first campaign's mutant.
inline void classicMutant(std::vector<unsigned char>& b, const std::vector<unsigned char>& original, Rng& rng,
                          std::vector<std::string>& kinds, std::string& what) {
  const unsigned steps = rng.chance(60) ? 1 : rng.chance(75) ? 2 : 3;
  for (unsigned step = 0; step < steps; ++step) {
    if (b.empty()) break;
    std::string done;
    const std::string kind = classicStep(b, original, rng, done);
    if (kind.empty()) continue;
    if (!what.empty()) what += "; ";
    what += done;
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  }
}

}  // namespace quadloc::campaign
