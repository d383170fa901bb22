#pragma once
/// \file TextValue.hpp
/// \brief Stored text values, taken whole: every character a value holds
/// (NUL and other control characters included) reaches the program, and a
/// value that cannot be decoded is reported, never cut or left empty.
///
/// libmdb copies a text into a C string (so it ends at the first NUL) and
/// gives an empty text for a memo it cannot follow; the reader decodes the
/// stored bytes itself instead.

#include "JetFormat.hpp"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quadloc::reader {

/// Jet4 text: UTF-16LE, or "compressed" (FF FE, then one byte per character
/// of U+0001..U+00FF, a 00 byte switching to and from two-byte units).
/// Appends the text as UTF-8 to \p out; a unit left unpaired by a surrogate
/// becomes U+FFFD.  JetBadText with what is wrong: an odd number of bytes
/// where two-byte units are stored.
[[nodiscard]] Outcome<void> jet4TextToUtf8(std::span<const unsigned char> stored, std::string& out);

/// A name in a table definition, or a short text of the catalog, as UTF-8:
/// Jet3 bytes as Latin-1 (enough for names), Jet4 text as jet4TextToUtf8
/// decodes it.  Never fails: of a text that cannot be decoded whole, what
/// can be.
[[nodiscard]] std::string nameToUtf8(std::span<const unsigned char> stored, bool jet3);

/// The bytes of a memo (or OLE) value whose 12-byte head is \p head and whose
/// row holds \p value (the head and, for a value kept in the row, the data).
/// Long values live in rows of "LVAL" pages: one row, or a chain of rows each
/// starting with the pointer to the next.  \return what is wrong: a pointer
/// beyond the file or to a row that is not a long value, a chain that loops,
/// or data of another length than the head declares.
/// JetBadLongValue with what is wrong.
[[nodiscard]] Outcome<void> readLongValue(const PageSource& file, const JetLayout& layout,
                                          std::span<const unsigned char> value, std::vector<unsigned char>& out);

}  // namespace quadloc::reader
