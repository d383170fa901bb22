// Times one whole quadrangle lookup as the user triggers it, and one
// quadconv --quads latlong (one conversion: the reader sends its code's
// records alone), beside mdb-export of the same table, on databases of 0,
// 1,089, 9,801 and 1,000,000 rows made with the writer.  Every program runs
// as a fresh process each time, in turns; the figures are medians.  The
// memory columns are the peak resident memory of a process that does one
// lookup, or reads every name as a batch of quadconv does (the readers it
// starts are not counted): what the windows' process and quadconv take
// beyond a process that only starts.
//
//   lookup_bench [runs] [--against READER] [--quadconv-against QUADCONV]
//                (default 41 runs, a fifth of them on the largest table)
//
// --against times the whole lookup again in pairs, one with this build's
// reader and one with READER (another build's quadloc-mdb-reader that
// understands the same arguments), in turns, and prints both medians and
// the median of the pairs' ratios.  --quadconv-against does the same for
// quadconv --quads latlong against QUADCONV (another build's, its reader
// beside it, say the one before a change), with mdb-export in the same
// turns and each one's ratio to it.

#include "JetDatabase.hpp"
#include "QuadLookup.hpp"
#include "QuadTable.hpp"
#include "ReaderOutput.hpp"
#include "ReaderProcess.hpp"
#include "jet_writer.hpp"
#include "quads_csv.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double timeMs(const std::function<void()>& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool writeDatabase(const fs::path& file, const std::vector<quadloc::jet::QuadRow>& rows) {
  const quadloc::jet::BuildOutcome built = quadloc::jet::buildQuadsDatabase(rows, quadloc::jet::BuildOptions{45658.0});
  if (!built.ok()) {
    std::fprintf(stderr, "could not build %s: %s\n", file.c_str(), quadloc::refusalText(built.refusal()).c_str());
    return false;
  }
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(built.value().bytes.data()),
            static_cast<std::streamsize>(built.value().bytes.size()));
  return static_cast<bool>(out);
}

std::vector<quadloc::jet::QuadRow> gridRows() {
  std::vector<quadloc::jet::QuadRow> rows;
  for (int i = 0; i < 9801; ++i) {
    const int j = (i * 4967) % 9801;
    const int code = (j / 99 + 1) * 100 + j % 99 + 1;
    const std::string name = "Quad " + std::to_string(j / 99 + 1) + "-" + std::to_string(j % 99 + 1);
    rows.push_back({code, std::u16string(name.begin(), name.end())});
  }
  return rows;
}

/// A million codes from 100 on, in a shuffled order (so that neither the
/// rows nor the index leaves come in code order), each with its own name.
std::vector<quadloc::jet::QuadRow> millionRows() {
  constexpr int kRows = 1000000;
  std::vector<quadloc::jet::QuadRow> rows;
  rows.reserve(kRows);
  for (int i = 0; i < kRows; ++i) {
    // 400,009 is prime and does not divide a million: a shuffle of 0..kRows-1.
    const int j = static_cast<int>((static_cast<long long>(i) * 400009) % kRows);
    const std::string name = "Quad " + std::to_string(j);
    rows.push_back({100 + j, std::u16string(name.begin(), name.end())});
  }
  return rows;
}

/// Runs \p work in a child process and gives that process's peak resident
/// memory in KiB (its own, not that of the readers it starts).
long peakKiB(const std::function<bool()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    long kib = -1;
    if (work()) {
      rusage self{};
      ::getrusage(RUSAGE_SELF, &self);
      kib = self.ru_maxrss;
    }
    (void)!::write(fds[1], &kib, sizeof kib);
    ::_exit(0);
  }
  ::close(fds[1]);
  long kib = -1;
  if (pid < 0 || ::read(fds[0], &kib, sizeof kib) != static_cast<ssize_t>(sizeof kib)) kib = -1;
  ::close(fds[0]);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  return kib;
}

struct Db {
  std::string label;
  fs::path file;
  std::int32_t key;
  bool keyPresent;
  bool large;
};

}  // namespace

