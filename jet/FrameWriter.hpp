#pragma once
/// \file FrameWriter.hpp
/// \brief Writes the reader's framed records (ReaderFormat.hpp) to a file
/// descriptor, buffered.

#include "ReaderFormat.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quadloc::reader {

/// Builds one record at a time and writes it out when the buffer fills.
class FrameWriter {
 public:
  explicit FrameWriter(int fd) : fd_(fd) {}
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  void magic() { out_.append(reader_format::kMagic); }

  /// Starts a record; its payload length is filled in by end().
  void begin(std::uint8_t tag) {
    recordAt_ = out_.size();
    open_ = true;
    out_.push_back(static_cast<char>(tag));
    lengthAt_ = out_.size();
    out_.append(4, '\0');
  }
  void end() {
    const auto length = static_cast<std::uint32_t>(out_.size() - lengthAt_ - 4);
    for (int i = 0; i < 4; ++i) out_[lengthAt_ + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    open_ = false;
    if (out_.size() >= kFlushBytes) flush();
  }
  /// Drops the record begun and not yet ended, so that an error found half
  /// way through a record can still be reported as a whole stream.  A record
  /// is only ever written out once ended, so it is all still in the buffer.
  void abandon() {
    if (open_) out_.resize(recordAt_);
    open_ = false;
  }

  void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void u16(std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out_.append(b, 2);
  }
  void u32(std::uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    out_.append(b, 4);
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void str(std::string_view s) {
    u32(static_cast<std::uint32_t>(s.size()));
    out_.append(s);
  }

  /// Writes everything buffered.  \return false when the reading side is gone.
  bool flush() {
    std::size_t done = 0;
    while (done < out_.size()) {
      const ssize_t n = ::write(fd_, out_.data() + done, out_.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        out_.clear();
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    out_.clear();
    return true;
  }

 private:
  static constexpr std::size_t kFlushBytes = 1 << 16;
  int fd_;
  std::string out_;
  std::size_t lengthAt_ = 0;
  std::size_t recordAt_ = 0;
  bool open_ = false;
};

}  // namespace quadloc::reader
