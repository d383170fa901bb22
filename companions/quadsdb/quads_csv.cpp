#include "quads_csv.hpp"

#include "CsvReader.hpp"
#include "Utf8.hpp"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

namespace quadloc::jet {
namespace {

std::string_view trimBlanks(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  return v;
}

// A whole number with an optional sign; nullopt when it is not one.
// `outOfRange` is set for a well-formed number beyond 32 bits.
std::optional<std::int32_t> parseCode(std::string_view v, bool& outOfRange) {
  outOfRange = false;
  bool negative = false;
  if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
    negative = v.front() == '-';
    v.remove_prefix(1);
  }
  if (v.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    if (value <= std::int64_t{1} << 32) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    outOfRange = true;
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::string hexCodePoint(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

// UTF-8 to UTF-16 for a text field (\p what names it in the reason); an
// empty result with a reason on failure.
bool decodeText(std::string_view s, std::u16string& out, std::string& reason, std::string_view what) {
  out.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    const utf8::Sequence q = utf8::decode(s, i);
    if (q.length == 0) {
      reason.assign(what).append(" is not valid UTF-8 (byte ").append(std::to_string(i + 1)).append(")");
      return false;
    }
    if (q.codePoint > 0xFFFF) {
      reason.assign(what)
          .append(" has the character ")
          .append(hexCodePoint(q.codePoint))
          .append(", beyond U+FFFF, which a Jet text field cannot hold");
      return false;
    }
    out.push_back(static_cast<char16_t>(q.codePoint));
    i += q.length;
  }
  return true;
}

// A header field naming \p name: ASCII case and blanks around it ignored.
bool isHeader(std::string_view v, std::string_view name) {
  v = trimBlanks(v);
  if (v.size() != name.size()) return false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const char c = v[i] >= 'A' && v[i] <= 'Z' ? static_cast<char>(v[i] - 'A' + 'a') : v[i];
    if (c != name[i]) return false;
  }
  return true;
}

bool isCellIdHeader(std::string_view v) { return isHeader(v, kCellIdHeader); }

// The first kept column the header names \p name.
std::optional<std::size_t> columnNamed(const csv::CsvRecord& header, std::string_view name) {
  for (std::size_t i = 0; i < header.keptCount(); ++i)
    if (isHeader(header.fields[i], name)) return i;
  return std::nullopt;
}

// The column of the cell id among the header's kept fields; a problem when
// two columns claim it, since either could be the one meant.
std::optional<std::size_t> cellIdColumn(const csv::CsvRecord& header, std::string& problem) {
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < header.keptCount(); ++i) {
    if (!isCellIdHeader(header.fields[i])) continue;
    if (found) {
      problem = "the header names the column usgs_cell_id twice (columns " + std::to_string(*found + 1) + " and " +
                std::to_string(i + 1) + ")";
      return std::nullopt;
    }
    found = i;
  }
  // Columns 1 and 2 are always read as the code and the name.
  if (found && *found < 2) {
    problem = "the column usgs_cell_id is column " + std::to_string(*found + 1) +
              ", but columns 1 and 2 are the code and the name; put it after them";
    return std::nullopt;
  }
  return found;
}

// What quadsdb says of a record the CSV reader refuses.
std::string quotingProblem(const csv::CsvRecord& rec) {
  switch (rec.problem) {
    case RefusalCode::CsvUnclosedQuote:
      return "unbalanced quotes: the quoted field opened on line " + std::to_string(rec.openQuoteLine) +
             " is never closed";
    case RefusalCode::CsvQuoteInUnquotedField: return "a quote inside an unquoted field";
    case RefusalCode::CsvTextAfterClosingQuote: return "text after the closing quote of a quoted field";
    default: return std::string(refusalWords(rec.problem));
  }
}

// One refused record (or header), in line order.
void refuse(QuadsCsv& out, std::size_t line, std::string reason, RefusalCode code = RefusalCode::ListRecordRefused) {
  out.problems.push_back({line, {code, kNoField, std::move(reason)}});
}

}  // namespace

