// quadloc-damaged-campaign: the whole quadrangle lookup on deterministic
// mutants of real Jet files, each outcome classified.
//
//   quadloc-damaged-campaign [--tool-made DIR] [--access-made DIR] [--count N]
//       [--first I] [--jobs J] [--seed S] [--out DIR] [--limit-ms MS] [--check]
//       [--worker-timeout-ms MS] [--fault-at I:crash|hang]...
//   quadloc-damaged-campaign --make SOURCE.mdb INDEX OUT.mdb [--seed S]
//
// Mutant I is made from source number I modulo the number of sources (the
// tool-made quads-*.mdb files, then the Access-made *.mdb files, each list
// sorted by name) with the generator of (seed, I); --make writes it again
// from the source file alone.  Every mutant goes through
// lookupQuadrangleName with the reader beside this program; an Access-made
// mutant is also read as its own table through the same database layer,
// since it has no table "Quads" and the first run stops at the catalog.
//
// The windows' side runs in worker processes that this process starts and
// watches, so a crash or hang of the lookup code itself is seen and counted
// like any other outcome.  In a sanitizer build each reader run writes its
// report to a log of its own, which says whose code a crash is in; a run
// stopped at the time limit is read again and stopped with SIGABRT to see
// where it was stuck.
//
// Writes <out>/results.tsv (one line per run) and <out>/summary.txt, keeps
// every input that crashed or hung the reader in <out>/kept, and prints the
// counts table.  With --check the exit status is 1 when a fault of our own
// code or of the windows' side was found.  --fault-at makes a worker crash
// or hang on purpose at one mutant, to show that such a fault is counted;
// --worker-timeout-ms is how long a worker may take over one mutant.

#include "Classify.hpp"
#include "Mutator.hpp"
#include "SanitizerReport.hpp"

#include "JetDatabase.hpp"
#include "QuadLookup.hpp"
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
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace cp = quadloc::campaign;
using Clock = std::chrono::steady_clock;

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

/// The code looked up in every mutant (present in several tool-made files).
constexpr std::int32_t kLookupKey = 329;

struct Options {
  std::string toolMade;
  std::string accessMade;
  std::string out = "campaign-out";
  std::uint64_t count = 200;
  std::uint64_t first = 0;
  std::uint64_t seed = 1;
  unsigned jobs = 8;
  long limitMs = 0;  // 0: the program's own limit
  bool check = false;
  bool worker = false;
  unsigned slot = 0;
  long workerTimeoutMs = 0;  // 0: from the reader's limit
  /// Mutants on which a worker crashes or hangs on purpose, to show that the
  /// watch on the windows' side counts such faults.
  std::map<std::uint64_t, std::string> faultAt;
};

struct Source {
  std::string path;
  std::string name;
  bool accessMade = false;
  std::string ownTable;  ///< the table read besides "Quads"; empty for tool-made files
  std::vector<unsigned char> bytes;
};

std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

/// The Access-made test files hold "Table1", except the Unicode one.
std::string ownTableOf(const std::string& name) {
  return name.starts_with("testUnicodeComp") ? "Table" : "Table1";
}

std::vector<Source> listSources(const Options& o) {
  std::vector<Source> all;
  auto add = [&](const std::string& dir, bool accessMade) {
    if (dir.empty()) return;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
      std::cerr << "campaign: " << dir << " is not a folder; its files are left out\n";
      return;
    }
    std::vector<Source> found;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      const std::string name = e.path().filename().string();
      if (e.path().extension() != ".mdb") continue;
      if (!accessMade && !name.starts_with("quads-")) continue;
      found.push_back({fs::absolute(e.path()).string(), name, accessMade, accessMade ? ownTableOf(name) : "", {}});
    }
    std::sort(found.begin(), found.end(), [](const Source& a, const Source& b) { return a.name < b.name; });
    for (Source& s : found) all.push_back(std::move(s));
  };
  add(o.toolMade, false);
  add(o.accessMade, true);
  return all;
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
};

enum class RunEndKind { Rows, Failure, Crashed, TimedOut };

