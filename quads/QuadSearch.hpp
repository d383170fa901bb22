#pragma once
/// \file QuadSearch.hpp
/// \brief Finding quads by their names as people write them: "jackson
/// summit", "Jackson Smt" and "JACKSON-SUMMIT" all find Jackson Summit.
///
/// Names are compared as words: each name is decomposed (Unicode NFD), its
/// combining marks dropped and its case folded, so "Sainte-Genevi\u00e8ve" and
/// "sainte geneviEve" compare equal; apostrophes and periods are dropped
/// ("Young Woman's" is "youngwomans", "Mt." is "mt"), and blanks and every
/// other character that is neither letter nor digit only separate words.
/// The abbreviations USGS uses in quad names are then read as their words:
/// Mt Mount, Mtn Mountain, Smt Summit, St Saint, Ft Fort, Cr Creek, Pt
/// Point, Is Island.  Blanks do not count: "McAlevys Fort" finds "Mc Alevys
/// Fort".

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc {

/// One quad to search among: its ZEM map code and its name (UTF-8).
struct NamedQuad {
  std::int32_t code = 0;
  std::string_view name;
};

/// How a quad's name matched, best first.
enum class NameMatch : std::uint8_t {
  Exact,   ///< the same words
  Prefix,  ///< the name starts with what was asked ("jackson" finds "Jackson Summit")
  Near,    ///< as many words, each within kMaxEditsPerWord edits of the name's
};

/// The most edits (a letter inserted, dropped, changed, or two neighbours
/// swapped) by which a word of a near match may differ; never as many as
/// the word has letters, so no word is matched by replacing it whole.
inline constexpr int kMaxEditsPerWord = 2;

/// One quad found.
struct QuadMatch {
  std::int32_t code = 0;
  std::string name;  ///< as the table gives it
  NameMatch kind = NameMatch::Exact;
  int edits = 0;  ///< for a near match: the edits over all its words
};

/// Whether names can be folded: ICU's library, loaded on the first call of
/// any function here (not at the program's start), is there.  When it is
/// not, no text has words and nothing is found; \p why says what is missing.
[[nodiscard]] bool nameFoldingAvailable(std::string& why);

/// The words of \p text as the search compares them (folded, abbreviations
/// read as their words), each in UTF-8.  Text that is not UTF-8 has each
/// bad byte read as a separator.
[[nodiscard]] std::vector<std::string> searchWords(std::string_view text);

/// The quads among \p quads whose names match \p query: the exact matches,
/// then the prefixes, then the near matches by their edits; by code within
/// each.  Empty when the query holds no letter or digit.
[[nodiscard]] std::vector<QuadMatch> findQuadsByName(std::string_view query, std::span<const NamedQuad> quads);

}  // namespace quadloc
