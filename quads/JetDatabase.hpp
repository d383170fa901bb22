#pragma once
/// \file JetDatabase.hpp
/// \brief A small read-only database layer over Jet (.mdb) files, with the
/// few operations the quadrangle lookup needs: the default workspace,
/// opening a database read-only and shared, a table-type recordset over one
/// table, its current index by name, EOF, a field's value by name, MoveNext,
/// Seek "=" with a key, and NoMatch.
///
/// The table is read by the reader process (ReaderProcess.hpp), which sends
/// its rows, and the index definitions the file holds.  Index order is
/// rebuilt here from those rows exactly as Jet orders index entries: by the
/// key, then by data page and row on the page; a null key sorts first in an
/// ascending key column and last in a descending one.  Only indexes whose
/// key columns are whole numbers (Byte, Integer, Long Integer) can be made
/// current.
///
/// Opening and reading return [[nodiscard]] outcomes; nothing here throws
/// except std::bad_alloc.

#include "ReaderOutput.hpp"
#include "ReaderProcess.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quadloc::db {

/// What went wrong, in kinds a caller can turn into its own message.
enum class DbErrorKind {
  FileMissing,        ///< no file at the path
  WorkingFolderGone,  ///< a relative path, and the working folder it starts from was deleted
  NotReadable,        ///< the file exists but cannot be read (or is not a regular file)
  FileChanging,       ///< the file changed while it was read (a copy still going on)
  FileTooLarge,       ///< the file is larger than the reader takes in
  NotJetFile,         ///< the file is not a Jet database
  Damaged,            ///< a Jet file that cannot be read as one
  TableMissing,       ///< no table of that name
  IndexMissing,       ///< no index of that name on the table
  FieldMissing,       ///< no field of that name in the table
  IndexNotSupported,  ///< the index has a key column that is not a whole number
  NoCurrentIndex,     ///< Seek without a current index
  NoCurrentRecord,    ///< at EOF: no record to read or move from
  ReaderNotStarted,   ///< the reader program could not be started
  ReaderCrashed,      ///< the reader died of a signal
  ReaderTimedOut,     ///< the reader did not finish within the time limit
  ReaderFailed,       ///< the reader exited with a failure it did not explain
  ReaderBadOutput,    ///< the reader's output was malformed
  TableTooLarge,      ///< the table is larger than the reader's limits
};

struct DbError {
  DbErrorKind kind;
  std::string detail;  ///< what was found, for the user; may be empty
};

/// Success or a DbError.  No default: every status says which it is.
class [[nodiscard]] DbStatus {
 public:
  static DbStatus success() { return DbStatus(); }
  static DbStatus failure(DbErrorKind kind, std::string detail = {}) {
    DbStatus s;
    s.ok_ = false;
    s.error_ = {kind, std::move(detail)};
    return s;
  }
  [[nodiscard]] bool ok() const noexcept { return ok_; }
  /// \pre !ok()
  [[nodiscard]] const DbError& error() const noexcept { return error_; }

 private:
  DbStatus() = default;
  bool ok_ = true;
  DbError error_{DbErrorKind::Damaged, {}};
};

/// A value or a DbError.
template <class T>
class [[nodiscard]] DbResult {
 public:
  DbResult(T value) : v_(std::move(value)) {}
  DbResult(DbError error) : v_(std::move(error)) {}
  [[nodiscard]] bool ok() const noexcept { return v_.index() == 0; }
  /// \pre ok()
  [[nodiscard]] T& value() noexcept { return std::get<0>(v_); }
  [[nodiscard]] const T& value() const noexcept { return std::get<0>(v_); }
  /// \pre !ok()
  [[nodiscard]] const DbError& error() const noexcept { return std::get<1>(v_); }

 private:
  std::variant<T, DbError> v_;
};

/// How the engine reaches and bounds its reader.
struct EngineSettings {
  /// The reader executable; empty means the one beside the running program.
  std::string readerPath;
  ReaderLimits limits;
  ParseLimits parseLimits;
};

/// Field type codes of a Jet table definition that the lookup names.
inline constexpr std::uint8_t kTypeText = 0x0A;
inline constexpr std::uint8_t kTypeMemo = 0x0C;

/// The name of field type \p type as Access shows it ("Long Integer",
/// "Text", "Date/Time" ...), or "unknown (N)".
[[nodiscard]] std::string fieldTypeName(std::uint8_t type);

