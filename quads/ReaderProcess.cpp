#include "ReaderProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace quadloc::db {

namespace {

/// Owns one file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  [[nodiscard]] int get() const noexcept { return fd_; }
  void reset(int fd = -1) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

/// A pipe whose ends are close-on-exec and above the standard descriptors,
/// so that dup2 onto 1 or 2 in the child always makes a fresh descriptor.
bool makePipe(Fd& readEnd, Fd& writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  for (int& fd : fds) {
    if (fd < 3) {
      const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
      ::close(fd);
      fd = high;
    }
  }
  readEnd.reset(fds[0]);
  writeEnd.reset(fds[1]);
  if (readEnd.get() < 0 || writeEnd.get() < 0) return false;
  return ::fcntl(readEnd.get(), F_SETFL, O_NONBLOCK) == 0;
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
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    if (attrReady) posix_spawnattr_destroy(&attr);
    if (actionsReady) posix_spawn_file_actions_destroy(&actions);
  }
};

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

}  // namespace

ReaderRun runReaderProcess(const std::string& program, const std::vector<std::string>& args,
                           const ReaderLimits& limits) {
  using Clock = std::chrono::steady_clock;
  ReaderRun run;
  if (program.empty()) {
    run.problem = "no reader program was found";
    return run;
  }

  Fd outRead, outWrite, errRead, errWrite;
  if (!makePipe(outRead, outWrite) || !makePipe(errRead, errWrite)) {
    run.problem = std::string("no pipe could be made: ") + std::strerror(errno);
    return run;
  }

  SpawnSetup setup;
  if (!setup.attrReady || !setup.actionsReady) {
    run.problem = "the process could not be prepared";
    return run;
  }
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  // Its own process group (so a timeout kills anything it started), no
  // blocked signals, and default handlers, whatever the windows' process set.
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&setup.attr, 0);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &all);
  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, outWrite.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, errWrite.get(), STDERR_FILENO);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e)
    if (std::strncmp(*e, "MDB", 3) != 0) envp.push_back(*e);
  envp.push_back(nullptr);

  const Clock::time_point deadline = Clock::now() + limits.timeLimit;
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), envp.data());
  if (rc != 0) {
    run.problem = std::strerror(rc);
    return run;
  }
  outWrite.reset();
  errWrite.reset();

  // Rounded up, so that the run never ends before its deadline.
  auto remainingMs = [&]() -> int {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<long long>(ms, 1 << 30));
  };

  static constexpr std::size_t kKeepErrorBytes = 4096;
  unsigned char buf[65536];
  bool outOpen = true;
  bool errOpen = true;
  while (outOpen || errOpen) {
    const int wait = remainingMs();
    if (wait == 0) {
      killAndReap(pid);
      run.end = RunEnd::TimedOut;
      return run;
    }
    pollfd fds[2] = {{outOpen ? outRead.get() : -1, POLLIN, 0}, {errOpen ? errRead.get() : -1, POLLIN, 0}};
    const int n = ::poll(fds, 2, wait);
    if (n < 0) {
      if (errno == EINTR) continue;
      killAndReap(pid);
      run.end = RunEnd::NotStarted;
      run.problem = std::string("waiting for the reader failed: ") + std::strerror(errno);
      return run;
    }
    if (outOpen && fds[0].revents != 0) {
      const ssize_t got = ::read(outRead.get(), buf, sizeof buf);
      if (got > 0) {
        if (run.output.size() + static_cast<std::size_t>(got) > limits.maxOutputBytes) {
          killAndReap(pid);
          run.end = RunEnd::OutputTooLarge;
          return run;
        }
        run.output.insert(run.output.end(), buf, buf + got);
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        outOpen = false;
      }
    }
    if (errOpen && fds[1].revents != 0) {
      const ssize_t got = ::read(errRead.get(), buf, sizeof buf);
      if (got > 0) {
        const std::size_t keep = std::min(kKeepErrorBytes - run.errorOutput.size(), static_cast<std::size_t>(got));
        run.errorOutput.append(reinterpret_cast<const char*>(buf), keep);
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        errOpen = false;
      }
    }
  }

  // Both pipes are closed; the child is exiting or has exited.
  long pause = 20'000;
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      if (WIFEXITED(status)) {
        run.end = RunEnd::Exited;
        run.exitCode = WEXITSTATUS(status);
      } else {
        run.end = RunEnd::Signalled;
        run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      }
      return run;
    }
    if (got < 0 && errno != EINTR) {
      // Someone else reaped it (SIGCHLD ignored); its end is unknown.
      run.end = RunEnd::NotStarted;
      run.problem = "the reader's exit status was lost";
      return run;
    }
    if (remainingMs() == 0) {
      killAndReap(pid);
      run.end = RunEnd::TimedOut;
      return run;
    }
    sleepBriefly(pause);
    pause = std::min(pause * 2, 5'000'000L);
  }
}

std::string readerBesideProgram() {
  std::vector<char> path(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < path.size()) {
      std::string self(path.data(), static_cast<std::size_t>(n));
      const std::size_t slash = self.rfind('/');
      if (slash == std::string::npos) return {};
      return self.substr(0, slash + 1) + kReaderProgramName;
    }
    if (path.size() > (1u << 20)) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace quadloc::db
