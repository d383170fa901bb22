#pragma once
/// \file Csv.hpp
/// \brief Reading and writing CSV one record at a time, in bounded memory.
///
/// Fields follow RFC 4180: separated by commas, optionally enclosed in
/// double quotes, a quote inside a quoted field doubled ("").  Records end
/// at a line break: LF, CR LF, or a lone CR (as older Mac spreadsheets
/// write), CR LF counting as one, also when the CR and the LF arrive in
/// different reads.  A record always ends at the end of its line: a quoted
/// field cannot hold a line break, since no field of a conversion can, and
/// so a quote left open spoils one line only and the next line is read
/// afresh.  A UTF-8 byte order mark at the start of the input is skipped.
///
/// Written fields are escaped (Escape.hpp), so they never hold a CR or an
/// LF, and quoted when they hold a comma or a quote.

#include "Escape.hpp"
#include "Streams.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quadloc::quadconv {

/// What is wrong with a line that is not a well-formed record.
enum class CsvProblem {
  None,
  EmptyLine,             ///< a line with no characters at all
  UnclosedQuote,         ///< a quoted field still open at the end of the line
  QuoteInUnquotedField,  ///< a '"' inside a field that does not start with one
  TextAfterClosingQuote, ///< characters between a closing quote and the next ','
  TooLong,               ///< the line is longer than the reader's limit
};

/// A description of \p p for a message, e.g. "unbalanced quotes: ...".
[[nodiscard]] std::string_view describe(CsvProblem p) noexcept;

/// One record.  The field views live until the next call of CsvReader::next.
struct CsvRecord {
  /// Fields kept; a record may have more (fieldCount), of which only
  /// whether any is non-empty is remembered.
  static constexpr std::size_t kKeptFields = 24;

  CsvProblem problem = CsvProblem::None;
  std::uint64_t line = 0;  ///< number of the record's line, from 1
  std::size_t fieldCount = 0;
  std::array<std::string_view, kKeptFields> fields{};
  bool nonEmptyBeyondKept = false;

  [[nodiscard]] std::size_t keptCount() const noexcept {
    return fieldCount < kKeptFields ? fieldCount : kKeptFields;
  }
};

/// Reads records from a source with a fixed buffer that holds at least one
/// whole line of up to maxLineBytes: memory does not grow with the input,
/// and a longer line is skipped to its end and reported as TooLong.
/// Fields without quotes are views into that buffer; quoted ones are
/// unquoted into a row buffer of the same bound.
class CsvReader {
 public:
  static constexpr std::size_t kDefaultMaxLineBytes = 1 << 16;

  explicit CsvReader(ByteSource& source, std::size_t maxLineBytes = kDefaultMaxLineBytes);
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  enum class Next { Record, End, ReadError };

  /// The next record (well-formed or with its problem), the end of the
  /// input, or a read error (readError() says what it was).
  Next next(CsvRecord& record);

  [[nodiscard]] const std::string& readError() const noexcept { return readError_; }
  [[nodiscard]] std::size_t maxLineBytes() const noexcept { return maxLine_; }

 private:
  /// Moves the unread bytes to the front and reads more behind them.
  /// Returns false at the end of the input or on an error.
  bool readMore();
  /// The first CR or LF in buffer_[from, len_), or len_ when there is none.
  [[nodiscard]] std::size_t findLineEnd(std::size_t from) const noexcept;
  /// Moves past the line break at \p at (a CR or an LF).
  void passLineEnd(std::size_t at) noexcept;
  /// Splits a line without quotes; returns false, having split nothing, at
  /// the first quote.
  bool splitPlain(std::string_view line, CsvRecord& r);
  void splitQuoted(std::string_view line, CsvRecord& r);

  ByteSource& source_;
  std::size_t maxLine_;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool atEnd_ = false;
  bool readFailed_ = false;
  bool started_ = false;
  std::string readError_;
  std::string row_;  ///< unquoted field contents of a line with quotes
  std::uint64_t nextLine_ = 1;
  /// The last line ended at a CR: an LF coming next is part of its end.
  bool afterCr_ = false;
};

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

/// Appends \p field to \p out as one CSV field, as writeCsvCell does, at
/// any length.
void writeCsvField(OutputBuffer& out, std::string_view field);

}  // namespace quadloc::quadconv
