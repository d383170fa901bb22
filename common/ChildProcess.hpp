#pragma once
/// \file ChildProcess.hpp
/// \brief The one way this project starts another program: posix_spawn (no
/// shell), standard streams set up by the caller or as pipes read with
/// poll(), an optional time limit and output cap at which the child's whole
/// process group is killed with SIGKILL and reaped, so no zombie is left.
///
/// The database reader, the damaged-file campaign's workers and the tests
/// that run the command-line programs all go through here.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Outcome.hpp"

namespace quadloc::process {

/// Bounds for one run.
struct Limits {
  /// Wall-clock time the child may take, from start to exit.
  std::chrono::milliseconds timeLimit{5000};
  /// Most bytes of standard output accepted; more stops the child.
  std::size_t maxOutputBytes = std::size_t{64} << 20;
};

/// How one run ended.
enum class End {
  Exited,          ///< exited by itself; see exitCode
  Signalled,       ///< killed by a signal of its own (a crash); see signal
  TimedOut,        ///< still running at the time limit; killed
  OutputTooLarge,  ///< wrote more than maxOutputBytes; killed
};

struct Run {
  End end = End::Exited;
  int exitCode = -1;
  int signal = 0;
  std::vector<unsigned char> output;  ///< standard output, up to the cap
  std::string errorOutput;            ///< standard error, its first errorBytes bytes
};

struct Options {
  Limits limits;
  /// Written to the child's standard input, which is then closed; without
  /// it the child reads /dev/null.
  std::optional<std::string> input;
  /// Most bytes of standard error kept.
  std::size_t errorBytes = 4096;
  /// Look a bare program name up on PATH (posix_spawnp); otherwise the
  /// program is run from exactly the path given.
  bool searchPath = false;
  /// Which environment variables the child gets; all when empty.
  std::function<bool(std::string_view variable)> keepVariable;
  /// When set, standard output goes to it piece by piece as it comes, and
  /// Run::output stays empty: a caller that parses the output as it comes
  /// holds none of it.  The cap still counts every byte.
  std::function<void(std::span<const unsigned char>)> onOutput;
};

/// Runs \p program with \p args (argv[1..]) and waits for it within the
/// limits: how it ended.  The child gets a process
/// group of its own, no blocked signals and default signal handlers,
/// whatever the caller has set.  Refused when the program cannot be
/// started or its end cannot be known: ProcessNoProgram, ProcessNoPipe,
/// ProcessNotPrepared, ProcessSpawnFailed, ProcessWaitFailed,
/// ProcessStatusLost (the detail the system's reason where there is one).
[[nodiscard]] Outcome<Run> runProgram(const std::string& program, const std::vector<std::string>& args,
                                      const Options& options = {});

/// A child whose standard streams the caller connects (for a pool of
/// workers that talk on pipes).  Killed and reaped when destroyed while it
/// still runs.  Move-only.
class Child {
 public:
  /// Starts \p program with \p args and the environment \p environment
  /// ("NAME=value" each); a stream given as -1 is left as the caller's.
  /// Refused with ProcessNotPrepared or ProcessSpawnFailed (the system's
  /// reason).
  [[nodiscard]] static Outcome<Child> launch(const std::string& program, const std::vector<std::string>& args,
                                             const std::vector<std::string>& environment, int stdinFd, int stdoutFd,
                                             int stderrFd);

  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  Child(Child&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  Child& operator=(Child&& other) noexcept;
  ~Child();

  [[nodiscard]] bool started() const noexcept { return pid_ > 0; }
  [[nodiscard]] pid_t pid() const noexcept { return pid_; }

  /// Waits until the child ends or \p deadline passes; the child's wait
  /// status when it ended.
  [[nodiscard]] std::optional<int> waitUntil(std::chrono::steady_clock::time_point deadline);
  /// Sends \p signal to the child.
  void signal(int signal) const noexcept;
  /// Kills the child (SIGKILL) and reaps it; its wait status.
  int kill() noexcept;

 private:
  explicit Child(pid_t pid) noexcept : pid_(pid) {}
  pid_t pid_ = -1;
};

/// The environment of this process, with only the variables \p keep accepts.
[[nodiscard]] std::vector<std::string> environment(const std::function<bool(std::string_view)>& keep = {});

}  // namespace quadloc::process
