#include "QuadTable.hpp"

#include <algorithm>
#include <utility>

#include "QuadLookup.hpp"

namespace quadloc {

const QuadRecord* QuadTable::find(std::int32_t code) const noexcept {
  const auto it = std::lower_bound(records.begin(), records.end(), code,
                                   [](const QuadRecord& r, std::int32_t k) { return r.code < k; });
  return it == records.end() || it->code != code ? nullptr : &*it;
}

LookupOutcome<QuadTable> readQuadTable(std::string_view databasePath, const db::EngineSettings& engine) {
  LookupOutcome<db::Recordset> opened = openQuadsTable(databasePath, engine);
  if (!opened.ok()) return opened.error();
  db::Recordset& rs = opened.value();

  // The cell id is read only from a text field: anything else of that name
  // is not what quadsdb keeps there.
  const db::ColumnInfo* cellIdColumn = rs.column(kCellIdField);
  QuadTable table;
  table.hasCellIds =
      cellIdColumn != nullptr && (cellIdColumn->type == db::kTypeText || cellIdColumn->type == db::kTypeMemo);

  std::vector<QuadRecord> records;
  records.reserve(rs.recordCount());
  while (!rs.eof()) {
    const db::DbResult<db::ValueView> code = rs.field("Code");
    if (!code.ok()) return code.error();
    if (code.value().kind == db::ValueKind::Integer) {
      const db::DbResult<db::ValueView> name = rs.field("Quadrangle");
      if (!name.ok()) return name.error();
      QuadRecord r;
      r.code = code.value().number;
      if (name.value().kind == db::ValueKind::Text) r.name.assign(name.value().text);
      if (table.hasCellIds) {
        const db::DbResult<db::ValueView> id = rs.field(kCellIdField);
        if (!id.ok()) return id.error();
        if (id.value().kind == db::ValueKind::Text) r.cellId.assign(id.value().text);
      }
      records.push_back(std::move(r));
    }
    if (const db::DbStatus s = rs.moveNext(); !s.ok()) return s.error();
  }

  // Keep, for each code, the last record in index order: the name the
  // window leaves on screen, and that record's cell id.
  std::stable_sort(records.begin(), records.end(),
                   [](const QuadRecord& a, const QuadRecord& b) { return a.code < b.code; });
  table.records.reserve(records.size());
  for (QuadRecord& r : records) {
    if (!table.records.empty() && table.records.back().code == r.code) table.records.back() = std::move(r);
    else table.records.push_back(std::move(r));
  }
  return table;
}

}  // namespace quadloc
