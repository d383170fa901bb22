// Built when the quadrangle lookup layer is not part of the build: --quads
// is refused up front (see Cli.cpp), and nothing pretends to read a file.
#include "QuadNames.hpp"

namespace quadloc::quadconv {

bool quadNamesAvailable() noexcept { return false; }

std::string_view installedQuadDatabasePath() noexcept { return {}; }

Outcome<std::unique_ptr<QuadNameSource>> openQuadNames(const std::string&) {
  return Outcome<std::unique_ptr<QuadNameSource>>::refused(RefusalCode::NamesUnavailable);
}

Outcome<std::unique_ptr<QuadNameSource>> openQuadNamesOf(const std::string& path, std::string_view) {
  return openQuadNames(path);
}

std::string openingRefusalText(const Refusal& refusal, const std::string&) {
  if (refusal.code == RefusalCode::NamesUnavailable)
    return "--quads is not available in this build: it was built without the quadrangle lookup";
  return refusalText(refusal);
}

Outcome<std::vector<FoundQuad>> searchQuadNames(const QuadNameSource&, std::string_view) {
  return Outcome<std::vector<FoundQuad>>::refused(RefusalCode::NamesUnavailable);
}

}  // namespace quadloc::quadconv
