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

/// Code to name, sorted by code, one entry per code.
class NameTable final : public QuadNameSource {
 public:
  NameTable(std::vector<std::pair<std::int32_t, std::string>> entries, std::string path)
      : entries_(std::move(entries)), path_(std::move(path)) {}

  bool nameFor(std::string_view zemCodeText, std::string& name, std::string& why) const override {
    const LookupKeyOutcome key = parseLookupKey(zemCodeText);
    if (!key.ok()) {
      why = messageFor(key.error(), path_);
      return false;
    }
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key.value(),
                                     [](const auto& e, std::int32_t k) { return e.first < k; });
    if (it == entries_.end() || it->first != key.value()) {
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

QuadNamesOpening openQuadNames(const std::string& path) {
  LookupOutcome<db::Recordset> opened = openQuadsTable(path);
  if (!opened.ok()) return {nullptr, messageFor(opened.error(), path)};
  db::Recordset& rs = opened.value();

  // Every record in index order; a record without a whole-number code can
  // never match a key.
  std::vector<std::pair<std::int32_t, std::string>> entries;
  entries.reserve(rs.recordCount());
  while (!rs.eof()) {
    const db::DbResult<db::ValueView> code = rs.field("Code");
    if (!code.ok()) return {nullptr, messageFor(code.error(), path)};
    if (code.value().kind == db::ValueKind::Integer) {
      const db::DbResult<db::ValueView> name = rs.field("Quadrangle");
      if (!name.ok()) return {nullptr, messageFor(name.error(), path)};
      const db::ValueView& v = name.value();
      std::string text;
      if (v.kind == db::ValueKind::Text) text.assign(v.text);
      entries.emplace_back(code.value().number, std::move(text));
    }
    if (const db::DbStatus s = rs.moveNext(); !s.ok()) return {nullptr, messageFor(s.error(), path)};
  }

  // Keep, for each code, the last record in index order: the name the
  // window leaves on screen.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<std::int32_t, std::string>> unique;
  unique.reserve(entries.size());
  for (auto& e : entries) {
    if (!unique.empty() && unique.back().first == e.first) unique.back().second = std::move(e.second);
    else unique.push_back(std::move(e));
  }
  return {std::make_unique<NameTable>(std::move(unique), path), {}};
}

}  // namespace quadloc::quadconv
