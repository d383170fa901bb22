/*
 * Starts child programs with posix_spawn and sees them through to being reaped, in two styles.
 * runProgram does everything in one call: it makes the pipes, spawns the child in its own process
 * group, moves input and output in one poll loop, then polls for the exit status, all against a
 * single deadline. Child::launch only connects descriptors the caller already holds, and the Child
 * object then owns the pid until a wait or a kill reaps it. Both build the argument and
 * environment arrays from strings that must stay alive until the spawn returns.
 */
#include "ChildProcess.hpp"

#include "FileDescriptor.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace quadloc::process {

namespace {

using Clock = std::chrono::steady_clock;

/// A pipe whose ends are close-on-exec and above the standard descriptors,
/// so that dup2 onto 0, 1 or 2 in the child always makes a fresh descriptor;
/// \p nonBlocking is the end this process keeps.
bool makePipe(Fd& readEnd, Fd& writeEnd, Fd& nonBlocking) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  for (int& fd : fds) {
    if (fd < 3) {
      // The duplicate is the lowest free descriptor from 3 up. Otherwise a write end that landed
      // on 0 would be replaced when the child's standard input is set up, before it could be
      // copied to 1 or 2. A failed duplicate gives -1, which the check after the resets catches.
      const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
      ::close(fd);
      fd = high;
    }
  }
  readEnd.reset(fds[0]);
  writeEnd.reset(fds[1]);
  if (readEnd.get() < 0 || writeEnd.get() < 0) return false;
  // nonBlocking refers to one of the two ends just filled in, so it is read only now. The other
  // end has its own file status flags and stays blocking for the child.
  return ::fcntl(nonBlocking.get(), F_SETFL, O_NONBLOCK) == 0;
}

/// Owns posix_spawn's attribute and file-action objects.
struct SpawnSetup {
  posix_spawnattr_t attr{};
  posix_spawn_file_actions_t actions{};
  bool attrReady = false;
  bool actionsReady = false;
  SpawnSetup() {
    attrReady = posix_spawnattr_init(&attr) == 0;
    actionsReady = posix_spawn_file_actions_init(&actions) == 0;
  }
  // A copy would destroy the same spawn objects twice.
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    if (attrReady) posix_spawnattr_destroy(&attr);
    if (actionsReady) posix_spawn_file_actions_destroy(&actions);
  }
};

