#pragma once
/// \file LayerRead.hpp
/// \brief The campaign's reads of a file, all through the program's own
/// database layer: the real lookup of one code, the whole table "Quads"
/// read as the lookup reads it (workspace, database, recordset, index
/// "Code" and the fields' checks, then a scan of "Code" and "Quadrangle"),
/// and any other table read whole (every field of every record, then a
/// seek), each with what it returned so that it can be judged against the
/// original.

#include "Classify.hpp"
#include "Judge.hpp"

#include "JetDatabase.hpp"
#include "QuadLookup.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace quadloc::campaign {

enum class ReadEnd { Rows, Failure, Crashed, TimedOut };

/// What one read returned.
struct LayerRead {
  ReadEnd end = ReadEnd::Failure;
  std::string failure;  ///< the failure's stable text, numbers masked
  bool tableMissing = false;
  QuadsSnapshot quads;      ///< whole "Quads" reads
  RowsSnapshot rows;        ///< other tables
  std::vector<std::string> names;  ///< the lookup
  bool seekFound = false;
};

/// A short name for each kind of database error.  No default: a kind added
/// to the layer is a compile error here, the one place to name it.
[[nodiscard]] inline const char* dbErrorName(db::DbErrorKind k) {
  using K = db::DbErrorKind;
  switch (k) {
    case K::FileMissing: return "file missing";
    case K::WorkingFolderGone: return "working folder gone";
    case K::FileChanging: return "file changing";
    case K::FileTooLarge: return "file too large";
    case K::NotReadable: return "not readable";
    case K::NotJetFile: return "not a Jet file";
    case K::Damaged: return "damaged";
    case K::TableMissing: return "table missing";
    case K::IndexMissing: return "index missing";
    case K::FieldMissing: return "field missing";
    case K::IndexNotSupported: return "index not over whole numbers";
    case K::NoCurrentIndex: return "no current index";
    case K::NoCurrentRecord: return "no current record";
    case K::ReaderNotStarted: return "reader not started";
    case K::ReaderCrashed: return "reader crashed";
    case K::ReaderTimedOut: return "reader timed out";
    case K::ReaderFailed: return "reader failed";
    case K::ReaderBadOutput: return "reader gave bad output";
    case K::TableTooLarge: return "table too large";
  }
  return "unknown";
}

namespace layer_detail {

inline LayerRead failed(const db::DbError& e) {
  using K = db::DbErrorKind;
  LayerRead r;
  r.end = e.kind == K::ReaderCrashed ? ReadEnd::Crashed : e.kind == K::ReaderTimedOut ? ReadEnd::TimedOut : ReadEnd::Failure;
  r.failure = maskNumbers(std::string(dbErrorName(e.kind)) + (e.detail.empty() ? "" : " (" + e.detail + ")"));
  r.tableMissing = e.kind == K::TableMissing;
  return r;
}

inline LayerRead failed(const QuadLookupOutcome& f, const std::string& path) {
  LayerRead r;
  r.end = f.failure() == LookupFailure::ReaderCrashed    ? ReadEnd::Crashed
          : f.failure() == LookupFailure::ReaderTimedOut ? ReadEnd::TimedOut
                                                         : ReadEnd::Failure;
  r.failure = stableFailure(f.message(), path);
  r.tableMissing = f.failure() == LookupFailure::TableMissing;
  return r;
}

inline Cell cellOf(const db::ValueView& v) {
  switch (v.kind) {
    case db::ValueKind::Null: return {};
    case db::ValueKind::Integer: return {Cell::Kind::Integer, v.number, {}};
    case db::ValueKind::Text: return {Cell::Kind::Text, 0, std::string(v.text)};
  }
  return {};
}

}  // namespace layer_detail

/// The real entry point: lookupQuadrangleName(code, path).
[[nodiscard]] inline LayerRead lookupOne(std::int32_t code, const std::string& path, const db::EngineSettings& engine) {
  const QuadLookupOutcome found = lookupQuadrangleName(code, path, engine);
  if (found.ok()) {
    LayerRead r;
    r.end = ReadEnd::Rows;
    r.names = found.names();
    r.seekFound = found.seekFound();
    return r;
  }
  return layer_detail::failed(found, path);
}

/// Table "Quads" read whole as the lookup reads it (openQuadsTable, then a
/// scan of "Code" and "Quadrangle" in index order); for every code, its
/// names in that order.
[[nodiscard]] inline LayerRead readQuads(const std::string& path, const db::EngineSettings& engine) {
  using namespace db;
  QuadsTableOutcome opened = openQuadsTable(path, engine);
  if (!opened.ok()) return layer_detail::failed(opened.failure(), path);
  Recordset& rs = opened.table();
  auto dbFailed = [&](const DbError& e) {
    LayerRead r = layer_detail::failed(e);
    r.failure = stableFailure(databaseErrorMessage(e, path), path);
    return r;
  };
  LayerRead r;
  while (!rs.eof()) {
    const DbResult<ValueView> code = rs.field("Code");
    if (!code.ok()) return dbFailed(code.error());
    ++r.quads.records;
    if (code.value().kind == ValueKind::Integer) {
      const DbResult<ValueView> name = rs.field("Quadrangle");
      if (!name.ok()) return dbFailed(name.error());
      // As the lookup turns a value into the name it shows.
      const ValueView& v = name.value();
      r.quads.names[code.value().number].push_back(v.kind == ValueKind::Text ? std::string(v.text) : std::string());
    }
    if (const DbStatus s = rs.moveNext(); !s.ok()) return dbFailed(s.error());
  }
  r.end = ReadEnd::Rows;
  return r;
}

/// Table \p table read whole: an index over whole numbers made current,
/// every field of every record, a seek.  The rows hold the fields named
/// \p columns (the original's), in that order; empty \p columns means the
/// table's own.
[[nodiscard]] inline LayerRead readRows(const std::string& path, const std::string& table,
                                        const std::vector<std::string>& columns, const db::EngineSettings& engine) {
  using namespace db;
  DbResult<Database> database = Workspace(engine).openDatabase(path);
  if (!database.ok()) return layer_detail::failed(database.error());
  DbResult<Recordset> opened = database.value().openRecordset(table);
  if (!opened.ok()) return layer_detail::failed(opened.error());
  Recordset& rs = opened.value();
  bool indexed = false;
  for (const IndexInfo& idx : rs.indexes())
    if (rs.setIndex(idx.name).ok()) {
      indexed = true;
      break;
    }
  LayerRead r;
  if (columns.empty())
    for (const ColumnInfo& c : rs.fields()) r.rows.columns.push_back(c.name);
  else
    r.rows.columns = columns;
  while (!rs.eof()) {
    for (const ColumnInfo& c : rs.fields())
      if (const DbResult<ValueView> v = rs.field(c.name); !v.ok()) return layer_detail::failed(v.error());
    std::vector<Cell> row;
    for (const std::string& name : r.rows.columns) {
      if (!rs.hasField(name)) {
        row.push_back({Cell::Kind::NoSuchColumn, 0, {}});
        continue;
      }
      const DbResult<ValueView> v = rs.field(name);
      if (!v.ok()) return layer_detail::failed(v.error());
      row.push_back(layer_detail::cellOf(v.value()));
    }
    r.rows.rows.push_back(std::move(row));
    if (const DbStatus s = rs.moveNext(); !s.ok()) return layer_detail::failed(s.error());
  }
  if (indexed)
    if (const DbStatus s = rs.seek(SeekComparison::Equal, 1); !s.ok()) return layer_detail::failed(s.error());
  r.end = ReadEnd::Rows;
  return r;
}

}  // namespace quadloc::campaign
