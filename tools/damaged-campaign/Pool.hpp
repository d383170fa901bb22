#pragma once
/// \file Pool.hpp
/// \brief The campaign's own process: it starts its workers (this program
/// again, with --worker) through the project's child-process runner, hands
/// each one mutant at a time, counts what they report, and watches them:
/// a worker that dies or overruns its time on a mutant is a fault of the
/// windows' side, counted against that mutant, and is started afresh.

#include "Options.hpp"
#include "Sources.hpp"

#include <string>
#include <vector>

namespace quadloc::campaign {

/// Runs the mutants of \p o on \p sources (already prepared) with its
/// workers, each started with \p workerArgs, writes results.tsv and the
/// report.  \return the report's exit status (FinalReport.hpp).
[[nodiscard]] int runPool(const Options& o, std::vector<Source> sources, std::vector<std::string> workerArgs);

}  // namespace quadloc::campaign
