#include "quads_csv.hpp"

#include "Utf8.hpp"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

namespace quadloc::jet {
namespace {

struct Record {
  std::size_t line = 0;
  std::vector<std::string> fields;
  std::string problem;  // a quoting fault; the record is refused
  bool blank = false;   // no characters between its line ends
};

// Splits the text into records. Returns false (with the last record holding
// the problem) when a quoted field runs to the end of the text, since no
// later line can then be told apart from the field.
bool splitRecords(std::string_view s, std::vector<Record>& out) {
  std::size_t i = 0;
  std::size_t line = 1;
  const std::size_t n = s.size();
  auto atLineEnd = [&](std::size_t k) { return k < n && (s[k] == '\n' || s[k] == '\r'); };
  // Consumes one line end at k, counting it; returns the index after it.
  auto eatLineEnd = [&](std::size_t k) {
    if (s[k] == '\r' && k + 1 < n && s[k + 1] == '\n') ++k;
    ++line;
    return k + 1;
  };
  while (i < n) {
    Record rec;
    rec.line = line;
    if (atLineEnd(i)) {
      rec.blank = true;
      rec.fields.emplace_back();
      i = eatLineEnd(i);
      out.push_back(std::move(rec));
      continue;
    }
    bool endOfRecord = false;
    while (!endOfRecord) {
      std::string field;
      if (i < n && s[i] == '"') {
        const std::size_t openLine = line;
        ++i;
        bool closed = false;
        while (i < n) {
          if (s[i] == '"') {
            if (i + 1 < n && s[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          if (s[i] == '\r' || s[i] == '\n') {
            const bool crlf = s[i] == '\r' && i + 1 < n && s[i + 1] == '\n';
            field += crlf ? "\r\n" : std::string(1, s[i]);
            i = eatLineEnd(i);
            continue;
          }
          field += s[i++];
        }
        if (!closed) {
          rec.problem = "unbalanced quotes: the quoted field opened on line " + std::to_string(openLine) +
                        " is never closed";
          out.push_back(std::move(rec));
          return false;
        }
        if (i < n && s[i] != ',' && !atLineEnd(i) && rec.problem.empty()) {
          rec.problem = "text after the closing quote of a quoted field";
        }
        // Skip to the next separator so the record's other fields still count.
        while (i < n && s[i] != ',' && !atLineEnd(i)) ++i;
      } else {
        while (i < n && s[i] != ',' && !atLineEnd(i)) {
          if (s[i] == '"' && rec.problem.empty()) rec.problem = "a quote inside an unquoted field";
          field += s[i++];
        }
      }
      rec.fields.push_back(std::move(field));
      if (i < n && s[i] == ',') {
        ++i;
        continue;
      }
      endOfRecord = true;
      if (i < n) i = eatLineEnd(i);
    }
    out.push_back(std::move(rec));
  }
  return true;
}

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

// UTF-8 to UTF-16 for the name; an empty result with a reason on failure.
bool decodeName(std::string_view s, std::u16string& out, std::string& reason) {
  out.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    const utf8::Sequence q = utf8::decode(s, i);
    if (q.length == 0) {
      reason = "the name is not valid UTF-8 (byte " + std::to_string(i + 1) + ")";
      return false;
    }
    if (q.codePoint > 0xFFFF) {
      reason = "the name has the character " + hexCodePoint(q.codePoint) +
               ", beyond U+FFFF, which a Jet text field cannot hold";
      return false;
    }
    out.push_back(static_cast<char16_t>(q.codePoint));
    i += q.length;
  }
  return true;
}

}  // namespace

QuadsCsv readQuadsCsv(std::string_view text) {
  QuadsCsv out;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<Record> records;
  (void)splitRecords(text, records);
  std::size_t header = 0;
  while (header < records.size() && records[header].blank) ++header;
  if (header == records.size()) {
    out.problems.push_back({1, "the file is empty; a header line (code,quadrangle) is expected first"});
    return out;
  }
  for (std::size_t r = 0; r < records.size(); ++r) {
    Record& rec = records[r];
    if (!rec.problem.empty()) {
      out.problems.push_back({rec.line, rec.problem});
      continue;
    }
    if (r < header) continue;
    if (r == header) {
      // A first line that is a record would be dropped as the header.
      bool range = false;
      if (parseCode(trimBlanks(rec.fields[0]), range) || range) {
        out.problems.push_back({rec.line, "this looks like a data row, but the first line must be the header "
                                          "(code,quadrangle)"});
      }
      continue;
    }
    if (rec.blank) continue;
    if (rec.fields.size() < 2) {
      out.problems.push_back({rec.line, "missing the name column (a record needs a code and a name)"});
      continue;
    }
    QuadRow row;
    const std::string_view code = trimBlanks(rec.fields[0]);
    if (!code.empty()) {
      bool range = false;
      row.code = parseCode(code, range);
      if (!row.code) {
        out.problems.push_back({rec.line, range ? "the code " + std::string(code) +
                                                      " is outside the 32-bit range -2147483648 to 2147483647"
                                                : "the code \"" + std::string(code) + "\" is not a whole number"});
        continue;
      }
    }
    std::string reason;
    if (!decodeName(rec.fields[1], row.name, reason)) {
      out.problems.push_back({rec.line, reason});
      continue;
    }
    if (row.name.size() > kMaxNameUnits) {
      out.problems.push_back({rec.line, "the name has " + std::to_string(row.name.size()) +
                                            " characters; a Text (255) field holds at most 255"});
      continue;
    }
    out.rows.push_back(std::move(row));
    out.lines.push_back(rec.line);
  }
  return out;
}

}  // namespace quadloc::jet
