#pragma once
/// \file Utf8.hpp
/// \brief The one test of whether bytes are well-formed UTF-8, for every
/// place that reads text from outside: a CSV list, a name read from a
/// database file, a line of a batch; and the one way to write a character
/// as UTF-8.
///
/// Well-formed means as Unicode defines it (table 3-7 of the standard): no
/// overlong forms, no surrogates (U+D800..U+DFFF), nothing above U+10FFFF.
/// Inline, since the batch converter runs it on every byte it escapes.

#include <cstddef>
#include <string>
#include <string_view>

namespace quadloc::utf8 {

/// One character read from the start of some bytes.
struct Sequence {
  std::size_t length = 0;  ///< its bytes, 1 to 4; 0 when the bytes do not start with a well-formed sequence
  char32_t codePoint = 0;  ///< U+0000..U+10FFFF when length > 0
};

/// The well-formed sequence at the start of \p s[0, n), or length 0 when
/// \p s does not start with one (also when n is 0 or the sequence is cut
/// short by the end).
[[nodiscard]] inline Sequence decode(const unsigned char* s, std::size_t n) noexcept {
  if (n == 0) return {};
  const unsigned char b0 = s[0];
  if (b0 < 0x80) return {1, b0};
  // The second byte's range depends on the first; every later byte is a
  // plain continuation byte 80..BF.
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  std::size_t length = 0;
  char32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    cp = b0 & 0x0Fu;
    if (b0 == 0xE0) lo = 0xA0;       // no overlong forms
    else if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    cp = b0 & 0x07u;
    if (b0 == 0xF0) lo = 0x90;       // no overlong forms
    else if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return {};
  }
  if (n < length) return {};
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char b = s[k];
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return {};
    cp = (cp << 6) | (b & 0x3Fu);
  }
  return {length, cp};
}

/// decode() over the bytes of \p s from \p at.  \pre at <= s.size()
[[nodiscard]] inline Sequence decode(std::string_view s, std::size_t at) noexcept {
  return decode(reinterpret_cast<const unsigned char*>(s.data()) + at, s.size() - at);
}

/// Whether \p s is well-formed UTF-8 throughout (the empty text is).
[[nodiscard]] inline bool isValid(std::string_view s) noexcept {
  for (std::size_t i = 0; i < s.size();) {
    const Sequence q = decode(s, i);
    if (q.length == 0) return false;
    i += q.length;
  }
  return true;
}

/// Appends code point \p cp (U+0000..U+10FFFF, not a surrogate) to \p out
/// as UTF-8, in 1 to 4 bytes.
inline void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

/// Appends \p s to \p out with each byte that does not start a well-formed
/// sequence replaced by U+FFFD, so that \p out holds UTF-8 only.
inline void appendValid(std::string& out, std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const Sequence q = decode(s, i);
    if (q.length == 0) {
      out.append("\xEF\xBF\xBD");
      ++i;
    } else {
      out.append(s.data() + i, q.length);
      i += q.length;
    }
  }
}

}  // namespace quadloc::utf8
