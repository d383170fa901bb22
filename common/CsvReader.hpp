#pragma once
/// \file CsvReader.hpp
/// \brief Reading CSV one record at a time, in bounded memory.
///
/// Fields follow RFC 4180: separated by commas (or another delimiter), optionally enclosed in
/// double quotes, a quote inside a quoted field doubled ("").  Lines end at
/// LF, CR LF, or a lone CR (as older Mac spreadsheets write), CR LF counting
/// as one, also when the CR and the LF arrive in different reads.  A UTF-8
/// byte order mark at the start of the input is skipped.
///
/// By default a record always ends at the end of its line: a quoted field
/// cannot hold a line break, so a quote left open spoils one line only and
/// the next line is read afresh.  A reader made with
/// QuotedLineBreaks::Kept instead keeps a line break inside a quoted field
/// as part of the field (CR LF as both bytes), for lists whose texts may
/// span lines; a quote left open then runs to the end of the input.

#include "ByteSource.hpp"
#include "Refusal.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quadloc::csv {

/// One refused line of a CSV input, the line its record starts on (from
/// 1) and why: a line the reader finds no well-formed record (its problem)
/// or a record its reader cannot use.
struct CsvProblem {
  std::size_t line = 0;
  Refusal refusal;
};

/// What a line break inside a quoted field does.
enum class QuotedLineBreaks {
  EndTheRecord,  ///< the record ends there, with UnclosedQuote
  Kept,          ///< it is part of the field, and the record goes on
};

/// One record.  The field views live until the next call of CsvReader::next.
struct CsvRecord {
  /// Fields kept; a record may have more (fieldCount), of which only
  /// whether any is non-empty is remembered.
  static constexpr std::size_t kKeptFields = 24;

  /// Ok for a well-formed record, else what is wrong with the line (worded
  /// by refusalWords): CsvEmptyLine (no characters at all),
  /// CsvUnclosedQuote (a quoted field still open at the end of the line,
  /// of the input with Kept), CsvQuoteInUnquotedField (a '"' inside a field
  /// that does not start with one), CsvTextAfterClosingQuote (characters
  /// between a closing quote and the next delimiter), CsvLineTooLong (the
  /// line, the record with Kept, is longer than the reader's limit).
  RefusalCode problem = RefusalCode::Ok;
  std::uint64_t line = 0;  ///< number of the record's (first) line, from 1
  /// With CsvUnclosedQuote: the line on which the open quoted field began.
  std::uint64_t openQuoteLine = 0;
  std::size_t fieldCount = 0;
  std::array<std::string_view, kKeptFields> fields{};
  bool nonEmptyBeyondKept = false;
  /// With a problem in the quotes: the record's first field, when a
  /// delimiter ended it before the fault, so that what the line was meant
  /// to be can still be told (fields and fieldCount hold nothing then).
  /// Empty otherwise.
  std::string_view firstFieldBeforeFault;

  [[nodiscard]] std::size_t keptCount() const noexcept { return fieldCount < kKeptFields ? fieldCount : kKeptFields; }
};

/// Reads records from a source with a fixed buffer that holds at least one
/// whole line of up to maxLineBytes: memory does not grow with the input,
/// and a longer line is skipped to its end and reported as TooLong.
/// Fields without quotes are views into that buffer; quoted ones are
/// unquoted into a row buffer of the same bound.
class CsvReader {
 public:
  static constexpr std::size_t kDefaultMaxLineBytes = 1 << 16;

  explicit CsvReader(ByteSource& source, std::size_t maxLineBytes = kDefaultMaxLineBytes,
                     QuotedLineBreaks quotedLineBreaks = QuotedLineBreaks::EndTheRecord);
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  enum class Next { Record, End, ReadError };

  /// The next record (well-formed or with its problem), the end of the
  /// input, or a read error (readError() says what it was).
  Next next(CsvRecord& record);

  [[nodiscard]] const std::string& readError() const noexcept { return readError_; }
  [[nodiscard]] std::size_t maxLineBytes() const noexcept { return maxLine_; }

  /// Fields are separated by \p delimiter from here on instead of ','
  /// (';' or TAB, as spreadsheets write where the comma is the decimal
  /// mark).  It must not be '"', CR or LF.
  void setDelimiter(char delimiter) noexcept { delimiter_ = delimiter; }
  [[nodiscard]] char delimiter() const noexcept { return delimiter_; }

 private:
  /// Where the splitting of a line with quotes stands.
  enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted, AfterClosingQuote };

  /// Moves the unread bytes to the front and reads more behind them.
  /// Returns false at the end of the input or on an error.
  bool readMore();
  /// The first CR or LF in buffer_[from, len_), or len_ when there is none.
  [[nodiscard]] std::size_t findLineEnd(std::size_t from) const noexcept;
  /// Moves past the line break at \p at (a CR or an LF).
  void passLineEnd(std::size_t at) noexcept;
  /// Passes the LF of a CR LF whose CR ended the last line.  Returns false
  /// on a read error.
  bool passLfAfterCr();
  enum class Take { Line, TooLong, End, ReadError };
  /// The next line, without its line break, which it passes; \p ended says
  /// whether a line break ended it (not the end of the input).  A line
  /// longer than the limit is skipped to its end (TooLong).
  /// The line's number goes to \p lineNumber.
  Take takeLine(std::string_view& line, bool& ended, std::uint64_t& lineNumber);
  /// Splits a line without quotes; returns false, having split nothing, at
  /// the first quote.
  bool splitPlain(std::string_view line, CsvRecord& r);
  /// Splits (more of) a record with quotes into row_, from state_.
  void splitQuoted(std::string_view line, CsvRecord& r);
  /// Adds \p c to the field being split, or notes that a field beyond the
  /// kept ones is not empty.
  void keep(char c, CsvRecord& r);
  void endQuotedField(CsvRecord& r);
  /// Continues a record whose open quoted field holds the line break that
  /// ended the last line (Kept only), up to the record's end.
  Next continueRecord(CsvRecord& r);
  /// Makes the field views of a record split by splitQuoted.
  void finishQuoted(CsvRecord& r);

  ByteSource& source_;
  std::size_t maxLine_;
  QuotedLineBreaks quotedLineBreaks_;
  char delimiter_ = ',';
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
  State state_ = State::FieldStart;
  /// Field i is row_[bounds_[i], bounds_[i + 1]); views are made at the end,
  /// once row_ holds everything.
  std::array<std::size_t, CsvRecord::kKeptFields + 1> bounds_{};
  std::uint64_t quoteLine_ = 0;  ///< the line the current quoted field began on
  std::uint64_t thisLine_ = 0;   ///< the line being split
};

}  // namespace quadloc::csv
