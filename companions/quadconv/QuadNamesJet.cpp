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

#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quadloc::quadconv {

namespace {

/// How a refusal of a name reads: a code the lookup cannot search for as
/// the windows' lookup tells it, the rest naming the database.
std::string namesRefusalText(const Refusal& refusal, const std::string& path) {
  if (refusal.code == RefusalCode::NotAValidQuad) return refusalText(refusal);
  return messageFor(refusal, path);
}

/// Code to record, read once (QuadTable.hpp).
class NameTable final : public QuadNameSource {
 public:
  NameTable(QuadTable table, std::string path) : table_(std::move(table)), path_(std::move(path)) {}

  Outcome<std::string_view> nameFor(std::string_view zemCodeText) const override {
    Outcome<const QuadRecord*> r = recordOf(zemCodeText);
    if (!r.ok()) return r.refusal();
    return std::string_view(r.value()->name);
  }

  std::string refusalMessage(const Refusal& refusal) const override { return namesRefusalText(refusal, path_); }

  bool hasCellIds() const noexcept override { return table_.hasCellIds; }

  Outcome<std::string_view> cellIdFor(std::string_view zemCodeText) const override {
    Outcome<const QuadRecord*> r = recordOf(zemCodeText);
    if (!r.ok()) return r.refusal();
    if (r.value()->cellId.empty()) return Outcome<std::string_view>::refused(RefusalCode::NoCellId);
    return std::string_view(r.value()->cellId);
  }

  std::vector<CodeName> namedCodes() const override {
    std::vector<CodeName> all;
    all.reserve(table_.records.size());
    for (const QuadRecord& r : table_.records) all.push_back({r.code, r.name});
    return all;
  }

 private:
  /// The record the window's lookup shows for the code; refused with the
  /// key's refusal, or NotAValidQuad naming the code.
  Outcome<const QuadRecord*> recordOf(std::string_view zemCodeText) const {
    const Outcome<std::int32_t> key = parseLookupKey(zemCodeText);
    if (!key.ok()) return key.refusal();
    if (const QuadRecord* r = table_.find(key.value())) return r;
    return Outcome<const QuadRecord*>::refused(RefusalCode::NotAValidQuad,
                                               std::string("no record with ZEM map code ").append(zemCodeText));
  }

  QuadTable table_;
  std::string path_;
};

/// The names of a run that asks for one code (a single conversion or
/// quad): the reader sends that code's records alone, read at opening so
/// that a file is refused when it was before.  Another code is read when
/// first asked for; each code's record stays where it was read, so a name
/// given stays valid while the source lives.
class OneCodeNames final : public QuadNameSource {
 public:
  OneCodeNames(std::int32_t key, QuadTable table, std::string path)
      : hasCellIds_(table.hasCellIds), path_(std::move(path)) {
    keep(key, table);
  }

  Outcome<std::string_view> nameFor(std::string_view zemCodeText) const override {
    Outcome<const QuadRecord*> r = recordOf(zemCodeText);
    if (!r.ok()) return r.refusal();
    return std::string_view(r.value()->name);
  }

  std::string refusalMessage(const Refusal& refusal) const override { return namesRefusalText(refusal, path_); }

  bool hasCellIds() const noexcept override { return hasCellIds_; }

  Outcome<std::string_view> cellIdFor(std::string_view zemCodeText) const override {
    Outcome<const QuadRecord*> r = recordOf(zemCodeText);
    if (!r.ok()) return r.refusal();
    if (r.value()->cellId.empty()) return Outcome<std::string_view>::refused(RefusalCode::NoCellId);
    return std::string_view(r.value()->cellId);
  }

 private:
  void keep(std::int32_t key, const QuadTable& table) const {
    const QuadRecord* r = table.find(key);
    records_.emplace(key, r ? std::optional<QuadRecord>(*r) : std::nullopt);
  }

  Outcome<const QuadRecord*> recordOf(std::string_view zemCodeText) const {
    const Outcome<std::int32_t> key = parseLookupKey(zemCodeText);
    if (!key.ok()) return key.refusal();
    auto at = records_.find(key.value());
    if (at == records_.end()) {
      const Outcome<QuadTable> read = readQuadTable(path_, key.value());
      if (!read.ok()) return read.refusal();
      keep(key.value(), read.value());
      at = records_.find(key.value());
    }
    if (at->second) return &*at->second;
    return Outcome<const QuadRecord*>::refused(RefusalCode::NotAValidQuad,
                                               std::string("no record with ZEM map code ").append(zemCodeText));
  }

  bool hasCellIds_;
  std::string path_;
  /// Each code read, with its record or none; a map's nodes stay put.
  mutable std::map<std::int32_t, std::optional<QuadRecord>> records_;
};

}  // namespace

bool quadNamesAvailable() noexcept { return true; }

std::string_view installedQuadDatabasePath() noexcept { return kQuadDatabasePath; }

Outcome<std::vector<FoundQuad>> searchQuadNames(const QuadNameSource& names, std::string_view query) {
  if (std::string why; !nameFoldingAvailable(why))
    return Outcome<std::vector<FoundQuad>>::refused(RefusalCode::NamesUnavailable, why);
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

Outcome<std::unique_ptr<QuadNameSource>> openQuadNames(const std::string& path) {
  Outcome<QuadTable> read = readQuadTable(path);
  if (!read.ok()) return read.refusal();
  return std::unique_ptr<QuadNameSource>(std::make_unique<NameTable>(std::move(read.value()), path));
}

Outcome<std::unique_ptr<QuadNameSource>> openQuadNamesOf(const std::string& path, std::string_view zemCodeText) {
  // A text that is no key asks for no record; the file is still read for
  // what it would refuse.
  const Outcome<std::int32_t> key = parseLookupKey(zemCodeText);
  const std::int32_t k = key.ok() ? key.value() : 0;
  Outcome<QuadTable> read = readQuadTable(path, k);
  if (!read.ok()) return read.refusal();
  return std::unique_ptr<QuadNameSource>(std::make_unique<OneCodeNames>(k, std::move(read.value()), path));
}

std::string openingRefusalText(const Refusal& refusal, const std::string& path) {
  if (refusal.code == RefusalCode::NamesUnavailable)
    return "--quads is not available in this build: it was built without the quadrangle lookup";
  return messageFor(refusal, path);
}

}  // namespace quadloc::quadconv
