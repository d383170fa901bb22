#pragma once
/// \file Mutator.hpp
/// \brief Mutant number i of a campaign, made from one pristine source with
/// the generator of (seed, i): blind classic damage (ClassicKinds.hpp),
/// damage aimed at one structure of the file (StructureKinds.hpp,
/// FileKinds.hpp), or a rewrite of the file while it is read
/// (RewritePlan.hpp).  An aimed kind is drawn only from those the source's
/// map has a target for, so the draw depends on nothing but the seed, the
/// number, the source and the list of other sources.

#include "Aim.hpp"
#include "ClassicKinds.hpp"
#include "FileKinds.hpp"
#include "JetStructure.hpp"
#include "RewritePlan.hpp"
#include "Rng.hpp"
#include "StructureKinds.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quadloc::campaign {

/// One mutated file and what was done to it.
struct Mutant {
  std::vector<unsigned char> bytes;  ///< the file the read starts on
  std::string what;                  ///< the steps, for the log: "zero page 3; field p5(tdef)+55 u32=0x0"
  std::vector<std::string> kinds;    ///< the kinds applied, each once
  std::vector<std::string> donors;   ///< other sources taken from
  std::optional<RewritePlan> rewrite;
};

/// The first campaign's mutant: one to three classic steps.  Generation 1
/// of the campaign makes only these.
inline Mutant mutate(const std::vector<unsigned char>& original, Rng& rng) {
  Mutant m{original, {}, {}, {}, {}};
  classicMutant(m.bytes, original, rng, m.kinds, m.what);
  if (m.what.empty()) m.what = "unchanged";
  return m;
}

