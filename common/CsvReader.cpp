#include "CsvReader.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace quadloc::csv {

CsvReader::CsvReader(ByteSource& source, std::size_t maxLineBytes, QuotedLineBreaks quotedLineBreaks)
    : source_(source),
      maxLine_(maxLineBytes),
      quotedLineBreaks_(quotedLineBreaks),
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

std::size_t CsvReader::findLineEnd(std::size_t from) const noexcept {
  const char* p = buffer_.data() + from;
  const char* const end = buffer_.data() + len_;
  // Eight bytes at a time: a byte of w equal to LF or CR makes the
  // matching byte of x or y zero, and the lowest byte flagged by the
  // zero-byte test is the first such byte (little-endian).
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      const std::uint64_t x = w ^ (kOnes * '\n');
      const std::uint64_t y = w ^ (kOnes * '\r');
      const std::uint64_t t = ((x - kOnes) & ~x & kHigh) | ((y - kOnes) & ~y & kHigh);
      if (t != 0)
        return static_cast<std::size_t>(p - buffer_.data()) + static_cast<std::size_t>(std::countr_zero(t) / 8);
      p += 8;
    }
  }
  while (p != end && *p != '\n' && *p != '\r') ++p;
  return static_cast<std::size_t>(p - buffer_.data());
}

void CsvReader::passLineEnd(std::size_t at) noexcept {
  pos_ = at + 1;
  afterCr_ = buffer_[at] == '\r';
}

bool CsvReader::passLfAfterCr() {
  if (!afterCr_) return true;
  // The last line ended at a CR; an LF right after it belongs to that line
  // end (CR LF), even when it comes in the next read.
  afterCr_ = false;
  if (pos_ == len_) readMore();
  if (readFailed_) return false;
  if (pos_ < len_ && buffer_[pos_] == '\n') ++pos_;
  return true;
}

CsvReader::Take CsvReader::takeLine(std::string_view& line, bool& ended, std::uint64_t& lineNumber) {
  // Find the end of the line (a CR or an LF), reading until the buffer
  // holds it whole or holds more than a line may have.
  std::size_t end = 0;
  bool found = false;
  std::size_t scanned = 0;  // bytes already searched for the line end
  for (;;) {
    end = findLineEnd(pos_ + scanned);
    found = end != len_;
    if (found) break;
    scanned = len_ - pos_;
    if (scanned > maxLine_ + 1) break;  // too long, line end or not
    if (!readMore()) break;
  }
  if (readFailed_) return Take::ReadError;
  if (!found) end = len_;  // a reading may have moved the bytes
  if (!found && len_ == pos_) return Take::End;

  lineNumber = nextLine_++;
  if (!found && !atEnd_) {
    // More than a line may hold and still no line end: skip to the end of
    // the line, a buffer at a time, keeping nothing.
    pos_ = len_;
    while (readMore()) {
      const std::size_t e = findLineEnd(0);
      if (e != len_) {
        passLineEnd(e);
        break;
      }
      pos_ = len_;
    }
    return readFailed_ ? Take::ReadError : Take::TooLong;
  }

  line = std::string_view(buffer_.data() + pos_, end - pos_);
  ended = found;
  if (found) passLineEnd(end);
  else pos_ = len_;
  return Take::Line;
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
  if (!passLfAfterCr()) return Next::ReadError;

  r.problem = RefusalCode::Ok;
  r.fieldCount = 0;
  r.nonEmptyBeyondKept = false;
  r.openQuoteLine = 0;
  r.firstFieldBeforeFault = {};

  std::string_view line;
  bool ended = false;
  switch (takeLine(line, ended, r.line)) {
    case Take::End: return Next::End;
    case Take::ReadError: return Next::ReadError;
    case Take::TooLong: r.problem = RefusalCode::CsvLineTooLong; return Next::Record;
    case Take::Line: break;
  }
  thisLine_ = r.line;
  if (line.size() > maxLine_) {
    r.problem = RefusalCode::CsvLineTooLong;
  } else if (line.empty()) {
    r.problem = RefusalCode::CsvEmptyLine;
  } else if (!splitPlain(line, r)) {
    row_.clear();
    bounds_[0] = 0;
    state_ = State::FieldStart;
    splitQuoted(line, r);
    if (state_ == State::Quoted && ended && quotedLineBreaks_ == QuotedLineBreaks::Kept) {
      if (continueRecord(r) == Next::ReadError) return Next::ReadError;
    }
    // A quoted field open at the record's end outweighs what went wrong
    // before it: nothing after it can be told apart from its text.
    if (state_ == State::Quoted) {
      r.problem = RefusalCode::CsvUnclosedQuote;
      r.openQuoteLine = quoteLine_;
    } else if (r.problem == RefusalCode::Ok) {
      finishQuoted(r);
    }
    if (r.problem != RefusalCode::Ok && r.problem != RefusalCode::CsvLineTooLong && r.fieldCount > 0)
      r.firstFieldBeforeFault = std::string_view(row_).substr(0, bounds_[1]);
  }
  if (r.problem != RefusalCode::Ok) {
    r.fieldCount = 0;
    r.nonEmptyBeyondKept = false;
  }
  return Next::Record;
}

