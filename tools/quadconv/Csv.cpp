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

CsvReader::CsvReader(ByteSource& source, std::size_t maxLineBytes, std::size_t readBufferBytes)
    : source_(source), buffer_(readBufferBytes < 4 ? 4 : readBufferBytes, '\0'), maxLine_(maxLineBytes) {
  row_.reserve(maxLine_);
}

bool CsvReader::refill() {
  if (atEnd_ || readFailed_) return false;
  const std::ptrdiff_t n = source_.read(buffer_.data(), buffer_.size());
  if (n < 0) {
    readFailed_ = true;
    readError_ = source_.error();
    return false;
  }
  if (n == 0) {
    atEnd_ = true;
    return false;
  }
  pos_ = 0;
  len_ = static_cast<std::size_t>(n);
  return true;
}

CsvReader::Next CsvReader::next(CsvRecord& r) {
  if (!started_) {
    started_ = true;
    // Gather the first three bytes (a source may hand them over one by one)
    // to see whether they are a byte order mark.
    while (len_ < 3 && !atEnd_ && !readFailed_) {
      const std::ptrdiff_t n = source_.read(buffer_.data() + len_, buffer_.size() - len_);
      if (n < 0) {
        readFailed_ = true;
        readError_ = source_.error();
      } else if (n == 0) {
        atEnd_ = true;
      } else {
        len_ += static_cast<std::size_t>(n);
      }
    }
    if (len_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
  }
  if (readFailed_) return Next::ReadError;

  r.problem = CsvProblem::None;
  r.line = nextLine_;
  r.fieldCount = 0;
  r.nonEmptyBeyondKept = false;
  row_.clear();
  bounds_[0] = 0;

  enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };
  State st = State::FieldStart;
  std::size_t lineBytes = 0;
  bool pendingCR = false;  // a CR outside quotes: the line's end if an LF follows
  bool any = false;

  auto append = [&](char c) {
    if (r.fieldCount < CsvRecord::kKeptFields) row_.push_back(c);
    else r.nonEmptyBeyondKept = true;
  };
  auto endField = [&] {
    if (r.fieldCount < CsvRecord::kKeptFields) bounds_[r.fieldCount + 1] = row_.size();
    ++r.fieldCount;
  };

  for (;;) {
    const int c = get();
    if (c < 0 && readFailed_) return Next::ReadError;
    if (c < 0 && !any) return Next::End;
    if (c < 0 || c == '\n') {
      if (c == '\n') ++nextLine_;
      break;
    }
    any = true;
    if (r.problem != CsvProblem::None) continue;  // skip the rest of a bad line
    if (++lineBytes > maxLine_) {
      r.problem = CsvProblem::TooLong;
      continue;
    }
    if (pendingCR) {
      // The CR was not followed by an LF, so it is a character of the field.
      pendingCR = false;
      if (st == State::QuoteInQuoted) {
        r.problem = CsvProblem::TextAfterClosingQuote;
        continue;
      }
      append('\r');
      st = State::Unquoted;
    }
    switch (st) {
      case State::FieldStart:
        if (c == '"') st = State::Quoted;
        else if (c == ',') endField();
        else if (c == '\r') pendingCR = true;
        else {
          append(static_cast<char>(c));
          st = State::Unquoted;
        }
        break;
      case State::Unquoted:
        if (c == ',') {
          endField();
          st = State::FieldStart;
        } else if (c == '"') {
          r.problem = CsvProblem::QuoteInUnquotedField;
        } else if (c == '\r') {
          pendingCR = true;
        } else {
          append(static_cast<char>(c));
        }
        break;
      case State::Quoted:
        if (c == '"') st = State::QuoteInQuoted;
        else append(static_cast<char>(c));
        break;
      case State::QuoteInQuoted:
        if (c == '"') {
          append('"');
          st = State::Quoted;
        } else if (c == ',') {
          endField();
          st = State::FieldStart;
        } else if (c == '\r') {
          pendingCR = true;
        } else {
          r.problem = CsvProblem::TextAfterClosingQuote;
        }
        break;
    }
  }

  // The end of the line (or of the input) ends the record.
  if (r.problem == CsvProblem::None) {
    if (st == State::Quoted) r.problem = CsvProblem::UnclosedQuote;
    else if (lineBytes == (pendingCR ? 1u : 0u)) r.problem = CsvProblem::EmptyLine;
    else endField();
  }
  if (r.problem != CsvProblem::None) {
    r.fieldCount = 0;
    r.nonEmptyBeyondKept = false;
  }
  const std::string_view row = row_;
  for (std::size_t i = 0; i < r.keptCount(); ++i) r.fields[i] = row.substr(bounds_[i], bounds_[i + 1] - bounds_[i]);
  return Next::Record;
}

void writeCsvField(OutputBuffer& out, std::string_view field) {
  bool quote = false;
  for (const char c : field) {
    if (c == ',' || c == '"' || c == '\n' || c == '\r') {
      quote = true;
      break;
    }
  }
  if (!quote) {
    out.put(field);
    return;
  }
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