namespace mutator_detail {

enum class Family { Aimed, Rewrite };

struct AimedKind {
  const char* name;
  Family family;
  unsigned weight;  ///< in its family
};

// The aimed kinds, in the order of their weights' draw.
// clang-format off
inline constexpr AimedKind kAimed[] = {
    {"page type", Family::Aimed, 5},
    {"data page owner", Family::Aimed, 5},
    {"free space", Family::Aimed, 3},
    {"data page row count", Family::Aimed, 6},
    {"table row count", Family::Aimed, 3},
    {"row offset", Family::Aimed, 10},
    {"usage map", Family::Aimed, 8},
    {"column definition", Family::Aimed, 10},
    {"index definition", Family::Aimed, 7},
    {"row structure", Family::Aimed, 12},
    {"fixed value", Family::Aimed, 3},
    {"stored text", Family::Aimed, 4},
    {"long-value pointer", Family::Aimed, 4},
    {"index page", Family::Aimed, 10},
    {"splice", Family::Aimed, 4},
    {"page shuffle", Family::Aimed, 3},
    {"cut at a page boundary", Family::Aimed, 2},
    {"cut mid-page", Family::Aimed, 1},
    {"rewrite: truncated", Family::Rewrite, 3},
    {"rewrite: pages", Family::Rewrite, 3},
    {"rewrite: replaced", Family::Rewrite, 2},
    {"rewrite: copy completes", Family::Rewrite, 2},
};
// clang-format on
inline constexpr std::size_t kAimedCount = sizeof kAimed / sizeof kAimed[0];

/// Whether the source's map has a target for kind \p k.
inline bool fits(std::size_t k, const jet::FileStructure& s, const std::vector<Donor>& donors) {
  const jet::Table& t = s.table;
  const bool rows = !t.rows.empty();
  const bool bigEnough = s.pages >= 4;
  const bool sameSize = !donorsOfPageSize(donors, s.format.pageSize).empty();
  switch (k) {
    case 0:
    case 2: return true;
    case 1: return !t.dataPages.empty() || !t.indexPages.empty();
    case 3: return !t.dataPages.empty();
    case 4: return t.rowCountAt != jet::npos;
    case 5:
    case 9: return rows;
    case 6: return t.usage.row.size() >= 5;
    case 7:
      return std::any_of(t.columns.begin(), t.columns.end(), [](const jet::Column& c) { return c.at != jet::npos; });
    case 8: return (t.realCountAt != jet::npos && t.logicalCountAt != jet::npos) || !t.realIndexes.empty();
    case 10:
      for (const jet::Row& r : t.rows)
        for (std::size_t i = 0; i < t.columns.size(); ++i)
          if (r.present[i] && t.columns[i].fixed() && r.values[i].size() > 0) return true;
      return false;
    case 11: return !s.textValues().empty();
    case 12: return !t.longValuePointers.empty() || !s.catalog.longValuePointers.empty();
    case 13:
      return std::any_of(t.indexPages.begin(), t.indexPages.end(),
                         [](const jet::IndexPage& p) { return !p.entries.empty(); });
    case 14:
    case 19: return sameSize;
    case 15:
    case 16:
    case 17:
    case 18: return bigEnough;
    case 20: return !donors.empty();
    case 21: return s.pages >= 2;
  }
  return false;
}

inline std::string damage(std::size_t k, Aim& a, Mutant& m, const std::string& self) {
  switch (k) {
    case 0: return damagePageType(a);
    case 1: return damagePageOwner(a);
    case 2: return damageFreeSpace(a);
    case 3: return damageDataRowCount(a);
    case 4: return damageTableRowCount(a);
    case 5: return damageRowOffset(a);
    case 6: return damageUsageMap(a);
    case 7: return damageColumnDefinition(a);
    case 8: return damageIndexDefinition(a);
    case 9: return damageRowStructure(a);
    case 10: return damageFixedValue(a);
    case 11: return damageStoredText(a);
    case 12: return damageLongValuePointer(a);
    case 13: return damageIndexPage(a);
    case 14: return damageSplice(a);
    case 15: return damagePageShuffle(a);
    case 16: return damageCutAtPage(a);
    case 17: return damageCutMidPage(a);
    default: break;
  }
  m.rewrite.emplace();
  RewritePlan& plan = *m.rewrite;
  switch (k) {
    case 18: return "rewrite during the read: " + rewriteTruncate(a, plan, self);
    case 19: return "rewrite during the read: " + rewritePages(a, plan, self);
    case 20: return "rewrite during the read: " + rewriteReplace(a, plan, self, m.bytes);
    default: return "rewrite during the read: " + rewriteComplete(a, plan, self, m.bytes);
  }
}

}  // namespace mutator_detail

/// Mutant of \p original (named \p self, mapped as \p s) drawn with \p rng:
/// a fifth classic (one to three steps), seven tenths one aimed kind, a
/// tenth a rewrite during the read.  \p donors are the other sources.
/// \pre s.ok
inline Mutant makeMutant(const std::vector<unsigned char>& original, const jet::FileStructure& s,
                         const std::string& self, const std::vector<Donor>& donors, Rng& rng) {
  using namespace mutator_detail;
  const unsigned family = static_cast<unsigned>(rng.below(100));
  if (family < 20) return mutate(original, rng);
  const Family wanted = family < 90 ? Family::Aimed : Family::Rewrite;
  unsigned total = 0;
  for (std::size_t k = 0; k < kAimedCount; ++k)
    if (kAimed[k].family == wanted && fits(k, s, donors)) total += kAimed[k].weight;
  Mutant m{original, {}, {}, {}, {}};
  if (total == 0) {
    m.what = "unchanged (no target for this family)";
    return m;
  }
  unsigned draw = static_cast<unsigned>(rng.below(total));
  std::size_t k = 0;
  for (; k < kAimedCount; ++k) {
    if (kAimed[k].family != wanted || !fits(k, s, donors)) continue;
    if (draw < kAimed[k].weight) break;
    draw -= kAimed[k].weight;
  }
  Aim a{m.bytes, original, s, donors, rng, {}};
  m.what = damage(k, a, m, self);
  m.kinds.push_back(kAimed[k].name);
  m.donors = a.used;
  return m;
}

}  // namespace quadloc::campaign
