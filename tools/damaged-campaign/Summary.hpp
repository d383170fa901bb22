#pragma once
/// \file Summary.hpp
/// \brief The campaign's counts: one line per outcome of a run (by kind of
/// run), the silent errors of the mutants that read (names, lookups,
/// values and rows; damage inside and outside stored text apart), and a
/// table of mutation kind by outcome, with what --check refuses.

#include "Classify.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quadloc::campaign {

/// The reads of a mutant: the lookup and a whole read of table "Quads"
/// of a tool-made one; the lookup and a whole read of its own table of an
/// Access-made one.
inline constexpr char kToolMadeLookup[] = "tool-made lookup";
inline constexpr char kToolMadeTable[] = "tool-made table";
inline constexpr char kAccessMadeLookup[] = "access-made lookup";
inline constexpr char kAccessMadeTable[] = "access-made table";

/// Columns of the counts table, one per kind of run.
inline const std::vector<std::string>& runColumns() {
  static const std::vector<std::string> columns{kToolMadeLookup, kToolMadeTable, kAccessMadeLookup, kAccessMadeTable};
  return columns;
}

/// How one run (or, the worst of its runs, one mutant) ended.
enum class Verdict { AsOriginal, Failure, CrashOrHang, Silent };

[[nodiscard]] inline const char* verdictName(Verdict v) {
  switch (v) {
    case Verdict::AsOriginal: return "as original";
    case Verdict::Failure: return "failure";
    case Verdict::CrashOrHang: return "crash or hang";
    case Verdict::Silent: return "silent";
  }
  return "?";
}

[[nodiscard]] inline Verdict verdictFrom(const std::string& name) {
  for (Verdict v : {Verdict::AsOriginal, Verdict::Failure, Verdict::CrashOrHang, Verdict::Silent})
    if (name == verdictName(v)) return v;
  return Verdict::Failure;
}

/// Everything the runs of one mutant said.
struct MutantOutcome {
  bool accessMade = false;  ///< of an Access-made source (values and rows, not names)
  std::vector<std::string> kinds;
  bool insideText = false;  ///< every changed byte lies in stored text
  Verdict verdict = Verdict::AsOriginal;
  std::uint64_t wrongNames = 0, lostNames = 0;      ///< whole "Quads" reads
  std::uint64_t wrongLookups = 0, lostLookups = 0;  ///< the real lookups
  std::uint64_t wrongValues = 0, lostRows = 0;      ///< other tables read whole

  /// Adds one run's result.
  void add(const std::string& run, Verdict v, std::uint64_t wrong, std::uint64_t lost) {
    verdict = std::max(verdict, v);
    if (run == kToolMadeTable) wrongNames += wrong, lostNames += lost;
    else if (run == kAccessMadeTable) wrongValues += wrong, lostRows += lost;
    else wrongLookups += wrong, lostLookups += lost;
  }
};

/// A figure counted twice: how many, and in how many mutants.
struct Silent {
  std::uint64_t items = 0;
  std::uint64_t mutants = 0;
  void add(std::uint64_t n) {
    items += n;
    mutants += n > 0 ? 1 : 0;
  }
};

struct KindRow {
  std::uint64_t mutants = 0;
  std::uint64_t byVerdict[4] = {};
  Silent wrong[2], lost[2];  ///< [0] outside stored text, [1] inside
};

struct Tally {
  std::map<std::string, std::map<std::string, std::uint64_t>> lines;  // line -> column -> count
  std::map<std::string, std::map<std::string, std::uint64_t>> leaks;
  std::map<std::string, std::uint64_t> perSource;
  std::map<std::string, std::uint64_t> firstIndex;  // line -> first mutant index that gave it
  // Silent errors, [0] outside stored text, [1] inside.
  Silent wrongNames[2], lostNames[2], wrongLookups[2], lostLookups[2], wrongValues[2], lostRows[2];
  /// By kind, [0] of the tool-made sources, [1] of the Access-made ones.
  std::map<std::string, KindRow> kinds[2];
  std::map<std::string, std::uint64_t> firstSilentOutside[2];  // kind -> first mutant
  std::map<std::string, std::uint64_t> rewrites;               // whether a rewrite came during the read -> runs

