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

}  // namespace quadloc::quadconv
