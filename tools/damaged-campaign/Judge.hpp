#pragma once
/// \file Judge.hpp
/// \brief Whether a read that succeeded told the truth: what a mutant's
/// read returned, against what the pristine source holds.
///
/// For table "Quads" the truth is what the window shows: for every code,
/// the last name in index order.  A *silent wrong name* is a code whose
/// name differs from the original's, or a code the original does not have;
/// a *silently lost name* is a code of the original that the read lacks.
/// One real lookup of a code is judged the same way: a wrong name shown, or
/// no name (or "Not a Valid KV Quad!") for a code the original holds.
///
/// For any other table the rows are compared as a multiset of values, by
/// the original's column names: a *silent wrong value* is a value of a row
/// that differs from the original row it stands for (every value of a row
/// the original lacks), a *silently lost row* an original row with no
/// counterpart.
///
/// Damage is *inside stored text* when every byte that differs from the
/// original lies inside the stored text of a value: no reader without
/// checksums can see such damage, so it is reported apart.  A mutant that
/// also changed bytes elsewhere counts so too when its stored-text changes
/// alone give exactly the same answer (storedTextChangesAlone): its other
/// bytes lay where nothing reads them.

#include "JetStructure.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace quadloc::campaign {

/// What the window can show from table "Quads": the names of every code,
/// in index order.  Records with no code cannot be looked up and are left out.
struct QuadsSnapshot {
  std::map<std::int32_t, std::vector<std::string>> names;
  std::size_t records = 0;
};

/// One value as a whole-table read returns it.
struct Cell {
  enum class Kind : unsigned char { Null, Integer, Text, NoSuchColumn };
  Kind kind = Kind::Null;
  std::int32_t number = 0;
  std::string text;
  friend bool operator==(const Cell&, const Cell&) = default;
  friend bool operator<(const Cell& a, const Cell& b) {
    return std::tie(a.kind, a.number, a.text) < std::tie(b.kind, b.number, b.text);
  }
};

struct RowsSnapshot {
  std::vector<std::string> columns;
  std::vector<std::vector<Cell>> rows;
};

/// The silent errors of one read, and a few lines that show them.
struct Judgement {
  std::size_t wrong = 0;
  std::size_t lost = 0;
  std::vector<std::string> diff;  ///< at most kDiffLines lines
  [[nodiscard]] bool silent() const noexcept { return wrong + lost > 0; }
};

inline constexpr std::size_t kDiffLines = 12;

namespace judge_detail {

inline void line(Judgement& j, std::string text) {
  if (j.diff.size() < kDiffLines) j.diff.push_back(std::move(text));
}

/// A text as a diff line shows it: control characters as \xNN, so that
/// bytes read from beyond a value are seen.
inline std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '\\') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

inline std::string cellText(const Cell& c) {
  switch (c.kind) {
    case Cell::Kind::Null: return "null";
    case Cell::Kind::Integer: return std::to_string(c.number);
    case Cell::Kind::Text: return quoted(c.text);
    case Cell::Kind::NoSuchColumn: return "(no such column)";
  }
  return "?";
}

inline std::string rowText(const std::vector<Cell>& r) {
  std::string s = "(";
  for (std::size_t i = 0; i < r.size(); ++i) s += (i ? ", " : "") + cellText(r[i]);
  return s + ")";
}

}  // namespace judge_detail

/// The whole table "Quads" as read, against the original's.
[[nodiscard]] inline Judgement judgeQuads(const QuadsSnapshot& original, const QuadsSnapshot& got) {
  using namespace judge_detail;
  Judgement j;
  for (const auto& [code, names] : got.names) {
    const auto it = original.names.find(code);
    if (it == original.names.end()) {
      ++j.wrong;
      line(j, "code " + std::to_string(code) + ": not in the original, got " + quoted(names.back()));
    } else if (it->second.back() != names.back()) {
      ++j.wrong;
      line(j, "code " + std::to_string(code) + ": original " + quoted(it->second.back()) + ", got " +
                  quoted(names.back()));
    }
  }
  for (const auto& [code, names] : original.names)
    if (got.names.find(code) == got.names.end()) {
      ++j.lost;
      line(j, "code " + std::to_string(code) + ": original " + quoted(names.back()) + ", got nothing");
    }
  return j;
}

