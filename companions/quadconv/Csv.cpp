/*
 * Appends one CSV field to an output buffer. Each overload reserves the worst-case size and writes
 * the cell in place; when no such room is given, it sends the field through putEscaped between its
 * own quotes.
 */
#include "Csv.hpp"

namespace quadloc::quadconv {

void writeCsvField(OutputBuffer& out, std::string_view field) {
  if (char* p = out.reserve(csvCellBound(field.size()))) {
    out.commit(writeCsvCell(p, field));
    return;
  }
  // Longer than the buffer holds at once.
  const bool quoted = (classOf(field) & escape_detail::kQuote) != 0;
  if (quoted) out.put('"');
  putEscaped(out, field, quoted);
  if (quoted) out.put('"');
}

void writeCsvField(OutputBuffer& out, std::string_view field, char delimiter) {
  if (delimiter == ',') {
    writeCsvField(out, field);
    return;
  }
  if (char* p = out.reserve(csvCellBound(field.size()))) {
    out.commit(writeCsvCell(p, field, delimiter));
    return;
  }
  // Looks at the raw text, so a tab in a tab-separated field brings quotes even though it is
  // written as \t.
  const bool quoted = field.find('"') != std::string_view::npos || field.find(delimiter) != std::string_view::npos;
  if (quoted) out.put('"');
  putEscaped(out, field, quoted);
  if (quoted) out.put('"');
}

}  // namespace quadloc::quadconv