const char* dbErrorName(quadloc::db::DbErrorKind k) {
  using K = quadloc::db::DbErrorKind;
  switch (k) {
    case K::FileMissing: return "file missing";
    case K::WorkingFolderGone: return "working folder gone";
    case K::FileChanging: return "file changing";
    case K::FileTooLarge: return "file too large";
    case K::NotReadable: return "not readable";
    case K::NotJetFile: return "not a Jet file";
    case K::Damaged: return "damaged";
    case K::TableMissing: return "table missing";
    case K::IndexMissing: return "index missing";
    case K::FieldMissing: return "field missing";
    case K::IndexNotSupported: return "index not over whole numbers";
    case K::NoCurrentIndex: return "no current index";
    case K::NoCurrentRecord: return "no current record";
    case K::ReaderNotStarted: return "reader not started";
    case K::ReaderCrashed: return "reader crashed";
    case K::ReaderTimedOut: return "reader timed out";
    case K::ReaderFailed: return "reader failed";
    case K::ReaderBadOutput: return "reader gave bad output";
    case K::TableTooLarge: return "table too large";
  }
  return "unknown";
}

/// Reads \p table of \p path as the lookup does (open, recordset, an index
/// over whole numbers made current, every field of every record, a seek).
std::pair<RunEndKind, std::string> readOwnTable(const std::string& path, const std::string& table,
                                                const quadloc::db::EngineSettings& engine) {
  using namespace quadloc::db;
  auto failed = [](const DbError& e) {
    const RunEndKind k = e.kind == DbErrorKind::ReaderCrashed    ? RunEndKind::Crashed
                         : e.kind == DbErrorKind::ReaderTimedOut ? RunEndKind::TimedOut
                                                                 : RunEndKind::Failure;
    return std::make_pair(k, std::string(dbErrorName(e.kind)) + (e.detail.empty() ? "" : " (" + e.detail + ")"));
  };
  DbResult<Database> db = Workspace(engine).openDatabase(path);
  if (!db.ok()) return failed(db.error());
  DbResult<Recordset> opened = db.value().openRecordset(table);
  if (!opened.ok()) return failed(opened.error());
  Recordset& rs = opened.value();
  bool indexed = false;
  for (const IndexInfo& idx : rs.indexes())
    if (rs.setIndex(idx.name).ok()) {
      indexed = true;
      break;
    }
  while (!rs.eof()) {
    for (const ColumnInfo& c : rs.fields())
      if (const DbResult<ValueView> v = rs.field(c.name); !v.ok()) return failed(v.error());
    if (const DbStatus s = rs.moveNext(); !s.ok()) return failed(s.error());
  }
  if (indexed)
    if (const DbStatus s = rs.seek(SeekComparison::Equal, 1); !s.ok()) return failed(s.error());
  return {RunEndKind::Rows, {}};
}

class Worker {
 public:
  Worker(const Options& o, std::vector<Source> sources) : o_(o), sources_(std::move(sources)) {
    for (Source& s : sources_) s.bytes = readFile(s.path);
    work_ = fs::absolute(fs::path(o.out) / "work" / ("w" + std::to_string(o.slot))).string();
    logs_ = fs::absolute(fs::path(o.out) / "logs" / ("w" + std::to_string(o.slot))).string();
    kept_ = fs::absolute(fs::path(o.out) / "kept").string();
    for (const std::string& d : {work_, logs_, kept_}) fs::create_directories(d);
    if (o.limitMs > 0) engine_.limits.timeLimit = std::chrono::milliseconds(o.limitMs);
    reader_ = quadloc::db::readerBesideProgram();
  }

