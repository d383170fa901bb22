#pragma once
/// \file Batch.hpp
/// \brief The rows of --csv: each input record converted and written as one
/// output row as soon as it is read, in bounded memory.

#include "Conversions.hpp"
#include "Csv.hpp"
#include "Messages.hpp"
#include "Streams.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quadloc::quadconv {

/// The batch: one output row per input line, written as soon as it is read.
class Batch {
 public:
  Batch(OutputBuffer& out, Diagnostics& err, const QuadNameSource* quads) : out_(out), err_(err), quads_(quads) {}
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  /// Writes the output's header row.
  void header();

  /// The first record: the header, unless it is a row of data.
  bool isHeader(const CsvRecord& rec);

  /// Converts one record after the header and writes its output row.
  void row(const CsvRecord& rec);

  [[nodiscard]] bool anyRefused() const noexcept { return anyRefused_; }
  /// Rows after the header, converted or refused.
  [[nodiscard]] std::uint64_t rows() const noexcept { return rows_; }
  [[nodiscard]] std::uint64_t converted() const noexcept { return converted_; }
  void setMaxLine(std::size_t n) { maxLine_ = n; }
  /// --decimal: the columns lat_decimal and lon_decimal, filled for feet and
  /// inches rows.  Set before header().
  void setDecimal(bool on) { decimal_ = on; }

 private:
  /// "line N: ", made only when a message needs it.
  const std::string& where();
  void countMessage(std::string_view what, const ConversionInfo& conv, std::size_t given);
  void write(const CsvRecord& rec, bool ok);
  /// Whether result column \p c is in the output (quadrangle with --quads,
  /// the decimal degrees with --decimal).
  [[nodiscard]] bool shown(Column c) const noexcept;
  /// Runs the conversion on the row's fields and writes its output row.
  void convert(const CsvRecord& rec, Conversion id, std::span<const std::string_view> fields);
  /// A point row: its columns after the name are the pieces of one text.
  void point(const CsvRecord& rec);

  OutputBuffer& out_;
  Diagnostics& err_;
  const QuadNameSource* quads_;
  RowResult result_;
  std::string message_;
  std::string pointText_;
  std::uint64_t line_ = 0;
  std::uint64_t whereLine_ = 0;
  std::string where_;
  std::size_t maxLine_ = CsvReader::kDefaultMaxLineBytes;
  bool decimal_ = false;
  bool anyRefused_ = false;
  std::uint64_t rows_ = 0;
  std::uint64_t converted_ = 0;
};

}  // namespace quadloc::quadconv
