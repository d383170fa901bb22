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

LookupKeyOutcome parseLookupKey(std::string_view text) {
  auto refused = [&](LookupFailure why) { return LookupKeyOutcome::failed(why, std::string(text)); };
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
      if (magnitude > limit) return refused(LookupFailure::KeyOutOfRange);
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  }

  const std::optional<double> v = numberValue(text);
  if (!v || std::floor(*v) != *v) return refused(LookupFailure::KeyNotWhole);
  if (*v < -2147483648.0 || *v > 2147483647.0) return refused(LookupFailure::KeyOutOfRange);
  return static_cast<std::int32_t>(*v);
}

LookupOutcome<db::Recordset> openQuadsTable(std::string_view databasePath, const db::EngineSettings& engine) {
  using Failure = LookupOutcome<db::Recordset>;
  // The default workspace (with the caller's engine settings); the database,
  // read-only and shared; table "Quads" as a table-type recordset; "Code" as
  // its current index.
  const db::Workspace workspace(engine);
  db::DbResult<db::Database> db = workspace.openDatabase(std::string(databasePath));
  if (!db.ok()) return db.error();
  db::DbResult<db::Recordset> opened = db.value().openRecordset("Quads", db::RecordsetType::Table);
  if (!opened.ok()) return opened.error();
  db::Recordset& rs = opened.value();
  // The fields' values must be what the lookup takes them for, or a date
  // would be shown as a quad's name.  A code of another type is named
  // before its index, whose trouble would only follow from it.
  const db::ColumnInfo* code = rs.column("Code");
  if (code != nullptr && !code->integer)
    return Failure::failed(LookupFailure::CodeFieldType, db::fieldTypeName(code->type));
  if (const db::DbStatus s = rs.setIndex("Code"); !s.ok()) return s.error();

  // Both fields must exist even when no record would be read, so an empty
  // table without them is reported too.
  const db::ColumnInfo* name = rs.column("Quadrangle");
  if (code == nullptr) return Failure::failed(LookupFailure::CodeFieldMissing);
  if (name == nullptr) return Failure::failed(LookupFailure::NameFieldMissing);
  if (name->type != db::kTypeText && name->type != db::kTypeMemo)
    return Failure::failed(LookupFailure::NameFieldType, db::fieldTypeName(name->type));
  return std::move(rs);
}

QuadLookupOutcome lookupQuadrangleName(std::int32_t key, std::string_view databasePath,
                                       const db::EngineSettings& engine) {
  const std::string path(databasePath);
  auto failed = [&](const LookupError& e) { return QuadLookupOutcome(e, path); };
  // 1. and 2.: the workspace, the database, the table and its index.
  LookupOutcome<db::Recordset> opened = openQuadsTable(databasePath, engine);
  if (!opened.ok()) return failed(opened.error());
  db::Recordset& rs = opened.value();

  // 3. Scan in index order; every match's name, the last one wins on screen.
  QuadNamesFound found;
  while (!rs.eof()) {
    const db::DbResult<db::ValueView> code = rs.field("Code");
    if (!code.ok()) return failed(code.error());
    if (code.value().kind == db::ValueKind::Integer && code.value().number == key) {
      const db::DbResult<db::ValueView> name = rs.field("Quadrangle");
      if (!name.ok()) return failed(name.error());
      const db::ValueView& v = name.value();
      if (v.kind == db::ValueKind::Text) found.names.emplace_back(v.text);
      else found.names.emplace_back();
    }
    if (const db::DbStatus s = rs.moveNext(); !s.ok()) return failed(s.error());
  }

  // 4. The keyed search.
  if (const db::DbStatus s = rs.seek(db::SeekComparison::Equal, key); !s.ok()) return failed(s.error());
  found.seekFound = !rs.noMatch();

  // 5. The recordset and the database are released here.
  return QuadLookupOutcome(std::move(found), path);
}

}  // namespace quadloc