  /// Reads mutant numbers from stdin, one a line; answers each on stdout.
  int serve() {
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
    const Source& src = sources_[index % sources_.size()];
    cp::Rng rng = cp::rngFor(o_.seed, index);
    const cp::Mutant m = cp::mutate(src.bytes, rng);
    const std::string path = work_ + "/" + std::to_string(index) + ".mdb";
    writeFile(path, m.bytes);

    struct Run {
      const char* kind;
      std::string table;
    };
    std::vector<Run> runs{{src.accessMade ? "access-made lookup" : "tool-made lookup", "Quads"}};
    if (src.accessMade) runs.push_back({"access-made table", src.ownTable});
    bool keep = false;
    std::string keptLog;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const std::string stem = std::to_string(index) + "-" + std::to_string(r);
      const RunResult res = runOne(path, runs[r].table, r == 0, stem);
      std::printf("R\t%llu\t%s\t%s\t%s\t%s\t%s\n", static_cast<unsigned long long>(index), runs[r].kind,
                  src.name.c_str(), res.line.c_str(), res.leak.c_str(), m.what.c_str());
      if (res.keep) {
        keep = true;
        keptLog += "== " + std::string(runs[r].kind) + ": " + res.line + "\n" + res.log;
      }
    }
    std::error_code ec;
    if (keep) {
      fs::copy_file(path, kept_ + "/" + std::to_string(index) + ".mdb", fs::copy_options::overwrite_existing, ec);
      std::ofstream(kept_ + "/" + std::to_string(index) + ".log")
          << "source " << src.name << " seed " << o_.seed << " index " << index << "\nmutation " << m.what << "\n"
          << keptLog;
    }
    fs::remove(path, ec);
  }

  RunResult runOne(const std::string& path, const std::string& table, bool quadLookup, const std::string& stem) {
    const std::string logStem = logs_ + "/" + stem;
    if (kSanitized) setReaderSanitizerOptions(logStem);
    RunEndKind end = RunEndKind::Failure;
    std::string text;
    if (quadLookup) {
      const quadloc::QuadLookupOutcome r = quadloc::lookupQuadrangleName(kLookupKey, path, engine_);
      if (r.ok()) {
        end = RunEndKind::Rows;
      } else {
        end = r.failure() == quadloc::LookupFailure::ReaderCrashed    ? RunEndKind::Crashed
              : r.failure() == quadloc::LookupFailure::ReaderTimedOut ? RunEndKind::TimedOut
                                                                      : RunEndKind::Failure;
        text = cp::stableFailure(r.message(), path);
      }
    } else {
      auto [k, t] = readOwnTable(path, table, engine_);
      end = k;
      text = cp::maskNumbers(t);
    }
    RunResult res;
    const std::string logText = kSanitized ? takeLogs(logs_, stem) : std::string();
    const cp::Report report = cp::parseReport(logText);
    if (report.leak) {
      res.leak = std::string("leak (") + cp::ownerName(report.leakOwner) + "): " + report.leakSignature;
      if (report.leakOwner != cp::Owner::Libmdb) {
        res.keep = true;
        res.log = logText;
      }
    }
    if (report.error) {
      res.line = cp::crashLine(report);
      res.keep = true;
      res.log = logText;
    } else if (end == RunEndKind::Crashed) {
      res.line = std::string(cp::kCrashNoReport) + text;
      res.keep = true;
    } else if (end == RunEndKind::TimedOut) {
      res.keep = true;
      if (kSanitized) {
        const std::string again = stem + "-stuck";
        setReaderSanitizerOptions(logs_ + "/" + again);
        const bool stuck = stopWhereStuck(reader_, path, table, engine_.limits.timeLimit);
        const std::string stuckLog = takeLogs(logs_, again);
        const cp::Report where = cp::parseReport(stuckLog);
        res.line = cp::hangLine(stuck ? &where : nullptr, true);
        res.log = stuckLog;
      } else {
        res.line = cp::hangLine(nullptr, false);
      }
    } else if (end == RunEndKind::Rows) {
      res.line = std::string(cp::kRowsRead);
    } else {
      res.line = std::string(cp::kFailurePrefix) + text;
    }
    // Tabs and line ends would break the record.
    for (std::string* s : {&res.line, &res.leak})
      for (char& c : *s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return res;
  }

  Options o_;
  std::vector<Source> sources_;
  std::string work_, logs_, kept_, reader_;
  quadloc::db::EngineSettings engine_;
};

// ---- parent: hands out mutants and watches the workers ---------------------

