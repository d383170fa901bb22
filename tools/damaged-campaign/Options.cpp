/*
 * Turns the arguments into options and, in the same pass, collects the arguments a worker process
 * must be started with. Options that shape a mutant or its read are stored and forwarded; those
 * that only steer the parent, such as the count, the jobs and the checks, are stored alone.
 * Mistakes are thrown as exceptions and end in one handler, which gives back nothing.
 */
#include "Options.hpp"

#include <iostream>
#include <stdexcept>

namespace quadloc::campaign {

namespace {

void printUsage() {
  std::cerr << "usage: quadloc-damaged-campaign [--tool-made DIR] [--access-made DIR] [--count N] [--first I]\n"
               "           [--jobs J] [--seed S] [--generation G] [--out DIR] [--limit-ms MS]\n"
               "           [--check | --check-names | --check-crashes] [--worker-timeout-ms MS] [--fault-at "
               "I:crash|hang]...\n"
               "       quadloc-damaged-campaign --make SOURCE.mdb INDEX OUT.mdb [--seed S] [--generation G]\n"
               "           [--tool-made DIR] [--access-made DIR]\n";
}

}  // namespace

std::optional<CommandLine> readCommandLine(int argc, char** argv) {
  CommandLine line;
  Options& o = line.options;
  std::vector<std::string>& workerArgs = line.workerArgs;
  workerArgs.push_back("--worker");
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      // Takes the argument after the current option and moves i onto it, so the loop does not read
      // the value as an option. An option at the very end throws instead.
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
        return argv[++i];
      };
      // The assignment inside the braces stores the value and yields it, so the parent and its
      // workers get the same string.
      if (a == "--tool-made") workerArgs.insert(workerArgs.end(), {a, o.toolMade = value()});
      else if (a == "--access-made") workerArgs.insert(workerArgs.end(), {a, o.accessMade = value()});
      else if (a == "--out") workerArgs.insert(workerArgs.end(), {a, o.out = value()});
      else if (a == "--seed") {
        const std::string v = value();
        // Converted before it is forwarded: text that is no number throws here. Workers get the
        // text as typed and convert it themselves.
        o.seed = std::stoull(v);
        workerArgs.insert(workerArgs.end(), {a, v});
      } else if (a == "--generation") {
        const std::string v = value();
        o.generation = static_cast<unsigned>(std::stoul(v));
        if (o.generation < 1 || o.generation > 2) throw std::invalid_argument("--generation is 1 or 2");
        workerArgs.insert(workerArgs.end(), {a, v});
      } else if (a == "--limit-ms") {
        const std::string v = value();
        o.limitMs = std::stol(v);
        workerArgs.insert(workerArgs.end(), {a, v});
      } else if (a == "--count") o.count = std::stoull(value());
      else if (a == "--first") o.first = std::stoull(value());
      else if (a == "--jobs") o.jobs = static_cast<unsigned>(std::stoul(value()));
      else if (a == "--check") o.check = Check::All;
      else if (a == "--check-crashes") o.check = Check::Crashes;
      else if (a == "--check-names") o.check = Check::Names;
      else if (a == "--worker") o.worker = true;
      else if (a == "--slot") o.slot = static_cast<unsigned>(std::stoul(value()));
      else if (a == "--worker-timeout-ms") o.workerTimeoutMs = std::stol(value());
      else if (a == "--fault-at") {
        // I:crash or I:hang
        const std::string v = value();
        // For 12:crash the colon is at 2, so the kind is crash and the key 12. Without a colon the
        // kind stays empty and is refused before the index is parsed. A second fault for the same
        // index replaces the first.
        const std::size_t colon = v.find(':');
        const std::string kind = colon == std::string::npos ? "" : v.substr(colon + 1);
        if (kind != "crash" && kind != "hang") throw std::invalid_argument("--fault-at takes I:crash or I:hang");
        o.faultAt[std::stoull(v.substr(0, colon))] = kind;
        workerArgs.insert(workerArgs.end(), {a, v});
      } else if (a == "--make") {
        // Three calls take the source, the index and the output in that order; if one is absent,
        // value() throws.
        line.make.push_back(value());
        line.make.push_back(value());
        line.make.push_back(value());
      } else {
        printUsage();
        return std::nullopt;
      }
    }
  } catch (const std::exception& e) {
    // Also reached when std::stoull or std::stoul finds no number or one out of range, since both
    // exceptions derive from std::exception.
    std::cerr << "quadloc-damaged-campaign: " << e.what() << "\n";
    printUsage();
    return std::nullopt;
  }
  return line;
}

}  // namespace quadloc::campaign
