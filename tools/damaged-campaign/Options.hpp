#pragma once
/// \file Options.hpp
/// \brief The campaign's command line: what to run, on which sources, how
/// many mutants with how many workers, and what makes it fail.  A worker
/// gets the options that shape its mutants and reads again.

#include "JetDatabase.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quadloc::campaign {

/// What --check and its narrower forms make the exit status answer.
enum class Check { None, Crashes, Names, All };

struct Options {
  std::string toolMade;
  std::string accessMade;
  std::string out = "campaign-out";
  std::uint64_t count = 200;
  std::uint64_t first = 0;
  std::uint64_t seed = 1;
  unsigned generation = 2;
  unsigned jobs = 8;
  long limitMs = 0;  ///< 0: the program's own limit
  Check check = Check::None;
  bool worker = false;
  unsigned slot = 0;
  long workerTimeoutMs = 0;  ///< 0: from the reader's limit
  /// Mutants on which a worker crashes or hangs on purpose ("crash" or
  /// "hang"), to show that the watch on the windows' side counts such faults.
  std::map<std::uint64_t, std::string> faultAt;
};

/// The command line read.
struct CommandLine {
  Options options;
  /// --make's SOURCE.mdb, INDEX and OUT.mdb; empty without --make.
  std::vector<std::string> make;
  /// The arguments every worker is started with, "--worker" first.
  std::vector<std::string> workerArgs;
};

/// Reads \p argv; on a mistake prints it and the usage to standard error
/// and gives nothing (the exit status is then 2).
[[nodiscard]] std::optional<CommandLine> readCommandLine(int argc, char** argv);

/// The engine settings of every read: the program's own, with --limit-ms.
[[nodiscard]] inline db::EngineSettings engineFor(const Options& o) {
  db::EngineSettings engine;
  if (o.limitMs > 0) engine.limits.timeLimit = std::chrono::milliseconds(o.limitMs);
  return engine;
}

}  // namespace quadloc::campaign