// An interrupted nanosleep stores the time left in ts, so the loop sleeps only the remainder. The
// argument must stay below one second (1,000,000,000), as tv_sec is fixed at 0.
void sleepBriefly(long nanoseconds) {
  timespec ts{0, nanoseconds};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

/// Kills the child's whole process group and reaps the child.
void killAndReap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

/// Writes to a pipe whose reader may be gone without SIGPIPE ending this
/// process: the signal is blocked for the write and a pending one taken.
ssize_t writeWithoutSigpipe(int fd, std::string_view bytes) {
  sigset_t pipeOnly;
  sigset_t old;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
  const ssize_t put = ::write(fd, bytes.data(), bytes.size());
  const int saved = errno;
  // Left pending, the signal would be delivered as soon as the old mask returns. The zero timeout
  // makes sigtimedwait return at once when none is pending, for instance because SIGPIPE is
  // ignored.
  if (put < 0 && saved == EPIPE) {
    const timespec now{0, 0};
    while (sigtimedwait(&pipeOnly, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  // The caller tells EAGAIN and EINTR from a lost reader by errno, which the signal calls may have
  // changed.
  errno = saved;
  return put;
}

// The result points into the strings and ends with the null that exec expects; changing the vector
// or its strings afterwards would leave the pointers dangling.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

std::vector<std::string> environment(const std::function<bool(std::string_view)>& keep) {
  std::vector<std::string> out;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e)
    if (!keep || keep(*e)) out.emplace_back(*e);
  return out;
}

Outcome<Run> runProgram(const std::string& program, const std::vector<std::string>& args, const Options& options) {
  const auto refused = [](RefusalCode code, std::string detail = {}) {
    return Outcome<Run>::refused(code, std::move(detail));
  };
  Run run;
  if (program.empty()) {
    return refused(RefusalCode::ProcessNoProgram);
  }

  Fd outRead, outWrite, errRead, errWrite, inRead, inWrite;
  if (!makePipe(outRead, outWrite, outRead) || !makePipe(errRead, errWrite, errRead) ||
      (options.input && !makePipe(inRead, inWrite, inWrite))) {
    return refused(RefusalCode::ProcessNoPipe, std::strerror(errno));
  }

  SpawnSetup setup;
  if (!setup.attrReady || !setup.actionsReady) {
    return refused(RefusalCode::ProcessNotPrepared);
  }
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  // Its own process group (so a timeout kills anything it started), no
  // blocked signals, and default handlers, whatever this process set.
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // Group 0 means a new group numbered like the child's pid, which is what the kill(-pid) in
  // killAndReap relies on.
  posix_spawnattr_setpgroup(&setup.attr, 0);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &all);
  if (options.input) posix_spawn_file_actions_adddup2(&setup.actions, inRead.get(), STDIN_FILENO);
  else posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, outWrite.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, errWrite.get(), STDERR_FILENO);

  std::vector<std::string> argvStrings{program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = environment(options.keepVariable);
  std::vector<char*> argv = pointers(argvStrings);
  std::vector<char*> envp = pointers(envStrings);

  // Taken before the spawn, so starting the program counts against the limit too.
  const Clock::time_point deadline = Clock::now() + options.limits.timeLimit;
  pid_t pid = -1;
  const int rc = options.searchPath
                     ? ::posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), envp.data())
                     : ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), envp.data());
  if (rc != 0) {
    return refused(RefusalCode::ProcessSpawnFailed, std::strerror(rc));
  }
  // While this process held a write end, reading would never reach end of file and the loop below
  // would run to the deadline.
  outWrite.reset();
  errWrite.reset();
  inRead.reset();

  // Rounded up, so that the run never ends before its deadline.
  auto remainingMs = [&]() -> int {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    // With 0.4 ms left this gives 1, since 0 means timed out to the callers. The cap of 1 << 30 ms
    // (about 12 days) keeps the value in an int; a poll that ends there just goes round again.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<long long>(ms, 1 << 30));
  };

  std::string_view toWrite = options.input ? std::string_view(*options.input) : std::string_view();
  if (options.input && toWrite.empty()) inWrite.reset();
  unsigned char buf[65536];
  std::size_t outputBytes = 0;
  bool outOpen = true;
  bool errOpen = true;
  // End of file comes only when every holder of a write end has closed it, so a grandchild that
  // inherited one keeps this loop going after the child itself exits.
  while (outOpen || errOpen) {
    const int wait = remainingMs();
    if (wait == 0) {
      killAndReap(pid);
      run.end = End::TimedOut;
      return run;
    }
    // poll skips negative descriptors, so a finished stream drops out while the others keep their
    // index.
    pollfd fds[3] = {{outOpen ? outRead.get() : -1, POLLIN, 0},
                     {errOpen ? errRead.get() : -1, POLLIN, 0},
                     {inWrite.get(), POLLOUT, 0}};
    const int n = ::poll(fds, 3, wait);
    if (n < 0) {
      if (errno == EINTR) continue;
      killAndReap(pid);
      return refused(RefusalCode::ProcessWaitFailed, std::strerror(errno));
    }
    if (inWrite.get() >= 0 && fds[2].revents != 0) {
      const ssize_t put = writeWithoutSigpipe(inWrite.get(), toWrite);
      if (put > 0) toWrite.remove_prefix(static_cast<std::size_t>(put));
      // A pipe may take only part of the input; the rest waits for the next turn. Closing the end
      // gives the child its end of file, and a child that stops reading early does not fail the
      // run.
      if ((put < 0 && errno != EINTR && errno != EAGAIN) || toWrite.empty()) inWrite.reset();
    }
    if (outOpen && fds[0].revents != 0) {
      const ssize_t got = ::read(outRead.get(), buf, sizeof buf);
      if (got > 0) {
        outputBytes += static_cast<std::size_t>(got);
        // The piece that crosses the cap is dropped whole: with a cap of 100 and 80 bytes held, 30
        // more end the run with 80 in output. Exactly 100 is accepted.
        if (outputBytes > options.limits.maxOutputBytes) {
          killAndReap(pid);
          run.end = End::OutputTooLarge;
          return run;
        }
        if (options.onOutput) options.onOutput(std::span<const unsigned char>(buf, static_cast<std::size_t>(got)));
        else run.output.insert(run.output.end(), buf, buf + got);
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        outOpen = false;
      }
    }
    if (errOpen && fds[1].revents != 0) {
      const ssize_t got = ::read(errRead.get(), buf, sizeof buf);
      if (got > 0) {
        // The inner min keeps the unsigned subtraction from wrapping. With a limit of 4096 and
        // 4000 held, a read of 500 keeps 96; later reads keep 0 but still drain the pipe, so the
        // child cannot block on it.
        const std::size_t keep = std::min(options.errorBytes - std::min(options.errorBytes, run.errorOutput.size()),
                                          static_cast<std::size_t>(got));
        run.errorOutput.append(reinterpret_cast<const char*>(buf), keep);
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        errOpen = false;
      }
    }
  }
  // Drops input not yet sent, so a child still reading its standard input sees the end and can
  // finish.
  inWrite.reset();

  // Both pipes are closed; the child is exiting or has exited.
  long pause = 20'000;
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      if (WIFEXITED(status)) {
        run.end = End::Exited;
        run.exitCode = WEXITSTATUS(status);
      } else {
        run.end = End::Signalled;
        run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      }
      return run;
    }
    if (got < 0 && errno != EINTR) {
      // Someone else reaped it (SIGCHLD ignored); its end is unknown.
      return refused(RefusalCode::ProcessStatusLost);
    }
    // A child may close its outputs and run on, so the deadline still applies here.
    if (remainingMs() == 0) {
      killAndReap(pid);
      run.end = End::TimedOut;
      return run;
    }
    sleepBriefly(pause);
    // Doubles from 20 µs to a ceiling of 5 ms: quick exits are noticed fast, slow ones cost few
    // wake-ups.
    pause = std::min(pause * 2, 5'000'000L);
  }
}

