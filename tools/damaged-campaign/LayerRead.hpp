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
#include "LookupMessages.hpp"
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
  QuadsSnapshot quads;             ///< whole "Quads" reads
  RowsSnapshot rows;               ///< other tables
  std::vector<std::string> names;  ///< the lookup
  bool seekFound = false;
};

namespace layer_detail {

/// A failed read, its line made by \p failureText.
inline LayerRead failedRead(const Refusal& e, std::string failureText) {
  using K = RefusalCode;
  LayerRead r;
  r.end = e.code == K::ReaderCrashed    ? ReadEnd::Crashed
          : e.code == K::ReaderTimedOut ? ReadEnd::TimedOut
                                        : ReadEnd::Failure;
  r.failure = std::move(failureText);
  r.tableMissing = e.code == K::TableMissing;
  return r;
}

/// Named by its kind's short name and the layer's detail: a read of a
/// table other than "Quads" has no lookup message.
inline LayerRead failed(const Refusal& e) {
  std::string text(failureName(e.code));
  if (!e.detail.empty()) text.append(" (").append(e.detail).append(")");
  return failedRead(e, maskNumbers(text));
}

/// Named by the stable part of the message the user would see.
inline LayerRead failed(const Refusal& e, const std::string& path) {
  return failedRead(e, stableFailure(messageFor(e, path), path));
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
  return layer_detail::failed(found.refusal(), path);
}

/// Table "Quads" read whole as the lookup reads it (openQuadsTable, then a
/// scan of "Code" and "Quadrangle" in index order); for every code, its
/// names in that order.
[[nodiscard]] inline LayerRead readQuads(const std::string& path, const db::EngineSettings& engine) {
  using namespace db;
  Outcome<Recordset> opened = openQuadsTable(path, engine);
  if (!opened.ok()) return layer_detail::failed(opened.refusal(), path);
  Recordset& rs = opened.value();
  auto dbFailed = [&](const Refusal& e) { return layer_detail::failed(e, path); };
  LayerRead r;
  while (!rs.eof()) {
    const Outcome<ValueView> code = rs.field("Code");
    if (!code.ok()) return dbFailed(code.refusal());
    ++r.quads.records;
    if (code.value().kind == ValueKind::Integer) {
      const Outcome<ValueView> name = rs.field("Quadrangle");
      if (!name.ok()) return dbFailed(name.refusal());
      // As the lookup turns a value into the name it shows.
      const ValueView& v = name.value();
      r.quads.names[code.value().number].push_back(v.kind == ValueKind::Text ? std::string(v.text) : std::string());
    }
    if (const Outcome<void> s = rs.moveNext(); !s.ok()) return dbFailed(s.refusal());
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
  Outcome<Database> database = Workspace(engine).openDatabase(path);
  if (!database.ok()) return layer_detail::failed(database.refusal());
  Outcome<Recordset> opened = database.value().openRecordset(table);
  if (!opened.ok()) return layer_detail::failed(opened.refusal());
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
  else r.rows.columns = columns;
  while (!rs.eof()) {
    for (const ColumnInfo& c : rs.fields())
      if (const Outcome<ValueView> v = rs.field(c.name); !v.ok()) return layer_detail::failed(v.refusal());
    std::vector<Cell> row;
    for (const std::string& name : r.rows.columns) {
      if (!rs.hasField(name)) {
        row.push_back({Cell::Kind::NoSuchColumn, 0, {}});
        continue;
      }
      const Outcome<ValueView> v = rs.field(name);
      if (!v.ok()) return layer_detail::failed(v.refusal());
      row.push_back(layer_detail::cellOf(v.value()));
    }
    r.rows.rows.push_back(std::move(row));
    if (const Outcome<void> s = rs.moveNext(); !s.ok()) return layer_detail::failed(s.refusal());
  }
  if (indexed)
    if (const Outcome<void> s = rs.seek(SeekComparison::Equal, 1); !s.ok()) return layer_detail::failed(s.refusal());
  r.end = ReadEnd::Rows;
  return r;
}

}  // namespace quadloc::campaign
