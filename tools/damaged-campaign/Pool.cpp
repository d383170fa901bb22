/*
 * Runs a campaign over several worker processes, each a copy of this program fed mutant numbers on
 * its standard input and answering in lines on its standard output. One thread polls all the
 * workers: a finished mutant goes into the tally and its worker gets the next number, while a
 * worker that dies or overruns its deadline is counted as a fault and replaced. Results are
 * written as they arrive, and the final report gives the exit status.
 */
#include "Pool.hpp"

#include "Classify.hpp"
#include "FinalReport.hpp"
#include "Protocol.hpp"
#include "Summary.hpp"

#include "ChildProcess.hpp"
#include "FileDescriptor.hpp"
#include "ReaderProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quadloc::campaign {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// One worker and the mutant it has in hand.
struct Slot {
  process::Child child;
  Fd in;   ///< its standard input
  Fd out;  ///< its standard output
  // Output read so far that has no newline yet; it is kept until the rest of the line arrives.
  std::string buffer;
  // Empty while the worker is idle. An idle slot is neither polled nor timed, so the deadline
  // below means something only when this is set.
  std::optional<std::uint64_t> current;
  Clock::time_point deadline{};
};

/// The suffix of a windows' side line for a worker's wait status.
std::string endOf(int status) {
  return WIFSIGNALED(status) ? ": signal " + std::to_string(WTERMSIG(status))
                             : ": exit status " + std::to_string(WEXITSTATUS(status));
}

