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

#include "Classify.hpp"
#include "Judge.hpp"
#include "LayerRead.hpp"
#include "Mutator.hpp"
#include "RewriteRunner.hpp"
#include "SanitizerReport.hpp"
#include "Sources.hpp"
#include "Summary.hpp"

#include "JetDatabase.hpp"
#include "ReaderProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace cp = quadloc::campaign;
using Clock = std::chrono::steady_clock;
using cp::readFile;
using cp::writeFile;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif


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
  long limitMs = 0;  // 0: the program's own limit
  Check check = Check::None;
  bool worker = false;
  unsigned slot = 0;
  long workerTimeoutMs = 0;  // 0: from the reader's limit
  /// Mutants on which a worker crashes or hangs on purpose, to show that the
  /// watch on the windows' side counts such faults.
  std::map<std::uint64_t, std::string> faultAt;
};

quadloc::db::EngineSettings engineFor(const Options& o) {
  quadloc::db::EngineSettings engine;
  if (o.limitMs > 0) engine.limits.timeLimit = std::chrono::milliseconds(o.limitMs);
  return engine;
}

/// Maps every source and reads what it holds; false (with a message) when
/// one cannot serve.
bool prepareAll(std::vector<cp::Source>& sources, const quadloc::db::EngineSettings& engine) {
  for (cp::Source& s : sources)
    if (const auto problem = cp::prepareSource(s, engine)) {
      std::cerr << "quadloc-damaged-campaign: the source " << s.path << " cannot be used: " << *problem << "\n";
      return false;
    }
  return true;
}

std::string joined(const std::vector<std::string>& v, const char* glue) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : glue) + x;
  return s;
}

/// The tab-separated fields of a record, empty ones included.
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> f(1);
  for (char c : line) {
    if (c == '\t') f.emplace_back();
    else f.back() += c;
  }
  return f;
}

/// Tabs and line ends would break a record.
std::string oneField(std::string s) {
  for (char& c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}

// ---- worker: runs the lookups ---------------------------------------------

/// Reads every sanitizer log of one run (\p dir/\p stem.<pid>), removes them
/// and returns their text.
std::string takeLogs(const std::string& dir, const std::string& stem) {
  std::string text;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > stem.size() && name.starts_with(stem) && name[stem.size()] == '.') {
      std::vector<unsigned char> b = readFile(e.path().string());
      text.append(b.begin(), b.end());
      text += '\n';
      fs::remove(e.path(), ec);
    }
  }
  return text;
}

/// Sanitizer settings for the reader: every report into logs named after
/// the run, an abort on the first error (so the lookup sees a crash), and
/// leaks reported without changing the exit status.  libmdb has no frame
/// pointers, so leak stacks are unwound the slow, complete way.
void setReaderSanitizerOptions(const std::string& logStem) {
  const std::string log = "log_path=" + logStem;
  const std::string asan = "abort_on_error=1:handle_abort=1:exitcode=0:detect_leaks=1:strict_string_checks=1:"
                           "detect_stack_use_after_return=1:max_allocation_size_mb=2048:fast_unwind_on_malloc=0:" + log;
  const std::string ubsan = "print_stacktrace=1:halt_on_error=1:abort_on_error=1:" + log;
  ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
  ::setenv("UBSAN_OPTIONS", ubsan.c_str(), 1);
}

/// Runs the reader on \p path for three times the time limit, then stops it
/// with SIGABRT, so that its sanitizer prints where it was stuck.  A run that
/// was only slow (a loaded machine) finishes in that time instead.
/// \return false when it finished in time.
bool stopWhereStuck(const std::string& reader, const std::string& path, const std::string& table,
                    std::chrono::milliseconds limit) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(reader.c_str()), const_cast<char*>(path.c_str()),
                          const_cast<char*>(table.c_str()), nullptr};
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, reader.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  auto waitUntil = [&](Clock::time_point until) {
    for (;;) {
      int status = 0;
      const pid_t got = ::waitpid(pid, &status, WNOHANG);
      if (got == pid || (got < 0 && errno != EINTR)) return true;
      if (Clock::now() >= until) return false;
      ::usleep(20'000);
    }
  };
  if (waitUntil(Clock::now() + 3 * limit)) return false;
  ::kill(pid, SIGABRT);
  // Symbolizing the stack takes a moment.
  if (!waitUntil(Clock::now() + std::chrono::seconds(30))) {
    ::kill(pid, SIGKILL);
    waitUntil(Clock::now() + std::chrono::seconds(5));
  }
  return true;
}

