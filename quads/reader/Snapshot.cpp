#include "Snapshot.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quadloc::reader {

namespace {

/// Owns one descriptor for the length of one attempt.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const noexcept { return fd_; }

 private:
  int fd_;
};

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

/// What identifies the content: a rewrite, a cut or a copy still running
/// changes at least one of these.
bool sameContent(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && sameTime(a.st_mtim, b.st_mtim) &&
         sameTime(a.st_ctim, b.st_ctim);
}

std::chrono::nanoseconds sinceEpoch(const timespec& t) {
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

/// How long ago the file was last changed.  The change time, not the
/// modification time: anyone may set the latter (a copy keeps the
/// original's, a clock gone wrong puts it in the future), while every write
/// sets the former to the moment it happens.  Negative only when the clock
/// was set back since.
std::chrono::nanoseconds age(const struct stat& st) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return sinceEpoch(now) - sinceEpoch(st.st_ctim);
}

void pause(std::chrono::nanoseconds d) {
  if (d <= std::chrono::nanoseconds::zero()) return;
  timespec ts{static_cast<time_t>(d.count() / 1'000'000'000), static_cast<long>(d.count() % 1'000'000'000)};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

/// A relative path from a working folder that was deleted cannot be
/// followed; "no such file" would send the user looking in the wrong place.
bool workingFolderGone(const std::string& path) {
  if (!path.empty() && path.front() == '/') return false;
  struct stat here {};
  return ::stat(".", &here) == 0 && here.st_nlink == 0;
}

}  // namespace

FileBytes::FileBytes(std::size_t size) : size_(size) {
  if (size == 0) return;
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  data_ = p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
}

FileBytes::FileBytes(FileBytes&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    clear();
    data_ = other.data_;
    size_ = other.size_;
    other.data_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

FileBytes::~FileBytes() { clear(); }

void FileBytes::clear() noexcept {
  if (data_ != nullptr) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

Snapshot takeSnapshot(const std::string& path, const SnapshotLimits& limits) {
  Snapshot s;
  for (int attempt = 1;; ++attempt) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
      const int e = errno;
      if (e == ENOENT || e == ENOTDIR)
        s.problem = workingFolderGone(path) ? SnapshotProblem::WorkingDirGone : SnapshotProblem::Missing;
      else {
        s.problem = SnapshotProblem::NotReadable;
        s.detail = std::strerror(e);
      }
      return s;
    }
    struct stat before {};
    if (::fstat(fd.get(), &before) != 0) {
      s.problem = SnapshotProblem::NotReadable;
      s.detail = std::strerror(errno);
      return s;
    }
    if (!S_ISREG(before.st_mode)) {
      s.problem = SnapshotProblem::NotRegular;
      return s;
    }
    if (static_cast<unsigned long long>(before.st_size) > limits.maxBytes) {
      s.problem = SnapshotProblem::TooLarge;
      return s;
    }
    const auto settled = std::chrono::duration_cast<std::chrono::nanoseconds>(limits.settle);
    if (const auto a = age(before); a >= std::chrono::nanoseconds::zero() && a < settled) {
      if (attempt >= limits.attempts) break;
      pause(settled - a);
      continue;
    }

    const auto size = static_cast<std::size_t>(before.st_size);
    s.bytes = FileBytes(size);
    if (s.bytes.failed()) {
      s.problem = SnapshotProblem::TooLarge;
      return s;
    }
    std::size_t done = 0;
    bool failed = false;
    while (done < size) {
      const ssize_t n = ::pread(fd.get(), s.bytes.data() + done, size - done, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        s.problem = SnapshotProblem::NotReadable;
        s.detail = std::strerror(errno);
        s.bytes.clear();
        return s;
      }
      if (n == 0) {
        failed = true;  // cut short while being read
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    // One byte more would mean it grew while being read.
    unsigned char extra = 0;
    if (!failed && ::pread(fd.get(), &extra, 1, static_cast<off_t>(size)) > 0) failed = true;
    struct stat after {};
    if (!failed && ::fstat(fd.get(), &after) == 0 && sameContent(before, after)) return s;
    if (attempt >= limits.attempts) break;
    pause(settled);
  }
  s.problem = SnapshotProblem::Changing;
  s.bytes.clear();
  return s;
}

}  // namespace quadloc::reader
