// quadloc-damaged-campaign: the whole quadrangle lookup on deterministic
// mutants of real Jet files, each outcome classified, and every read that
// succeeds judged against what the pristine file holds.
//
//   quadloc-damaged-campaign [--tool-made DIR] [--access-made DIR] [--count N]
//       [--first I] [--jobs J] [--seed S] [--generation G] [--out DIR]
//       [--limit-ms MS] [--check | --check-names | --check-crashes]
//       [--worker-timeout-ms MS] [--fault-at I:crash|hang]...
//   quadloc-damaged-campaign --make SOURCE.mdb INDEX OUT.mdb [--seed S]
//       [--generation G] [--tool-made DIR] [--access-made DIR]
//
// Mutant I is made from source number I modulo the number of sources (the
// tool-made quads-*.mdb files, then the Access-made *.mdb files, each list
// sorted by name) with the generator of (seed, I): classic damage, damage
// aimed at one structure of the file, or a rewrite of the file while it is
// read (Mutator.hpp).  Generation 1 makes the first campaign's mutants
// (classic damage only), so its recipes still make their files.  --make
// writes mutant I of SOURCE again; generation 2 also draws on the other
// sources, so give it the folders the campaign had.  A rewrite's second
// version goes to OUT with ".after" before its extension.
//
// Every source must first read cleanly through the database layer; what it
// holds is the truth each of its mutants is judged against.  A tool-made
// mutant goes through lookupQuadrangleName for one of the source's codes
// and through a whole read of table "Quads" by the same layer calls; an
// Access-made mutant through the lookup (which finds no table "Quads", as
// in the original) and a whole read of its own table.  A read that
// succeeds with a name, a value or a row that the original does not hold,
// or without one that it does, is a silent error; it counts apart when the
// damage lies only inside stored text, which no reader without checksums
// can see (or when the mutant's stored-text changes alone, replayed
// without its other changed bytes, read exactly the same).
//
// The windows' side runs in worker processes that this process starts and
// watches, so a crash or hang of the lookup code itself is seen and counted
// like any other outcome.  In a sanitizer build each reader run writes its
// report to a log of its own, which says whose code a crash is in; a run
// stopped at the time limit is read again and stopped with SIGABRT to see
// where it was stuck.
//
// Writes <out>/results.tsv (one line per run) and <out>/summary.txt, keeps
// every input that crashed or hung the reader or was read with a silent
// error in <out>/kept (with its recipe and, for silent errors, the codes
// and names or rows against the original), and prints the counts table.
// With --check the exit status is 1 when a fault of our own code or of the
// windows' side was found, or a silent error outside stored text;
// --check-names at the faults and the names of "Quads" only (a value of an
// Access-made table that no index covers can change unseen), and
// --check-crashes at the faults only.  --fault-at makes a worker
// crash or hang on purpose at one mutant, to show that such a fault is
// counted; --worker-timeout-ms is how long a worker may take over one
// mutant.

#include "MakeMutant.hpp"
#include "Options.hpp"
#include "Pool.hpp"
#include "Sources.hpp"
#include "Worker.hpp"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  namespace cp = quadloc::campaign;
  std::optional<cp::CommandLine> line = cp::readCommandLine(argc, argv);
  if (!line) return 2;
  cp::Options& o = line->options;
  if (!line->make.empty()) return cp::makeMutant(o, line->make[0], std::stoull(line->make[1]), line->make[2]);

  std::vector<cp::Source> sources = cp::listSources(o.toolMade, o.accessMade);
  if (sources.empty()) {
    std::cerr << "quadloc-damaged-campaign: no source files (give --tool-made and/or --access-made)\n";
    return 2;
  }
  // The workers write into the same folder whatever their working folder.
  o.out = std::filesystem::absolute(o.out).string();
  std::vector<std::string>& workerArgs = line->workerArgs;
  for (std::size_t i = 0; i + 1 < workerArgs.size(); ++i)
    if (workerArgs[i] == "--out") workerArgs[i + 1] = o.out;
  if (o.worker) return cp::serveAsWorker(o, std::move(sources));
  if (!cp::prepareAll(sources, cp::engineFor(o))) return 2;
  // A worker that dies leaves a pipe without a reader; the write fails
  // and the loss is counted instead of ending the campaign.
  ::signal(SIGPIPE, SIG_IGN);
  return cp::runPool(o, std::move(sources), std::move(workerArgs));
}
