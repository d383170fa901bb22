#pragma once
/// \file Csv.hpp
/// \brief Reading and writing CSV one record at a time, in bounded memory.
///
/// Records are read with the shared CsvReader (CsvReader.hpp) by its
/// default rule: a record always ends at the end of its line, since no
/// field of a conversion can hold a line break, and so a quote left open
/// spoils one line only and the next line is read afresh.
///
/// Written fields are escaped (Escape.hpp), so they never hold a CR or an
/// LF, and quoted when they hold a comma or a quote.

#include "CsvReader.hpp"
#include "Escape.hpp"
#include "Streams.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quadloc::quadconv {

// The reader is the one every CSV list is read with; a batch reads with its
// default rule, a record ends at the end of its line.
using csv::CsvReader;
using csv::CsvRecord;

/// The most bytes writeCsvCell writes for a text of \p size bytes.
[[nodiscard]] inline constexpr std::size_t csvCellBound(std::size_t size) noexcept {
  return kMaxEscapeGrowth * size + 2;
}

/// Writes \p text at \p p as one CSV field: escaped (Escape.hpp), and
/// quoted, its quotes doubled, when it holds a comma or a quote.  \p p has
/// room for csvCellBound(text.size()) bytes.  Returns the end.
inline char* writeCsvCell(char* p, std::string_view text) noexcept {
  const std::uint8_t flags = classOf(text);
  if (flags == 0) {
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    return p + text.size();
  }
  if (!(flags & escape_detail::kQuote)) return escape_detail::writeEscapedSlow(p, text, false);
  *p++ = '"';
  p = escape_detail::writeEscapedSlow(p, text, true);
  *p++ = '"';
  return p;
}

/// Writes \p text at \p p as one field of a file whose fields are
/// separated by \p delimiter: as writeCsvCell above for ',', otherwise
/// escaped, and quoted only when it holds the delimiter or a quote (a comma
/// needs no quotes there, and a decimal comma stays a bare number).
inline char* writeCsvCell(char* p, std::string_view text, char delimiter) noexcept {
  if (delimiter == ',') return writeCsvCell(p, text);
  if (text.find('"') == std::string_view::npos && text.find(delimiter) == std::string_view::npos)
    return writeEscaped(p, text);
  *p++ = '"';
  p = escape_detail::writeEscapedSlow(p, text, true);
  *p++ = '"';
  return p;
}

/// Appends \p field to \p out as one CSV field, as writeCsvCell does, at
/// any length.
void writeCsvField(OutputBuffer& out, std::string_view field);

/// The same for a file whose fields are separated by \p delimiter.
void writeCsvField(OutputBuffer& out, std::string_view field, char delimiter);

}  // namespace quadloc::quadconv
