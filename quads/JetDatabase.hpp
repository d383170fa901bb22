#pragma once
/// \file JetDatabase.hpp
/// \brief A small read-only database layer over Jet (.mdb) files, with the
/// few operations the quadrangle lookup needs: the default workspace,
/// opening a database read-only and shared, a table-type recordset over one
/// table, its current index by name, EOF, a field's value by name, MoveNext,
/// Seek "=" with a key, and NoMatch.
///
/// The table is read by the reader process (ReaderProcess.hpp), which sends
/// its rows, and the index definitions the file holds.  Index order is that
/// of jet/IndexOrder.hpp, as Jet orders index entries: by the key, then by
/// data page and row on the page; a null key sorts first in an ascending key
/// column and last in a descending one.  Asked for an index (ReadRequest),
/// the reader sends the rows in its order, and perhaps only those of one
/// key; otherwise the order is rebuilt here from the rows.  Only indexes
/// whose key columns are whole numbers (Byte, Integer, Long Integer) can be
/// made current.
///
/// Opening and reading return the project's [[nodiscard]] outcomes
/// (Outcome.hpp), refused with the codes of the quadrangle database
/// (Refusal.hpp); nothing here throws except std::bad_alloc.

#include "JetFormatFacts.hpp"
#include "Outcome.hpp"
#include "ReaderOutput.hpp"
#include "ReaderProcess.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quadloc::db {

/// How the engine reaches and bounds its reader.
struct EngineSettings {
  /// The reader executable; empty means the one beside the running program.
  std::string readerPath;
  ReaderLimits limits;
  ParseLimits parseLimits;
};

/// Field type codes of a Jet table definition that the lookup names.
inline constexpr std::uint8_t kTypeText = jetformat::kTypeText;
inline constexpr std::uint8_t kTypeMemo = jetformat::kTypeMemo;

/// What a read of a table asks the reader for beyond the table itself.
struct ReadRequest {
  /// The index whose order the rows come in; empty: the table's own order.
  std::string order;
  /// With an order: only the rows whose field \c field equals \c key, and
  /// the answer of Seek "=" \c key on that index.
  bool equal = false;
  std::string field;
  std::int32_t key = 0;

  /// Every row, in the order of index \p index.
  static ReadRequest inOrderOf(std::string index) {
    ReadRequest r;
    r.order = std::move(index);
    return r;
  }
  /// The rows whose \p field equals \p key, in the order of index \p index.
  static ReadRequest ofKey(std::string index, std::string field, std::int32_t key) {
    ReadRequest r = inOrderOf(std::move(index));
    r.equal = true;
    r.field = std::move(field);
    r.key = key;
    return r;
  }
};

/// The index named \p name (compared without regard to ASCII case) among
/// \p indexes, if it can order rows: its position, or IndexMissing, or
/// IndexNotSupported (a foreign-key stub, or a key column that is not a
/// whole number) with the name or the column's name.
[[nodiscard]] Outcome<std::size_t> findIndex(const std::vector<IndexInfo>& indexes,
                                             const std::vector<ColumnInfo>& columns, std::string_view name);

/// Asked for an index's order (\p request), the reader sends the rows in it
/// whenever that index, and the key's field, can give one, by the rules of
/// findIndex and findColumn; otherwise it sends none, and what is wrong with
/// the index or the field is for the caller to say.  ReaderBadOutput when
/// the rows of \p head did not come as asked though they could: a caller
/// checks this once it has checked the definitions it relies on.
[[nodiscard]] Outcome<void> readAsAsked(const TableData& head, const ReadRequest& request);

/// The position of the field named \p name (without regard to ASCII case).
[[nodiscard]] std::optional<std::size_t> findColumn(const std::vector<ColumnInfo>& columns,
                                                    std::string_view name) noexcept;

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
  [[nodiscard]] Outcome<void> setIndex(std::string_view name);

  /// Name of the current index; empty when none is set.
  [[nodiscard]] const std::string& index() const noexcept { return indexName_; }

  /// The current record's value of the field named \p name (compared
  /// without regard to ASCII case).  Text views live as long as the recordset.
  [[nodiscard]] Outcome<ValueView> field(std::string_view name) const;

  /// The current record's value of field number \p column (fields()), for a
  /// caller that has found its fields once.  \pre !eof(), column < fields().size()
  [[nodiscard]] ValueView value(std::size_t column) const noexcept { return data_.value(order_[position_], column); }

  /// True when the table has a field named \p name (without regard to ASCII case).
  [[nodiscard]] bool hasField(std::string_view name) const noexcept;

  /// The field named \p name (without regard to ASCII case), or null.
  [[nodiscard]] const ColumnInfo* column(std::string_view name) const noexcept;

  /// Moves to the next record in the current order; fails at EOF.
  [[nodiscard]] Outcome<void> moveNext();

  /// Positions on the first record, in the current index's order, whose
  /// first key column equals \p key.  When there is none, noMatch() becomes
  /// true and the recordset is at EOF.  Needs a current index.  A recordset
  /// read for one key (ReadRequest::equal) holds only that key's records:
  /// it seeks that key alone, on the index it was read in the order of, and
  /// the answer is the reader's, which searched every record.
  [[nodiscard]] Outcome<void> seek(SeekComparison comparison, std::int32_t key);

  /// True when the last seek() found no record.
  [[nodiscard]] bool noMatch() const noexcept { return noMatch_; }

  [[nodiscard]] const std::vector<ColumnInfo>& fields() const noexcept { return data_.columns(); }
  [[nodiscard]] const std::vector<IndexInfo>& indexes() const noexcept { return data_.indexes(); }
  [[nodiscard]] std::size_t recordCount() const noexcept { return data_.rowCount(); }
  /// The definitions and the order the records were read in (no rows).
  [[nodiscard]] const TableData& table() const noexcept { return data_; }

  /// What the reader said of how it ran (ReaderFormat.hpp's notices): empty
  /// when it read the file under its full sandbox.  The records are as good
  /// either way.
  [[nodiscard]] const std::vector<ReaderNotice>& readerNotices() const noexcept { return notices_; }

  /// Data page and row on the page of the current record.  \pre !eof()
  [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> location() const noexcept {
    return {data_.page(order_[position_]), data_.slot(order_[position_])};
  }

 private:
  friend class Database;
  Recordset(TableData data, std::vector<ReaderNotice> notices);

  TableData data_;
  std::vector<ReaderNotice> notices_;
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
  /// first record; with \p request, its rows in an index's order, and
  /// perhaps only those of one key.
  [[nodiscard]] Outcome<Recordset> openRecordset(std::string_view table, RecordsetType type = RecordsetType::Table,
                                                 const ReadRequest& request = {}) const;

  /// Reads table \p table as openRecordset does, but hands each row to
  /// \p sink as it arrives and keeps none: for a caller that keeps only a
  /// part of each.  The outcome is openRecordset's, without the recordset.
  [[nodiscard]] Outcome<void> readRows(std::string_view table, const ReadRequest& request, RowSink& sink) const;

  [[nodiscard]] const std::string& path() const noexcept { return path_; }

 private:
  friend class Workspace;
  Database(std::string path, EngineSettings settings) : path_(std::move(path)), settings_(std::move(settings)) {}
  /// Runs the reader on \p table, its output fed to \p parser as it comes.
  [[nodiscard]] Outcome<ParsedOutput> read(std::string_view table, const ReadRequest& request,
                                           ReaderOutputParser& parser) const;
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
  [[nodiscard]] Outcome<Database> openDatabase(const std::string& path) const;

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