/// The one recordset type: a table-type recordset over one stored table.
enum class RecordsetType { Table = 1 };

/// The comparison of a Seek.  The lookup needs only "=".
enum class SeekComparison { Equal };

/// A table-type recordset: every record of one table, in the table's scan
/// order until an index is made current, then in that index's order.
/// Owns its rows; move-only.
class Recordset {
 public:
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;
  Recordset(Recordset&&) noexcept = default;
  Recordset& operator=(Recordset&&) noexcept = default;

  /// True once the recordset has moved past its last record (at once for an
  /// empty table, and after a Seek that found nothing).
  [[nodiscard]] bool eof() const noexcept { return position_ >= order_.size(); }

  /// Makes the index named \p name (compared without regard to ASCII case)
  /// current and moves to the first record in its order.
  [[nodiscard]] DbStatus setIndex(std::string_view name);

  /// Name of the current index; empty when none is set.
  [[nodiscard]] const std::string& index() const noexcept { return indexName_; }

  /// The current record's value of the field named \p name (compared
  /// without regard to ASCII case).  Text views live as long as the recordset.
  [[nodiscard]] DbResult<ValueView> field(std::string_view name) const;

  /// True when the table has a field named \p name (without regard to ASCII case).
  [[nodiscard]] bool hasField(std::string_view name) const noexcept;

  /// The field named \p name (without regard to ASCII case), or null.
  [[nodiscard]] const ColumnInfo* column(std::string_view name) const noexcept;

  /// Moves to the next record in the current order; fails at EOF.
  [[nodiscard]] DbStatus moveNext();

  /// Positions on the first record, in the current index's order, whose
  /// first key column equals \p key.  When there is none, noMatch() becomes
  /// true and the recordset is at EOF.  Needs a current index.
  [[nodiscard]] DbStatus seek(SeekComparison comparison, std::int32_t key);

  /// True when the last seek() found no record.
  [[nodiscard]] bool noMatch() const noexcept { return noMatch_; }

  [[nodiscard]] const std::vector<ColumnInfo>& fields() const noexcept { return data_.columns(); }
  [[nodiscard]] const std::vector<IndexInfo>& indexes() const noexcept { return data_.indexes(); }
  [[nodiscard]] std::size_t recordCount() const noexcept { return data_.rowCount(); }

  /// Data page and row on the page of the current record.  \pre !eof()
  [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> location() const noexcept {
    return {data_.page(order_[position_]), data_.slot(order_[position_])};
  }

 private:
  friend class Database;
  explicit Recordset(TableData data);

  TableData data_;
  std::vector<std::uint32_t> order_;  ///< rows in the current order
  std::size_t position_ = 0;
  static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
  std::size_t current_ = kNoIndex;  ///< position in indexes()
  std::string indexName_;
  bool noMatch_ = false;
};

/// An open database: read-only and shared (the file is never written,
/// created or locked).  Move-only; releasing it releases nothing in the file.
class Database {
 public:
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  Database(Database&&) noexcept = default;
  Database& operator=(Database&&) noexcept = default;

  /// Reads table \p table into a table-type recordset positioned on its
  /// first record.
  [[nodiscard]] DbResult<Recordset> openRecordset(std::string_view table, RecordsetType type = RecordsetType::Table) const;

  [[nodiscard]] const std::string& path() const noexcept { return path_; }

 private:
  friend class Workspace;
  Database(std::string path, EngineSettings settings) : path_(std::move(path)), settings_(std::move(settings)) {}
  std::string path_;
  EngineSettings settings_;
};

/// A session of the engine.  Cheap to copy: it holds only its settings.
class Workspace {
 public:
  explicit Workspace(EngineSettings settings = {}) : settings_(std::move(settings)) {}

  /// Opens the Jet file at \p path (absolute, or relative to the working
  /// folder) read-only and shared.  Checks that the file exists, can be read
  /// and begins with a Jet header; its tables are read by openRecordset().
  [[nodiscard]] DbResult<Database> openDatabase(const std::string& path) const;

  [[nodiscard]] const EngineSettings& settings() const noexcept { return settings_; }

 private:
  EngineSettings settings_;
};

/// The engine's entry point.
class DbEngine {
 public:
  /// The default workspace (workspace 0), with the reader beside the program
  /// and the default limits.
  [[nodiscard]] static Workspace defaultWorkspace() { return Workspace(); }
};

}  // namespace quadloc::db
