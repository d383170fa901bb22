#pragma once
/// \file Sources.hpp
/// \brief The campaign's pristine sources: found in their folders (the
/// tool-made quads-*.mdb files, then the Access-made *.mdb files, each list
/// sorted by name), mapped, and read once through the database layer, which
/// must read them cleanly; what each holds is what every mutant of it is
/// judged against.  Mutant i is made from source i modulo their number.

#include "JetStructure.hpp"
#include "Judge.hpp"
#include "LayerRead.hpp"
#include "Mutator.hpp"
#include "Rng.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace quadloc::campaign {

struct Source {
  std::string path;
  std::string name;
  bool accessMade = false;
  std::string ownTable;  ///< the table read besides "Quads"; empty for tool-made files
  std::vector<unsigned char> bytes;
  jet::FileStructure structure;        ///< of "Quads", or of the own table
  std::vector<jet::Span> texts;        ///< its stored text values
  std::optional<QuadsSnapshot> quads;  ///< none when it has no table "Quads"
  RowsSnapshot rows;                   ///< the own table's rows
  std::vector<std::int32_t> codes;     ///< the codes of "Quads", ascending

  /// The table the aimed damage and the whole-table read are about.
  [[nodiscard]] const std::string& table() const {
    static const std::string quads = "Quads";
    return accessMade ? ownTable : quads;
  }
};

inline std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

/// The Access-made test files hold "Table1", except the Unicode one.
inline std::string ownTableOf(const std::string& name) {
  return name.starts_with("testUnicodeComp") ? "Table" : "Table1";
}

/// The sources in \p toolMade and \p accessMade (either may be empty), in
/// the campaign's order, with their bytes.
inline std::vector<Source> listSources(const std::string& toolMade, const std::string& accessMade) {
  namespace fs = std::filesystem;
  std::vector<Source> all;
  auto add = [&](const std::string& dir, bool access) {
    if (dir.empty()) return;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
      std::cerr << "campaign: " << dir << " is not a folder; its files are left out\n";
      return;
    }
    std::vector<Source> found;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      const std::string name = e.path().filename().string();
      if (e.path().extension() != ".mdb") continue;
      if (!access && !name.starts_with("quads-")) continue;
      Source s;
      s.path = fs::absolute(e.path()).string();
      s.name = name;
      s.accessMade = access;
      s.ownTable = access ? ownTableOf(name) : "";
      found.push_back(std::move(s));
    }
    std::sort(found.begin(), found.end(), [](const Source& a, const Source& b) { return a.name < b.name; });
    for (Source& s : found) all.push_back(std::move(s));
  };
  add(toolMade, false);
  add(accessMade, true);
  for (Source& s : all) s.bytes = readFile(s.path);
  return all;
}

/// Maps \p s and reads what it holds through the layer.
/// \return why it cannot serve as a source, or nothing.
[[nodiscard]] inline std::optional<std::string> prepareSource(Source& s, const db::EngineSettings& engine) {
  s.structure = jet::mapStructure(s.bytes, s.table());
  if (!s.structure.ok) return "its structure cannot be mapped: " + s.structure.problem;
  s.texts = s.structure.textValues();
  const LayerRead q = readQuads(s.path, engine);
  if (q.end == ReadEnd::Rows) {
    s.quads = q.quads;
    for (const auto& [code, names] : q.quads.names) s.codes.push_back(code);
  } else if (!(s.accessMade && q.tableMissing)) {
    return "table \"Quads\" does not read cleanly: " + q.failure;
  }
  if (s.accessMade) {
    const LayerRead r = readRows(s.path, s.ownTable, {}, engine);
    if (r.end != ReadEnd::Rows) return "table \"" + s.ownTable + "\" does not read cleanly: " + r.failure;
    s.rows = r.rows;
  }
  return std::nullopt;
}

/// Prepares every source; false, with a message on standard error, when
/// one cannot serve.
inline bool prepareAll(std::vector<Source>& sources, const db::EngineSettings& engine) {
  for (Source& s : sources)
    if (const auto problem = prepareSource(s, engine)) {
      std::cerr << "quadloc-damaged-campaign: the source " << s.path << " cannot be used: " << *problem << "\n";
      return false;
    }
  return true;
}

/// Mutant \p index of the campaign with \p seed, made from source \p si of
/// \p all.  Generation 1 is the first campaign's (classic damage only).
inline Mutant mutantOf(const std::vector<Source>& all, std::size_t si, std::uint64_t seed, std::uint64_t index,
                       unsigned generation) {
  const Source& src = all[si];
  Rng rng = rngFor(seed, index);
  if (generation == 1) return mutate(src.bytes, rng);
  std::vector<Donor> donors;
  for (std::size_t j = 0; j < all.size(); ++j)
    if (j != si) donors.push_back({all[j].name, &all[j].bytes});
  return makeMutant(src.bytes, src.structure, src.name, donors, rng);
}

/// The code the real lookup of mutant \p index asks for: one of the
/// source's codes, or 329 when it has none.
inline std::int32_t lookupCodeOf(const Source& s, std::uint64_t seed, std::uint64_t index) {
  constexpr std::int32_t kNoCodes = 329;
  if (s.codes.empty()) return kNoCodes;
  Rng rng = rngFor(seed ^ 0x6C6F6F6B75702121ull, index);  // a stream of its own, apart from the damage's
  return s.codes[static_cast<std::size_t>(rng.below(s.codes.size()))];
}

}  // namespace quadloc::campaign
