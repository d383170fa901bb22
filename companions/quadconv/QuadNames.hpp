#pragma once
/// \file QuadNames.hpp
/// \brief The quadrangle names for latlong's --quads: the database is read
/// once per run, and each row then asks for the name of its ZEM map code;
/// quad --name searches the same names.
///
/// The names are those the window's lookup shows: the "Quadrangle" of the
/// records of table "Quads" whose "Code" equals the code, in the order of
/// the index "Code", the last one being the one the user sees.  A code with
/// no record gives no name and the window's "Not a Valid KV Quad!".

#include "Conversions.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc::quadconv {

/// False when this build was made without the quadrangle lookup layer.
[[nodiscard]] bool quadNamesAvailable() noexcept;

/// The installed database that --names reads: the path built into the
/// program (the windows' own, kQuadDatabasePath); empty in a build without
/// the quadrangle lookup.
[[nodiscard]] std::string_view installedQuadDatabasePath() noexcept;

/// Every name of the database at \p path, read once.  Refused with the
/// quadrangle database's codes (FileMissing when there is no file at the
/// path), or NamesUnavailable in a build without the quadrangle lookup.
[[nodiscard]] Outcome<std::unique_ptr<QuadNameSource>> openQuadNames(const std::string& path);

/// The names of a run that asks for one code, \p zemCodeText as it will be
/// asked for: the records of that code alone, read now (refused as
/// openQuadNames refuses), any other code's when first asked for.  It
/// lists no names (namedCodes), so a batch, grid and quad --name read the
/// whole table with openQuadNames.
[[nodiscard]] Outcome<std::unique_ptr<QuadNameSource>> openQuadNamesOf(const std::string& path,
                                                                       std::string_view zemCodeText);

/// How a refusal of openQuadNames reads: the lookup's sentence naming the
/// database at \p path (messageFor), or that this build has no lookup.
[[nodiscard]] std::string openingRefusalText(const Refusal& refusal, const std::string& path);

/// One quad that quad --name found.
struct FoundQuad {
  std::int32_t code = 0;
  std::string name;
  std::string_view match;  ///< how its name matched: "exact", "prefix" or "near"
};

/// The quads of \p names whose names match \p query as QuadSearch.hpp
/// compares names, best first: the exact matches, then the prefixes, then
/// the names within two edits a word.  Refused with NoWordsToFind (the text
/// holds no letter or digit to compare), NoQuadFound (no name matches) or
/// NamesUnavailable (this build has no quadrangle lookup; or, with what is
/// missing as the detail, ICU's library could not be loaded).
[[nodiscard]] Outcome<std::vector<FoundQuad>> searchQuadNames(const QuadNameSource& names, std::string_view query);

}  // namespace quadloc::quadconv