struct RunResult {
  std::string line;  ///< the table line
  std::string leak;  ///< leak line, or empty
  bool keep = false; ///< the input is worth keeping
  std::string log;   ///< the sanitizer text of a kept input
  cp::Verdict verdict = cp::Verdict::Failure;
  cp::Judgement judgement;
  std::string rewrite;  ///< for a rewrite: whether it came in time
};

/// One kind of read of a mutant.
struct Run {
  const char* name;  ///< its column in the counts table
  enum class What { Lookup, WholeQuads, WholeRows } what;
  std::string table;
};

class Worker {
 public:
  Worker(const Options& o, std::vector<cp::Source> sources) : o_(o), sources_(std::move(sources)), engine_(engineFor(o)) {
    work_ = fs::absolute(fs::path(o.out) / "work" / ("w" + std::to_string(o.slot))).string();
    logs_ = fs::absolute(fs::path(o.out) / "logs" / ("w" + std::to_string(o.slot))).string();
    kept_ = fs::absolute(fs::path(o.out) / "kept").string();
    for (const std::string& d : {work_, logs_, kept_}) fs::create_directories(d);
    reader_ = quadloc::db::readerBesideProgram();
  }

  /// Reads mutant numbers from stdin, one a line; answers each on stdout.
  int serve() {
    // The parent has read every source already; a failure here is this
    // worker's (a loaded machine), so it reads twice before giving up.
    if (!prepareAll(sources_, engine_) && !prepareAll(sources_, engine_)) return 3;
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line.empty()) continue;
      const std::uint64_t index = std::stoull(line);
      one(index);
      std::printf("D\t%llu\n", static_cast<unsigned long long>(index));
      std::fflush(stdout);
    }
    return 0;
  }

 private:
  void one(std::uint64_t index) {
    if (const auto f = o_.faultAt.find(index); f != o_.faultAt.end()) {
      if (f->second == "crash") std::raise(SIGSEGV);
      for (;;) ::pause();
    }
    const std::size_t si = index % sources_.size();
    const cp::Source& src = sources_[si];
    const cp::Mutant m = cp::mutantOf(sources_, si, o_.seed, index, o_.generation);
    const std::int32_t code = cp::lookupCodeOf(src, o_.seed, index);
    const std::string path = work_ + "/" + std::to_string(index) + ".mdb";

    std::vector<Run> runs;
    if (src.accessMade) {
      runs.push_back({"access-made lookup", Run::What::Lookup, "Quads"});
      runs.push_back({"access-made table", Run::What::WholeRows, src.ownTable});
    } else {
      runs.push_back({"tool-made lookup", Run::What::Lookup, "Quads"});
      runs.push_back({"tool-made table", Run::What::WholeQuads, "Quads"});
    }
    std::vector<RunResult> results;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      writeFile(path, m.bytes);
      results.push_back(runOne(path, runs[r], src, m, code, std::to_string(index) + "-" + std::to_string(r)));
    }
    // Silent errors of a mutant that changed stored text and bytes elsewhere:
    // when the stored-text changes alone read the same, the rest made no
    // difference.
    bool inside = !m.rewrite && cp::onlyStoredTextChanged(src.bytes, m.bytes, src.texts);
    bool replayed = false;
    const bool silent = std::any_of(results.begin(), results.end(), [](const RunResult& r) { return r.verdict == cp::Verdict::Silent; });
    if (silent && !inside && !m.rewrite) {
      cp::Mutant textOnly{cp::storedTextChangesAlone(src.bytes, m.bytes, src.texts), m.what, m.kinds, {}, {}};
      if (textOnly.bytes != src.bytes) {
        replayed = true;
        for (std::size_t r = 0; r < runs.size() && replayed; ++r) {
          if (results[r].verdict != cp::Verdict::Silent) continue;
          writeFile(path, textOnly.bytes);
          const RunResult again = runOne(path, runs[r], src, textOnly, code, std::to_string(index) + "-" + std::to_string(r) + "-text");
          replayed = again.verdict == cp::Verdict::Silent && cp::sameVerdict(again.judgement, results[r].judgement);
        }
        inside = replayed;
      }
    }
    bool keep = false;
    std::string keptLog;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      RunResult& res = results[r];
      if (res.verdict == cp::Verdict::Silent) res.line = std::string(inside ? cp::kSilentInside : cp::kSilentOutside);
      std::printf("R\t%llu\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%zu\t%zu\t%s\n", static_cast<unsigned long long>(index),
                  runs[r].name, src.name.c_str(), res.line.c_str(), res.leak.c_str(), oneField(m.what).c_str(),
                  oneField(joined(m.kinds, "|")).c_str(), inside ? "inside stored text" : "outside stored text",
                  cp::verdictName(res.verdict), res.judgement.wrong, res.judgement.lost, res.rewrite.c_str());
      if (res.keep) {
        keep = true;
        keptLog += "== " + std::string(runs[r].name) + ": " + res.line + (res.rewrite.empty() ? "" : " (" + res.rewrite + ")") +
                   "\n" + joined(res.judgement.diff, "\n") + (res.judgement.diff.empty() ? "" : "\n") + res.log;
      }
    }
    std::error_code ec;
    if (keep)
      keepMutant(index, src, m,
                 !inside    ? "outside stored text"
                 : replayed ? "inside stored text (it changed other bytes too, but its stored-text changes alone read the same)"
                            : "inside stored text only",
                 code, keptLog);
    fs::remove(path, ec);
  }

  void keepMutant(std::uint64_t index, const cp::Source& src, const cp::Mutant& m, const std::string& scope, std::int32_t code,
                  const std::string& runsLog) {
    const std::string stem = kept_ + "/" + std::to_string(index);
    writeFile(stem + ".mdb", m.bytes);
    if (m.rewrite) writeFile(stem + ".after.mdb", m.rewrite->after);
    std::string folders;
    if (!o_.toolMade.empty()) folders += " --tool-made " + fs::absolute(o_.toolMade).string();
    if (!o_.accessMade.empty()) folders += " --access-made " + fs::absolute(o_.accessMade).string();
    std::ofstream(stem + ".log") << "source " << src.name << " seed " << o_.seed << " index " << index << " generation "
                                 << o_.generation << "\nmutation " << m.what << "\nkinds " << joined(m.kinds, ", ")
                                 << (m.donors.empty() ? "" : "\nother sources " + joined(m.donors, ", ")) << "\ndamage "
                                 << scope << "\nlookup of code "
                                 << code << "\nmade again by: quadloc-damaged-campaign --make " << src.path << " " << index
                                 << " OUT.mdb --seed " << o_.seed << " --generation " << o_.generation << folders << "\n"
                                 << runsLog;
  }

  /// The sources a successful read of \p m may equal: the source, and the
  /// other sources it was spliced with or rewritten into.
  std::vector<const cp::Source*> versionsOf(const cp::Source& src, const cp::Mutant& m) const {
    std::vector<std::string> names{src.name};
    for (const std::string& n : m.rewrite ? m.rewrite->versions : m.donors)
      if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    std::vector<const cp::Source*> out;
    for (const std::string& n : names)
      for (const cp::Source& s : sources_)
        if (s.name == n) out.push_back(&s);
    return out;
  }

  cp::Judgement judge(const Run& run, const cp::LayerRead& got, std::int32_t code,
                      const std::vector<const cp::Source*>& versions) const {
    static const cp::QuadsSnapshot noQuads;
    std::vector<cp::Judgement> each;
    for (const cp::Source* v : versions) {
      const cp::QuadsSnapshot& q = v->quads ? *v->quads : noQuads;
      if (run.what == Run::What::Lookup) each.push_back(cp::judgeLookup(q, code, got.names, got.seekFound));
      else if (run.what == Run::What::WholeQuads) each.push_back(cp::judgeQuads(q, got.quads));
      else if (v->accessMade && v->ownTable == run.table) each.push_back(cp::judgeRows(v->rows, projected(got.rows, v->rows.columns)));
    }
    return each.empty() ? cp::Judgement{} : cp::closest(each);
  }

  /// \p rows with only the columns \p columns (read as "no such column"
  /// where \p rows has none of that name).
  static cp::RowsSnapshot projected(const cp::RowsSnapshot& rows, const std::vector<std::string>& columns) {
    cp::RowsSnapshot out;
    out.columns = columns;
    for (const auto& r : rows.rows) {
      std::vector<cp::Cell> row;
      for (const std::string& c : columns) {
        const auto it = std::find(rows.columns.begin(), rows.columns.end(), c);
        row.push_back(it == rows.columns.end() ? cp::Cell{cp::Cell::Kind::NoSuchColumn, 0, {}}
                                               : r[static_cast<std::size_t>(it - rows.columns.begin())]);
      }
      out.rows.push_back(std::move(row));
    }
    return out;
  }

  cp::LayerRead read(const std::string& path, const Run& run, std::int32_t code,
                     const std::vector<const cp::Source*>& versions) const {
    if (run.what == Run::What::Lookup) return cp::lookupOne(code, path, engine_);
    if (run.what == Run::What::WholeQuads) return cp::readQuads(path, engine_);
    // The columns of every version this read may be judged against.
    std::vector<std::string> columns;
    for (const cp::Source* v : versions)
      for (const std::string& c : v->rows.columns)
        if (std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
    return cp::readRows(path, run.table, columns, engine_);
  }

  /// One read of \p m; a silent one gets its table line once the damage's
  /// scope is known.
  RunResult runOne(const std::string& path, const Run& run, const cp::Source& src, const cp::Mutant& m, std::int32_t code,
                   const std::string& stem) {
    const std::string logStem = logs_ + "/" + stem;
    if (kSanitized) setReaderSanitizerOptions(logStem);
    const std::vector<const cp::Source*> versions = versionsOf(src, m);
    RunResult res;
    cp::LayerRead got;
    if (m.rewrite) {
      cp::RewriteDuringRead rewrite(path, *m.rewrite);
      got = read(path, run, code, versions);
      rewrite.finish();
      res.rewrite = !rewrite.problem().empty() ? rewrite.problem()
                    : rewrite.appliedInTime()  ? "rewritten during the read"
                                               : "the read ended before the rewrite";
    } else {
      got = read(path, run, code, versions);
    }
    const std::string logText = kSanitized ? takeLogs(logs_, stem) : std::string();
    const cp::Report report = cp::parseReport(logText);
    if (report.leak) {
      res.leak = std::string("leak (") + cp::ownerName(report.leakOwner) + "): " + report.leakSignature;
      if (report.leakOwner != cp::Owner::Libmdb) {
        res.keep = true;
        res.log = logText;
      }
    }
    res.verdict = cp::Verdict::CrashOrHang;
    if (report.error) {
      res.line = cp::crashLine(report);
      res.keep = true;
      res.log = logText;
    } else if (got.end == cp::ReadEnd::Crashed) {
      res.line = std::string(cp::kCrashNoReport) + got.failure;
      res.keep = true;
    } else if (got.end == cp::ReadEnd::TimedOut) {
      res.keep = true;
      if (kSanitized) {
        // Read again as it was before any rewrite, to see where it is stuck.
        writeFile(path, m.bytes);
        const std::string again = stem + "-stuck";
        setReaderSanitizerOptions(logs_ + "/" + again);
        const bool stuck = stopWhereStuck(reader_, path, run.table, engine_.limits.timeLimit);
        const std::string stuckLog = takeLogs(logs_, again);
        const cp::Report where = cp::parseReport(stuckLog);
        res.line = cp::hangLine(stuck ? &where : nullptr, true);
        res.log = stuckLog;
      } else {
        res.line = cp::hangLine(nullptr, false);
      }
    } else if (got.end == cp::ReadEnd::Rows) {
      res.judgement = judge(run, got, code, versions);
      if (res.judgement.silent()) {
        res.verdict = cp::Verdict::Silent;
        res.keep = true;
      } else {
        res.verdict = cp::Verdict::AsOriginal;
        res.line = std::string(cp::kRowsRead);
      }
    } else {
      // The lookup in an Access-made file finds no table "Quads", as in
      // the original: the expected answer.
      res.verdict = run.what == Run::What::Lookup && got.tableMissing && !src.quads ? cp::Verdict::AsOriginal
                                                                                    : cp::Verdict::Failure;
      res.line = std::string(cp::kFailurePrefix) + got.failure;
    }
    res.line = oneField(res.line);
    res.leak = oneField(res.leak);
    return res;
  }

  Options o_;
  std::vector<cp::Source> sources_;
  quadloc::db::EngineSettings engine_;
  std::string work_, logs_, kept_, reader_;
};