bool CsvReader::splitPlain(std::string_view line, CsvRecord& r) {
  const char delimiter = delimiter_;  // a local, so stores into r cannot make the loop reload it
  std::size_t start = 0;
  auto endField = [&](std::size_t end) {
    const std::string_view field = line.substr(start, end - start);
    if (r.fieldCount < CsvRecord::kKeptFields) r.fields[r.fieldCount] = field;
    else if (!field.empty()) r.nonEmptyBeyondKept = true;
    ++r.fieldCount;
    start = end + 1;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == delimiter) {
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

void CsvReader::keep(char c, CsvRecord& r) {
  if (r.fieldCount < CsvRecord::kKeptFields) row_.push_back(c);
  else r.nonEmptyBeyondKept = true;
}

void CsvReader::endQuotedField(CsvRecord& r) {
  if (r.fieldCount < CsvRecord::kKeptFields) bounds_[r.fieldCount + 1] = row_.size();
  ++r.fieldCount;
  state_ = State::FieldStart;
}

void CsvReader::splitQuoted(std::string_view line, CsvRecord& r) {
  // A record that ends at its line is refused at its first fault; one that
  // may go on past the line is split on to its end, which only the quotes
  // after the fault can tell.
  const bool stopAtFault = quotedLineBreaks_ == QuotedLineBreaks::EndTheRecord;
  const char delimiter = delimiter_;
  auto fault = [&](RefusalCode p) {
    if (r.problem == RefusalCode::Ok) r.problem = p;
  };
  for (const char c : line) {
    switch (state_) {
      case State::FieldStart:
        if (c == '"') {
          state_ = State::Quoted;
          quoteLine_ = thisLine_;
        } else if (c == delimiter) {
          endQuotedField(r);
        } else {
          keep(c, r);
          state_ = State::Unquoted;
        }
        break;
      case State::Unquoted:
        if (c == delimiter) endQuotedField(r);
        else if (c == '"') fault(RefusalCode::CsvQuoteInUnquotedField);
        else keep(c, r);
        break;
      case State::Quoted:
        if (c == '"') state_ = State::QuoteInQuoted;
        else keep(c, r);
        break;
      case State::QuoteInQuoted:
        if (c == '"') {
          keep('"', r);
          state_ = State::Quoted;
        } else if (c == delimiter) {
          endQuotedField(r);
        } else {
          fault(RefusalCode::CsvTextAfterClosingQuote);
          state_ = State::AfterClosingQuote;
        }
        break;
      case State::AfterClosingQuote:
        if (c == delimiter) endQuotedField(r);
        break;
    }
    if (stopAtFault && r.problem != RefusalCode::Ok) return;
  }
}

CsvReader::Next CsvReader::continueRecord(CsvRecord& r) {
  for (;;) {
    // The line break that ended the last line is part of the open field.
    if (afterCr_) {
      afterCr_ = false;
      keep('\r', r);
      if (pos_ == len_) readMore();
      if (readFailed_) return Next::ReadError;
      if (pos_ < len_ && buffer_[pos_] == '\n') {
        ++pos_;
        keep('\n', r);
      }
    } else {
      keep('\n', r);
    }
    std::string_view line;
    bool ended = false;
    switch (takeLine(line, ended, thisLine_)) {
      case Take::End: return Next::Record;  // the field is never closed
      case Take::ReadError: return Next::ReadError;
      case Take::TooLong: break;
      case Take::Line:
        if (row_.size() + line.size() <= maxLine_) {
          splitQuoted(line, r);
          if (state_ != State::Quoted || !ended) return Next::Record;
          continue;
        }
        break;
    }
    // Longer than a record may be: its end cannot be found within the
    // bound, so the next line is read afresh.
    r.problem = RefusalCode::CsvLineTooLong;
    state_ = State::FieldStart;
    return Next::Record;
  }
}

void CsvReader::finishQuoted(CsvRecord& r) {
  endQuotedField(r);
  const std::string_view row = row_;
  for (std::size_t i = 0; i < r.keptCount(); ++i) r.fields[i] = row.substr(bounds_[i], bounds_[i + 1] - bounds_[i]);
}

}  // namespace quadloc::csv
