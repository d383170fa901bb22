#pragma once
/// \file ReaderOutput.hpp
/// \brief The strict parser of the database reader's framed output
/// (ReaderFormat.hpp) and the table it yields.
///
/// The parser takes any bytes.  It never reads outside the buffer, never
/// allocates more than the input's size plus a fixed amount per value
/// (bounded by ParseLimits), and always ends with a table, the reader's own
/// error report, or a description of what is malformed.

#include "ReaderFormat.hpp"
#include "Utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc::db {

/// One column of the table.
struct ColumnInfo {
  std::string name;   ///< UTF-8, as stored in the file
  std::uint8_t type;  ///< libmdb's column type code (0x04 Long Integer, 0x0A Text, ...)
  bool integer;       ///< Byte, Integer or Long Integer: values arrive as whole numbers
};

/// One key column of an index.
struct IndexKeyInfo {
  std::size_t column;  ///< position in TableData::columns()
  bool descending;
};

/// One index definition as the file holds it.
struct IndexInfo {
  std::string name;
  std::uint8_t kind;   ///< 1 primary key, 2 foreign-key stub, 0 normal
  std::uint8_t flags;  ///< 0x01 unique, 0x02 ignore nulls, 0x08 required
  std::vector<IndexKeyInfo> keys;
};

/// What a field holds.
enum class ValueKind : std::uint8_t { Null, Integer, Text };

/// A field's value; \c text points into the TableData and lives as long as it.
struct ValueView {
  ValueKind kind;
  std::int32_t number;    ///< when kind == Integer
  std::string_view text;  ///< when kind == Text (UTF-8)
};

/// How the reader chose and ordered the rows it sent (its 'O' and 'S'
/// records, ReaderFormat.hpp).  The parser has checked that the rows keep it.
struct RowOrder {
  std::size_t index = 0;  ///< position in TableData::indexes() of the index the rows come in the order of
  bool equal = false;     ///< only the rows whose \c column equals \c key were sent
  std::size_t column = 0;
  std::int32_t key = 0;
  bool seekFound = false;  ///< with \c equal: whether Seek "=" key on the index finds a row
};

/// Columns, index definitions and rows of one table, in the file's scan
/// order, or in an index's order when order() says so.  Rows are numbered
/// 0 .. rowCount()-1.
class TableData {
 public:
  [[nodiscard]] const std::vector<ColumnInfo>& columns() const noexcept { return columns_; }
  [[nodiscard]] const std::vector<IndexInfo>& indexes() const noexcept { return indexes_; }
  /// The order of the rows when the reader sent them in an index's order.
  [[nodiscard]] const std::optional<RowOrder>& order() const noexcept { return order_; }
  [[nodiscard]] std::size_t rowCount() const noexcept { return places_.size(); }
  /// Data page of row \p row in the file.
  [[nodiscard]] std::uint32_t page(std::size_t row) const noexcept { return places_[row].page; }
  /// Position of row \p row on its data page.
  [[nodiscard]] std::uint32_t slot(std::size_t row) const noexcept { return places_[row].slot; }
  /// \pre row < rowCount(), column < columns().size()
  [[nodiscard]] ValueView value(std::size_t row, std::size_t column) const noexcept {
    const Cell& c = cells_[row * columns_.size() + column];
    return {c.kind, c.number,
            c.kind == ValueKind::Text ? std::string_view(text_).substr(c.offset, c.length) : std::string_view()};
  }

 private:
  friend class TableBuilder;
  struct Place {
    std::uint32_t page;
    std::uint32_t slot;
  };
  struct Cell {
    ValueKind kind;
    std::int32_t number;
    std::uint32_t offset;
    std::uint32_t length;
  };
  std::vector<ColumnInfo> columns_;
  std::vector<IndexInfo> indexes_;
  std::optional<RowOrder> order_;
  std::vector<Place> places_;
  std::vector<Cell> cells_;
  std::string text_;
};

/// Bounds on what the parser accepts.
struct ParseLimits {
  /// Largest input accepted at all (the runner stops the reader here too).
  std::size_t maxBytes = std::size_t{64} << 20;
  /// Most values (rows x columns) read; each kept in a TableData costs 16
  /// bytes.  A caller that keeps less of each row (RowSink) may allow more.
  std::size_t maxValues = std::size_t{4} << 20;
};

