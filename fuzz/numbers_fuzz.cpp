// numberValue and numberText on arbitrary bytes: whatever reads as a number
// is finite, and its text is plain decimal that reads back within the
// 15-digit rounding.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Numbers.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool plainDecimal(std::string_view t) {
  if (t.empty()) return false;
  std::size_t i = t[0] == '-' ? 1 : 0;
  bool point = false;
  bool digit = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      digit = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit && (!point || t.back() != '.');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto v = quadloc::numberValue(text)) {
    check(std::isfinite(*v));
    const std::string out = quadloc::numberText(*v);
    check(plainDecimal(out));
    const auto back = quadloc::numberValue(out);
    check(back.has_value());
    // The 15-digit rounding, plus the rounding of reading the text back.
    const double ulp = std::nextafter(std::abs(*v), INFINITY) - std::abs(*v);
    check(std::abs(*back - *v) <= std::abs(*v) * 5e-15 + ulp);
    if (*v >= 0 && *v < 1e12) check(plainDecimal(quadloc::secondsText(*v)));
  }
  // Any eight bytes as a double: finite ones write as plain decimal.
  if (size >= 8) {
    double x;
    std::memcpy(&x, data, sizeof x);
    if (std::isfinite(x)) {
      const std::string out = quadloc::numberText(x);
      check(plainDecimal(out));
      check(quadloc::numberValue(out).has_value());
    }
  }
  return 0;
}
