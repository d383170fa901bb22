#pragma once
/// \file ByteSource.hpp
/// \brief Where a reader's bytes come from: a small interface (a file or a
/// standard stream in a program, a string in memory or in a test).

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace quadloc {

/// Where bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Reads up to \p size bytes into \p buffer.  Returns the number read,
  /// 0 at the end, or -1 on an error (then error() says what happened).
  virtual std::ptrdiff_t read(char* buffer, std::size_t size) = 0;
  [[nodiscard]] virtual std::string error() const = 0;
};

/// A string read piece by piece, at most \p chunk bytes a read (tests give
/// a small chunk to cut records across reads).  The text must outlive the
/// source.
class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string_view text, std::size_t chunk = 1 << 16) : text_(text), chunk_(chunk) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, text_.size()});
    text_.copy(buffer, n);
    text_.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
  }
  [[nodiscard]] std::string error() const override { return {}; }

 private:
  std::string_view text_;
  std::size_t chunk_;
};

}  // namespace quadloc
