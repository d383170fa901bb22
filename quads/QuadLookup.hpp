#pragma once
/// \file QuadLookup.hpp
/// \brief The quadrangle name lookup: the names of the records of table
/// "Quads" whose "Code" equals a key, in the order of the index "Code", and
/// whether a keyed search finds the key.
///
/// The windows use it so (Form15's double-click on its WQ or ZEM line):
///
///     const LookupKeyOutcome key = parseLookupKey(text of Form15.Text6);
///     if (!key.ok()) { show key.message(kQuadDatabasePath); return; }
///     const QuadLookupOutcome found = lookupQuadrangleName(key.key(), kQuadDatabasePath);
///     if (!found.ok()) { show found.message(); return; }
///     for (const std::string& name : found.names()) { write name into Form8.Text1; show Form8; }
///     if (!found.seekFound()) show kNotAValidKvQuad;
///
/// Every message is a fixed text of LookupMessages.hpp.

#include "JetDatabase.hpp"
#include "LookupMessages.hpp"
#include "QuadDatabasePath.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quadloc {

/// Why a lookup gave no answer.
enum class LookupFailure {
  FileMissing,
  WorkingFolderGone,  ///< a relative path from a working folder that was deleted
  NotReadable,
  FileChanging,       ///< the file changed while it was read
  FileTooLarge,
  NotJetFile,  ///< not a Jet file, or damaged
  TableMissing,
  IndexMissing,
  CodeFieldMissing,
  NameFieldMissing,
  CodeFieldType,      ///< "Code" is not a whole-number field
  NameFieldType,      ///< "Quadrangle" is neither text nor memo
  IndexNotWholeNumbers,
  TableTooLarge,
  ReaderCrashed,
  ReaderTimedOut,
  ReaderBadOutput,
  ReaderFailed,
  ReaderNotStarted,
  KeyOutOfRange,  ///< the key text is a whole number outside the 32-bit range
  KeyNotWhole,    ///< the key text is not a whole number
};

/// The key read from Form15.Text6, or why it cannot be one.
class [[nodiscard]] LookupKeyOutcome {
 public:
  static LookupKeyOutcome accepted(std::int32_t key) { return LookupKeyOutcome(true, key, LookupFailure::KeyNotWhole, {}); }
  static LookupKeyOutcome refused(LookupFailure why, std::string_view text) {
    return LookupKeyOutcome(false, 0, why, std::string(text));
  }
  [[nodiscard]] bool ok() const noexcept { return ok_; }
  /// \pre ok()
  [[nodiscard]] std::int32_t key() const noexcept { return key_; }
  /// \pre !ok(): KeyOutOfRange or KeyNotWhole
  [[nodiscard]] LookupFailure failure() const noexcept { return failure_; }
  /// \pre !ok().  The message naming \p databasePath and the key's text.
  [[nodiscard]] std::string message(std::string_view databasePath) const;

 private:
  LookupKeyOutcome(bool ok, std::int32_t key, LookupFailure f, std::string text)
      : ok_(ok), key_(key), failure_(f), text_(std::move(text)) {}
  bool ok_;
  std::int32_t key_;
  LookupFailure failure_;
  std::string text_;
};

/// Reads the text of Form15.Text6 as a 32-bit signed key.  The text is read
/// as the program reads every number (numberValue: plain decimal notation,
/// surrounding blanks allowed); it must be a whole number from -2147483648
/// to 2147483647.  Digits beyond the range of a double count as out of
/// range, not as "not a number".
[[nodiscard]] LookupKeyOutcome parseLookupKey(std::string_view text);

/// The result of one lookup.
class [[nodiscard]] QuadLookupOutcome {
 public:
  static QuadLookupOutcome succeeded(std::vector<std::string> names, bool seekFound) {
    return QuadLookupOutcome(true, std::move(names), seekFound, LookupFailure::ReaderFailed, {});
  }
  static QuadLookupOutcome failed(LookupFailure why, std::string message) {
    return QuadLookupOutcome(false, {}, false, why, std::move(message));
  }

  [[nodiscard]] bool ok() const noexcept { return ok_; }
  /// The "Quadrangle" of every record whose "Code" equals the key, in the
  /// order of the index "Code" (the last is the one the user sees).  A
  /// record whose "Quadrangle" is null gives an empty name.
  [[nodiscard]] const std::vector<std::string>& names() const noexcept { return names_; }
  /// Whether Seek "=" key on the index "Code" found a record.
  [[nodiscard]] bool seekFound() const noexcept { return seekFound_; }
  /// \pre !ok()
  [[nodiscard]] LookupFailure failure() const noexcept { return failure_; }
  /// \pre !ok().  The full text for the message box.
  [[nodiscard]] const std::string& message() const noexcept { return message_; }

 private:
  QuadLookupOutcome(bool ok, std::vector<std::string> names, bool found, LookupFailure f, std::string m)
      : ok_(ok), names_(std::move(names)), seekFound_(found), failure_(f), message_(std::move(m)) {}
  bool ok_;
  std::vector<std::string> names_;
  bool seekFound_;
  LookupFailure failure_;
  std::string message_;
};

/// Table "Quads" opened as the lookup opens it, or why it could not be.
class [[nodiscard]] QuadsTableOutcome {
 public:
  explicit QuadsTableOutcome(db::Recordset table) : table_(std::move(table)) {}
  explicit QuadsTableOutcome(QuadLookupOutcome failure) : table_(std::move(failure)) {}
  [[nodiscard]] bool ok() const noexcept { return table_.index() == 0; }
  /// \pre ok().  Positioned on the first record in the order of "Code".
  [[nodiscard]] db::Recordset& table() noexcept { return std::get<0>(table_); }
  /// \pre !ok()
  [[nodiscard]] QuadLookupOutcome& failure() noexcept { return std::get<1>(table_); }

 private:
  std::variant<db::Recordset, QuadLookupOutcome> table_;
};

/// The lookup's message for a database error met on \p databasePath.
[[nodiscard]] std::string databaseErrorMessage(const db::DbError& e, std::string_view databasePath);

/// Opens the quadrangle database at \p databasePath read-only in the
/// default workspace, opens table "Quads" as a table-type recordset, makes
/// "Code" its index, and checks its two fields: "Code" a whole number,
/// "Quadrangle" text or memo.  Every failure carries its full message.
[[nodiscard]] QuadsTableOutcome openQuadsTable(std::string_view databasePath, const db::EngineSettings& engine = {});

/// Looks up \p key in the quadrangle database at \p databasePath: opens it
/// read-only in the default workspace, opens table "Quads" as a table-type
/// recordset, makes "Code" its index, scans every record in index order
/// collecting the names of those whose "Code" equals \p key, seeks "=" \p key,
/// and releases everything.  Nothing is written.
///
/// \p engine lets tests point at another reader or set tighter limits; the
/// program uses the defaults (reader beside the program, 5 s, 64 MiB).
[[nodiscard]] QuadLookupOutcome lookupQuadrangleName(std::int32_t key, std::string_view databasePath,
                                                     const db::EngineSettings& engine = {});

}  // namespace quadloc
