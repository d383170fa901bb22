/*
 * Makes text printable on one line and turns it back. Control characters, backslashes and bytes
 * that are not well-formed UTF-8 become backslash sequences, while other UTF-8 passes unchanged.
 * The writers share one escaping loop, writeEscapedSlow, and differ in where its output goes: a
 * string that grows, the output buffer itself, or a small local array for long text. unescape
 * reads the sequences back.
 */
#include "Escape.hpp"

#include "Utf8.hpp"

#include <algorithm>

namespace quadloc::quadconv {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

char* putHexByte(char* p, unsigned char b) noexcept {
  *p++ = '\\';
  *p++ = 'x';
  *p++ = kHex[b >> 4];
  *p++ = kHex[b & 0xF];
  return p;
}

int hexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

namespace escape_detail {

// The caller provides room for the worst case, as nothing here checks the end of p: a lone control
// or malformed byte grows from one byte to four, such as 0x1B to \x1B. The backslash is escaped
// too, or unescape could not tell a typed \n from a line feed.
char* writeEscapedSlow(char* p, std::string_view text, bool doubleQuotes) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      if (b == '"' && doubleQuotes) *p++ = '"';
      *p++ = static_cast<char>(b);
      ++i;
      continue;
    }
    if (b < 0x80) {
      // The backslash, a C0 control or DEL.
      char named = 0;
      switch (b) {
        case '\\': named = '\\'; break;
        case '\0': named = '0'; break;
        case '\t': named = 't'; break;
        case '\n': named = 'n'; break;
        case '\r': named = 'r'; break;
        default: break;
      }
      if (named) {
        *p++ = '\\';
        *p++ = named;
      } else {
        p = putHexByte(p, b);
      }
      ++i;
      continue;
    }
    const std::size_t len = utf8::decode(s + i, n - i).length;
    if (len == 0) {
      p = putHexByte(p, b);  // not well-formed UTF-8: the byte itself
      // Only one byte is passed over, so a valid character right after a stray byte is still
      // decoded whole.
      ++i;
    } else if (len == 2 && b == 0xC2 && s[i + 1] <= 0x9F) {
      // A C1 control, U+0080..U+009F.
      const unsigned char low = s[i + 1];
      *p++ = '\\';
      *p++ = 'u';
      *p++ = '0';
      *p++ = '0';
      *p++ = kHex[low >> 4];
      *p++ = kHex[low & 0xF];
      i += 2;
    } else {
      std::memcpy(p, s + i, len);
      p += len;
      i += len;
    }
  }
  return p;
}

}  // namespace escape_detail

void appendEscaped(std::string& out, std::string_view text) {
  if (!mayNeedEscape(text)) {
    out.append(text);
    return;
  }
  const std::size_t at = out.size();
  // Grows to the worst case first and trims to the real end afterwards. The resize may move the
  // storage, so text must not point into out.
  out.resize(at + kMaxEscapeGrowth * text.size());
  char* end = escape_detail::writeEscapedSlow(out.data() + at, text, false);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string escape(std::string_view text) {
  std::string s;
  appendEscaped(s, text);
  return s;
}

void putEscaped(OutputBuffer& out, std::string_view text, bool doubleQuotes) {
  // The class also flags quotes, so text taking this path has none to double.
  if (classOf(text) == 0) {
    out.put(text);
    return;
  }
  if (char* p = out.reserve(kMaxEscapeGrowth * text.size())) {
    out.commit(escape_detail::writeEscapedSlow(p, text, doubleQuotes));
    return;
  }
  // Longer than the buffer: in pieces, each cut before a byte that is not
  // a UTF-8 continuation byte (or after three of them, which no
  // well-formed sequence can straddle), so no sequence is split.
  constexpr std::size_t kPiece = 64;
  char local[kMaxEscapeGrowth * kPiece];
  while (!text.empty()) {
    std::size_t cut = std::min(text.size(), kPiece);
    // With a three-byte character at offsets 62 to 64, the cut steps back from 64 to 62 and the
    // character opens the next piece. At most three steps back leave at least 61 bytes, so the
    // loop always advances.
    for (int back = 0; back < 3 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back)
      --cut;
    char* end = escape_detail::writeEscapedSlow(local, text.substr(0, cut), doubleQuotes);
    out.put(std::string_view(local, static_cast<std::size_t>(end - local)));
    text.remove_prefix(cut);
  }
}

// On false, original keeps what was decoded before the bad sequence, so callers must check the
// result before using it.
bool unescape(std::string_view escaped, std::string& original) {
  original.clear();
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c != '\\') {
      original.push_back(c);
      continue;
    }
    if (++i >= escaped.size()) return false;
    switch (escaped[i]) {
      case '\\': original.push_back('\\'); break;
      case '0': original.push_back('\0'); break;
      case 't': original.push_back('\t'); break;
      case 'n': original.push_back('\n'); break;
      case 'r': original.push_back('\r'); break;
      case 'x': {
        // Both digits must exist: i is at the x, so i + 2 has to be a valid index.
        if (i + 2 >= escaped.size()) return false;
        const int hi = hexValue(escaped[i + 1]), lo = hexValue(escaped[i + 2]);
        if (hi < 0 || lo < 0) return false;
        original.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        break;
      }
      case 'u': {
        if (i + 4 >= escaped.size()) return false;
        std::uint32_t cp = 0;
        for (std::size_t k = 1; k <= 4; ++k) {
          const int v = hexValue(escaped[i + k]);
          if (v < 0) return false;
          cp = cp * 16 + static_cast<std::uint32_t>(v);
        }
        // Surrogates are not characters and have no well-formed UTF-8 encoding.
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        utf8::append(original, cp);
        i += 4;
        break;
      }
      default: return false;
    }
  }
  return true;
}

}  // namespace quadloc::quadconv
