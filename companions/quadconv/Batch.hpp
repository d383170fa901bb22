#pragma once
/// \file Batch.hpp
/// \brief The rows of --csv: each input record converted and written as one
/// output row as soon as it is read, in bounded memory.
///
/// Two kinds of file.  A file of conversions has the conversion's name in
/// its first column and the fields after it; the columns after the fields
/// that the header names are carried to the output, after every other
/// column.  A table of points (--columns lat=COL,lon=COL) has no conversion
/// column: each row's latitude and longitude cells are read by the core's
/// point reader and converted as latlong, and the output repeats every
/// input column first.  An input column named like one of the output's own
/// columns is written as input_NAME, so that no name is there twice.

#include "Conversions.hpp"
#include "Csv.hpp"
#include "Messages.hpp"
#include "Streams.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc::quadconv {

class BatchLayer;
class BatchPictures;

/// How a batch's files are written (the options of --csv).
struct BatchFormat {
  /// Between fields, in the input and the output: ',', ';' or TAB.
  char delimiter = ',';
  /// ';' files come from spreadsheets whose decimal mark is the comma: in a
  /// number field, a point text or a --columns cell, a comma between two
  /// digits reads as the decimal point, and the numbers of the result
  /// columns are written with a decimal comma.
  [[nodiscard]] bool decimalComma() const noexcept { return delimiter == ';'; }
};

/// --columns lat=COL,lon=COL as given: each COL a header name (matched
/// without regard to case, blanks around it ignored) or, all digits, a
/// column number from 1.
struct PointColumns {
  std::string lat;
  std::string lon;
};

/// Reads the value of --columns; refused with ColumnsOption, the detail
/// saying what is wrong.
[[nodiscard]] Outcome<PointColumns> parsePointColumns(std::string_view text);

/// Reads the value of --delimiter: ",", ";", "tab", "\t" (backslash t) or
/// one TAB.  Returns false for anything else.
[[nodiscard]] bool parseDelimiter(std::string_view text, char& out) noexcept;

/// One output row's cells, in the order of the output's header.  The row is
/// built in one place (Batch::cellsOf) and then written.
struct RowCells {
  static constexpr std::size_t kMax = 96;
  std::array<std::string_view, kMax> text{};
  std::size_t count = 0;

  void clear() noexcept { count = 0; }
  void add(std::string_view t) noexcept {
    if (count == kMax) return;  // more cells than any header has: cannot happen
    text[count++] = t;
  }
};

/// The batch: one output row per input line, written as soon as it is read.
class Batch {
 public:
  /// \p datum, when given, is the run's datum shift: its columns are added.
  Batch(OutputBuffer& out, Diagnostics& err, const QuadNameSource* quads, BatchFormat format = {},
        std::optional<PointColumns> pointColumns = std::nullopt, const DatumStep* datum = nullptr);
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  /// Writes the output's header row (once the first record has been seen,
  /// or for an input without one).
  void header();

  /// What the first record of the input is.
  enum class FirstRow { Header, Data, Unusable };
  /// Reads the first record: the header, unless it is a row of data; with
  /// it the output's columns are known.  Unusable (why in unusable()) when
  /// a table of points cannot find its columns there.
  FirstRow first(const CsvRecord& rec);
  [[nodiscard]] const Refusal& unusable() const noexcept { return refusal_; }

  /// Converts one record after the header and writes its output row.
  void row(const CsvRecord& rec);

  /// The output's header cells, in order.
  [[nodiscard]] const std::vector<std::string>& columnNames() const noexcept { return names_; }
  /// The field types of the first of them in a map layer (the result
  /// columns' own); the others are texts.
  [[nodiscard]] const std::vector<LayerProperty::Type>& columnTypes() const noexcept { return types_; }

  [[nodiscard]] bool anyRefused() const noexcept { return anyRefused_; }
  /// Rows after the header, converted or refused.
  [[nodiscard]] std::uint64_t rows() const noexcept { return rows_; }
  [[nodiscard]] std::uint64_t converted() const noexcept { return converted_; }
  void setMaxLine(std::size_t n) { maxLine_ = n; }
  /// --decimal: the columns lat_decimal and lon_decimal, filled for feet and
  /// inches rows.  Set before header().
  void setDecimal(bool on) {
    decimal_ = on;
    makeNames();
  }
  /// --format geojson|kml: rows go to \p layer as features instead of CSV
  /// rows (header() begins the layer; the caller ends it).
  void setLayer(BatchLayer* layer) noexcept { layer_ = layer; }
  /// --pictures DIR: each converted row's sheet is drawn by \p pictures as
  /// the row is written; a row whose picture cannot be written is refused
  /// (its message says why).
  void setPictures(BatchPictures* pictures) noexcept { pictures_ = pictures; }
  /// The run's grid references: point rows also read UTM positions and
  /// MGRS references through them; with \p utm or \p mgrs (--utm,
  /// --mgrs) every row with a point gets those columns.  Set before
  /// header().
  void setGridReferences(const GridReferences* references, bool utm, bool mgrs) {
    references_ = references;
    utm_ = utm;
    mgrs_ = mgrs;
    makeNames();
  }

