// The quadrangle names read through the lookup layer's database classes:
// the same workspace, table, index and fields as the window's lookup, read
// once, so a batch of a million rows opens the file once.
#include "QuadNames.hpp"

#include "JetDatabase.hpp"
#include "LookupMessages.hpp"
#include "QuadLookup.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace quadloc::quadconv {

namespace {

/// The lookup's message for a database error, in its own words.
std::string messageFor(const db::DbError& e, const std::string& path) {
  namespace t = lookup_text;
  using K = db::DbErrorKind;
  // Each case picks a fixed text from lookup_text, and the kinds whose error carries useful
  // specifics pass e.detail along as well.
  switch (e.kind) {
    case K::FileMissing: return databaseCouldNotBeRead(path, t::kFileMissing);
    case K::NotReadable: return databaseCouldNotBeRead(path, t::kNotReadable, e.detail);
    case K::NotJetFile:
    case K::Damaged: return databaseCouldNotBeRead(path, t::kNotJetFile, e.detail);
    case K::TableMissing: return databaseCouldNotBeRead(path, t::kTableMissing);
    case K::IndexMissing: return databaseCouldNotBeRead(path, t::kIndexMissing);
    case K::IndexNotSupported: return databaseCouldNotBeRead(path, t::kIndexNotWholeNumbers);
    case K::TableTooLarge: return databaseCouldNotBeRead(path, t::kTableTooLarge, e.detail);
    case K::ReaderCrashed: return databaseCouldNotBeRead(path, t::kReaderCrashed, e.detail);
    case K::ReaderTimedOut: return databaseCouldNotBeRead(path, t::kReaderTimedOut, e.detail);
    case K::ReaderBadOutput: return databaseCouldNotBeRead(path, t::kReaderBadOutput, e.detail);
    case K::ReaderNotStarted: return databaseCouldNotBeRead(path, t::kReaderNotStarted, e.detail);
    // These kinds have no wording of their own and leave the switch for the general reader-failed
    // text below, which still carries the detail. openQuadNames checks both fields with hasField
    // first, so a missing field is normally reported there with a more exact message.
    case K::FieldMissing:
    case K::NoCurrentIndex:
    case K::NoCurrentRecord:
    case K::ReaderFailed: break;
  }
  return databaseCouldNotBeRead(path, t::kReaderFailed, e.detail);
}

/// Code to name, sorted by code, one entry per code.
class NameTable final : public QuadNameSource {
 public:
  // The entries must arrive sorted by code and without duplicates. Nothing is checked here, and
  // the binary search in nameFor depends on it.
  NameTable(std::vector<std::pair<std::int32_t, std::string>> entries, std::string path)
      : entries_(std::move(entries)), path_(std::move(path)) {}

  // Exactly one output is set: name on success, why on failure, while the other keeps what the
  // caller had in it. Success can still give an empty name, when the record exists but its name is
  // neither text nor a number.
  bool nameFor(std::string_view zemCodeText, std::string& name, std::string& why) const override {
    const LookupKeyOutcome key = parseLookupKey(zemCodeText);
    if (!key.ok()) {
      why = key.message(path_);
      return false;
    }
    // lower_bound stops at the first code not below the key, which need not be the key itself.
    // With codes 329, 1843 and 2029, key 429 lands on 1843 and key 3000 lands on the end, so both
    // checks below are needed before the entry is used.
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key.key(),
                                     [](const auto& e, std::int32_t k) { return e.first < k; });
    if (it == entries_.end() || it->first != key.key()) {
      why.assign(kNotAValidKvQuad).append(" (no record with ZEM map code ").append(zemCodeText).append(")");
      return false;
    }
    name.assign(it->second);
    return true;
  }

 private:
  std::vector<std::pair<std::int32_t, std::string>> entries_;
  std::string path_;
};

}  // namespace

bool quadNamesAvailable() noexcept { return true; }

// Loads the whole table up front or fails as a whole: the first error gives a null source and its
// message, never a partly filled table. The result owns copies of its strings, so later lookups
// don't go back to the database.
QuadNamesOpening openQuadNames(const std::string& path) {
  namespace t = lookup_text;
  const db::Workspace workspace = db::DbEngine::defaultWorkspace();
  db::DbResult<db::Database> opened = workspace.openDatabase(path);
  if (!opened.ok()) return {nullptr, messageFor(opened.error(), path)};
  db::DbResult<db::Recordset> table = opened.value().openRecordset("Quads", db::RecordsetType::Table);
  if (!table.ok()) return {nullptr, messageFor(table.error(), path)};
  db::Recordset& rs = table.value();
  // The index must be chosen before the walk, because the order of the records decides which of
  // several names for one code is kept.
  if (const db::DbStatus s = rs.setIndex("Code"); !s.ok()) return {nullptr, messageFor(s.error(), path)};
  // Checking the fields before the loop gives each its own message, and reports a missing one even
  // when the table has no records.
  if (!rs.hasField("Code")) return {nullptr, databaseCouldNotBeRead(path, t::kCodeFieldMissing)};
  if (!rs.hasField("Quadrangle")) return {nullptr, databaseCouldNotBeRead(path, t::kNameFieldMissing)};

  // Every record in index order; a record without a whole-number code can
  // never match a key.
  std::vector<std::pair<std::int32_t, std::string>> entries;
  // An upper bound, since records without an integer code are skipped.
  entries.reserve(rs.recordCount());
  while (!rs.eof()) {
    const db::DbResult<db::ValueView> code = rs.field("Code");
    if (!code.ok()) return {nullptr, messageFor(code.error(), path)};
    if (code.value().kind == db::ValueKind::Integer) {
      const db::DbResult<db::ValueView> name = rs.field("Quadrangle");
      if (!name.ok()) return {nullptr, messageFor(name.error(), path)};
      const db::ValueView& v = name.value();
      // Stays empty for any other kind of value, such as a missing name. The entry is kept all the
      // same, so the code counts as found.
      std::string text;
      if (v.kind == db::ValueKind::Text) text.assign(v.text);
      else if (v.kind == db::ValueKind::Integer) text = std::to_string(v.number);
      entries.emplace_back(code.value().number, std::move(text));
    }
    if (const db::DbStatus s = rs.moveNext(); !s.ok()) return {nullptr, messageFor(s.error(), path)};
  }

  // Keep, for each code, the last record in index order: the name the
  // window leaves on screen.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The sort has to be stable: records with equal codes stay in index order, so the last of a run
  // is also the last in the index.
  std::vector<std::pair<std::int32_t, std::string>> unique;
  unique.reserve(entries.size());
  for (auto& e : entries) {
    // A repeated code overwrites the name already kept. Older name and then Newer name, both under
    // 1843, leave the single entry 1843 with Newer name.
    if (!unique.empty() && unique.back().first == e.first) unique.back().second = std::move(e.second);
    else unique.push_back(std::move(e));
  }
  return {std::make_unique<NameTable>(std::move(unique), path), {}};
}

}  // namespace quadloc::quadconv
