#pragma once
/// \file Streams.hpp
/// \brief The byte streams quadconv reads and writes: a source and a sink
/// behind small interfaces (files and the standard streams in the program,
/// strings in the tests), and a fixed-size output buffer.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc::quadconv {

/// Where bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Reads up to \p size bytes into \p buffer.  Returns the number read,
  /// 0 at the end, or -1 on an error (then error() says what happened).
  virtual std::ptrdiff_t read(char* buffer, std::size_t size) = 0;
  [[nodiscard]] virtual std::string error() const = 0;
};

/// Where bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// Writes all \p size bytes, or returns false (then error() says why).
  virtual bool write(const char* data, std::size_t size) = 0;
  [[nodiscard]] virtual std::string error() const = 0;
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
  bool write(const char* data, std::size_t size) override;
  [[nodiscard]] std::string error() const override { return error_; }

 private:
  int fd_;
  std::string error_;
};

/// A file opened for reading; closed by the destructor.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();
  /// Opens \p path; on failure returns false and sets \p why.
  bool open(const std::string& path, std::string& why);
  [[nodiscard]] int fd() const noexcept { return fd_; }

 private:
  int fd_ = -1;
};

/// A string read piece by piece (tests give it a small chunk size to cut
/// records across reads).
class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string_view text, std::size_t chunk = 1 << 16) : text_(text), chunk_(chunk) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override;
  [[nodiscard]] std::string error() const override { return {}; }

 private:
  std::string_view text_;
  std::size_t chunk_;
};

/// Appends to a string.
class StringSink final : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override {
    text.append(data, size);
    return true;
  }
  [[nodiscard]] std::string error() const override { return {}; }
  std::string text;
};

/// Collects output in a fixed buffer and hands it to the sink when full or
/// on flush().  After the first failed write it drops everything and
/// failed() stays true.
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
      if (n <= 32) {
        for (std::size_t i = 0; i < n; ++i) to[i] = text[i];
      } else {
        text.copy(to, n);
      }
      used_ += n;
    } else {
      putSlow(text);
    }
  }
  void put(char c) {
    if (used_ == buffer_.size()) flush();
    buffer_[used_++] = c;
  }
  /// Writes what is buffered.  Returns !failed().
  bool flush();
  [[nodiscard]] bool failed() const noexcept { return failed_; }
  [[nodiscard]] std::string error() const { return sink_.error(); }

 private:
  void putSlow(std::string_view text);
  ByteSink& sink_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace quadloc::quadconv