  void addMutant(std::uint64_t index, const MutantOutcome& m) {
    const int in = m.insideText ? 1 : 0;
    wrongNames[in].add(m.wrongNames);
    lostNames[in].add(m.lostNames);
    wrongLookups[in].add(m.wrongLookups);
    lostLookups[in].add(m.lostLookups);
    wrongValues[in].add(m.wrongValues);
    lostRows[in].add(m.lostRows);
    const std::vector<std::string> none{"(unknown: the worker was lost)"};
    const int family = m.accessMade ? 1 : 0;
    for (const std::string& k : m.kinds.empty() ? none : m.kinds) {
      KindRow& row = kinds[family][k];
      ++row.mutants;
      ++row.byVerdict[static_cast<int>(m.verdict)];
      row.wrong[in].add(m.wrongNames + m.wrongLookups + m.wrongValues);
      row.lost[in].add(m.lostNames + m.lostLookups + m.lostRows);
      if (!m.insideText && m.verdict == Verdict::Silent) firstSilentOutside[family].emplace(k, index);
    }
  }

  /// Silent errors outside stored text: what a reader that checks its
  /// structure should have refused.
  /// Silent errors outside stored text in the names of table "Quads" (the
  /// lookup's), leaving out the values of the Access-made tables.
  [[nodiscard]] std::uint64_t silentNamesOutside() const {
    return wrongNames[0].items + lostNames[0].items + wrongLookups[0].items + lostLookups[0].items;
  }
  [[nodiscard]] std::uint64_t silentOutside() const {
    return wrongNames[0].items + lostNames[0].items + wrongLookups[0].items + lostLookups[0].items +
           wrongValues[0].items + lostRows[0].items;
  }
};

namespace summary_detail {

inline std::string cellsOf(const std::map<std::string, std::uint64_t>& byColumn) {
  std::string s;
  for (const std::string& c : runColumns()) {
    const auto it = byColumn.find(c);
    char cell[16];
    std::snprintf(cell, sizeof cell, "%10llu ", static_cast<unsigned long long>(it == byColumn.end() ? 0 : it->second));
    s += cell;
  }
  return s;
}

inline int group(const std::string& l) {
  if (l == kRowsRead) return 0;
  if (l.starts_with(kSilentPrefix)) return 1;
  if (l.starts_with(kFailurePrefix)) return 2;
  if (l.starts_with(kCrashLibmdb)) return 3;
  if (l.starts_with(kHang)) return 4;
  if (l.starts_with(kCrashUnknown) || l.starts_with(kCrashNoReport)) return 5;
  return 6;
}

inline std::string silentLine(const char* what, const Silent& s) {
  return std::string(what) + ": " + std::to_string(s.items) + " in " + std::to_string(s.mutants) + " mutants\n";
}

}  // namespace summary_detail

