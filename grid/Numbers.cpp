#include "Numbers.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace quadloc {

namespace {

bool isBlank(char c) noexcept { return c == ' ' || c == '\t'; }
bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> numberValue(std::string_view text) noexcept {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  const std::string_view s = text.substr(begin, end - begin);

  // Check the whole grammar first: from_chars alone would accept "inf",
  // "nan" and stop quietly before trailing junk.
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const std::size_t mantissaBegin = i;
  std::size_t intDigits = 0;
  std::size_t firstNonZero = std::string_view::npos;  // index into s
  while (i < s.size() && isDigit(s[i])) {
    if (s[i] != '0' && firstNonZero == std::string_view::npos) firstNonZero = i;
    ++intDigits;
    ++i;
  }
  std::size_t pointAt = std::string_view::npos;
  std::size_t fracDigits = 0;
  if (i < s.size() && s[i] == '.') {
    pointAt = i;
    ++i;
    while (i < s.size() && isDigit(s[i])) {
      if (s[i] != '0' && firstNonZero == std::string_view::npos) firstNonZero = i;
      ++fracDigits;
      ++i;
    }
  }
  if (intDigits + fracDigits == 0) return std::nullopt;
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      expNegative = s[i] == '-';
      ++i;
    }
    std::size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) {
      // Saturate: anything past a few thousand is out of range either way.
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
      ++expDigits;
      ++i;
    }
    if (expDigits == 0) return std::nullopt;
    if (expNegative) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;

  double value = 0;
  const char* first = s.data() + mantissaBegin;
  const char* last = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Tell overflow from underflow by the decimal position of the first
    // significant digit: 10^(e10-1) <= |value| < 10^e10.
    if (firstNonZero == std::string_view::npos) return negative ? -0.0 : 0.0;
    long long e10 = exponent;
    const std::size_t pointPos = pointAt == std::string_view::npos ? mantissaBegin + intDigits : pointAt;
    if (firstNonZero < pointPos) {
      e10 += static_cast<long long>(pointPos - firstNonZero);
    } else {
      e10 -= static_cast<long long>(firstNonZero - pointPos - 1);
    }
    if (e10 > 0) return std::nullopt;  // overflows a double: not a number
    return negative ? -0.0 : 0.0;
  }
  if (ec != std::errc() || ptr != last) return std::nullopt;
  if (negative) value = -value;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string numberText(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  if (x == 0) return "0";

  // Fifteen significant digits, correctly rounded, in d.dddddddddddddde±X form.
  std::array<char, 64> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific, 14);
  const std::string_view sci(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));

  std::size_t i = 0;
  const bool negative = sci[0] == '-';
  if (negative) ++i;
  std::string digits;
  for (; i < sci.size() && sci[i] != 'e'; ++i) {
    if (sci[i] != '.') digits.push_back(sci[i]);
  }
  int exp10 = 0;
  std::from_chars(sci.data() + i + 1 + (sci[i + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out;
  if (negative) out.push_back('-');
  if (exp10 >= 0) {
    const auto intLen = static_cast<std::size_t>(exp10) + 1;
    if (digits.size() <= intLen) {
      out += digits;
      out.append(intLen - digits.size(), '0');
    } else {
      out.append(digits, 0, intLen);
      out.push_back('.');
      out.append(digits, intLen, std::string::npos);
    }
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-exp10 - 1), '0');
    out += digits;
  }
  return out;
}

std::string secondsText(double seconds) {
  std::array<char, 400> buf{};
  char* end = nullptr;
  const double eighths = seconds * 8;  // exact: a power-of-two scale
  if (std::floor(eighths) == eighths && std::fmod(eighths, 2.0) == 1.0 && eighths < 1e15) {
    // An exact tie between two hundredths: odd eighths are the only doubles
    // whose third decimal is a final 5.  Round it up.
    const double hundredths = (eighths * 25 + 1) / 2;
    end = std::to_chars(buf.data(), buf.data() + buf.size(), hundredths / 100, std::chars_format::fixed, 2).ptr;
  } else {
    end = std::to_chars(buf.data(), buf.data() + buf.size(), seconds, std::chars_format::fixed, 2).ptr;
  }
  std::string out(buf.data(), end);
  const std::size_t point = out.find('.');
  if (point != std::string::npos && point < 2) out.insert(0, 2 - point, '0');
  return out;
}

}  // namespace quadloc