QuadsCsv readQuadsCsv(std::string_view text) {
  QuadsCsv out;
  // The whole list is in memory already: a limit of its size lets no
  // record be too long, and a quoted name may hold line breaks.
  StringSource source(text);
  csv::CsvReader reader(source, text.size(), csv::QuotedLineBreaks::Kept);
  csv::CsvRecord rec;
  bool sawHeader = false;
  std::optional<std::size_t> cellIdAt;
  std::optional<std::size_t> latAt;
  std::optional<std::size_t> lonAt;
  while (reader.next(rec) == csv::CsvReader::Next::Record) {
    if (rec.problem == RefusalCode::CsvEmptyLine) continue;  // lines with no characters at all
    if (rec.problem != RefusalCode::Ok) {
      sawHeader = true;
      refuse(out, static_cast<std::size_t>(rec.line), quotingProblem(rec), rec.problem);
      continue;
    }
    if (!sawHeader) {
      sawHeader = true;
      // A first line that is a record would be dropped as the header.
      bool range = false;
      if (parseCode(trimBlanks(rec.fields[0]), range) || range) {
        refuse(out, static_cast<std::size_t>(rec.line),
               "this looks like a data row, but the first line must be the header "
               "(code,quadrangle)",
               RefusalCode::ListHeaderUnusable);
        continue;
      }
      std::string problem;
      cellIdAt = cellIdColumn(rec, problem);
      if (!problem.empty()) refuse(out, static_cast<std::size_t>(rec.line), problem, RefusalCode::ListHeaderUnusable);
      out.hasCellId = cellIdAt.has_value();
      latAt = columnNamed(rec, kSouthEastLatHeader);
      lonAt = columnNamed(rec, kSouthEastLonHeader);
      continue;
    }
    const std::size_t line = static_cast<std::size_t>(rec.line);
    if (rec.fieldCount < 2) {
      refuse(out, line, "missing the name column (a record needs a code and a name)");
      continue;
    }
    QuadRow row;
    const std::string_view code = trimBlanks(rec.fields[0]);
    if (!code.empty()) {
      bool range = false;
      row.code = parseCode(code, range);
      if (!row.code) {
        refuse(out, line,
               range ? "the code " + std::string(code) + " is outside the 32-bit range -2147483648 to 2147483647"
                     : "the code \"" + std::string(code) + "\" is not a whole number");
        continue;
      }
    }
    std::string reason;
    if (!decodeText(rec.fields[1], row.name, reason, "the name")) {
      refuse(out, line, reason);
      continue;
    }
    if (row.name.size() > kMaxNameUnits) {
      refuse(out, line,
             "the name has " + std::to_string(row.name.size()) + " characters; a Text (255) field holds at most 255");
      continue;
    }
    if (cellIdAt && *cellIdAt < rec.keptCount()) {
      if (!decodeText(trimBlanks(rec.fields[*cellIdAt]), row.cellId, reason, "the usgs_cell_id")) {
        refuse(out, line, reason);
        continue;
      }
      if (row.cellId.size() > kMaxCellIdUnits) {
        refuse(out, line,
               "the usgs_cell_id has " + std::to_string(row.cellId.size()) +
                   " characters; a Text (8) field holds at most 8 (a cell id is like 42080-B1)");
        continue;
      }
    }
    if (latAt && lonAt && row.code && *latAt < rec.keptCount() && *lonAt < rec.keptCount()) {
      const std::string_view lat = trimBlanks(rec.fields[*latAt]);
      const std::string_view lon = trimBlanks(rec.fields[*lonAt]);
      if (!lat.empty() && !lon.empty()) out.corners.push_back({line, *row.code, std::string(lat), std::string(lon)});
    }
    out.rows.push_back(std::move(row));
    out.lines.push_back(line);
  }
  if (!sawHeader)
    refuse(out, 1, "the file is empty; a header line (code,quadrangle) is expected first",
           RefusalCode::ListHeaderUnusable);
  return out;
}

}  // namespace quadloc::jet