/// The counts table, the must-be-zero lines, the silent errors and the
/// kinds table.  \p ourFault is set when a line of a fault of our own code
/// or of the windows' side was counted.
[[nodiscard]] inline std::string summaryText(const Tally& tally, bool& ourFault) {
  using namespace summary_detail;
  std::ostringstream t;
  std::vector<std::pair<std::string, std::uint64_t>> order;
  for (const auto& [line, byColumn] : tally.lines) {
    std::uint64_t total = 0;
    for (const auto& [c, n] : byColumn) total += n;
    order.emplace_back(line, total);
  }
  std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    if (group(a.first) != group(b.first)) return group(a.first) < group(b.first);
    if (a.second != b.second) return a.second > b.second;
    return a.first < b.first;
  });
  char row[160];
  std::snprintf(row, sizeof row, "\n%10s %10s %10s %10s  %-8s  %s\n", "tool-made", "tool-made", "access", "access",
                "first", "outcome");
  t << row;
  std::snprintf(row, sizeof row, "%10s %10s %10s %10s  %-8s\n", "lookup", "table", "lookup", "own table", "mutant");
  t << row;
  ourFault = false;
  std::map<std::string, std::uint64_t> sums;
  for (const auto& [line, total] : order) {
    const auto& byColumn = tally.lines.at(line);
    for (const auto& [c, n] : byColumn) sums[c] += n;
    std::snprintf(row, sizeof row, "%-8llu",
                  static_cast<unsigned long long>(tally.firstIndex.count(line) ? tally.firstIndex.at(line) : 0));
    t << cellsOf(byColumn) << " " << row << "  " << line << "\n";
    if (isOurFault(line)) ourFault = true;
  }
  t << cellsOf(sums) << " " << std::string(8, ' ') << "  total runs\n";
  // Must-be-zero lines, shown even when zero.
  std::uint64_t oursCrash = 0, windows = 0;
  for (const auto& [line, total] : order) {
    if (line.starts_with(kCrashOurs) || line.find(", in our code: ") != std::string::npos) oursCrash += total;
    if (line.starts_with(kWindowsCrash) || line.starts_with(kWindowsHang) || line.starts_with(kWindowsExit))
      windows += total;
  }
  t << "\nreader faults in our own code: " << oursCrash << "\nwindows' side crashes and hangs: " << windows << "\n";
  if (!tally.leaks.empty()) {
    t << "\nleak reports of the reader at exit (not counted above):\n";
    for (const auto& [line, byColumn] : tally.leaks) {
      t << cellsOf(byColumn) << "  " << line << "\n";
      if (line.starts_with("leak (ours)")) ourFault = true;
    }
  }

  t << "\nsilent errors of reads that succeeded, against the original file:\n";
  t << silentLine("silent wrong names outside stored text", tally.wrongNames[0]);
  t << silentLine("silently lost names outside stored text", tally.lostNames[0]);
  t << silentLine("silent wrong names inside stored text", tally.wrongNames[1]);
  t << silentLine("silently lost names inside stored text", tally.lostNames[1]);
  t << silentLine("lookups showing a wrong name outside stored text", tally.wrongLookups[0]);
  t << silentLine("lookups showing no name outside stored text", tally.lostLookups[0]);
  t << silentLine("lookups showing a wrong name inside stored text", tally.wrongLookups[1]);
  t << silentLine("lookups showing no name inside stored text", tally.lostLookups[1]);
  t << silentLine("silent wrong values outside stored text (Access-made tables)", tally.wrongValues[0]);
  t << silentLine("silently lost rows outside stored text (Access-made tables)", tally.lostRows[0]);
  t << silentLine("silent wrong values inside stored text (Access-made tables)", tally.wrongValues[1]);
  t << silentLine("silently lost rows inside stored text (Access-made tables)", tally.lostRows[1]);

  if (!tally.rewrites.empty()) {
    t << "\nruns of mutants rewritten during the read:\n";
    for (const auto& [how, n] : tally.rewrites) t << "  " << n << " " << how << "\n";
  }

  for (int family = 0; family < 2; ++family) {
    if (tally.kinds[family].empty()) continue;
    t << (family == 0 ? "\nby mutation kind, tool-made sources (wrong and lost: mutants, with the names and lookups in "
                        "brackets)"
                      : "\nby mutation kind, Access-made sources (wrong and lost: mutants, with the values and rows in "
                        "brackets)")
      << ";\na mutant of several classic steps counts under each; \"in text\": only stored text changed:\n";
    std::snprintf(row, sizeof row, "%8s %8s %8s %8s %15s %15s %9s %9s  %-8s  %s\n", "mutants", "as orig", "failed",
                  "crashed", "wrong outside", "lost outside", "wrong in", "lost in", "first", "kind");
    t << row;
    std::snprintf(row, sizeof row, "%8s %8s %8s %8s %15s %15s %9s %9s  %-8s\n", "", "", "", "", "", "", "text", "text",
                  "silent");
    t << row;
    for (const auto& [kind, k] : tally.kinds[family]) {
      auto pair = [](const Silent& s) { return std::to_string(s.mutants) + " (" + std::to_string(s.items) + ")"; };
      const auto first = tally.firstSilentOutside[family].find(kind);
      std::snprintf(
          row, sizeof row, "%8llu %8llu %8llu %8llu %15s %15s %9s %9s  %-8s  %s\n",
          static_cast<unsigned long long>(k.mutants), static_cast<unsigned long long>(k.byVerdict[0]),
          static_cast<unsigned long long>(k.byVerdict[1]), static_cast<unsigned long long>(k.byVerdict[2]),
          pair(k.wrong[0]).c_str(), pair(k.lost[0]).c_str(), pair(k.wrong[1]).c_str(), pair(k.lost[1]).c_str(),
          first == tally.firstSilentOutside[family].end() ? "-" : std::to_string(first->second).c_str(), kind.c_str());
      t << row;
    }
  }
  return t.str();
}

}  // namespace quadloc::campaign
