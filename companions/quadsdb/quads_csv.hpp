// Reads the rows of a quadrangle list kept as CSV: a header line, then one
// record per quad with its code and name in the first two columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "CsvReader.hpp"
#include "jet_writer.hpp"

namespace quadloc::jet {

/// The header name of the column kept as "UsgsCellId".
inline constexpr std::string_view kCellIdHeader = "usgs_cell_id";

/// The header names of the columns that state a quad's south-east corner
/// (decimal degrees, north latitude and west longitude).
inline constexpr std::string_view kSouthEastLatHeader = "se_lat";
inline constexpr std::string_view kSouthEastLonHeader = "se_lon_west";

/// The south-east corner one record states, as written.
struct StatedCorner {
  std::size_t line = 0;  ///< the record's line
  std::int32_t code = 0;
  std::string lat;  ///< se_lat, blanks around it dropped
  std::string lon;  ///< se_lon_west, likewise
};

/// What was read. When problems is not empty the rows must not be used.
struct [[nodiscard]] QuadsCsv {
  std::vector<QuadRow> rows;
  std::vector<std::size_t> lines;  ///< the line each row starts on
  /// Every refused record, in line order: a line CSV finds no record
  /// (the CSV reader's code), a header that cannot be used
  /// (ListHeaderUnusable) or a record that cannot be stored
  /// (ListRecordRefused); refusalText of each says what is wrong.
  std::vector<csv::CsvProblem> problems;
  /// The header has a column usgs_cell_id: the rows carry their cell ids
  /// and the table needs the field (BuildOptions::cellIdField).
  bool hasCellId = false;
  /// When the header names se_lat and se_lon_west: the corner each record
  /// with a code and both fields states (checked by checkStatedCorners).
  std::vector<StatedCorner> corners;
};

/// Parses CSV text (RFC 4180: comma separated, fields may be quoted with
/// '"', a quote inside a quoted field doubled, line breaks inside quotes
/// kept; CRLF, LF or CR end a record). The first record is the header and
/// is skipped; a UTF-8 byte order mark before it is ignored, and so are
/// records with no characters at all. Column 1 is the code: a whole number
/// in [-2147483648, 2147483647], optional sign, blanks around it allowed;
/// an empty field is a null code. Column 2 is the name, UTF-8, taken as it
/// is, at most 255 UTF-16 units, no character beyond U+FFFF. When one of
/// the header's first 24 columns is named usgs_cell_id (ASCII case ignored,
/// blanks around it too), that column of each record is its USGS cell id:
/// blanks around it dropped, at most 8 characters, empty (or missing from a
/// short record) for none. When the header names se_lat and se_lon_west,
/// their texts are kept for the check of corners; they are not stored.
/// Further columns are ignored. Every bad record is reported, in line order.
QuadsCsv readQuadsCsv(std::string_view text);

}  // namespace quadloc::jet
