// Times one whole quadrangle lookup as the user triggers it, beside
// mdb-export of the same table, on a 1,089-row and a 9,801-row database.
// Both run as fresh processes each time; the figures are medians.
//
//   lookup_bench [runs] [--against READER]     (default 41 runs)
//
// --against times the whole lookup again in pairs, one with this build's
// reader and one with READER (another build's quadloc-mdb-reader, say the
// one before a change), in turns, and prints both medians and the median
// of the pairs' ratios: a change to the reader measured on the same
// machine at the same moment.

#include "JetDatabase.hpp"
#include "QuadLookup.hpp"
#include "ReaderOutput.hpp"
#include "ReaderProcess.hpp"
#include "jet_writer.hpp"
#include "quads_csv.hpp"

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

double medianMs(std::vector<double> v) {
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
  if (!built.ok) {
    std::fprintf(stderr, "could not build %s: %s\n", file.c_str(), built.error.c_str());
    return false;
  }
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(built.bytes.data()), static_cast<std::streamsize>(built.bytes.size()));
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

}  // namespace

int main(int argc, char** argv) {
  int runs = 41;
  std::string against;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--against" && i + 1 < argc) against = argv[++i];
    else runs = std::max(1, std::atoi(arg.c_str()));
  }
  const std::string mdbExport = QUADLOC_MDB_EXPORT;
  if (mdbExport.empty()) {
    std::fprintf(stderr, "mdb-export (package mdbtools) is not installed\n");
    return 1;
  }

  std::string tmpl = (fs::temp_directory_path() / "quadloc-lookup-bench-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) return 1;
  const fs::path dir = tmpl;

  struct Db {
    std::string label;
    fs::path file;
    std::int32_t key;
    bool keyPresent;
  };
  std::vector<Db> dbs;
  // An empty table shows what starting the reader costs by itself.
  if (writeDatabase(dir / "quads-0.mdb", {}))
    dbs.push_back({"0 rows (start-up cost)", dir / "quads-0.mdb", 329, false});

  const fs::path csvPath = fs::path(QUADLOC_SHARED_DIR) / "data" / "quads-grid-region.csv";
  std::ifstream in(csvPath, std::ios::binary);
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    const quadloc::jet::QuadsCsv csv = quadloc::jet::readQuadsCsv(text.str());
    if (csv.problems.empty() && writeDatabase(dir / "quads-1089.mdb", csv.rows))
      dbs.push_back({"1,089 rows (real region)", dir / "quads-1089.mdb", 329, true});
  } else {
    std::fprintf(stderr, "note: %s not found; the 1,089-row case is left out\n", csvPath.c_str());
  }
  if (writeDatabase(dir / "quads-9801.mdb", gridRows()))
    dbs.push_back({"9,801 rows (99 x 99 grid)", dir / "quads-9801.mdb", 5050, true});

  quadloc::db::EngineSettings engine;  // the reader beside this program, default limits
  const std::string reader = quadloc::db::readerBesideProgram();
  std::printf("lookup_bench: %d runs each, medians in ms\n", runs);
  std::printf("%-28s %10s %10s %8s %12s %12s\n", "database", "lookup", "mdb-export", "ratio", "reader only", "parse");
  int status = 0;
  for (const Db& db : dbs) {
    // One warm-up of each, so the file and both programs are in the page cache.
    const quadloc::QuadLookupOutcome warm = quadloc::lookupQuadrangleName(db.key, db.file.string(), engine);
    if (!warm.ok() || warm.seekFound() != db.keyPresent) {
      std::fprintf(stderr, "lookup failed on %s: %s\n", db.file.c_str(),
                   warm.ok() ? "wrong search result" : warm.message().c_str());
      status = 1;
      continue;
    }
    quadloc::db::ReaderLimits limits;
    (void)quadloc::db::runReaderProcess(mdbExport, {db.file.string(), "Quads"}, limits);

    std::vector<double> lookup, exportRun, readerOnly, parseOnly;
    std::vector<unsigned char> bytes;
    for (int i = 0; i < runs; ++i) {
      // Alternate the order so neither side always runs on a warmer machine.
      auto ours = [&] {
        lookup.push_back(timeMs([&] {
          const quadloc::QuadLookupOutcome r = quadloc::lookupQuadrangleName(db.key, db.file.string(), engine);
          if (!r.ok()) std::abort();
        }));
      };
      auto theirs = [&] {
        exportRun.push_back(timeMs([&] {
          const quadloc::db::ReaderRun r =
              quadloc::db::runReaderProcess(mdbExport, {db.file.string(), "Quads"}, limits);
          if (r.end != quadloc::db::RunEnd::Exited || r.exitCode != 0) std::abort();
        }));
      };
      if (i % 2 == 0) {
        ours();
        theirs();
      } else {
        theirs();
        ours();
      }
      readerOnly.push_back(timeMs([&] {
        quadloc::db::ReaderRun r = quadloc::db::runReaderProcess(reader, {db.file.string(), "Quads"}, limits);
        bytes = std::move(r.output);
      }));
      parseOnly.push_back(timeMs([&] {
        quadloc::db::ParsedOutput p = quadloc::db::parseReaderOutput(bytes);
        if (p.status() != quadloc::db::ParsedOutput::Status::Table) std::abort();
      }));
    }
    const double ratio = medianMs(lookup) / medianMs(exportRun);
    std::printf("%-28s %10.2f %10.2f %7.2fx %12.2f %12.3f\n", db.label.c_str(), medianMs(lookup), medianMs(exportRun),
                ratio, medianMs(readerOnly), medianMs(parseOnly));
  }
  std::printf("goal: lookup <= 1.20x mdb-export\n");

  if (!against.empty()) {
    quadloc::db::EngineSettings other;
    other.readerPath = against;
    std::printf("\nin pairs against %s: %d pairs each, medians in ms\n", against.c_str(), runs);
    std::printf("%-28s %10s %10s %12s\n", "database", "this", "against", "this/against");
    for (const Db& db : dbs) {
      const quadloc::QuadLookupOutcome warm = quadloc::lookupQuadrangleName(db.key, db.file.string(), other);
      if (!warm.ok()) {
        std::fprintf(stderr, "lookup with %s failed on %s: %s\n", against.c_str(), db.file.c_str(),
                     warm.message().c_str());
        status = 1;
        continue;
      }
      std::vector<double> ours, theirs, ratios;
      for (int i = 0; i < runs; ++i) {
        auto time = [&](const quadloc::db::EngineSettings& e, std::vector<double>& into) {
          into.push_back(timeMs([&] {
            if (!quadloc::lookupQuadrangleName(db.key, db.file.string(), e).ok()) std::abort();
          }));
        };
        if (i % 2 == 0) {
          time(engine, ours);
          time(other, theirs);
        } else {
          time(other, theirs);
          time(engine, ours);
        }
        ratios.push_back(ours.back() / theirs.back());
      }
      std::printf("%-28s %10.2f %10.2f %11.3fx\n", db.label.c_str(), medianMs(ours), medianMs(theirs),
                  medianMs(ratios));
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return status;
}
