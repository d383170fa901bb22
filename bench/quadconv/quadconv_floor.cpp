// The floor of a quadconv batch row: the same input and the same output
// columns, the same arithmetic (the core's functions on numbers), and the
// least possible around it: lines split at commas (no quoting, no escapes,
// no limit warnings, no header check), fields read with std::from_chars,
// values written with std::to_chars.  bench_quadconv runs it beside
// quadconv on the same rows; what quadconv spends above it is the price of
// its checks and of the core's exact reading and writing of numbers.
//
//   quadconv_floor --csv FILE    (output to standard output)

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "Floor.hpp"

namespace {

class Output {
 public:
  ~Output() { flush(); }
  void put(std::string_view s) {
    if (used_ + s.size() > buf_.size()) flush();
    std::memcpy(buf_.data() + used_, s.data(), s.size());
    used_ += s.size();
  }
  /// Room for \p n bytes; commit() what was written.
  char* room(std::size_t n) {
    if (used_ + n > buf_.size()) flush();
    return buf_.data() + used_;
  }
  void commit(char* end) { used_ = static_cast<std::size_t>(end - buf_.data()); }
  void flush() {
    std::size_t done = 0;
    while (done < used_) {
      const ssize_t n = ::write(1, buf_.data() + done, used_ - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    used_ = 0;
  }

 private:
  std::array<char, 1 << 16> buf_;
  std::size_t used_ = 0;
};

/// The floor reads the benchmark's short rows only; longer lines end it.
constexpr std::size_t kMaxLine = 4096;

/// One row: its cells echoed, then the conversion's results or a refusal.
void convertRow(std::string_view line, Output& out, bool& anyRefused) {
  std::array<std::string_view, 7> f{};
  std::size_t n = 0;
  for (std::size_t start = 0; n < f.size();) {
    const std::size_t comma = line.find(',', start);
    f[n++] = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  std::array<char, floorbench::kRoom> room;
  floorbench::Cells cells{};
  const bool ok = floorbench::convert(f[0], f.data() + 1, room.data(), cells);

  char* p = out.room(line.size() + 64 + floorbench::kRoom);
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (i > 0) *p++ = ',';
    std::memcpy(p, f[i].data(), f[i].size());
    p += f[i].size();
  }
  const std::string_view status = ok ? std::string_view(",ok,") : std::string_view(",refused,a field is not a number");
  std::memcpy(p, status.data(), status.size());
  p += status.size();
  for (const std::string_view c : cells) {
    *p++ = ',';
    if (!ok) continue;
    std::memcpy(p, c.data(), c.size());
    p += c.size();
  }
  *p++ = '\n';
  out.commit(p);
  anyRefused = anyRefused || !ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string_view(argv[1]) != "--csv") {
    std::fprintf(stderr, "usage: quadconv_floor --csv FILE\n");
    return 2;
  }
  const int fd = ::open(argv[2], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[2]);
    return 2;
  }
  Output out;
  out.put(
      "conversion,field1,field2,field3,field4,field5,field6,status,message,"
      "lat_deg,lat_min,lat_sec,lon_deg,lon_min,lon_sec,wq,zem,section,feet_south,feet_west\n");
  std::array<char, 1 << 16> buf;
  std::size_t have = 0;
  bool header = true;
  bool anyRefused = false;
  for (;;) {
    const ssize_t n = ::read(fd, buf.data() + have, buf.size() - have);
    if (n < 0) return 2;
    have += static_cast<std::size_t>(n);
    std::size_t start = 0;
    for (;;) {
      const void* nl = std::memchr(buf.data() + start, '\n', have - start);
      if (!nl) break;
      const auto end = static_cast<std::size_t>(static_cast<const char*>(nl) - buf.data());
      if (end - start > kMaxLine) {
        std::fprintf(stderr, "quadconv_floor: a line longer than %zu bytes\n", kMaxLine);
        return 2;
      }
      if (header) header = false;
      else convertRow(std::string_view(buf.data() + start, end - start), out, anyRefused);
      start = end + 1;
    }
    std::memmove(buf.data(), buf.data() + start, have - start);
    have -= start;
    if (n == 0) break;
    if (have == buf.size()) {
      std::fprintf(stderr, "quadconv_floor: a line longer than %zu bytes\n", kMaxLine);
      return 2;
    }
  }
  ::close(fd);
  return anyRefused ? 1 : 0;
}