Outcome<Child> Child::launch(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment, int stdinFd, int stdoutFd, int stderrFd) {
  SpawnSetup setup;
  if (!setup.actionsReady) return Outcome<Child>::refused(RefusalCode::ProcessNotPrepared);
  const int fds[3] = {stdinFd, stdoutFd, stderrFd};
  for (int target = 0; target < 3; ++target)
    if (fds[target] >= 0) posix_spawn_file_actions_adddup2(&setup.actions, fds[target], target);
  std::vector<std::string> argvStrings{program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = environment;
  std::vector<char*> argv = pointers(argvStrings);
  std::vector<char*> envp = pointers(envStrings);
  pid_t pid = -1;
  // No attributes are passed, so unlike in runProgram the child stays in the caller's process
  // group and keeps its signal mask; signal() and kill() reach the child alone.
  const int rc = ::posix_spawn(&pid, program.c_str(), &setup.actions, nullptr, argv.data(), envp.data());
  if (rc != 0) return Outcome<Child>::refused(RefusalCode::ProcessSpawnFailed, std::strerror(rc));
  return Child(pid);
}

Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    // Overwriting the pid of a running child would leave nobody to reap it.
    if (started()) kill();
    pid_ = other.pid_;
    other.pid_ = -1;
  }
  return *this;
}

Child::~Child() {
  if (started()) kill();
}

std::optional<int> Child::waitUntil(std::chrono::steady_clock::time_point deadline) {
  if (!started()) return std::nullopt;
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == pid_) {
      // Once reaped, the pid may be given to another process, so it is forgotten at once.
      pid_ = -1;
      return status;
    }
    if (got < 0 && errno != EINTR) {
      pid_ = -1;
      return 0;
    }
    // Tested after waitpid, so a deadline already past still makes one check.
    if (Clock::now() >= deadline) return std::nullopt;
    sleepBriefly(20'000'000);
  }
}

void Child::signal(int signal) const noexcept {
  // Without the guard, a pid of -1 would send the signal to every process this one may signal.
  if (started()) ::kill(pid_, signal);
}

int Child::kill() noexcept {
  if (!started()) return 0;
  ::kill(pid_, SIGKILL);
  int status = 0;
  // Waits without a deadline, as SIGKILL cannot be caught or ignored. If the child had already
  // exited, the status is that of its own end.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return status;
}

}  // namespace quadloc::process
