/*
 * Checks the search for a quadrangle by name: first how a text becomes normalised words, then
 * which quads a query finds, in what order and with what kind of match. The region's list is
 * parsed from its CSV file once and shared, read-only, by the tests that search real names. Small
 * hand-made lists replace it where ranking or the limit on edits matters, so that the expected
 * order can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "QuadSearch.hpp"

using namespace quadloc;

namespace {

// The region's list in the tree: code and name of each of its 1,089 quads.
struct Region {
  std::vector<std::string> names;
  std::vector<NamedQuad> quads;
};

// The first call parses the file and later calls return the same object. If the file cannot be
// opened, both vectors stay empty and the tests fail at their size checks.
const Region& region() {
  static const Region r = [] {
    Region out;
    std::ifstream in(QUADLOC_REGION_CSV);
    std::string line;
    // The first line is read and dropped, so it must be a heading, not a quad.
    std::getline(in, line);
    std::vector<std::int32_t> codes;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string code, name;
      // A plain split at commas that knows no quotes: the name ends at the second comma or the
      // line's end, and later columns are ignored.
      std::getline(fields, code, ',');
      std::getline(fields, name, ',');
      codes.push_back(std::stoi(code));
      out.names.push_back(name);
    }
    // By now names has stopped growing, so its strings stay where they are while the quads are
    // made from them.
    for (std::size_t i = 0; i < codes.size(); ++i) out.quads.push_back({codes[i], out.names[i]});
    return out;
  }();
  return r;
}

TEST(QuadSearch, NamesAreComparedAsWords) {
  // Dropping a mark joins its neighbours, so "Woman's" gives "womans" and not "woman" and "s". The
  // escape \xff ends before "Summit" because S is no hexadecimal digit.
  const struct {
    const char* label;
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"case and blanks", "  JACKSON   summit ", {"jackson", "summit"}},
      {"a hyphen separates", "JACKSON-SUMMIT", {"jackson", "summit"}},
      {"abbreviations read as words",
       "Mt Jewett Smt Mtn St Ft Cr Pt Is",
       {"mount", "jewett", "summit", "mountain", "saint", "fort", "creek", "point", "island"}},
      {"a period is dropped, not a separator", "Mt. Union", {"mount", "union"}},
      {"apostrophes are dropped", "Young Woman's Creek, Woman\u2019s", {"young", "womans", "creek", "womans"}},
      {"diacritics are dropped", "Sainte-Genevi\u00e8ve \u00c9COLE", {"sainte", "genevieve", "ecole"}},
      {"full case folding", "Stra\u00dfe", {"strasse"}},
      {"an abbreviation inside a word stays", "Mtn Mtnview", {"mountain", "mtnview"}},
      {"not UTF-8: the bad byte separates", "Jackson\xffSummit", {"jackson", "summit"}},
      {"no letters", " - , ", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(searchWords(c.text), c.words);
  }
}

TEST(QuadSearch, FindsTheRegionsQuadsAsPeopleWriteThem) {
  const struct {
    const char* label;
    const char* query;
    std::int32_t first;
    NameMatch kind;
  } cases[] = {
      {"lower case", "jackson summit", 329, NameMatch::Exact},
      {"USGS abbreviation", "Jackson Smt", 329, NameMatch::Exact},
      {"capitals and a hyphen", "JACKSON-SUMMIT", 329, NameMatch::Exact},
      {"blanks ignored", "jacksonsummit", 329, NameMatch::Exact},
      {"abbreviated in the query, written out in the list", "St Marys", 717, NameMatch::Exact},
      {"written out in the query", "Saint Mary's", 717, NameMatch::Exact},
      {"a blank the list has and the query has not", "McAlevys Ft", 1323, NameMatch::Exact},
      {"diacritics", "J\u00e1ckson S\u00fcmmit", 329, NameMatch::Exact},
      {"a misspelling in each word", "Jakson Sumit", 329, NameMatch::Near},
      {"two neighbours swapped", "Jcakson Summti", 329, NameMatch::Near},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<QuadMatch> found = findQuadsByName(c.query, region().quads);
    // Ends the test before found[0] is read from an empty result.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].code, c.first);
    EXPECT_EQ(found[0].kind, c.kind);
  }
}

TEST(QuadSearch, ExactFirstThenPrefixesThenNearByEdits) {
  // "jackson" is no quad's whole name: both of the region's Jacksons start with it.
  const std::vector<QuadMatch> jackson = findQuadsByName("jackson", region().quads);
  ASSERT_EQ(jackson.size(), 2u);
  EXPECT_EQ(jackson[0].code, 329);
  EXPECT_EQ(jackson[1].code, 804);
  EXPECT_EQ(jackson[0].kind, NameMatch::Prefix);
  EXPECT_EQ(jackson[0].name, "Jackson Summit");

  // Two quads of one name are both given, by code.
  const std::vector<QuadMatch> allentown = findQuadsByName("allentown", region().quads);
  ASSERT_GE(allentown.size(), 2u);
  EXPECT_EQ(allentown[0].kind, NameMatch::Exact);
  EXPECT_EQ(allentown[1].kind, NameMatch::Exact);
  EXPECT_LT(allentown[0].code, allentown[1].code);

  // The codes are deliberately not in rank order: 4 must move ahead of 2 and 3, and 5 behind 7.
  // "Burtin" is two edits away (a to u, o to i).
  const NamedQuad quads[] = {{1, "Barton"}, {2, "Bartin"}, {3, "Barto"}, {4, "Barton Hill"},
                             {5, "Burtin"}, {6, "Bxrtxx"}, {7, "Barten"}};
  const std::vector<QuadMatch> found = findQuadsByName("Barton", quads);
  std::vector<std::int32_t> codes;
  for (const QuadMatch& m : found) codes.push_back(m.code);
  // Exact, the prefix "Barton Hill", then one edit (2, 7; "Barto" lacks a
  // letter), then two (5); three edits (6) are too many.
  EXPECT_EQ(codes, (std::vector<std::int32_t>{1, 4, 2, 3, 7, 5}));
  EXPECT_EQ(found[2].edits, 1);
  EXPECT_EQ(found.back().edits, 2);
}

TEST(QuadSearch, NoWordIsMatchedByReplacingItWhole) {
  const NamedQuad quads[] = {{1, "Ox Bow"}, {2, "Ax Bow"}, {3, "Xy Bow"}};
  std::vector<std::int32_t> codes;
  for (const QuadMatch& m : findQuadsByName("Oy Bow", quads)) codes.push_back(m.code);
  // "Oy" to "Ox" or "Xy" is one edit; to "Ax" it is two, its whole length.
  EXPECT_EQ(codes, (std::vector<std::int32_t>{1, 3}));
  // A query without words finds nothing, although an empty text is a prefix of every name.
  EXPECT_TRUE(findQuadsByName(" -- ", quads).empty());
  EXPECT_TRUE(findQuadsByName("", quads).empty());
}

}  // namespace