struct Tally {
  std::map<std::string, std::map<std::string, std::uint64_t>> lines;  // line -> column -> count
  std::map<std::string, std::map<std::string, std::uint64_t>> leaks;
  std::map<std::string, std::uint64_t> perSource;
  std::map<std::string, std::uint64_t> firstIndex;  // line -> first mutant index that gave it
};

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
  Parent(const Options& o, std::vector<Source> sources, std::vector<std::string> workerArgs)
      : o_(o), sources_(std::move(sources)), workerArgs_(std::move(workerArgs)) {
    const long limit = o.limitMs > 0 ? o.limitMs : static_cast<long>(quadloc::db::ReaderLimits{}.timeLimit.count());
    // Two reader runs, each possibly read again for three limits and given
    // time to print its stack, and a wide margin for a loaded machine.
    perMutant_ = std::chrono::milliseconds(o.workerTimeoutMs > 0 ? o.workerTimeoutMs : 2 * (4 * limit + 30'000) + 60'000);
  }

  int run() {
    fs::create_directories(o_.out);
    results_.open(fs::path(o_.out) / "results.tsv", std::ios::trunc);
    results_ << "index\trun\tsource\toutcome\tleak\tmutation\n";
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
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string part; std::getline(ss, part, '\t');) f.push_back(part);
    if (f.size() >= 2 && f[0] == "D") {
      slots_[i].current.reset();
      give(i);
      return;
    }
    if (f.size() < 5 || f[0] != "R") return;
    const std::uint64_t index = std::stoull(f[1]);
    const std::string& column = f[2];
    tally_.lines[f[4]][column]++;
    tally_.firstIndex.emplace(f[4], index);
    if (column != "access-made table") tally_.perSource[f[3]]++;
    if (f.size() > 5 && !f[5].empty()) tally_.leaks[f[5]][column]++;
    results_ << f[1] << '\t' << column << '\t' << f[3] << '\t' << f[4] << '\t' << (f.size() > 5 ? f[5] : "") << '\t'
             << (f.size() > 6 ? f[6] : "") << '\n';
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
    const Source& src = sources_[index % sources_.size()];
    tally_.lines[line][src.accessMade ? "access-made lookup" : "tool-made lookup"]++;
    tally_.firstIndex.emplace(line, index);
    tally_.perSource[src.name]++;
    results_ << index << "\twindows' side\t" << src.name << '\t' << line << "\t\t\n";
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
    static const std::vector<std::string> columns{"tool-made lookup", "access-made lookup", "access-made table"};
    std::ostringstream t;
    std::uint64_t toolMade = 0, accessMade = 0;
    for (const Source& s : sources_) (s.accessMade ? accessMade : toolMade) += tally_.perSource[s.name];
    char head[256];
    std::snprintf(head, sizeof head, "%llu mutants (seed %llu, from %llu) of %zu sources in %.0f s with %zu jobs%s\n",
                  static_cast<unsigned long long>(toolMade + accessMade), static_cast<unsigned long long>(o_.seed),
                  static_cast<unsigned long long>(o_.first), sources_.size(), seconds, slots_.size(),
                  kSanitized ? ", reader under AddressSanitizer+UBSan" : ", no sanitizer (crashes not attributed)");
    t << head;
    for (const Source& s : sources_)
      t << "  " << (s.accessMade ? "access-made " : "tool-made   ") << s.name << ": " << tally_.perSource[s.name] << "\n";

    // Rows by group, then by count.
    auto group = [](const std::string& l) {
      if (l == cp::kRowsRead) return 0;
      if (l.starts_with(cp::kFailurePrefix)) return 1;
      if (l.starts_with(cp::kCrashLibmdb)) return 2;
      if (l.starts_with(cp::kHang)) return 3;
      if (l.starts_with(cp::kCrashUnknown) || l.starts_with(cp::kCrashNoReport)) return 4;
      return 5;
    };
    std::vector<std::pair<std::string, std::uint64_t>> order;
    for (const auto& [line, byColumn] : tally_.lines) {
      std::uint64_t total = 0;
      for (const auto& [c, n] : byColumn) total += n;
      order.emplace_back(line, total);
    }
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
      if (group(a.first) != group(b.first)) return group(a.first) < group(b.first);
      if (a.second != b.second) return a.second > b.second;
      return a.first < b.first;
    });
    char row[128];
    std::snprintf(row, sizeof row, "\n%10s %10s %10s  %-8s  %s\n", "tool-made", "access", "access", "first", "outcome");
    t << row;
    std::snprintf(row, sizeof row, "%10s %10s %10s  %-8s\n", "lookup", "lookup", "own table", "mutant");
    t << row;
    auto cells = [&](const std::map<std::string, std::uint64_t>& byColumn) {
      std::string s;
      for (const std::string& c : columns) {
        const auto it = byColumn.find(c);
        char cell[16];
        std::snprintf(cell, sizeof cell, "%10llu ", static_cast<unsigned long long>(it == byColumn.end() ? 0 : it->second));
        s += cell;
      }
      return s;
    };
    bool ourFault = false;
    std::map<std::string, std::uint64_t> sums;
    for (const auto& [line, total] : order) {
      const auto& byColumn = tally_.lines[line];
      for (const auto& [c, n] : byColumn) sums[c] += n;
      char first[24];
      std::snprintf(first, sizeof first, "%-8llu", static_cast<unsigned long long>(tally_.firstIndex[line]));
      t << cells(byColumn) << " " << first << "  " << line << "\n";
      if (cp::isOurFault(line)) ourFault = true;
    }
    t << cells(sums) << " " << std::string(8, ' ') << "  total runs\n";
    // Must-be-zero lines, shown even when zero.
    std::uint64_t oursCrash = 0, windows = 0;
    for (const auto& [line, total] : order) {
      if (line.starts_with(cp::kCrashOurs) || line.find(", in our code: ") != std::string::npos) oursCrash += total;
      if (line.starts_with(cp::kWindowsCrash) || line.starts_with(cp::kWindowsHang) || line.starts_with(cp::kWindowsExit))
        windows += total;
    }
    t << "\nreader faults in our own code: " << oursCrash << "\nwindows' side crashes and hangs: " << windows << "\n";
    if (!tally_.leaks.empty()) {
      t << "\nleak reports of the reader at exit (not counted above):\n";
      for (const auto& [line, byColumn] : tally_.leaks) {
        t << cells(byColumn) << "  " << line << "\n";
        if (line.starts_with("leak (ours)")) ourFault = true;
      }
    }
    t << "\nresults: " << (fs::path(o_.out) / "results.tsv").string() << "; crashing and hanging inputs: "
      << (fs::path(o_.out) / "kept").string() << "\n";
    std::cout << t.str();
    std::ofstream(fs::path(o_.out) / "summary.txt") << t.str();
    if (o_.check && ourFault) {
      std::cout << "FAILED: a fault of our own code or of the windows' side was found\n";
      return 1;
    }
    return 0;
  }

  Options o_;
  std::vector<Source> sources_;
  std::vector<std::string> workerArgs_;
  std::chrono::milliseconds perMutant_{};
  std::vector<Slot> slots_;
  std::uint64_t next_ = 0;
  std::uint64_t end_ = 0;
  Tally tally_;
  std::ofstream results_;
};