// ---- parent: hands out mutants and watches the workers ---------------------

struct Slot {
  pid_t pid = -1;
  int in = -1;   // its stdin
  int out = -1;  // its stdout
  std::string buffer;
  std::optional<std::uint64_t> current;
  Clock::time_point deadline{};
};

class Parent {
 public:
  Parent(const Options& o, std::vector<cp::Source> sources, std::vector<std::string> workerArgs)
      : o_(o), sources_(std::move(sources)), workerArgs_(std::move(workerArgs)) {
    const long limit = o.limitMs > 0 ? o.limitMs : static_cast<long>(quadloc::db::ReaderLimits{}.timeLimit.count());
    // Two reader runs, each possibly read again for three limits and given
    // time to print its stack, and a wide margin for a loaded machine.
    perMutant_ = std::chrono::milliseconds(o.workerTimeoutMs > 0 ? o.workerTimeoutMs : 2 * (4 * limit + 30'000) + 60'000);
  }

  int run() {
    fs::create_directories(o_.out);
    results_.open(fs::path(o_.out) / "results.tsv", std::ios::trunc);
    results_ << "index\trun\tsource\toutcome\tleak\tmutation\tkinds\tdamage\tverdict\twrong\tlost\trewrite\n";
    const auto began = Clock::now();
    next_ = o_.first;
    end_ = o_.first + o_.count;
    slots_.resize(std::max(1u, std::min<unsigned>(o_.jobs, static_cast<unsigned>(std::max<std::uint64_t>(o_.count, 1)))));
    for (std::size_t i = 0; i < slots_.size(); ++i) start(i);
    while (busy()) step();
    for (std::size_t i = 0; i < slots_.size(); ++i) finish(i);
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    return report(seconds);
  }

 private:
  bool busy() const {
    if (next_ < end_) return true;
    return std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.current.has_value(); });
  }

  void start(std::size_t i) {
    Slot& s = slots_[i];
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
      std::perror("campaign: pipe");
      std::exit(2);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::vector<std::string> args = workerArgs_;
    args.push_back("--slot");
    args.push_back(std::to_string(i));
    std::error_code ec;
    std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
    if (exe.empty()) exe = "/proc/self/exe";
    std::vector<char*> argv;
    argv.push_back(exe.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The worker's own sanitizer report goes to a log of its own.
    std::vector<std::string> env;
    std::string asan = "ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:log_path=" +
                       fs::absolute(fs::path(o_.out) / ("worker-" + std::to_string(i))).string();
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.emplace_back(*e);
    env.push_back(asan);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int rc = ::posix_spawn(&s.pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (rc != 0) {
      std::fprintf(stderr, "campaign: cannot start a worker: %s\n", std::strerror(rc));
      std::exit(2);
    }
    s.in = toChild[1];
    s.out = fromChild[0];
    s.buffer.clear();
    s.current.reset();
    give(i);
  }

  void give(std::size_t i) {
    Slot& s = slots_[i];
    if (next_ >= end_) return;
    const std::uint64_t index = next_++;
    const std::string line = std::to_string(index) + "\n";
    s.current = index;
    s.deadline = Clock::now() + perMutant_;
    // A worker that died between two mutants is a fault of the windows'
    // side too, counted against the mutant it was to get.
    if (::write(s.in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) lost(i, false);
  }

  void step() {
    std::vector<pollfd> fds;
    for (const Slot& s : slots_) fds.push_back({s.current ? s.out : -1, POLLIN, 0});
    const int n = ::poll(fds.data(), fds.size(), 1000);
    if (n < 0 && errno != EINTR) {
      std::perror("campaign: poll");
      std::exit(2);
    }
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      Slot& s = slots_[i];
      if (!s.current) continue;
      if (fds[i].revents != 0) {
        char buf[8192];
        const ssize_t got = ::read(s.out, buf, sizeof buf);
        if (got > 0) {
          s.buffer.append(buf, static_cast<std::size_t>(got));
          std::size_t nl;
          while ((nl = s.buffer.find('\n')) != std::string::npos) {
            const std::string line = s.buffer.substr(0, nl);
            s.buffer.erase(0, nl + 1);
            record(i, line);
          }
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
          lost(i, false);
          continue;
        }
      }
      if (s.current && Clock::now() > s.deadline) lost(i, true);
    }
  }

  void record(std::size_t i, const std::string& line) {
    const std::vector<std::string> f = fieldsOf(line);
    if (f.size() >= 2 && f[0] == "D") {
      const std::uint64_t index = std::stoull(f[1]);
      tally_.addMutant(index, pending_[index]);
      pending_.erase(index);
      slots_[i].current.reset();
      give(i);
      return;
    }
    if (f.size() < 13 || f[0] != "R") return;
    const std::uint64_t index = std::stoull(f[1]);
    const std::string& column = f[2];
    tally_.lines[f[4]][column]++;
    tally_.firstIndex.emplace(f[4], index);
    if (column.ends_with("lookup")) tally_.perSource[f[3]]++;
    if (!f[5].empty()) tally_.leaks[f[5]][column]++;
    cp::MutantOutcome& m = pending_[index];
    m.accessMade = sources_[index % sources_.size()].accessMade;
    m.kinds.clear();
    for (std::stringstream ks(f[7]); std::getline(ks, m.kinds.emplace_back(), '|');) {
    }
    m.kinds.pop_back();  // the getline that failed
    m.insideText = f[8] == "inside stored text";
    m.add(column, cp::verdictFrom(f[9]), std::stoull(f[10]), std::stoull(f[11]));
    if (!f[12].empty()) tally_.rewrites[f[12]]++;
    results_ << f[1];
    for (std::size_t k = 2; k < 13; ++k) results_ << '\t' << f[k];
    results_ << '\n';
  }

  /// The worker died (or hung, and is killed) in the middle of a mutant.
  void lost(std::size_t i, bool hung) {
    Slot& s = slots_[i];
    if (hung) ::kill(s.pid, SIGKILL);
    int status = 0;
    while (::waitpid(s.pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(s.in);
    ::close(s.out);
    std::string line(hung ? cp::kWindowsHang : cp::kWindowsCrash);
    if (!hung) {
      if (WIFSIGNALED(status)) line += ": signal " + std::to_string(WTERMSIG(status));
      else line += ": exit status " + std::to_string(WEXITSTATUS(status));
    }
    const std::uint64_t index = s.current.value_or(0);
    const cp::Source& src = sources_[index % sources_.size()];
    tally_.lines[line][src.accessMade ? "access-made lookup" : "tool-made lookup"]++;
    tally_.firstIndex.emplace(line, index);
    tally_.perSource[src.name]++;
    cp::MutantOutcome m = pending_[index];
    pending_.erase(index);
    m.accessMade = src.accessMade;
    m.verdict = cp::Verdict::CrashOrHang;
    tally_.addMutant(index, m);
    results_ << index << "\twindows' side\t" << src.name << '\t' << line << "\t\t\t\t\t" << cp::verdictName(m.verdict)
             << "\t0\t0\t\n";
    std::fprintf(stderr, "campaign: mutant %llu of %s: %s (see %s/worker-%zu.*)\n",
                 static_cast<unsigned long long>(index), src.name.c_str(), line.c_str(), o_.out.c_str(), i);
    s.current.reset();
    start(i);
  }

  /// Ends a worker: no more work, then its exit, which must be clean.
  void finish(std::size_t i) {
    Slot& s = slots_[i];
    ::close(s.in);
    int status = 0;
    const auto until = Clock::now() + std::chrono::seconds(60);
    pid_t got = 0;
    while ((got = ::waitpid(s.pid, &status, WNOHANG)) == 0 && Clock::now() < until) ::usleep(20'000);
    if (got == 0) {
      ::kill(s.pid, SIGKILL);
      ::waitpid(s.pid, &status, 0);
    }
    ::close(s.out);
    if (got == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      const std::string line = std::string(cp::kWindowsExit) +
                               (got == 0 ? ": did not exit" : WIFSIGNALED(status) ? ": signal " + std::to_string(WTERMSIG(status))
                                                                                  : ": exit status " + std::to_string(WEXITSTATUS(status)));
      tally_.lines[line]["tool-made lookup"]++;
      std::fprintf(stderr, "campaign: worker %zu: %s (see %s/worker-%zu.*)\n", i, line.c_str(), o_.out.c_str(), i);
    }
  }


  int report(double seconds) {
    std::ostringstream t;
    std::uint64_t toolMade = 0, accessMade = 0;
    for (const cp::Source& s : sources_) (s.accessMade ? accessMade : toolMade) += tally_.perSource[s.name];
    char head[320];
    std::snprintf(head, sizeof head,
                  "%llu mutants (seed %llu, generation %u, from %llu) of %zu sources in %.0f s with %zu jobs%s\n",
                  static_cast<unsigned long long>(toolMade + accessMade), static_cast<unsigned long long>(o_.seed),
                  o_.generation, static_cast<unsigned long long>(o_.first), sources_.size(), seconds, slots_.size(),
                  kSanitized ? ", reader under AddressSanitizer+UBSan" : ", no sanitizer (crashes not attributed)");
    t << head;
    for (const cp::Source& s : sources_)
      t << "  " << (s.accessMade ? "access-made " : "tool-made   ") << s.name << ": " << tally_.perSource[s.name] << "\n";
    bool ourFault = false;
    t << cp::summaryText(tally_, ourFault);
    t << "\nresults: " << (fs::path(o_.out) / "results.tsv").string()
      << "; crashing, hanging and silently misread inputs: " << (fs::path(o_.out) / "kept").string() << "\n";
    int status = 0;
    if (o_.check != Check::None && ourFault) {
      t << "FAILED: a fault of our own code or of the windows' side was found\n";
      status = 1;
    }
    if (o_.check == Check::All && tally_.silentOutside() > 0) {
      t << "FAILED: " << tally_.silentOutside() << " silent errors (names, values or rows) outside stored text\n";
      status = 1;
    }
    if (o_.check == Check::Names && tally_.silentNamesOutside() > 0) {
      t << "FAILED: " << tally_.silentNamesOutside() << " silent errors of names outside stored text\n";
      status = 1;
    }
    std::cout << t.str();
    std::ofstream(fs::path(o_.out) / "summary.txt") << t.str();
    return status;
  }

  Options o_;
  std::vector<cp::Source> sources_;
  std::vector<std::string> workerArgs_;
  std::chrono::milliseconds perMutant_{};
  std::vector<Slot> slots_;
  std::uint64_t next_ = 0;
  std::uint64_t end_ = 0;
  cp::Tally tally_;
  std::map<std::uint64_t, cp::MutantOutcome> pending_;
  std::ofstream results_;
};

int usage() {
  std::cerr << "usage: quadloc-damaged-campaign [--tool-made DIR] [--access-made DIR] [--count N] [--first I]\n"
               "           [--jobs J] [--seed S] [--generation G] [--out DIR] [--limit-ms MS]\n"
               "           [--check | --check-names | --check-crashes] [--worker-timeout-ms MS] [--fault-at I:crash|hang]...\n"
               "       quadloc-damaged-campaign --make SOURCE.mdb INDEX OUT.mdb [--seed S] [--generation G]\n"
               "           [--tool-made DIR] [--access-made DIR]\n";
  return 2;
}

/// --make: mutant \p index of the source at \p sourcePath, written to \p out
/// (and its rewrite's second version beside it).
int makeOne(const Options& o, const std::string& sourcePath, std::uint64_t index, const std::string& out) {
  std::vector<cp::Source> all = cp::listSources(o.toolMade, o.accessMade);
  const std::string name = fs::path(sourcePath).filename().string();
  std::size_t si = static_cast<std::size_t>(
      std::find_if(all.begin(), all.end(), [&](const cp::Source& s) { return s.name == name; }) - all.begin());
  if (si == all.size()) {
    if (o.generation > 1 && all.empty())
      std::cerr << "quadloc-damaged-campaign: note: without --tool-made and --access-made as the campaign had them, "
                   "an aimed mutant of generation 2 may differ from the campaign's\n";
    cp::Source s;
    s.path = fs::absolute(sourcePath).string();
    s.name = name;
    s.accessMade = !name.starts_with("quads-");
    s.ownTable = s.accessMade ? cp::ownTableOf(name) : "";
    s.bytes = cp::readFile(sourcePath);
    all.push_back(std::move(s));
  }
  if (all[si].bytes.empty()) {
    std::cerr << "quadloc-damaged-campaign: cannot read " << sourcePath << "\n";
    return 2;
  }
  all[si].structure = cp::jet::mapStructure(all[si].bytes, all[si].table());
  if (o.generation > 1 && !all[si].structure.ok) {
    std::cerr << "quadloc-damaged-campaign: " << sourcePath << " cannot be mapped: " << all[si].structure.problem << "\n";
    return 2;
  }
  const cp::Mutant m = cp::mutantOf(all, si, o.seed, index, o.generation);
  if (!writeFile(out, m.bytes)) return 2;
  std::cout << m.what << "\n";
  if (m.rewrite) {
    const fs::path p(out);
    const std::string after = (p.parent_path() / (p.stem().string() + ".after" + p.extension().string())).string();
    if (!writeFile(after, m.rewrite->after)) return 2;
    std::cout << "the read starts on " << out << "; the file becomes " << after << " during it\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> make;
  std::vector<std::string> workerArgs{"--worker"};
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
        return argv[++i];
      };
      if (a == "--tool-made") workerArgs.insert(workerArgs.end(), {a, o.toolMade = value()});
      else if (a == "--access-made") workerArgs.insert(workerArgs.end(), {a, o.accessMade = value()});
      else if (a == "--out") workerArgs.insert(workerArgs.end(), {a, o.out = value()});
      else if (a == "--seed") { const std::string v = value(); o.seed = std::stoull(v); workerArgs.insert(workerArgs.end(), {a, v}); }
      else if (a == "--generation") {
        const std::string v = value();
        o.generation = static_cast<unsigned>(std::stoul(v));
        if (o.generation < 1 || o.generation > 2) throw std::invalid_argument("--generation is 1 or 2");
        workerArgs.insert(workerArgs.end(), {a, v});
      }
      else if (a == "--limit-ms") { const std::string v = value(); o.limitMs = std::stol(v); workerArgs.insert(workerArgs.end(), {a, v}); }
      else if (a == "--count") o.count = std::stoull(value());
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
        const std::size_t colon = v.find(':');
        const std::string kind = colon == std::string::npos ? "" : v.substr(colon + 1);
        if (kind != "crash" && kind != "hang") throw std::invalid_argument("--fault-at takes I:crash or I:hang");
        o.faultAt[std::stoull(v.substr(0, colon))] = kind;
        workerArgs.insert(workerArgs.end(), {a, v});
      }
      else if (a == "--make") { make.push_back(value()); make.push_back(value()); make.push_back(value()); }
      else return usage();
    }
  } catch (const std::exception& e) {
    std::cerr << "quadloc-damaged-campaign: " << e.what() << "\n";
    return usage();
  }

  if (!make.empty()) return makeOne(o, make[0], std::stoull(make[1]), make[2]);

  std::vector<cp::Source> sources = cp::listSources(o.toolMade, o.accessMade);
  if (sources.empty()) {
    std::cerr << "quadloc-damaged-campaign: no source files (give --tool-made and/or --access-made)\n";
    return 2;
  }
  o.out = fs::absolute(o.out).string();
  for (std::size_t i = 0; i + 1 < workerArgs.size(); ++i)
    if (workerArgs[i] == "--out") workerArgs[i + 1] = o.out;
  if (o.worker) return Worker(o, std::move(sources)).serve();
  if (!prepareAll(sources, engineFor(o))) return 2;
  ::signal(SIGPIPE, SIG_IGN);
  return Parent(o, std::move(sources), std::move(workerArgs)).run();
}
