// Writes a new Jet4 database file (Access 2000-2003 format, 4096-byte pages)
// holding one user table "Quads" with the fields "Code" (Long Integer) and
// "Quadrangle" (Text (255)), optionally "UsgsCellId" (Text (8)), and a normal
// ascending index "Code" on "Code".
#pragma once

#include "JetFormatFacts.hpp"
#include "Outcome.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quadloc::jet {

/// Bytes in one page of a Jet4 file.
inline constexpr std::size_t kPageSize = jetformat::kJet4PageSize;

/// Longest "Quadrangle" text, in UTF-16 code units (the field is Text (255)).
inline constexpr std::size_t kMaxNameUnits = 255;

/// Longest "UsgsCellId" text, in UTF-16 code units.  A USGS 7.5-minute cell
/// id is the degrees of latitude (2 digits) and longitude (3 digits) of the
/// one-degree block's south-east corner, a dash, the row letter A-H and the
/// column digit 1-8: "42080-B1", eight characters.
inline constexpr std::size_t kMaxCellIdUnits = 8;

/// One record of the table "Quads".
struct QuadRow {
  std::optional<std::int32_t> code;  ///< "Code"; empty = null
  std::u16string name;               ///< "Quadrangle", at most kMaxNameUnits units, BMP only
  /// "UsgsCellId", at most kMaxCellIdUnits units, BMP only; empty = null.
  /// Stored only in a table made with BuildOptions::cellIdField (quadsdb
  /// sets it when its list has the column), ignored otherwise.
  std::u16string cellId{};
};

/// How "Quadrangle" is stored.  Access lets a user make it a Memo as well;
/// the lookup reads both, so both can be written (a memo kept in its row).
enum class NameField { Text, Memo };

/// Values stamped into the file that do not come from the rows.
struct BuildOptions {
  /// Creation date of the database, in days since 1899-12-30 00:00 (the
  /// Jet date epoch), for example 45658.0 for 2025-01-01.
  double creationDate = 0.0;
  NameField nameField = NameField::Text;
  /// Adds the field "UsgsCellId" (Text (8)) after "Quadrangle".  Without
  /// it the file is exactly what it was before the field existed.
  bool cellIdField = false;
};

/// Where each record landed, for callers that check the file's structure.
struct RowPlace {
  std::uint32_t page = 0;  ///< data page number
  std::uint8_t row = 0;    ///< row slot on that page, from 0
};

/// The finished file.
struct BuiltDatabase {
  std::vector<std::uint8_t> bytes;  ///< the whole file
  std::vector<RowPlace> places;     ///< one per input row, in input order
  std::uint32_t dataPages = 0;      ///< number of data pages of "Quads"
  std::uint32_t indexPages = 0;     ///< leaf and node pages of the index "Code"
  std::uint32_t indexRootPage = 0;
};

/// The finished file, or why it could not be made.
using BuildOutcome = Outcome<BuiltDatabase>;

/// Builds the whole file in memory. Rows are stored in the order given; the
/// index orders them by code (nulls first), ties by storage place. Refused
/// (without throwing) for a name longer than kMaxNameUnits
/// (WriterNameTooLong), a stored cell id longer than kMaxCellIdUnits
/// (WriterCellIdTooLong), a text with a character beyond U+FFFF
/// (WriterNameBeyondBmp, WriterCellIdBeyondBmp), each with the row ("row 3")
/// as the detail, or more rows than the page plan can map (WriterTooManyRows).
[[nodiscard]] BuildOutcome buildQuadsDatabase(std::span<const QuadRow> rows, const BuildOptions& options);

/// Converts a Unix time (seconds since 1970-01-01 UTC) to a Jet date.
[[nodiscard]] double jetDateFromUnixSeconds(std::int64_t seconds);

}  // namespace quadloc::jet
