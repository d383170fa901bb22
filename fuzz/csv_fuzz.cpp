// The CSV reader on arbitrary bytes, by both line-break rules and with each
// delimiter quadconv offers (',', ';', TAB): records come
// out the same whether the input arrives whole or a few bytes at a time,
// every field view lies inside the record's bounds, and a well-formed
// record by the line rule never spans a line break; the first field read
// before a fault comes out the same too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "CsvReader.hpp"

namespace {

namespace csv = quadloc::csv;

void check(bool ok) {
  if (!ok) std::abort();
}

/// The records as one text: line, problem, quote line, then the fields.
std::string readAll(std::string_view text, std::size_t chunk, std::size_t maxLine, csv::QuotedLineBreaks rule,
                    char delimiter) {
  quadloc::StringSource source(text, chunk);
  csv::CsvReader reader(source, maxLine, rule);
  reader.setDelimiter(delimiter);
  csv::CsvRecord r;
  std::string out;
  while (reader.next(r) == csv::CsvReader::Next::Record) {
    check(r.problem == quadloc::RefusalCode::Ok || r.fieldCount == 0);
    out.append(std::to_string(r.line)).push_back(':');
    out.append(std::to_string(static_cast<int>(r.problem))).push_back(':');
    out.append(std::to_string(r.problem == quadloc::RefusalCode::CsvUnclosedQuote ? r.openQuoteLine : 0))
        .push_back('|');
    for (std::size_t i = 0; i < r.keptCount(); ++i) {
      if (rule == csv::QuotedLineBreaks::EndTheRecord)
        check(r.fields[i].find_first_of("\r\n") == std::string_view::npos);
      out.append(std::to_string(r.fields[i].size())).push_back('=');
      out.append(r.fields[i]);
    }
    // The first field read before a fault: only with a fault, and by the
    // line rule without a line break.
    const std::string_view first = r.firstFieldBeforeFault;
    check(first.empty() || r.problem != quadloc::RefusalCode::Ok);
    if (rule == csv::QuotedLineBreaks::EndTheRecord) check(first.find_first_of("\r\n") == std::string_view::npos);
    out.append("|first=").append(first);
    out.push_back('\n');
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the line limit and the delimiter; the rest is the
  // input.
  const std::size_t maxLine = 1 + data[0] % 64;
  constexpr char kDelimiters[] = {',', ';', '\t', ','};
  const char delimiter = kDelimiters[data[0] / 64];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  for (const auto rule : {csv::QuotedLineBreaks::EndTheRecord, csv::QuotedLineBreaks::Kept}) {
    const std::string whole = readAll(text, 1 << 16, maxLine, rule, delimiter);
    check(readAll(text, 1, maxLine, rule, delimiter) == whole);
    check(readAll(text, 3, maxLine, rule, delimiter) == whole);
  }
  return 0;
}
