// The quadrangle names read through the lookup layer's database classes:
// the same workspace, table, index and fields as the window's lookup, read
// once, so a batch of a million rows opens the file once; quad --name
// searches them with the core's name search.
#include "QuadNames.hpp"

#include "JetDatabase.hpp"
#include "LookupMessages.hpp"
#include "QuadDatabasePath.hpp"
#include "QuadLookup.hpp"
#include "QuadSearch.hpp"
#include "QuadTable.hpp"

#include <string_view>
#include <utility>
#include <vector>

namespace quadloc::quadconv {

namespace {

/// Code to record, read once (QuadTable.hpp).
class NameTable final : public QuadNameSource {
 public:
  NameTable(QuadTable table, std::string path) : table_(std::move(table)), path_(std::move(path)) {}

  bool nameFor(std::string_view zemCodeText, std::string& name, std::string& why) const override {
    const LookupKeyOutcome key = parseLookupKey(zemCodeText);
    if (!key.ok()) {
      why = messageFor(key.error(), path_);
      return false;
    }
    const QuadRecord* r = table_.find(key.value());
    if (r == nullptr) {
      std::string found("no record with ZEM map code ");
      why = refusalText({RefusalCode::NotAValidQuad, kNoField, found.append(zemCodeText)});
      return false;
    }
    name.assign(r->name);
    return true;
  }

  bool hasCellIds() const noexcept override { return table_.hasCellIds; }

  bool cellIdFor(std::string_view zemCodeText, std::string& cellId) const override {
    cellId.clear();
    const LookupKeyOutcome key = parseLookupKey(zemCodeText);
    const QuadRecord* r = key.ok() ? table_.find(key.value()) : nullptr;
    if (r == nullptr || r->cellId.empty()) return false;
    cellId.assign(r->cellId);
    return true;
  }

  std::vector<CodeName> namedCodes() const override {
    std::vector<CodeName> all;
    all.reserve(table_.records.size());
    for (const QuadRecord& r : table_.records) all.push_back({r.code, r.name});
    return all;
  }

 private:
  QuadTable table_;
  std::string path_;
};

}  // namespace

bool quadNamesAvailable() noexcept { return true; }

std::string_view installedQuadDatabasePath() noexcept { return kQuadDatabasePath; }

Outcome<std::vector<FoundQuad>> searchQuadNames(const QuadNameSource& names, std::string_view query) {
  const std::vector<QuadNameSource::CodeName> codes = names.namedCodes();
  std::vector<NamedQuad> quads;
  quads.reserve(codes.size());
  for (const QuadNameSource::CodeName& c : codes) quads.push_back({c.code, c.name});
  std::vector<FoundQuad> found;
  for (QuadMatch& m : findQuadsByName(query, quads)) {
    const std::string_view match = m.kind == NameMatch::Exact    ? "exact"
                                   : m.kind == NameMatch::Prefix ? "prefix"
                                                                 : "near";
    found.push_back({m.code, std::move(m.name), match});
  }
  if (found.empty())
    return Outcome<std::vector<FoundQuad>>::refused(searchWords(query).empty() ? RefusalCode::NoWordsToFind
                                                                               : RefusalCode::NoQuadFound);
  return found;
}

QuadNamesOpening openQuadNames(const std::string& path) {
  LookupOutcome<QuadTable> read = readQuadTable(path);
  if (!read.ok()) return {nullptr, messageFor(read.error(), path), read.error().kind == LookupFailure::FileMissing};
  return {std::make_unique<NameTable>(std::move(read.value()), path), {}};
}

}  // namespace quadloc::quadconv
