#include "QuadLookup.hpp"

#include "Numbers.hpp"

#include <cmath>
#include <limits>

namespace quadloc {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

/// \return the failure for a database error met while opening or reading.
QuadLookupOutcome fromDbError(const db::DbError& e, std::string_view path) {
  namespace t = lookup_text;
  using K = db::DbErrorKind;
  auto fail = [&](LookupFailure why, std::string_view what, bool withDetail) {
    return QuadLookupOutcome::failed(why, databaseCouldNotBeRead(path, what, withDetail ? e.detail : std::string()));
  };
  switch (e.kind) {
    case K::FileMissing: return fail(LookupFailure::FileMissing, t::kFileMissing, false);
    case K::WorkingFolderGone: return fail(LookupFailure::WorkingFolderGone, t::kWorkingFolderGone, false);
    case K::NotReadable: return fail(LookupFailure::NotReadable, t::kNotReadable, true);
    case K::FileChanging: return fail(LookupFailure::FileChanging, t::kFileChanging, false);
    case K::FileTooLarge: return fail(LookupFailure::FileTooLarge, t::kFileTooLarge, true);
    case K::NotJetFile:
    case K::Damaged: return fail(LookupFailure::NotJetFile, t::kNotJetFile, true);
    case K::TableMissing: return fail(LookupFailure::TableMissing, t::kTableMissing, false);
    case K::IndexMissing: return fail(LookupFailure::IndexMissing, t::kIndexMissing, false);
    case K::IndexNotSupported: return fail(LookupFailure::IndexNotWholeNumbers, t::kIndexNotWholeNumbers, false);
    case K::TableTooLarge: return fail(LookupFailure::TableTooLarge, t::kTableTooLarge, true);
    case K::ReaderCrashed: return fail(LookupFailure::ReaderCrashed, t::kReaderCrashed, true);
    case K::ReaderTimedOut: return fail(LookupFailure::ReaderTimedOut, t::kReaderTimedOut, true);
    case K::ReaderBadOutput: return fail(LookupFailure::ReaderBadOutput, t::kReaderBadOutput, true);
    case K::ReaderNotStarted: return fail(LookupFailure::ReaderNotStarted, t::kReaderNotStarted, true);
    case K::FieldMissing:
    case K::NoCurrentIndex:
    case K::NoCurrentRecord:
    case K::ReaderFailed: break;
  }
  return fail(LookupFailure::ReaderFailed, t::kReaderFailed, true);
}

}  // namespace

std::string LookupKeyOutcome::message(std::string_view databasePath) const {
  namespace t = lookup_text;
  std::string what;
  if (failure_ == LookupFailure::KeyOutOfRange)
    what.append(t::kKeyOutOfRangeStart).append(text_).append(t::kKeyOutOfRangeEnd);
  else
    what.append(t::kKeyNotWholeStart).append(text_).append(t::kKeyNotWholeEnd);
  return databaseNotSearched(databasePath, what);
}

LookupKeyOutcome parseLookupKey(std::string_view text) {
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
      if (magnitude > limit) return LookupKeyOutcome::refused(LookupFailure::KeyOutOfRange, text);
    }
    return LookupKeyOutcome::accepted(static_cast<std::int32_t>(negative ? -magnitude : magnitude));
  }

  const std::optional<double> v = numberValue(text);
  if (!v || std::floor(*v) != *v) return LookupKeyOutcome::refused(LookupFailure::KeyNotWhole, text);
  if (*v < -2147483648.0 || *v > 2147483647.0) return LookupKeyOutcome::refused(LookupFailure::KeyOutOfRange, text);
  return LookupKeyOutcome::accepted(static_cast<std::int32_t>(*v));
}

