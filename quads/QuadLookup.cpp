#include "QuadLookup.hpp"

#include "Numbers.hpp"

#include <cmath>
#include <limits>

namespace quadloc {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

const std::vector<std::string>& QuadLookupOutcome::names() const noexcept {
  static const std::vector<std::string> none;
  return ok() ? value().names : none;
}

Outcome<std::int32_t> parseLookupKey(std::string_view text) {
  auto refused = [&](RefusalCode why) { return Outcome<std::int32_t>::refused(why, std::string(text)); };
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  const std::string_view core = text.substr(b, e - b);

  // Plain digits are read exactly, however many there are.
  std::size_t i = (!core.empty() && (core[0] == '+' || core[0] == '-')) ? 1 : 0;
  const bool negative = i == 1 && core[0] == '-';
  if (i < core.size() && core.find_first_not_of("0123456789", i) == std::string_view::npos) {
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t magnitude = 0;
    for (; i < core.size(); ++i) {
      magnitude = magnitude * 10 + (core[i] - '0');
      if (magnitude > limit) return refused(RefusalCode::KeyOutOfRange);
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  }

  const std::optional<double> v = numberValue(text);
  if (!v || std::floor(*v) != *v) return refused(RefusalCode::KeyNotWhole);
  if (*v < -2147483648.0 || *v > 2147483647.0) return refused(RefusalCode::KeyOutOfRange);
  return static_cast<std::int32_t>(*v);
}

Outcome<void> checkQuadsFields(const std::vector<db::ColumnInfo>& columns, const std::vector<db::IndexInfo>& indexes) {
  using Failure = Outcome<void>;
  // The fields' values must be what the lookup takes them for, or a date
  // would be shown as a quad's name.  A code of another type is named
  // before its index, whose trouble would only follow from it.
  const std::optional<std::size_t> code = db::findColumn(columns, kCodeField);
  if (code && !columns[*code].integer)
    return Failure::refused(RefusalCode::CodeFieldType, db::fieldTypeName(columns[*code].type));
  if (const Outcome<std::size_t> index = db::findIndex(indexes, columns, kCodeIndex); !index.ok())
    return index.refusal();
  // Both fields must exist even when no record would be read, so an empty
  // table without them is reported too.
  const std::optional<std::size_t> name = db::findColumn(columns, kNameField);
  if (!code) return Failure::refused(RefusalCode::CodeFieldMissing);
  if (!name) return Failure::refused(RefusalCode::NameFieldMissing);
  const std::uint8_t nameType = columns[*name].type;
  if (nameType != db::kTypeText && nameType != db::kTypeMemo)
    return Failure::refused(RefusalCode::NameFieldType, db::fieldTypeName(nameType));
  return Failure::success();
}

namespace {

/// The default workspace (with the caller's engine settings); the database,
/// read-only and shared; table "Quads" as a table-type recordset, its rows
/// as \p request asks; its fields checked; "Code" as its current index.
Outcome<db::Recordset> openQuads(std::string_view databasePath, const db::ReadRequest& request,
                                 const db::EngineSettings& engine) {
  const db::Workspace workspace(engine);
  Outcome<db::Database> db = workspace.openDatabase(std::string(databasePath));
  if (!db.ok()) return db.refusal();
  Outcome<db::Recordset> opened = db.value().openRecordset(kQuadsTable, db::RecordsetType::Table, request);
  if (!opened.ok()) return opened.refusal();
  db::Recordset& rs = opened.value();
  if (const Outcome<void> fields = checkQuadsFields(rs.fields(), rs.indexes()); !fields.ok()) return fields.refusal();
  if (const Outcome<void> s = db::readAsAsked(rs.table(), request); !s.ok()) return s.refusal();
  if (const Outcome<void> s = rs.setIndex(kCodeIndex); !s.ok()) return s.refusal();
  return std::move(rs);
}

}  // namespace

Outcome<db::Recordset> openQuadsTable(std::string_view databasePath, const db::EngineSettings& engine) {
  return openQuads(databasePath, db::ReadRequest::inOrderOf(std::string(kCodeIndex)), engine);
}

Outcome<db::Recordset> openQuadsTable(std::string_view databasePath, std::int32_t key,
                                      const db::EngineSettings& engine) {
  return openQuads(databasePath, db::ReadRequest::ofKey(std::string(kCodeIndex), std::string(kCodeField), key), engine);
}

QuadLookupOutcome lookupQuadrangleName(std::int32_t key, std::string_view databasePath,
                                       const db::EngineSettings& engine) {
  const std::string path(databasePath);
  auto failed = [&](const Refusal& r) { return QuadLookupOutcome(r, path); };
  // 1. and 2.: the workspace, the database, the table and its index; the
  // records of the key alone.
  Outcome<db::Recordset> opened = openQuadsTable(databasePath, key, engine);
  if (!opened.ok()) return failed(opened.refusal());
  db::Recordset& rs = opened.value();

  // 3. Scan in index order; every match's name, the last one wins on screen.
  // The fields are found once (openQuadsTable has checked they are there).
  const std::size_t codeAt = *db::findColumn(rs.fields(), kCodeField);
  const std::size_t nameAt = *db::findColumn(rs.fields(), kNameField);
  QuadNamesFound found;
  while (!rs.eof()) {
    const db::ValueView code = rs.value(codeAt);
    if (code.kind == db::ValueKind::Integer && code.number == key) {
      const db::ValueView name = rs.value(nameAt);
      if (name.kind == db::ValueKind::Text) found.names.emplace_back(name.text);
      else found.names.emplace_back();
    }
    if (const Outcome<void> s = rs.moveNext(); !s.ok()) return failed(s.refusal());
  }

  // 4. The keyed search.
  if (const Outcome<void> s = rs.seek(db::SeekComparison::Equal, key); !s.ok()) return failed(s.refusal());
  found.seekFound = !rs.noMatch();

  // 5. The recordset and the database are released here.
  return QuadLookupOutcome(std::move(found), path);
}

}  // namespace quadloc
