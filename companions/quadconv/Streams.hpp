#pragma once
/// \file Streams.hpp
/// \brief The byte streams quadconv reads and writes: a source and a sink
/// behind small interfaces (files and the standard streams in the program,
/// strings in the tests), and a fixed-size output buffer.

#include "ByteSource.hpp"
#include "Outcome.hpp"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc::quadconv {

// The source interface and the string source are shared with the other
// readers of CSV (ByteSource.hpp).
using quadloc::ByteSource;
using quadloc::StringSource;

/// Where bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// Writes all \p size bytes, or refuses (OutputNotWritten, the detail the
  /// system's reason).
  virtual Outcome<void> write(const char* data, std::size_t size) = 0;
};

/// A file descriptor, read or written with the system calls; retries after
/// interruptions and short writes.  Does not own the descriptor.
class FdSource final : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override;
  [[nodiscard]] std::string error() const override { return error_; }

 private:
  int fd_;
  std::string error_;
};

class FdSink final : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  Outcome<void> write(const char* data, std::size_t size) override;

 private:
  int fd_;
};

/// A file opened for reading; closed by the destructor.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();
  /// Opens \p path; refused with InputNotOpened, the detail the system's
  /// reason (a folder is refused here rather than at the first read).
  Outcome<void> open(const std::string& path);
  [[nodiscard]] int fd() const noexcept { return fd_; }

 private:
  int fd_ = -1;
};

/// Appends to a string.
class StringSink final : public ByteSink {
 public:
  Outcome<void> write(const char* data, std::size_t size) override {
    text.append(data, size);
    return Outcome<void>::success();
  }
  std::string text;
};

/// Collects output in a fixed buffer and hands it to the sink when full or
/// on flush().  After the first failed write it drops everything, failed()
/// stays true and flush() gives that write's refusal.
class OutputBuffer {
 public:
  explicit OutputBuffer(ByteSink& sink, std::size_t capacity = 1 << 16) : sink_(sink), buffer_(capacity) {}
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void put(std::string_view text) {
    const std::size_t n = text.size();
    if (n <= buffer_.size() - used_) {
      // Most texts are a few bytes; a plain loop beats a call to memcpy.
      char* to = buffer_.data() + used_;
      const char* from = text.data();
      // Two overlapping fixed-size copies cover any length in their range
      // without a call.
      if (n >= 8 && n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
      } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
      } else if (n > 0 && n < 4) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
      } else if (n > 16) {
        std::memcpy(to, from, n);
      }
      used_ += n;
    } else {
      putSlow(text);
    }
  }
  void put(char c) {
    if (used_ == buffer_.size()) drain();
    buffer_[used_++] = c;
  }
  /// Room for \p size bytes at the end of the buffer, written by the caller
  /// and then handed back with commit(); null when \p size is more than the
  /// buffer holds.
  [[nodiscard]] char* reserve(std::size_t size) {
    if (buffer_.size() - used_ < size) drain();
    return buffer_.size() - used_ < size ? nullptr : buffer_.data() + used_;
  }
  /// Takes the bytes written from reserve()'s pointer up to \p end.
  void commit(const char* end) noexcept { used_ = static_cast<std::size_t>(end - buffer_.data()); }

  /// Writes what is buffered; refused once a write has failed.
  Outcome<void> flush();
  [[nodiscard]] bool failed() const noexcept { return failed_; }

 private:
  void putSlow(std::string_view text);
  /// Hands what is buffered to the sink; a failure is kept for flush().
  void drain();
  ByteSink& sink_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  std::optional<Refusal> refusal_;
};

}  // namespace quadloc::quadconv