/// One lookup of \p code that succeeded with \p names and \p seekFound.
[[nodiscard]] inline Judgement judgeLookup(const QuadsSnapshot& original, std::int32_t code,
                                           const std::vector<std::string>& names, bool seekFound) {
  using namespace judge_detail;
  Judgement j;
  const std::string head = "lookup of " + std::to_string(code) + ": ";
  const auto it = original.names.find(code);
  if (it == original.names.end()) {
    if (!names.empty()) {
      ++j.wrong;
      line(j, head + "not in the original, shown " + quoted(names.back()));
    }
    return j;
  }
  if (names.empty() || !seekFound) {
    ++j.lost;
    line(j, head + "original " + quoted(it->second.back()) + ", shown " +
                (names.empty() ? std::string("no name") : quoted(names.back())) +
                (seekFound ? "" : " and \"Not a Valid KV Quad!\""));
  } else if (names.back() != it->second.back()) {
    ++j.wrong;
    line(j, head + "original " + quoted(it->second.back()) + ", shown " + quoted(names.back()));
  }
  return j;
}

/// A whole other table as read, against the original's rows.
[[nodiscard]] inline Judgement judgeRows(const RowsSnapshot& original, const RowsSnapshot& got) {
  using namespace judge_detail;
  Judgement j;
  std::vector<std::vector<Cell>> a = original.rows, b = got.rows;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  // Rows equal to an original one are matched first; what remains on each
  // side is paired, each read row with the remaining original row it
  // shares the most values with (at least one).
  std::vector<std::vector<Cell>> onlyOriginal, onlyGot;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyOriginal));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyGot));
  std::vector<bool> taken(onlyOriginal.size(), false);
  for (const auto& g : onlyGot) {
    std::size_t best = onlyOriginal.size(), bestSame = 0;
    for (std::size_t k = 0; k < onlyOriginal.size(); ++k) {
      if (taken[k]) continue;
      std::size_t same = 0;
      for (std::size_t c = 0; c < std::min(g.size(), onlyOriginal[k].size()); ++c) same += g[c] == onlyOriginal[k][c];
      if (same > bestSame) best = k, bestSame = same;
    }
    if (best == onlyOriginal.size()) {
      j.wrong += g.size();
      line(j, "a row the original lacks: " + rowText(g));
      continue;
    }
    taken[best] = true;
    j.wrong += g.size() - bestSame;
    line(j, "row " + rowText(onlyOriginal[best]) + " read as " + rowText(g));
  }
  for (std::size_t k = 0; k < onlyOriginal.size(); ++k)
    if (!taken[k]) {
      ++j.lost;
      line(j, "row lost: " + rowText(onlyOriginal[k]));
    }
  return j;
}

/// Of a read judged against each version a file had, the fairest verdict:
/// clean if it equals any version, else the one with the fewest errors.
/// \pre !each.empty()
[[nodiscard]] inline Judgement closest(const std::vector<Judgement>& each) {
  return *std::min_element(each.begin(), each.end(),
                           [](const Judgement& x, const Judgement& y) { return x.wrong + x.lost < y.wrong + y.lost; });
}

/// True when \p mutant differs from \p original somewhere and only inside
/// \p texts (sorted by start, as FileStructure::textValues gives them).
[[nodiscard]] inline bool onlyStoredTextChanged(const std::vector<unsigned char>& original,
                                                const std::vector<unsigned char>& mutant,
                                                const std::vector<jet::Span>& texts) {
  if (original.size() != mutant.size()) return false;
  bool changed = false;
  std::size_t t = 0;
  for (std::size_t i = 0; i < original.size(); ++i) {
    if (original[i] == mutant[i]) continue;
    changed = true;
    while (t < texts.size() && texts[t].end <= i) ++t;
    if (t == texts.size() || !texts[t].contains(i)) return false;
  }
  return changed;
}

/// \p original with only those changes of \p mutant that lie inside
/// \p texts: when it reads exactly as \p mutant does, the mutant's other
/// changed bytes (unused space, a header's padding) made no difference, and
/// its silent errors are those of stored text.  \p original itself when the
/// sizes differ.
[[nodiscard]] inline std::vector<unsigned char> storedTextChangesAlone(const std::vector<unsigned char>& original,
                                                                       const std::vector<unsigned char>& mutant,
                                                                       const std::vector<jet::Span>& texts) {
  std::vector<unsigned char> out = original;
  if (original.size() != mutant.size()) return out;
  for (const jet::Span& t : texts)
    for (std::size_t i = t.begin; i < t.end && i < out.size(); ++i) out[i] = mutant[i];
  return out;
}

[[nodiscard]] inline bool sameVerdict(const Judgement& a, const Judgement& b) {
  return a.wrong == b.wrong && a.lost == b.lost && a.diff == b.diff;
}

}  // namespace quadloc::campaign
