#pragma once
/// \file FrameWriter.hpp
/// \brief Writes the reader's framed records (ReaderFormat.hpp) to a file
/// descriptor, buffered.

#include "ReaderFormat.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    if (holding_) {
      held_.push_back(recordAt_ - heldFrom_);
      if (held_.size() == 1 && expected_ > 1) out_.reserve(out_.size() + (out_.size() - recordAt_) * expected_ * 5 / 4);
    } else if (out_.size() >= kFlushBytes) {
      flush();
    }
  }
  /// Drops the record begun and not yet ended, and every record held, so
  /// that an error found half way through a record can still be reported as
  /// a whole stream.  A record is only ever written out once ended, so it is
  /// all still in the buffer.
  void abandon() {
    if (open_) out_.resize(recordAt_);
    open_ = false;
    if (holding_) out_.resize(heldFrom_);
    holding_ = false;
    held_.clear();
  }

  /// From here on the records ended are kept, not written: rows that go out
  /// in another order than they are read.  \p expected records are to come
  /// (0: few): room for that many like the first is made at once, since
  /// growing a buffer of a million rows step by step copies it over and
  /// over.  \return false when the reading side is gone.
  bool hold(std::size_t expected = 0) {
    if (!flush()) return false;
    holding_ = true;
    heldFrom_ = 0;
    held_.clear();
    held_.reserve(expected);
    expected_ = expected;
    return true;
  }
  /// Forgets the last record ended since hold().
  void dropLast() {
    if (!holding_ || held_.empty()) return;
    out_.resize(heldFrom_ + held_.back());
    held_.pop_back();
  }
  /// How many records are held.
  [[nodiscard]] std::size_t heldCount() const noexcept { return held_.size(); }
  /// Writes the records held in the order \p order (their numbers since
  /// hold(), each at most once) and stops holding.  \return false when the
  /// reading side is gone.
  bool writeHeld(std::span<const std::uint32_t> order) {
    std::string held;
    held.swap(out_);
    const std::size_t total = held.size();
    holding_ = false;
    for (std::size_t i = 0; i < order.size(); ++i) {
      // The records lie all over the buffer: ask for one a few ahead, so
      // that its bytes arrive while these are copied.
      if (i + 8 < order.size()) __builtin_prefetch(held.data() + heldFrom_ + held_[order[i + 8]]);
      const std::uint32_t k = order[i];
      const std::size_t from = heldFrom_ + held_[k];
      const std::size_t to = k + 1 < held_.size() ? heldFrom_ + held_[k + 1] : total;
      out_.append(held, from, to - from);
      if (out_.size() >= kFlushBytes && !flush()) return false;
    }
    held_.clear();
    return true;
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
  bool holding_ = false;
  std::size_t expected_ = 0;
  std::size_t heldFrom_ = 0;       ///< where the held records start in out_
  std::vector<std::size_t> held_;  ///< each held record's start, from heldFrom_
};

}  // namespace quadloc::reader
