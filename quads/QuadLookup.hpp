#pragma once
/// \file QuadLookup.hpp
/// \brief The quadrangle name lookup: the names of the records of table
/// "Quads" whose "Code" equals a key, in the order of the index "Code", and
/// whether a keyed search finds the key.
///
/// The windows use it so (Form15's double-click on its WQ or ZEM line):
///
///     const Outcome<std::int32_t> key = parseLookupKey(text of Form15.Text6);
///     if (!key.ok()) { show messageFor(key.refusal(), kQuadDatabasePath); return; }
///     const QuadLookupOutcome found = lookupQuadrangleName(key.value(), kQuadDatabasePath);
///     if (!found.ok()) { show found.message(); return; }
///     for (const std::string& name : found.names()) { write name into Form8.Text1; show Form8; }
///     if (!found.seekFound()) show kNotAValidKvQuad;
///
/// Every failure is a Refusal of the quadrangle database's codes, worded by
/// messageFor (LookupMessages.hpp).

#include "JetDatabase.hpp"
#include "LookupMessages.hpp"
#include "Outcome.hpp"
#include "QuadDatabasePath.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quadloc {

/// Reads the text of Form15.Text6 as a 32-bit signed key, or refuses it
/// with KeyOutOfRange or KeyNotWhole and the text as typed.  The text is read
/// as the program reads every number (numberValue: plain decimal notation,
/// surrounding blanks allowed); it must be a whole number from -2147483648
/// to 2147483647.  Digits beyond the range of a double count as out of
/// range, not as "not a number".
[[nodiscard]] Outcome<std::int32_t> parseLookupKey(std::string_view text);

/// What the scan and the keyed search of one lookup found.
struct QuadNamesFound {
  /// The "Quadrangle" of every record whose "Code" equals the key, in the
  /// order of the index "Code" (the last is the one the user sees).  A
  /// record whose "Quadrangle" is null gives an empty name.
  std::vector<std::string> names;
  /// Whether Seek "=" key on the index "Code" found a record.
  bool seekFound = false;
};

/// The result of one lookup, with the database's path to word a failure.
class [[nodiscard]] QuadLookupOutcome : public Outcome<QuadNamesFound> {
 public:
  QuadLookupOutcome(Outcome<QuadNamesFound> outcome, std::string databasePath)
      : Outcome<QuadNamesFound>(std::move(outcome)), path_(std::move(databasePath)) {}

  /// The names found; none when !ok().
  [[nodiscard]] const std::vector<std::string>& names() const noexcept;
  /// Whether the keyed search found the key; false when !ok().
  [[nodiscard]] bool seekFound() const noexcept { return ok() && value().seekFound; }
  /// \pre !ok().  The failure as the user is told it (toldAs).
  [[nodiscard]] RefusalCode failure() const noexcept { return toldAs(refusal().code); }
  /// \pre !ok().  The full text for the message box.
  [[nodiscard]] std::string message() const { return messageFor(refusal(), path_); }

 private:
  std::string path_;
};

/// Opens the quadrangle database at \p databasePath read-only in the
/// default workspace, opens table "Quads" as a table-type recordset, makes
/// "Code" its index, and checks its two fields: "Code" a whole number,
/// "Quadrangle" text or memo.  The recordset is on the first record in the
/// order of "Code"; the reader sends the rows in that order.
[[nodiscard]] Outcome<db::Recordset> openQuadsTable(std::string_view databasePath,
                                                    const db::EngineSettings& engine = {});

/// The same, with only the records whose "Code" equals \p key: the reader
/// checks the whole file as ever but sends those alone, with the answer of
/// Seek "=" \p key on the index "Code" (Recordset::seek).
[[nodiscard]] Outcome<db::Recordset> openQuadsTable(std::string_view databasePath, std::int32_t key,
                                                    const db::EngineSettings& engine = {});

/// What openQuadsTable checks of the table's definitions, in its order:
/// "Code" a whole number if there, the index "Code" one that can order
/// rows, then both fields there and "Quadrangle" text or memo.  For a
/// reader of the rows that keeps no recordset (readQuadTable).
[[nodiscard]] Outcome<void> checkQuadsFields(const std::vector<db::ColumnInfo>& columns,
                                             const std::vector<db::IndexInfo>& indexes);

/// The table and field names of the quadrangle database.
inline constexpr std::string_view kQuadsTable = "Quads";
inline constexpr std::string_view kCodeField = "Code";
inline constexpr std::string_view kCodeIndex = "Code";
inline constexpr std::string_view kNameField = "Quadrangle";

/// Looks up \p key in the quadrangle database at \p databasePath: opens it
/// read-only in the default workspace, opens table "Quads" as a table-type
/// recordset, makes "Code" its index, scans every record in index order
/// collecting the names of those whose "Code" equals \p key, seeks "=" \p key,
/// and releases everything.  Nothing is written.  The records are those of
/// \p key alone (openQuadsTable with a key), so the scan and the memory it
/// takes do not grow with the table.
///
/// \p engine lets tests point at another reader or set tighter limits; the
/// program uses the defaults (reader beside the program, 5 s, 64 MiB).
[[nodiscard]] QuadLookupOutcome lookupQuadrangleName(std::int32_t key, std::string_view databasePath,
                                                     const db::EngineSettings& engine = {});

}  // namespace quadloc