class Pool {
 public:
  Pool(const Options& o, std::vector<Source> sources, std::vector<std::string> workerArgs)
      : o_(o), sources_(std::move(sources)), workerArgs_(std::move(workerArgs)) {
    // In milliseconds. A limit of 1000 with no --worker-timeout-ms gives 2 * (4 * 1000 + 30000) +
    // 60000 = 128000 ms for a mutant.
    const long limit = o.limitMs > 0 ? o.limitMs : static_cast<long>(db::ReaderLimits{}.timeLimit.count());
    // Two reader runs, each possibly read again for three limits and given
    // time to print its stack, and a wide margin for a loaded machine.
    perMutant_ =
        std::chrono::milliseconds(o.workerTimeoutMs > 0 ? o.workerTimeoutMs : 2 * (4 * limit + 30'000) + 60'000);
  }

  int run() {
    fs::create_directories(o_.out);
    results_.open(fs::path(o_.out) / "results.tsv", std::ios::trunc);
    results_ << kResultColumns << '\n';
    const auto began = Clock::now();
    next_ = o_.first;
    // One past the last mutant: first 100 and count 50 run 100 to 149.
    end_ = o_.first + o_.count;
    // No more workers than mutants, but at least one: 8 jobs for 3 mutants make 3 slots, and a
    // count of 0 still makes one. The vector is not resized again, so references to slots stay
    // valid while start, give and lost call one another.
    slots_.resize(
        std::max(1u, std::min<unsigned>(o_.jobs, static_cast<unsigned>(std::max<std::uint64_t>(o_.count, 1)))));
    for (std::size_t i = 0; i < slots_.size(); ++i) start(i);
    while (busy()) step();
    for (std::size_t i = 0; i < slots_.size(); ++i) finish(i);
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    return finalReport(o_, sources_, tally_, seconds, slots_.size());
  }

 private:
  bool busy() const {
    // Numbers still to hand out keep the loop going, and so do mutants in hand after the last
    // number is given.
    if (next_ < end_) return true;
    return std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.current.has_value(); });
  }

  void start(std::size_t i) {
    Slot& s = slots_[i];
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps these ends out of workers started later. A stray copy of a write end
    // would hold a pipe open, and closing s.in would no longer signal the end of input.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
      std::perror("campaign: pipe");
      std::exit(2);
    }
    std::vector<std::string> args = workerArgs_;
    args.push_back("--slot");
    args.push_back(std::to_string(i));
    std::error_code ec;
    // The link is resolved to a real path; if that fails, the link itself is launched.
    std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
    if (exe.empty()) exe = "/proc/self/exe";
    // The worker's own sanitizer report goes to a log of its own.
    std::vector<std::string> env =
        process::environment([](std::string_view v) { return !v.starts_with("ASAN_OPTIONS="); });
    std::string asan = "ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:log_path=";
    asan.append(fs::absolute(fs::path(o_.out) / ("worker-" + std::to_string(i))).string());
    env.push_back(std::move(asan));
    {
      // The worker's ends of the pipes: it keeps its own copies.
      const Fd childIn(toChild[0]);
      // Closed in the parent at the end of this block. Were it left open, reading from a dead
      // worker would never report end of file.
      const Fd childOut(fromChild[1]);
      Outcome<process::Child> launched = process::Child::launch(exe, args, env, childIn.get(), childOut.get(), -1);
      if (!launched.ok()) {
        std::fprintf(stderr, "campaign: cannot start a worker: %s\n", refusalText(launched.refusal()).c_str());
        std::exit(2);
      }
      s.child = std::move(launched.value());
    }
    s.in.reset(toChild[1]);
    s.out.reset(fromChild[0]);
    s.buffer.clear();
    s.current.reset();
    give(i);
  }

  // Hands the next number to an idle worker, or leaves it idle when none remain.
  void give(std::size_t i) {
    Slot& s = slots_[i];
    if (next_ >= end_) return;
    const std::uint64_t index = next_++;
    const std::string line = std::to_string(index) + "\n";
    // Set before the write, because lost() reads it to know which mutant to charge if the write
    // fails.
    s.current = index;
    s.deadline = Clock::now() + perMutant_;
    // A worker that died between two mutants is a fault of the windows'
    // side too, counted against the mutant it was to get.
    if (::write(s.in.get(), line.data(), line.size()) != static_cast<ssize_t>(line.size())) lost(i, false);
  }

  void step() {
    std::vector<pollfd> fds;
    // poll skips negative descriptors and leaves their revents at 0, so idle slots keep their
    // place and fds[i] still belongs to slots_[i].
    for (const Slot& s : slots_) fds.push_back({s.current ? s.out.get() : -1, POLLIN, 0});
    // Waits at most a second, so that deadlines are checked even when every worker is silent.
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
        const ssize_t got = ::read(s.out.get(), buf, sizeof buf);
        if (got > 0) {
          s.buffer.append(buf, static_cast<std::size_t>(got));
          std::size_t nl;
          // One read may bring several lines or end inside one. Each whole line is removed before
          // it is handled, since hear() can end in start(), which clears the buffer.
          while ((nl = s.buffer.find('\n')) != std::string::npos) {
            const std::string line = s.buffer.substr(0, nl);
            s.buffer.erase(0, nl + 1);
            hear(i, parseWorkerLine(line));
          }
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
          lost(i, false);
          continue;
        }
      }
      // Checked after the reading, so a worker whose closing line has just arrived is not killed
      // for being late. By then the slot may hold its next mutant, with a new deadline.
      if (s.current && Clock::now() > s.deadline) lost(i, true);
    }
  }

  /// One line from worker \p i: a read of a mutant, or the mutant done.
  void hear(std::size_t i, const WorkerLine& said) {
    if (said.done) {
      const std::uint64_t index = *said.done;
      // All reads of the mutant have been gathered in pending_ by now; they are judged together
      // and the entry is dropped.
      tally_.addMutant(index, pending_[index]);
      pending_.erase(index);
      slots_[i].current.reset();
      give(i);
      return;
    }
    if (!said.record) return;
    const RunRecord& r = *said.record;
    tally_.lines[r.outcome][r.run]++;
    // emplace keeps the index already there, so this is the first one heard, which with several
    // workers need not be the lowest.
    tally_.firstIndex.emplace(r.outcome, r.index);
    // Only the lookup runs count here, so a mutant's other reads do not raise its source's number.
    if (r.run == kToolMadeLookup || r.run == kAccessMadeLookup) tally_.perSource[r.source]++;
    if (!r.leak.empty()) tally_.leaks[r.leak][r.run]++;
    MutantOutcome& m = pending_[r.index];
    // Mutants go round the sources in turn: with 5 sources, mutant 12 belongs to source 2.
    m.accessMade = sources_[r.index % sources_.size()].accessMade;
    m.kinds = r.kinds;
    m.insideText = r.insideText.value_or(false);
    m.add(r.run, r.verdict, r.wrong, r.lost);
    if (!r.rewrite.empty()) tally_.rewrites[r.rewrite]++;
    results_ << resultRow(r) << '\n';
  }

  /// The worker died (or hung, and is killed) in the middle of a mutant.
  void lost(std::size_t i, bool hung) {
    Slot& s = slots_[i];
    // A hung worker has to be killed to get a status; otherwise its pipe has failed and the wait
    // has no time limit.
    const int status = hung ? s.child.kill() : s.child.waitUntil(Clock::time_point::max()).value_or(0);
    s.in.reset();
    s.out.reset();
    std::string line(hung ? kWindowsHang : kWindowsCrash);
    if (!hung) line += endOf(status);
    const std::uint64_t index = s.current.value_or(0);
    const Source& src = sources_[index % sources_.size()];
    tally_.lines[line][src.accessMade ? kAccessMadeLookup : kToolMadeLookup]++;
    tally_.firstIndex.emplace(line, index);
    tally_.perSource[src.name]++;
    // Reads reported before the fault are kept, but the verdict is overruled below.
    MutantOutcome m = pending_[index];
    pending_.erase(index);
    m.accessMade = src.accessMade;
    m.verdict = Verdict::CrashOrHang;
    tally_.addMutant(index, m);
    RunRecord r;
    r.index = index;
    r.run = kWindowsSide;
    r.source = src.name;
    r.outcome = line;
    r.verdict = m.verdict;
    results_ << resultRow(r) << '\n';
    std::fprintf(stderr, "campaign: mutant %llu of %s: %s (see %s/worker-%zu.*)\n",
                 static_cast<unsigned long long>(index), src.name.c_str(), line.c_str(), o_.out.c_str(), i);
    s.current.reset();
    // The new worker goes on with the next number; the lost mutant is not tried again. If no
    // numbers remain it sits idle until finish() ends it.
    start(i);
  }

  /// Ends a worker: no more work, then its exit, which must be clean.
  void finish(std::size_t i) {
    Slot& s = slots_[i];
    // End of input is the sign to stop. The worker then has 60 seconds to exit before it is
    // killed.
    s.in.reset();
    const std::optional<int> ended = s.child.waitUntil(Clock::now() + std::chrono::seconds(60));
    const int status = ended ? *ended : s.child.kill();
    s.out.reset();
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      const std::string line = std::string(kWindowsExit) + (!ended ? std::string(": did not exit") : endOf(status));
      // No mutant is in hand at this point, so the fault is counted only as a line, under the
      // tool-made lookup, and not as a mutant.
      tally_.lines[line][kToolMadeLookup]++;
      std::fprintf(stderr, "campaign: worker %zu: %s (see %s/worker-%zu.*)\n", i, line.c_str(), o_.out.c_str(), i);
    }
  }

  Options o_;
  std::vector<Source> sources_;
  std::vector<std::string> workerArgs_;
  std::chrono::milliseconds perMutant_{};
  std::vector<Slot> slots_;
  std::uint64_t next_ = 0;
  std::uint64_t end_ = 0;
  Tally tally_;
  // Reads of mutants not yet done, by mutant number; an entry leaves when its mutant is done or
  // its worker is lost.
  std::map<std::uint64_t, MutantOutcome> pending_;
  std::ofstream results_;
};

}  // namespace

// Returns only after every worker has ended; a failure to make a pipe, to poll or to start a
// worker exits the whole program with status 2 instead.
int runPool(const Options& o, std::vector<Source> sources, std::vector<std::string> workerArgs) {
  return Pool(o, std::move(sources), std::move(workerArgs)).run();
}

}  // namespace quadloc::campaign