QuadsTableOutcome openQuadsTable(std::string_view databasePath, const db::EngineSettings& engine) {
  namespace t = lookup_text;
  auto failed = [&](QuadLookupOutcome f) { return QuadsTableOutcome(std::move(f)); };
  // The default workspace (with the caller's engine settings); the database,
  // read-only and shared; table "Quads" as a table-type recordset; "Code" as
  // its current index.
  const db::Workspace workspace(engine);
  db::DbResult<db::Database> db = workspace.openDatabase(std::string(databasePath));
  if (!db.ok()) return failed(fromDbError(db.error(), databasePath));
  db::DbResult<db::Recordset> opened = db.value().openRecordset("Quads", db::RecordsetType::Table);
  if (!opened.ok()) return failed(fromDbError(opened.error(), databasePath));
  db::Recordset& rs = opened.value();
  auto typed = [&](LookupFailure why, std::string_view start, const db::ColumnInfo& c, std::string_view end) {
    std::string what(start);
    what.append(db::fieldTypeName(c.type)).append(end);
    return failed(QuadLookupOutcome::failed(why, databaseCouldNotBeRead(databasePath, what)));
  };
  // The fields' values must be what the lookup takes them for, or a date
  // would be shown as a quad's name.  A code of another type is named
  // before its index, whose trouble would only follow from it.
  const db::ColumnInfo* code = rs.column("Code");
  if (code != nullptr && !code->integer)
    return typed(LookupFailure::CodeFieldType, t::kCodeFieldTypeStart, *code, t::kCodeFieldTypeEnd);
  if (const db::DbStatus s = rs.setIndex("Code"); !s.ok()) return failed(fromDbError(s.error(), databasePath));

  // Both fields must exist even when no record would be read, so an empty
  // table without them is reported too.
  const db::ColumnInfo* name = rs.column("Quadrangle");
  if (code == nullptr)
    return failed(QuadLookupOutcome::failed(LookupFailure::CodeFieldMissing, databaseCouldNotBeRead(databasePath, t::kCodeFieldMissing)));
  if (name == nullptr)
    return failed(QuadLookupOutcome::failed(LookupFailure::NameFieldMissing, databaseCouldNotBeRead(databasePath, t::kNameFieldMissing)));
  if (name->type != db::kTypeText && name->type != db::kTypeMemo)
    return typed(LookupFailure::NameFieldType, t::kNameFieldTypeStart, *name, t::kNameFieldTypeEnd);
  return QuadsTableOutcome(std::move(rs));
}

QuadLookupOutcome lookupQuadrangleName(std::int32_t key, std::string_view databasePath,
                                       const db::EngineSettings& engine) {
  // 1. and 2.: the workspace, the database, the table and its index.
  QuadsTableOutcome opened = openQuadsTable(databasePath, engine);
  if (!opened.ok()) return std::move(opened.failure());
  db::Recordset& rs = opened.table();

  // 3. Scan in index order; every match's name, the last one wins on screen.
  std::vector<std::string> names;
  while (!rs.eof()) {
    const db::DbResult<db::ValueView> code = rs.field("Code");
    if (!code.ok()) return fromDbError(code.error(), databasePath);
    if (code.value().kind == db::ValueKind::Integer && code.value().number == key) {
      const db::DbResult<db::ValueView> name = rs.field("Quadrangle");
      if (!name.ok()) return fromDbError(name.error(), databasePath);
      const db::ValueView& v = name.value();
      if (v.kind == db::ValueKind::Text) names.emplace_back(v.text);
      else names.emplace_back();
    }
    if (const db::DbStatus s = rs.moveNext(); !s.ok()) return fromDbError(s.error(), databasePath);
  }

  // 4. The keyed search.
  if (const db::DbStatus s = rs.seek(db::SeekComparison::Equal, key); !s.ok())
    return fromDbError(s.error(), databasePath);
  const bool found = !rs.noMatch();

  // 5. The recordset and the database are released here.
  return QuadLookupOutcome::succeeded(std::move(names), found);
}

std::string databaseErrorMessage(const db::DbError& e, std::string_view databasePath) {
  return fromDbError(e, databasePath).message();
}

}  // namespace quadloc
