/*
 * Writes one mutant again outside a campaign: it lists the sources, finds the wanted one by file
 * name, maps its structure and draws the mutant from seed, index and generation. The whole list
 * goes to the draw, not just the one source, so which sources are listed can matter to the result.
 */
#include "MakeMutant.hpp"

#include "Sources.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

namespace quadloc::campaign {

int makeMutant(const Options& o, const std::string& sourcePath, std::uint64_t index, const std::string& out) {
  namespace fs = std::filesystem;
  std::vector<Source> all = listSources(o.toolMade, o.accessMade);
  const std::string name = fs::path(sourcePath).filename().string();
  // With no match this is all.size(), which is also the position the source gets when it is
  // appended below, so si is valid either way.
  std::size_t si = static_cast<std::size_t>(
      std::find_if(all.begin(), all.end(), [&](const Source& s) { return s.name == name; }) - all.begin());
  if (si == all.size()) {
    if (o.generation > 1 && all.empty())
      std::cerr << "quadloc-damaged-campaign: note: without --tool-made and --access-made as the campaign had them, "
                   "an aimed mutant of generation 2 may differ from the campaign's\n";
    Source s;
    s.path = fs::absolute(sourcePath).string();
    s.name = name;
    s.accessMade = !name.starts_with("quads-");
    s.ownTable = s.accessMade ? ownTableOf(name) : "";
    s.bytes = readFile(sourcePath);
    all.push_back(std::move(s));
  }
  if (all[si].bytes.empty()) {
    std::cerr << "quadloc-damaged-campaign: cannot read " << sourcePath << "\n";
    return 2;
  }
  all[si].structure = jet::mapStructure(all[si].bytes, all[si].table());
  // Only generation 2 draws damage aimed at mapped structures; generation 1 works on plain bytes,
  // so it goes on without a map.
  if (o.generation > 1 && !all[si].structure.ok) {
    std::cerr << "quadloc-damaged-campaign: " << sourcePath << " cannot be mapped: " << all[si].structure.problem
              << "\n";
    return 2;
  }
  const Mutant m = mutantOf(all, si, o.seed, index, o.generation);
  if (!writeFile(out, m.bytes)) return 2;
  std::cout << m.what << "\n";
  if (m.rewrite) {
    const fs::path p(out);
    // For an output named m.mdb the second version is m.after.mdb in the same directory.
    const std::string after = (p.parent_path() / (p.stem().string() + ".after" + p.extension().string())).string();
    if (!writeFile(after, m.rewrite->after)) return 2;
    std::cout << "the read starts on " << out << "; the file becomes " << after << " during it\n";
  }
  return 0;
}

}  // namespace quadloc::campaign
