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

namespace {

/// Keeps, of each row as it arrives in the order of the index "Code", what
/// the table keeps: the last record of each code.
class QuadsRows final : public db::RowSink {
 public:
  explicit QuadsRows(db::ReadRequest request) : request_(std::move(request)) {}

  void begin(const db::TableData& head) override {
    fields_ = checkQuadsFields(head.columns(), head.indexes());
    if (fields_.ok()) fields_ = db::readAsAsked(head, request_);
    if (!fields_.ok()) return;
    code_ = *db::findColumn(head.columns(), kCodeField);
    name_ = *db::findColumn(head.columns(), kNameField);
    // The cell id is read only from a text field: anything else of that
    // name is not what quadsdb keeps there.
    const std::optional<std::size_t> id = db::findColumn(head.columns(), kCellIdField);
    const std::uint8_t idType = id ? head.columns()[*id].type : 0;
    table_.hasCellIds = id && (idType == db::kTypeText || idType == db::kTypeMemo);
    if (table_.hasCellIds) cellId_ = *id;
  }

  void row(std::uint32_t, std::uint32_t, std::span<const db::ValueView> values) override {
    if (!fields_.ok()) return;
    const db::ValueView& code = values[code_];
    // A record whose "Code" is not a whole number can never match a key.
    if (code.kind != db::ValueKind::Integer) return;
    std::vector<QuadRecord>& records = table_.records;
    // The rows come in the order of "Code": a code's records one after
    // another, the last of them the one the window leaves on screen.
    if (records.empty() || records.back().code != code.number) records.emplace_back();
    QuadRecord& r = records.back();
    r.code = code.number;
    const db::ValueView& name = values[name_];
    r.name.assign(name.kind == db::ValueKind::Text ? name.text : std::string_view());
    if (table_.hasCellIds) {
      const db::ValueView& id = values[cellId_];
      r.cellId.assign(id.kind == db::ValueKind::Text ? id.text : std::string_view());
    }
  }

  /// The table, or what was wrong with the definitions.
  Outcome<QuadTable> take() {
    if (!fields_.ok()) return fields_.refusal();
    std::vector<QuadRecord>& records = table_.records;
    // An index "Code" that orders by more than the code, or downwards, puts
    // a code's records apart or the codes out of their order; then the
    // last of each in that order is kept, as ever.
    const auto byCode = [](const QuadRecord& a, const QuadRecord& b) { return a.code < b.code; };
    if (!std::is_sorted(records.begin(), records.end(),
                        [](const QuadRecord& a, const QuadRecord& b) { return a.code <= b.code; })) {
      std::stable_sort(records.begin(), records.end(), byCode);
      std::vector<QuadRecord> last;
      last.reserve(records.size());
      for (QuadRecord& r : records) {
        if (!last.empty() && last.back().code == r.code) last.back() = std::move(r);
        else last.push_back(std::move(r));
      }
      records = std::move(last);
    }
    return std::move(table_);
  }

 private:
  Outcome<void> fields_ = Outcome<void>::refused(RefusalCode::ReaderBadOutput);
  std::size_t code_ = 0;
  std::size_t name_ = 0;
  std::size_t cellId_ = 0;
  db::ReadRequest request_;
  QuadTable table_;
};

}  // namespace

namespace {

Outcome<QuadTable> readAsRequested(std::string_view databasePath, const db::ReadRequest& request,
                                   const db::EngineSettings& engine) {
  const db::Workspace workspace(engine);
  Outcome<db::Database> db = workspace.openDatabase(std::string(databasePath));
  if (!db.ok()) return db.refusal();
  // The rows in the order of "Code", each taken in as it arrives: nothing
  // is held but the records kept.
  QuadsRows rows(request);
  if (const Outcome<void> read = db.value().readRows(kQuadsTable, request, rows); !read.ok()) return read.refusal();
  return rows.take();
}

}  // namespace

Outcome<QuadTable> readQuadTable(std::string_view databasePath, const db::EngineSettings& engine) {
  return readAsRequested(databasePath, db::ReadRequest::inOrderOf(std::string(kCodeIndex)), engine);
}

Outcome<QuadTable> readQuadTable(std::string_view databasePath, std::int32_t key, const db::EngineSettings& engine) {
  return readAsRequested(databasePath, db::ReadRequest::ofKey(std::string(kCodeIndex), std::string(kCodeField), key),
                         engine);
}

}  // namespace quadloc