int usage() {
  std::cerr << "usage: quadloc-damaged-campaign [--tool-made DIR] [--access-made DIR] [--count N] [--first I]\n"
               "           [--jobs J] [--seed S] [--out DIR] [--limit-ms MS] [--check]\n"
               "           [--worker-timeout-ms MS] [--fault-at I:crash|hang]...\n"
               "       quadloc-damaged-campaign --make SOURCE.mdb INDEX OUT.mdb [--seed S]\n";
  return 2;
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
      else if (a == "--limit-ms") { const std::string v = value(); o.limitMs = std::stol(v); workerArgs.insert(workerArgs.end(), {a, v}); }
      else if (a == "--count") o.count = std::stoull(value());
      else if (a == "--first") o.first = std::stoull(value());
      else if (a == "--jobs") o.jobs = static_cast<unsigned>(std::stoul(value()));
      else if (a == "--check") o.check = true;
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

  if (!make.empty()) {
    const std::vector<unsigned char> original = readFile(make[0]);
    if (original.empty()) {
      std::cerr << "quadloc-damaged-campaign: cannot read " << make[0] << "\n";
      return 2;
    }
    cp::Rng rng = cp::rngFor(o.seed, std::stoull(make[1]));
    const cp::Mutant m = cp::mutate(original, rng);
    if (!writeFile(make[2], m.bytes)) return 2;
    std::cout << m.what << "\n";
    return 0;
  }

  std::vector<Source> sources = listSources(o);
  if (sources.empty()) {
    std::cerr << "quadloc-damaged-campaign: no source files (give --tool-made and/or --access-made)\n";
    return 2;
  }
  o.out = fs::absolute(o.out).string();
  for (std::size_t i = 0; i + 1 < workerArgs.size(); ++i)
    if (workerArgs[i] == "--out") workerArgs[i + 1] = o.out;
  if (o.worker) return Worker(o, std::move(sources)).serve();
  ::signal(SIGPIPE, SIG_IGN);
  return Parent(o, std::move(sources), std::move(workerArgs)).run();
}
