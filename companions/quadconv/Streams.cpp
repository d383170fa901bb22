/*
 * Moves bytes between file descriptors and memory with the system calls, turning a failed call
 * into a refusal or a kept error text that carries the system's reason. Output texts gather in
 * OutputBuffer, whose drain hands them to a ByteSink such as FdSink; the first refusal is kept and
 * comes back from each later flush.
 */
#include "Streams.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quadloc::quadconv {

std::ptrdiff_t FdSource::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    error_ = std::strerror(errno);
    return -1;
  }
}

Outcome<void> FdSink::write(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Outcome<void>::refused(RefusalCode::OutputNotWritten, std::strerror(errno));
    }
    // A write may take fewer bytes than asked, so the loop goes on from the first byte not yet
    // taken.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return Outcome<void>::success();
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

Outcome<void> InputFile::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Outcome<void>::refused(RefusalCode::InputNotOpened, std::strerror(errno));
  // A folder opens but cannot be read; say so now rather than at the first read.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Outcome<void>::refused(RefusalCode::InputNotOpened, std::strerror(EISDIR));
  }
  // Stored only after both checks, so a refused open leaves fd_ as it was.
  fd_ = fd;
  return Outcome<void>::success();
}

void OutputBuffer::drain() {
  if (!failed_ && used_ > 0) {
    Outcome<void> written = sink_.write(buffer_.data(), used_);
    if (!written.ok()) {
      failed_ = true;
      refusal_ = written.refusal();
    }
  }
  // Emptied even after a failure, so that putSlow and put(char) find room again and putSlow's loop
  // ends.
  used_ = 0;
}

Outcome<void> OutputBuffer::flush() {
  drain();
  if (refusal_) return *refusal_;
  return Outcome<void>::success();
}

void OutputBuffer::putSlow(std::string_view text) {
  while (!text.empty()) {
    if (used_ == buffer_.size()) drain();
    const std::size_t n = std::min(text.size(), buffer_.size() - used_);
    text.copy(buffer_.data() + used_, n);
    used_ += n;
    text.remove_prefix(n);
  }
}

}  // namespace quadloc::quadconv
