#include "Csv.hpp"

#include <cstring>

namespace quadloc::quadconv {


std::string_view describe(CsvProblem p) noexcept {
  switch (p) {
    case CsvProblem::None: return "no problem";
    case CsvProblem::EmptyLine: return "empty line";
    case CsvProblem::UnclosedQuote:
      return "unbalanced quotes: a quoted field is not closed before the end of the line";
    case CsvProblem::QuoteInUnquotedField:
      return "unbalanced quotes: a quote inside a field that does not start with one";
    case CsvProblem::TextAfterClosingQuote:
      return "unbalanced quotes: text after the closing quote of a field";
    case CsvProblem::TooLong: return "line too long";
  }
  return "unreadable line";
}

CsvReader::CsvReader(ByteSource& source, std::size_t maxLineBytes)
    : source_(source),
      maxLine_(maxLineBytes),
      // Room for a whole line of the limit with its CR LF, and as much again
      // to read ahead.
      buffer_(2 * maxLineBytes + 4096, '\0') {
  row_.reserve(maxLine_);
}

bool CsvReader::readMore() {
  if (atEnd_ || readFailed_) return false;
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, len_ - pos_);
    len_ -= pos_;
    pos_ = 0;
  }
  if (len_ == buffer_.size()) return true;  // full: the caller decides
  const std::ptrdiff_t n = source_.read(buffer_.data() + len_, buffer_.size() - len_);
  if (n < 0) {
    readFailed_ = true;
    readError_ = source_.error();
    return false;
  }
  if (n == 0) {
    atEnd_ = true;
    return false;
  }
  len_ += static_cast<std::size_t>(n);
  return true;
}

CsvReader::Next CsvReader::next(CsvRecord& r) {
  if (!started_) {
    started_ = true;
    // Gather the first three bytes (a source may hand them over one by one)
    // to see whether they are a byte order mark.
    while (len_ < 3 && readMore()) {
    }
    if (len_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
  }

  r.problem = CsvProblem::None;
  r.fieldCount = 0;
  r.nonEmptyBeyondKept = false;

  // Find the end of the line, reading until the buffer holds it whole or
  // holds more than a line may have.
  const char* nl = nullptr;
  std::size_t scanned = 0;  // bytes already searched for the LF
  for (;;) {
    nl = static_cast<const char*>(std::memchr(buffer_.data() + pos_ + scanned, '\n', len_ - pos_ - scanned));
    if (nl) break;
    scanned = len_ - pos_;
    if (scanned > maxLine_ + 1) break;  // too long, LF or not
    if (!readMore()) break;
  }
  if (readFailed_) return Next::ReadError;
  if (!nl && len_ == pos_) return Next::End;

  r.line = nextLine_++;
  if (!nl && !atEnd_) {
    // More than a line may hold and still no LF: skip to the end of the
    // line, a buffer at a time, keeping nothing.
    r.problem = CsvProblem::TooLong;
    pos_ = len_;
    while (readMore()) {
      nl = static_cast<const char*>(std::memchr(buffer_.data(), '\n', len_));
      if (nl) {
        pos_ = static_cast<std::size_t>(nl - buffer_.data()) + 1;
        break;
      }
      pos_ = len_;
    }
    return readFailed_ ? Next::ReadError : Next::Record;
  }

  const std::size_t lineEnd = nl ? static_cast<std::size_t>(nl - buffer_.data()) : len_;
  std::string_view line(buffer_.data() + pos_, lineEnd - pos_);
  pos_ = nl ? lineEnd + 1 : len_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > maxLine_) r.problem = CsvProblem::TooLong;
  else if (line.empty()) r.problem = CsvProblem::EmptyLine;
  else if (!splitPlain(line, r)) splitQuoted(line, r);
  if (r.problem != CsvProblem::None) {
    r.fieldCount = 0;
    r.nonEmptyBeyondKept = false;
  }
  return Next::Record;
}

bool CsvReader::splitPlain(std::string_view line, CsvRecord& r) {
  std::size_t start = 0;
  auto endField = [&](std::size_t end) {
    const std::string_view field = line.substr(start, end - start);
    if (r.fieldCount < CsvRecord::kKeptFields) r.fields[r.fieldCount] = field;
    else if (!field.empty()) r.nonEmptyBeyondKept = true;
    ++r.fieldCount;
    start = end + 1;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ',') {
      endField(i);
    } else if (line[i] == '"') {
      r.fieldCount = 0;
      r.nonEmptyBeyondKept = false;
      return false;
    }
  }
  endField(line.size());
  return true;
}

void CsvReader::splitQuoted(std::string_view line, CsvRecord& r) {
  row_.clear();
  // Field i is row_[bounds[i], bounds[i + 1]); views are made at the end,
  // once row_ holds everything (it never grows past its reserve).
  std::array<std::size_t, CsvRecord::kKeptFields + 1> bounds{};
  enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };
  State st = State::FieldStart;
  auto append = [&](char c) {
    if (r.fieldCount < CsvRecord::kKeptFields) row_.push_back(c);
    else r.nonEmptyBeyondKept = true;
  };
  auto endField = [&] {
    if (r.fieldCount < CsvRecord::kKeptFields) bounds[r.fieldCount + 1] = row_.size();
    ++r.fieldCount;
    st = State::FieldStart;
  };
  for (const char c : line) {
    switch (st) {
      case State::FieldStart:
        if (c == '"') {
          st = State::Quoted;
        } else if (c == ',') {
          endField();
        } else {
          append(c);
          st = State::Unquoted;
        }
        break;
      case State::Unquoted:
        if (c == ',') endField();
        else if (c == '"') r.problem = CsvProblem::QuoteInUnquotedField;
        else append(c);
        break;
      case State::Quoted:
        if (c == '"') st = State::QuoteInQuoted;
        else append(c);
        break;
      case State::QuoteInQuoted:
        if (c == '"') {
          append('"');
          st = State::Quoted;
        } else if (c == ',') {
          endField();
        } else {
          r.problem = CsvProblem::TextAfterClosingQuote;
        }
        break;
    }
    if (r.problem != CsvProblem::None) return;
  }
  if (st == State::Quoted) {
    r.problem = CsvProblem::UnclosedQuote;
    return;
  }
  endField();
  const std::string_view row = row_;
  for (std::size_t i = 0; i < r.keptCount(); ++i) r.fields[i] = row.substr(bounds[i], bounds[i + 1] - bounds[i]);
}

void writeQuotedCsvField(OutputBuffer& out, std::string_view field) {
  out.put('"');
  for (;;) {
    const std::size_t q = field.find('"');
    if (q == std::string_view::npos) break;
    out.put(field.substr(0, q + 1));
    out.put('"');
    field.remove_prefix(q + 1);
  }
  out.put(field);
  out.put('"');
}

}  // namespace quadloc::quadconv