int main(int argc, char** argv) {
  int runs = 41;
  std::string against;
  std::string quadconvAgainst;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--against" && i + 1 < argc) against = argv[++i];
    else if (arg == "--quadconv-against" && i + 1 < argc) quadconvAgainst = argv[++i];
    else runs = std::max(1, std::atoi(arg.c_str()));
  }
  const std::string mdbExport = QUADLOC_MDB_EXPORT;
  const std::string quadconv = QUADLOC_QUADCONV;
  if (mdbExport.empty()) {
    std::fprintf(stderr, "mdb-export (package mdbtools) is not installed\n");
    return 1;
  }

  std::string tmpl = (fs::temp_directory_path() / "quadloc-lookup-bench-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) return 1;
  const fs::path dir = tmpl;

  std::vector<Db> dbs;
  // An empty table shows what starting the reader costs by itself.
  if (writeDatabase(dir / "quads-0.mdb", {}))
    dbs.push_back({"0 rows (start-up cost)", dir / "quads-0.mdb", 329, false, false});

  const fs::path csvPath = fs::path(QUADLOC_SOURCE_DIR) / "data" / "quads-grid-region.csv";
  std::ifstream in(csvPath, std::ios::binary);
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    const quadloc::jet::QuadsCsv csv = quadloc::jet::readQuadsCsv(text.str());
    if (csv.problems.empty() && writeDatabase(dir / "quads-1089.mdb", csv.rows))
      dbs.push_back({"1,089 rows (real region)", dir / "quads-1089.mdb", 329, true, false});
  } else {
    std::fprintf(stderr, "note: %s not found; the 1,089-row case is left out\n", csvPath.c_str());
  }
  if (writeDatabase(dir / "quads-9801.mdb", gridRows()))
    dbs.push_back({"9,801 rows (99 x 99 grid)", dir / "quads-9801.mdb", 5050, true, false});
  if (writeDatabase(dir / "quads-1000000.mdb", millionRows()))
    dbs.push_back({"1,000,000 rows (shuffled)", dir / "quads-1000000.mdb", 500100, true, true});

  // The reader beside this program, with room for the largest table.
  quadloc::db::EngineSettings engine;
  engine.limits.timeLimit = std::chrono::seconds(30);
  quadloc::db::ReaderLimits limits;
  limits.timeLimit = std::chrono::seconds(30);
  const std::string reader = quadloc::db::readerBesideProgram();
  const std::vector<std::string> latlong{"latlong", "41", "52", "40", "77", "4", "50"};
  auto quadconvArgs = [&](const Db& db) {
    std::vector<std::string> a{"--quads", db.file.string()};
    a.insert(a.end(), latlong.begin(), latlong.end());
    return a;
  };
  auto runOk = [&](const std::string& program, const std::vector<std::string>& args) {
    const quadloc::Outcome<quadloc::db::ReaderRun> r = quadloc::db::runReaderProcess(program, args, limits);
    return r.ok() && r.value().end == quadloc::db::RunEnd::Exited && r.value().exitCode == 0;
  };

  const long startOnly = peakKiB([] { return true; });
  std::printf(
      "lookup_bench: %d runs each (%d on the largest), medians in ms; memory in KiB beyond a process "
      "that only starts (%ld KiB)\n",
      runs, std::max(5, runs / 5), startOnly);
  std::printf("%-28s %9s %9s %9s %7s %7s %10s %10s %9s\n", "database", "lookup", "quadconv", "mdb-export", "lookup",
              "quadconv", "lookup mem", "names mem", "parse");
  int status = 0;
  for (const Db& db : dbs) {
    const int n = db.large ? std::max(5, runs / 5) : runs;
    // One warm-up of each, so the file and the programs are in the page cache.
    const quadloc::QuadLookupOutcome warm = quadloc::lookupQuadrangleName(db.key, db.file.string(), engine);
    if (!warm.ok() || warm.seekFound() != db.keyPresent) {
      std::fprintf(stderr, "lookup failed on %s: %s\n", db.file.c_str(),
                   warm.ok() ? "wrong search result" : warm.message().c_str());
      status = 1;
      continue;
    }
    if (!runOk(mdbExport, {db.file.string(), "Quads"}) || (!quadconv.empty() && !runOk(quadconv, quadconvArgs(db)))) {
      std::fprintf(stderr, "mdb-export or quadconv failed on %s\n", db.file.c_str());
      status = 1;
      continue;
    }

    std::vector<double> lookup, names, exportRun, parseOnly;
    std::vector<std::function<void()>> turn{
        [&] {
          lookup.push_back(timeMs([&] {
            if (!quadloc::lookupQuadrangleName(db.key, db.file.string(), engine).ok()) std::abort();
          }));
        },
        [&] {
          exportRun.push_back(timeMs([&] {
            if (!runOk(mdbExport, {db.file.string(), "Quads"})) std::abort();
          }));
        },
        [&] {
          if (quadconv.empty()) return;
          names.push_back(timeMs([&] {
            if (!runOk(quadconv, quadconvArgs(db))) std::abort();
          }));
        }};
    for (int i = 0; i < n; ++i) {
      // Each in turn first, so none always runs on a warmer machine.
      for (std::size_t k = 0; k < turn.size(); ++k) turn[(k + static_cast<std::size_t>(i)) % turn.size()]();
    }
    // The parse of the whole table as quadconv's reader sends it, alone.
    const quadloc::Outcome<quadloc::db::ReaderRun> ran =
        quadloc::db::runReaderProcess(reader, {db.file.string(), "Quads", "--order", "Code"}, limits);
    if (!ran.ok()) {
      std::fprintf(stderr, "the reader could not be started: %s\n", quadloc::refusalText(ran.refusal()).c_str());
      return 1;
    }
    const quadloc::db::ReaderRun& whole = ran.value();
    quadloc::db::ParseLimits wholeLimits;
    wholeLimits.maxValues = static_cast<std::size_t>(-1);
    for (int i = 0; i < n; ++i)
      parseOnly.push_back(timeMs([&] {
        if (quadloc::db::parseReaderOutput(whole.output, wholeLimits).status() !=
            quadloc::db::ParsedOutput::Status::Table)
          std::abort();
      }));

    const long base = peakKiB([] { return true; });
    const long lookupKiB =
        peakKiB([&] { return quadloc::lookupQuadrangleName(db.key, db.file.string(), engine).ok(); }) - base;
    const long namesKiB = peakKiB([&] { return quadloc::readQuadTable(db.file.string(), engine).ok(); }) - base;
    const double e = median(exportRun);
    const double q = names.empty() ? 0.0 : median(names);
    std::printf("%-28s %9.2f %9.2f %9.2f %6.2fx %6.2fx %10ld %10ld %9.3f\n", db.label.c_str(), median(lookup), q, e,
                median(lookup) / e, q / e, lookupKiB, namesKiB, median(parseOnly));
  }
  std::printf(
      "goals: at 1,000,000 rows the lookup <= 1.10x mdb-export, quadconv <= 1.20x, the lookup's memory "
      "within 10 MiB of its memory at 1,089 rows; at 9,801 rows quadconv <= 1.10x\n");

  // Ours and theirs in turns, and when given the floor (mdb-export) in the
  // same turns, so that before and after are timed on the same machine.
  auto inPairs = [&](const char* what, const std::function<double(const Db&)>& ours,
                     const std::function<double(const Db&)>& theirs, const std::string& other,
                     const std::function<double(const Db&)>& floor = {}) {
    std::printf("\n%s in pairs against %s: medians in ms\n", what, other.c_str());
    std::printf("%-28s %10s %10s %12s", "database", "this", "against", "this/against");
    if (floor) std::printf(" %10s %12s %15s", "mdb-export", "this/export", "against/export");
    std::printf("\n");
    for (const Db& db : dbs) {
      const int n = db.large ? std::max(5, runs / 5) : runs;
      std::vector<double> a, b, f, ratios, aOverF, bOverF;
      for (int i = 0; i < n; ++i) {
        if (floor && i % 3 == 1) f.push_back(floor(db));
        if (i % 2 == 0) {
          a.push_back(ours(db));
          b.push_back(theirs(db));
        } else {
          b.push_back(theirs(db));
          a.push_back(ours(db));
        }
        if (floor && i % 3 != 1) f.push_back(floor(db));
        ratios.push_back(a.back() / b.back());
        if (floor) {
          aOverF.push_back(a.back() / f.back());
          bOverF.push_back(b.back() / f.back());
        }
      }
      std::printf("%-28s %10.2f %10.2f %11.3fx", db.label.c_str(), median(a), median(b), median(ratios));
      if (floor) std::printf(" %10.2f %11.3fx %14.3fx", median(f), median(aOverF), median(bOverF));
      std::printf("\n");
    }
  };
  if (!against.empty()) {
    quadloc::db::EngineSettings other = engine;
    other.readerPath = against;
    auto lookupWith = [&](const quadloc::db::EngineSettings& e) {
      return [&, e](const Db& db) {
        return timeMs([&] {
          if (!quadloc::lookupQuadrangleName(db.key, db.file.string(), e).ok()) std::abort();
        });
      };
    };
    inPairs("the lookup", lookupWith(engine), lookupWith(other), against);
  }
  if (!quadconvAgainst.empty() && !quadconv.empty()) {
    auto quadconvOf = [&](const std::string& program) {
      return [&, program](const Db& db) {
        return timeMs([&] {
          if (!runOk(program, quadconvArgs(db))) std::abort();
        });
      };
    };
    const auto exportOf = [&](const Db& db) {
      return timeMs([&] {
        if (!runOk(mdbExport, {db.file.string(), "Quads"})) std::abort();
      });
    };
    inPairs("quadconv --quads latlong", quadconvOf(quadconv), quadconvOf(quadconvAgainst), quadconvAgainst, exportOf);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return status;
}
