#include "Numbers.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace quadloc {

namespace {

bool isBlank(char c) noexcept { return c == ' ' || c == '\t'; }
bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> numberValue(std::string_view text) noexcept {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && isBlank(*p)) ++p;
  while (end > p && isBlank(end[-1])) --end;

  // The whole grammar is checked here: from_chars alone would accept "inf"
  // and "nan" and stop quietly before trailing junk.  Meanwhile up to 16
  // significant digits are gathered exactly as a whole number m, so that the
  // value is m x 10^(scale + exponent).
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  const char* mantissa = p;
  std::uint64_t m = 0;
  int mDigits = 0;
  long long scale = 0;
  bool anyDigit = false;
  for (; p < end && isDigit(*p); ++p) {
    anyDigit = true;
    if (mDigits < 16) {
      m = m * 10 + static_cast<std::uint64_t>(*p - '0');
      if (m != 0) ++mDigits;
    } else {
      ++scale;
    }
  }
  if (p < end && *p == '.') {
    for (++p; p < end && isDigit(*p); ++p) {
      anyDigit = true;
      if (mDigits < 16) {
        m = m * 10 + static_cast<std::uint64_t>(*p - '0');
        if (m != 0) ++mDigits;
        --scale;
      }
    }
  }
  if (!anyDigit) return std::nullopt;
  long long exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool expNegative = false;
    if (p < end && (*p == '+' || *p == '-')) {
      expNegative = *p == '-';
      ++p;
    }
    if (p == end || !isDigit(*p)) return std::nullopt;
    for (; p < end && isDigit(*p); ++p) {
      // Saturate: anything past a few thousand is out of range either way.
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
    }
    if (expNegative) exponent = -exponent;
  }
  if (p != end) return std::nullopt;

  if (m == 0) return negative ? -0.0 : 0.0;
  // With at most 15 digits and |k| <= 22 both m and 10^|k| are exact
  // doubles, and one multiplication or division rounds correctly.
  constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const long long k = scale + exponent;
  if (mDigits <= 15 && k >= -22 && k <= 22) {
    const auto whole = static_cast<double>(m);
    const double v = k < 0 ? whole / kExactPowers[-k] : whole * kExactPowers[k];
    return negative ? -v : v;
  }

  double value = 0;
  const auto [ptr, ec] = std::from_chars(mantissa, end, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // 10^(e10 - 1) <= |value| < 10^e10: overflow when e10 is positive (the
    // text is then not a number), underflow to zero otherwise.
    if (mDigits + k > 0) return std::nullopt;
    return negative ? -0.0 : 0.0;
  }
  if (ec != std::errc() || ptr != end) return std::nullopt;
  if (negative) value = -value;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

char* writeNumberText(char* first, double x) noexcept {
  const auto put = [first](std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) first[i] = s[i];
    return first + s.size();
  };
  if (std::isnan(x)) return put("nan");
  if (std::isinf(x)) return put(x < 0 ? "-inf" : "inf");
  if (x == 0) return put("0");

  // Whole values of at most 15 digits are written as they are (the common
  // case: degrees, minutes, codes, feet).
  if (std::floor(x) == x && std::abs(x) < 1e15) {
    return std::to_chars(first, first + kNumberTextMax, static_cast<long long>(x)).ptr;
  }

  // The shortest digits that read back as x.  When there are at most 15 of
  // them they are also x rounded to 15 digits: a double's rounding interval
  // is far narrower than the spacing of 15-digit decimals.  Otherwise round
  // the exact value to 15 digits.
  std::array<char, 64> buf;  // to_chars fills what is read
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific);
  std::string_view sci(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  std::size_t significant = 0;
  for (char c : sci) {
    if (c == 'e') break;
    if (isDigit(c)) ++significant;
  }
  if (significant > 15) {
    res = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific, 14);
    sci = std::string_view(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  }
  // Next to the largest double, rounding up to 15 digits would give a text
  // beyond every double, which could never be read back: cut it short.
  if (std::abs(x) >= 1.797693134862315e308) sci = x < 0 ? "-1.79769313486231e308" : "1.79769313486231e308";

  std::size_t i = 0;
  const bool negative = sci[0] == '-';
  if (negative) ++i;
  std::array<char, 20> digitBuf;  // at most 15 digits remain
  std::size_t nDigits = 0;
  for (; i < sci.size() && sci[i] != 'e'; ++i) {
    if (sci[i] != '.') digitBuf[nDigits++] = sci[i];
  }
  int exp10 = 0;
  std::from_chars(sci.data() + i + 1 + (sci[i + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
  while (nDigits > 1 && digitBuf[nDigits - 1] == '0') --nDigits;
  const std::string_view digits(digitBuf.data(), nDigits);

  char* out = first;
  const auto append = [&out](std::string_view s) {
    for (const char c : s) *out++ = c;
  };
  const auto zeros = [&out](std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) *out++ = '0';
  };
  if (negative) *out++ = '-';
  if (exp10 >= 0) {
    const auto intLen = static_cast<std::size_t>(exp10) + 1;
    if (digits.size() <= intLen) {
      append(digits);
      zeros(intLen - digits.size());
    } else {
      append(digits.substr(0, intLen));
      *out++ = '.';
      append(digits.substr(intLen));
    }
  } else {
    append("0.");
    zeros(static_cast<std::size_t>(-exp10 - 1));
    append(digits);
  }
  return out;
}

std::string numberText(double x) {
  std::array<char, kNumberTextMax> buf;  // only what is written is read
  return std::string(buf.data(), writeNumberText(buf.data(), x));
}

char* writeSecondsText(char* first, double seconds) noexcept {
  if (!(seconds >= 0 && seconds < 1e13)) {
    // Outside what the conversions produce; the library's rounding will do.
    return std::to_chars(first, first + kNumberTextMax, seconds, std::chars_format::fixed, 2).ptr;
  }
  // Hundredths, decided on the exact value: p + e is seconds x 100 exactly.
  // e is the rounding error of the product, by Dekker's split of seconds
  // into two 26-bit halves whose products with 100 are exact; this needs
  // the plain, unfused arithmetic the project is built with.
  const double p = seconds * 100;
  const double c = 134217729.0 * seconds;  // 2^27 + 1
  const double hi = c - (c - seconds);
  const double lo = seconds - hi;
  const double e = (hi * 100 - p) + lo * 100;
  double hundredths = std::floor(p);
  const double f = p - hundredths;
  // Round up when the exact fraction f + e is one half or more: a double
  // exactly halfway (only odd multiples of 1/8 are) goes up.
  if (f >= 0.25 && f - 0.5 >= -e) hundredths = hundredths + 1;
  const auto whole = static_cast<long long>(hundredths);
  const long long secs = whole / 100;
  const long long cents = whole % 100;
  char* out = first;
  if (secs < 10) *out++ = '0';
  out = std::to_chars(out, first + kNumberTextMax, secs).ptr;
  *out++ = '.';
  *out++ = static_cast<char>('0' + cents / 10);
  *out++ = static_cast<char>('0' + cents % 10);
  return out;
}

std::string secondsText(double seconds) {
  std::array<char, kNumberTextMax> buf;  // only what is written is read
  return std::string(buf.data(), writeSecondsText(buf.data(), seconds));
}

}  // namespace quadloc
