#pragma once
/// \file QuadTable.hpp
/// \brief The whole table "Quads" read once, one record per code: what a
/// batch of rows or a column of codes asks its names of, so the file is
/// opened once however many codes there are.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "JetDatabase.hpp"
#include "Outcome.hpp"

namespace quadloc {

/// The field in which quadsdb keeps a quad's USGS cell id; the window's
/// lookup never reads it.
inline constexpr std::string_view kCellIdField = "UsgsCellId";

/// One code's record: the one the window's lookup leaves on screen.
struct QuadRecord {
  std::int32_t code = 0;
  std::string name;    ///< empty when the record's name is not text
  std::string cellId;  ///< empty: none
};

/// Every code's record, sorted by code.
struct QuadTable {
  /// For each whole-number "Code", the last record of that code in the
  /// order of the index "Code".
  std::vector<QuadRecord> records;
  /// Whether the table has a text field kCellIdField.
  bool hasCellIds = false;

  /// The record of \p code, or nullptr.
  [[nodiscard]] const QuadRecord* find(std::int32_t code) const noexcept;
};

/// Reads the table through openQuadsTable (its checks, its reader process)
/// from first record to last.  A record whose "Code" is not a whole number
/// can never match a key and is left out.
[[nodiscard]] Outcome<QuadTable> readQuadTable(std::string_view databasePath, const db::EngineSettings& engine = {});

/// The same with the records of \p key alone (none, or the one record of
/// that code): what a run that asks for one code reads, in the time of the
/// windows' lookup whatever the table's size.  The reader checks the whole
/// file as ever, so a file is refused as readQuadTable refuses it.
[[nodiscard]] Outcome<QuadTable> readQuadTable(std::string_view databasePath, std::int32_t key,
                                               const db::EngineSettings& engine = {});

}  // namespace quadloc
