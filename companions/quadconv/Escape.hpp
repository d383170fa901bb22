#pragma once
/// \file Escape.hpp
/// \brief How quadconv writes any text it did not make itself: no control
/// character ever reaches its output raw.
///
/// Every value and message quadconv writes (the tab-separated values of a
/// single conversion, every cell of the CSV batch, every message on
/// standard error) is escaped so, by the functions below:
///
///     backslash   ->  \\  (two backslashes)
///     NUL         ->  \0
///     TAB LF CR   ->  \t \n \r
///     other C0 controls (U+0001..U+001F) and DEL (U+007F)
///                 ->  \xHH        two upper-case hex digits: ESC is \x1B
///     C1 controls U+0080..U+009F (UTF-8 C2 80 .. C2 9F)
///                 ->  \uHHHH      four upper-case hex digits: NEL is \u0085
///     a byte that is not part of well-formed UTF-8
///                 ->  \xHH        e.g. a Latin-1 e-acute is \xE9
///
/// Every other byte, including all of well-formed non-ASCII UTF-8 ("Żółw",
/// "Ærø"), is written as it is.  The written text is thus valid UTF-8 with
/// no control character, and the scheme is reversible: unescape() gives
/// back the exact bytes, NULs included.  "\0" is always exactly one NUL
/// (never the start of an octal number), so "\01" is NUL followed by "1".
///
/// Texts are byte strings with a length: a NUL is a character like any
/// other and never ends a text.  The only control characters quadconv
/// writes are its own: the TAB between tab-separated values and the LF
/// that ends each line (and those of its fixed --help text).

#include "Streams.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quadloc::quadconv {

/// The most bytes escape() writes for one byte of input: a byte written as
/// \xHH takes four.
inline constexpr std::size_t kMaxEscapeGrowth = 4;

namespace escape_detail {

/// Per-byte class: 0 = written as it is in any context; kEscape = a
/// control character, the backslash or a byte of 0x80 and above (look
/// closer); kQuote = a byte that makes a CSV field need quotes.
inline constexpr std::uint8_t kEscape = 1;
inline constexpr std::uint8_t kQuote = 2;

struct ClassTable {
  std::uint8_t c[256];
};

constexpr ClassTable makeClassTable() {
  ClassTable t{};
  for (int i = 0; i < 256; ++i) {
    std::uint8_t v = 0;
    if (i < 0x20 || i == 0x7F || i == '\\' || i >= 0x80) v |= kEscape;
    if (i == ',' || i == '"') v |= kQuote;
    t.c[i] = v;
  }
  return t;
}

inline constexpr ClassTable kClass = makeClassTable();

/// Writes the escape of \p text at \p p, doubling each '"' when
/// \p doubleQuotes (for a quoted CSV field).  Room for
/// kMaxEscapeGrowth * text.size() bytes.  Returns the end.
char* writeEscapedSlow(char* p, std::string_view text, bool doubleQuotes) noexcept;

}  // namespace escape_detail

/// OR of the classes of \p text's bytes (see escape_detail).
[[nodiscard]] inline std::uint8_t classOf(std::string_view text) noexcept {
  std::uint8_t flags = 0;
  for (const char c : text) flags |= escape_detail::kClass.c[static_cast<unsigned char>(c)];
  return flags;
}

/// True when escape(\p text) differs from \p text.  May say true for
/// well-formed non-ASCII UTF-8 that escape() leaves alone.
[[nodiscard]] inline bool mayNeedEscape(std::string_view text) noexcept {
  return (classOf(text) & escape_detail::kEscape) != 0;
}

/// Writes the escape of \p text at \p p, which has room for
/// kMaxEscapeGrowth * text.size() bytes; returns the end.
inline char* writeEscaped(char* p, std::string_view text) noexcept {
  if (!mayNeedEscape(text)) {
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    return p + text.size();
  }
  return escape_detail::writeEscapedSlow(p, text, false);
}

/// The escape of \p text appended to \p out.
void appendEscaped(std::string& out, std::string_view text);

/// The escape of \p text.
[[nodiscard]] std::string escape(std::string_view text);

/// The escape of \p text into \p out (any length; long texts go in
/// pieces).  \p doubleQuotes doubles each '"' as well, for the inside of a
/// quoted CSV field.
void putEscaped(OutputBuffer& out, std::string_view text, bool doubleQuotes = false);

/// Reverses escape(): writes the original bytes of \p escaped into
/// \p original and returns true, or returns false for a backslash that does
/// not begin one of the escapes above.  (It also takes lower-case hex
/// digits and any \uHHHH up to U+FFFF, written as UTF-8.)
[[nodiscard]] bool unescape(std::string_view escaped, std::string& original);

}  // namespace quadloc::quadconv