 private:
  /// "line N: ", made only when a message needs it.
  const std::string& where();
  /// The row's refusal: \p code ("too few fields", "too many fields") with
  /// what the conversion takes and what the row has.
  void countMessage(RefusalCode code, const ConversionInfo& conv, std::size_t given);
  /// The row's refusal is \p why (the conversion's or the point reader's).
  void refuseAs(const Refusal& why);
  /// The header of a file of conversions: which columns hold the fields,
  /// which are carried.
  void readConversionHeader(const CsvRecord& rec);
  /// The header of a table of points: the columns of --columns.
  bool readPointHeader(const CsvRecord& rec);
  /// Refuses a row with a value beyond the fields that no header cell
  /// names; false when it has none.
  bool refuseUnnamed(const CsvRecord& rec, std::size_t from);
  // Inlined (Batch.cpp): the path every row takes.
  inline void rowOfConversion(const CsvRecord& rec);
  void rowOfPoint(const CsvRecord& rec);
  /// The texts handed to the conversion in a ';' file: \p fields, with a
  /// decimal comma read as the point.
  std::span<const std::string_view> fieldTexts(const ConversionInfo& conv, const std::string_view* fields);
  void makeNames();
  /// Warns once of the input columns makeNames renamed.
  void warnRenamed();
  void cellsOf(const CsvRecord& rec, bool ok);
  void write(const CsvRecord& rec, bool ok);
  /// Whether result column \p c is in the output (quadrangle and the cell
  /// id with --quads, the decimal degrees with --decimal, the datum columns
  /// when a shift is asked).
  [[nodiscard]] bool shown(Column c) const noexcept;
  /// Runs the conversion on the row's fields and writes its output row.
  inline void convert(const CsvRecord& rec, Conversion id, std::span<const std::string_view> fields);
  /// The cell id column of an accepted latlong or point row (with --quads).
  void takeCellId();
  /// A point row: its columns after the name are the pieces of one text.
  void point(const CsvRecord& rec);

  OutputBuffer& out_;
  Diagnostics& err_;
  const QuadNameSource* quads_;
  BatchFormat format_;
  std::optional<PointColumns> pointColumns_;
  const DatumStep* datum_;
  RowResult result_;
  /// The row's refusal, or the header's; message_ its text for the row's cell.
  Refusal refusal_;
  std::string message_;
  std::uint64_t line_ = 0;
  std::uint64_t whereLine_ = 0;
  std::string where_;
  std::size_t maxLine_ = CsvReader::kDefaultMaxLineBytes;
  bool decimal_ = false;
  const GridReferences* references_ = nullptr;
  bool utm_ = false;
  bool mgrs_ = false;
  const DatumShift* toldReferenceShift_ = nullptr;  // the reference shift standard error has named
  BatchLayer* layer_ = nullptr;
  BatchPictures* pictures_ = nullptr;
  bool anyRefused_ = false;
  std::uint64_t rows_ = 0;
  std::uint64_t converted_ = 0;

  /// A file of conversions: the fields are in columns 1 to fieldEnd_ (from
  /// 0); the named columns after them are carried (their indices, in
  /// order, and a flag per column).
  std::size_t fieldEnd_ = kMaxFields;
  std::vector<std::size_t> carried_;
  std::array<bool, CsvRecord::kKeptFields> carriedAt_{};
  /// A table of points: its header's cells, and the two point columns.
  std::vector<std::string> inputNames_;
  std::size_t latColumn_ = 0;
  std::size_t lonColumn_ = 0;
  std::string pointText_;  // a point row's text, or a table row's two cells

  /// The output's header cells; which of its columns hold numbers the batch
  /// wrote (they get a decimal comma where BatchFormat::decimalComma()
  /// asks); the result columns shown, in order.
  std::vector<std::string> names_;
  /// The input columns (carried, or a table's) written as input_NAME
  /// because the output has a column NAME of its own: their names as read
  /// and their places in names_.
  struct Renamed {
    std::string read;
    std::size_t at = 0;
  };
  std::vector<Renamed> renamed_;
  std::vector<LayerProperty::Type> types_;
  std::array<bool, RowCells::kMax> numberColumn_{};
  std::array<std::size_t, kColumnCount> results_{};
  std::size_t resultCount_ = 0;
  bool resultsInOrder_ = false;  ///< results_ is 0, 1, 2, ...: one block of result_.columns
  RowCells cells_;
  std::array<std::string, kMaxFields> fieldCopies_;
  std::array<std::string_view, kMaxFields> fieldViews_{};
};

}  // namespace quadloc::quadconv
