#pragma once
/// \file RewriteRunner.hpp
/// \brief Carries out a RewritePlan on a file while another process reads
/// it.  A thread counts the opens and reads of the file that inotify
/// reports (ours and the reader's alike), and once the plan's count is
/// reached and its delay has passed, truncates and writes the file in
/// place through a descriptor opened beforehand.  Reads are counted as
/// inotify reports them, which may merge a burst of reads into one event:
/// the moment is aimed, not exact.

#include "RewritePlan.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

namespace quadloc::campaign {

class RewriteDuringRead {
 public:
  /// Starts watching \p path, which holds the file the read starts on.
  RewriteDuringRead(const std::string& path, const RewritePlan& plan) : plan_(plan) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    notify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd_ < 0 || notify_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0 ||
        ::inotify_add_watch(notify_, path.c_str(), IN_OPEN | IN_ACCESS) < 0) {
      problem_ = "the file could not be watched for the rewrite";
      return;
    }
    thread_ = std::thread([this] { run(); });
  }
  RewriteDuringRead(const RewriteDuringRead&) = delete;
  RewriteDuringRead& operator=(const RewriteDuringRead&) = delete;
  ~RewriteDuringRead() { finish(); }

  /// Stops waiting (a rewrite already begun is finished first).
  void finish() {
    if (thread_.joinable()) {
      inTime_ = applied_;
      const char c = 0;
      (void)!::write(stop_[1], &c, 1);
      thread_.join();
    }
    for (int* fd : {&fd_, &notify_, &stop_[0], &stop_[1]})
      if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
      }
  }

  /// Whether the file had been rewritten when finish() was called (the
  /// read had ended).
  [[nodiscard]] bool appliedInTime() const noexcept { return inTime_; }
  /// The opens and reads of the file seen before the rewrite began (or the
  /// read ended).  \pre finish() was called
  [[nodiscard]] unsigned eventsSeen() const noexcept { return seen_; }
  /// Why the rewrite could not be set up, or empty.
  [[nodiscard]] const std::string& problem() const noexcept { return problem_; }

 private:
  void run() {
    unsigned& seen = seen_;
    alignas(inotify_event) char buf[4096];
    for (;;) {
      pollfd fds[2] = {{notify_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
      // Events already queued count even when the read has ended.
      for (ssize_t n; (n = ::read(notify_, buf, sizeof buf)) > 0;)
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
          if ((e->mask & (IN_OPEN | IN_ACCESS)) != 0) ++seen;
          at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
      if (fds[1].revents != 0) return;
      if (seen >= plan_.afterEvents) break;
    }
    const timespec delay{0, static_cast<long>(plan_.delayMicroseconds) * 1000};
    ::nanosleep(&delay, nullptr);
    if (plan_.truncateTo != static_cast<std::size_t>(-1)) (void)!::ftruncate(fd_, static_cast<off_t>(plan_.truncateTo));
    const timespec pause{0, static_cast<long>(plan_.pauseMicroseconds) * 1000};
    for (const RewritePlan::Write& w : plan_.writes) {
      (void)!::pwrite(fd_, plan_.after.data() + w.at, w.size, static_cast<off_t>(w.at));
      if (plan_.pauseMicroseconds != 0) ::nanosleep(&pause, nullptr);
    }
    applied_ = true;
  }

  const RewritePlan& plan_;
  int fd_ = -1;
  int notify_ = -1;
  int stop_[2] = {-1, -1};
  std::thread thread_;
  std::atomic<bool> applied_{false};
  bool inTime_ = false;
  unsigned seen_ = 0;  // written by the thread only, read after it is joined
  std::string problem_;
};

}  // namespace quadloc::campaign
