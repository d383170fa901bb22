// The quadrangle names read through the lookup layer's database classes:
// the same workspace, table, index and fields as the window's lookup, read
// once, so a batch of a million rows opens the file once.
#include "QuadNames.hpp"

#include "JetDatabase.hpp"
#include "LookupMessages.hpp"
#include "QuadDatabasePath.hpp"
#include "QuadLookup.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace quadloc::quadconv {

namespace {

/// The field in which quadsdb keeps a quad's USGS cell id; the window's
/// lookup never reads it.
constexpr std::string_view kCellIdField = "UsgsCellId";

/// One code's record: the one the window would leave on screen.
struct Entry {
  std::int32_t code;
  std::string name;
  std::string cellId;  ///< empty: none
};

/// Code to record, sorted by code, one entry per code.
class NameTable final : public QuadNameSource {
 public:
  NameTable(std::vector<Entry> entries, std::string path, bool cellIds)
      : entries_(std::move(entries)), path_(std::move(path)), cellIds_(cellIds) {}

  bool nameFor(std::string_view zemCodeText, std::string& name, std::string& why) const override {
    const LookupKeyOutcome key = parseLookupKey(zemCodeText);
    if (!key.ok()) {
      why = messageFor(key.error(), path_);
      return false;
    }
    const Entry* e = find(key.value());
    if (e == nullptr) {
      why.assign(kNotAValidKvQuad).append(" (no record with ZEM map code ").append(zemCodeText).append(")");
      return false;
    }
    name.assign(e->name);
    return true;
  }

  bool hasCellIds() const noexcept override { return cellIds_; }

  bool cellIdFor(std::string_view zemCodeText, std::string& cellId) const override {
    cellId.clear();
    const LookupKeyOutcome key = parseLookupKey(zemCodeText);
    const Entry* e = key.ok() ? find(key.value()) : nullptr;
    if (e == nullptr || e->cellId.empty()) return false;
    cellId.assign(e->cellId);
    return true;
  }

 private:
  const Entry* find(std::int32_t code) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), code,
                                     [](const Entry& e, std::int32_t k) { return e.code < k; });
    return it == entries_.end() || it->code != code ? nullptr : &*it;
  }

  std::vector<Entry> entries_;
  std::string path_;
  bool cellIds_;
};

}  // namespace

bool quadNamesAvailable() noexcept { return true; }

std::string_view installedQuadDatabasePath() noexcept { return kQuadDatabasePath; }

QuadNamesOpening openQuadNames(const std::string& path) {
  LookupOutcome<db::Recordset> opened = openQuadsTable(path);
  if (!opened.ok())
    return {nullptr, messageFor(opened.error(), path), opened.error().kind == LookupFailure::FileMissing};
  db::Recordset& rs = opened.value();

  // The cell id is read only from a text field: anything else of that name
  // is not what quadsdb keeps there.
  const db::ColumnInfo* cellIdColumn = rs.column(kCellIdField);
  const bool cellIds =
      cellIdColumn != nullptr && (cellIdColumn->type == db::kTypeText || cellIdColumn->type == db::kTypeMemo);

  // Every record in index order; a record without a whole-number code can
  // never match a key.
  std::vector<Entry> entries;
  entries.reserve(rs.recordCount());
  while (!rs.eof()) {
    const db::DbResult<db::ValueView> code = rs.field("Code");
    if (!code.ok()) return {nullptr, messageFor(code.error(), path)};
    if (code.value().kind == db::ValueKind::Integer) {
      const db::DbResult<db::ValueView> name = rs.field("Quadrangle");
      if (!name.ok()) return {nullptr, messageFor(name.error(), path)};
      Entry e{code.value().number, {}, {}};
      if (name.value().kind == db::ValueKind::Text) e.name.assign(name.value().text);
      if (cellIds) {
        const db::DbResult<db::ValueView> id = rs.field(kCellIdField);
        if (!id.ok()) return {nullptr, messageFor(id.error(), path)};
        if (id.value().kind == db::ValueKind::Text) e.cellId.assign(id.value().text);
      }
      entries.push_back(std::move(e));
    }
    if (const db::DbStatus s = rs.moveNext(); !s.ok()) return {nullptr, messageFor(s.error(), path)};
  }

  // Keep, for each code, the last record in index order: the name the
  // window leaves on screen, and that record's cell id.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.code < b.code; });
  std::vector<Entry> unique;
  unique.reserve(entries.size());
  for (Entry& e : entries) {
    if (!unique.empty() && unique.back().code == e.code) unique.back() = std::move(e);
    else unique.push_back(std::move(e));
  }
  return {std::make_unique<NameTable>(std::move(unique), path, cellIds), {}};
}

}  // namespace quadloc::quadconv