/// Takes the rows of a stream as they are parsed, instead of a TableData
/// that holds them all: for a caller that keeps only part of each.
class RowSink {
 public:
  virtual ~RowSink() = default;
  /// Once, before the first row (at the end, for a table of none): the
  /// columns, the index definitions and the order, in a TableData without rows.
  virtual void begin(const TableData& head) = 0;
  /// One row, checked; the texts of \p values live for this call only.
  virtual void row(std::uint32_t page, std::uint32_t slot, std::span<const ValueView> values) = 0;
};

/// A notice the reader sent: how it ran, not what the file holds.
struct ReaderNotice {
  reader_format::ReaderNoticeKind kind;
  std::string detail;
};

/// The result of parsing one stream.
class [[nodiscard]] ParsedOutput {
 public:
  enum class Status { Table, ReaderError, Malformed, TooLarge };

  static ParsedOutput table(TableData data) { return ParsedOutput(Status::Table, std::move(data), {}, {}); }
  /// A well-formed table with more values than ParseLimits::maxValues.
  static ParsedOutput tooLarge(std::string what) { return ParsedOutput(Status::TooLarge, {}, {}, std::move(what)); }
  static ParsedOutput readerError(reader_format::ReaderErrorKind kind, std::string detail) {
    return ParsedOutput(Status::ReaderError, {}, kind, std::move(detail));
  }
  static ParsedOutput malformed(std::string what) { return ParsedOutput(Status::Malformed, {}, {}, std::move(what)); }

  [[nodiscard]] Status status() const noexcept { return status_; }
  /// \pre status() == Table
  [[nodiscard]] const TableData& data() const noexcept { return data_; }
  [[nodiscard]] TableData takeData() noexcept { return std::move(data_); }
  /// \pre status() == Table.  The 'R' records parsed (handed to the sink, or kept).
  [[nodiscard]] std::size_t rowsSent() const noexcept { return rowsSent_; }
  ParsedOutput withRowsSent(std::size_t n) && {
    rowsSent_ = n;
    return std::move(*this);
  }
  /// \pre status() == ReaderError
  [[nodiscard]] reader_format::ReaderErrorKind errorKind() const noexcept { return kind_; }
  /// ReaderError: the reader's detail; Malformed: what is wrong with the
  /// stream; TooLarge: how far the table goes past the limit.
  [[nodiscard]] const std::string& detail() const noexcept { return detail_; }
  /// Table and ReaderError: the notices that came before the table or the
  /// error, in order.
  [[nodiscard]] const std::vector<ReaderNotice>& notices() const noexcept { return notices_; }
  [[nodiscard]] std::vector<ReaderNotice> takeNotices() noexcept { return std::move(notices_); }
  ParsedOutput withNotices(std::vector<ReaderNotice> notices) && {
    notices_ = std::move(notices);
    return std::move(*this);
  }

 private:
  ParsedOutput(Status s, TableData d, reader_format::ReaderErrorKind k, std::string detail)
      : status_(s), data_(std::move(d)), kind_(k), detail_(std::move(detail)) {}
  Status status_;
  TableData data_;
  reader_format::ReaderErrorKind kind_{};
  std::string detail_;
  std::vector<ReaderNotice> notices_;
  std::size_t rowsSent_ = 0;
};

/// Parses the reader's output as it arrives, piece by piece: each record is
/// checked and taken in as soon as it is whole, so a caller with a RowSink
/// holds no more than one record of the stream at a time.
class ReaderOutputParser {
 public:
  /// Keeps the rows in the TableData of the outcome, or hands them to
  /// \p sink (which must outlive the parser).
  explicit ReaderOutputParser(const ParseLimits& limits = {}, RowSink* sink = nullptr);
  ~ReaderOutputParser();
  ReaderOutputParser(const ReaderOutputParser&) = delete;
  ReaderOutputParser& operator=(const ReaderOutputParser&) = delete;

  /// The next bytes of the stream.
  void feed(std::span<const unsigned char> bytes);
  /// The outcome of the whole stream fed.  Call once.
  [[nodiscard]] ParsedOutput finish();

 private:
  class State;
  std::unique_ptr<State> state_;
};

/// Parses one whole stream of the reader's output.
ParsedOutput parseReaderOutput(std::span<const unsigned char> bytes, const ParseLimits& limits = {});

/// True when \p s is well-formed UTF-8 (no overlongs, no surrogates): the
/// project's one test of it.
[[nodiscard]] inline bool isValidUtf8(std::string_view s) noexcept { return utf8::isValid(s); }

}  // namespace quadloc::db
