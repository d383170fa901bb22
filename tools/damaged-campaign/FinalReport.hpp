#pragma once
/// \file FinalReport.hpp
/// \brief What the campaign prints at its end and keeps in summary.txt: how
/// many mutants of which sources, the counts table, where the results are,
/// and what --check refuses; and the exit status that follows from it.

#include "Options.hpp"
#include "Sources.hpp"
#include "Summary.hpp"

#include <cstddef>
#include <vector>

namespace quadloc::campaign {

/// Prints the report of a campaign of \p o over \p sources that took
/// \p seconds with \p jobs workers, and writes it to <out>/summary.txt.
/// \return 1 when --check (or a narrower form) refuses what was counted, else 0.
[[nodiscard]] int finalReport(const Options& o, const std::vector<Source>& sources, const Tally& tally, double seconds,
                              std::size_t jobs);

}  // namespace quadloc::campaign
