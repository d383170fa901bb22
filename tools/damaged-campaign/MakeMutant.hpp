#pragma once
/// \file MakeMutant.hpp
/// \brief --make: one mutant of a campaign written again, to look at or to
/// read by hand, exactly as the campaign made it.

#include "Options.hpp"

#include <cstdint>
#include <string>

namespace quadloc::campaign {

/// Writes mutant \p index of the source at \p sourcePath to \p out (and a
/// rewrite's second version beside it, with ".after" before the
/// extension), and prints its recipe.  \return the exit status: 0, or 2.
[[nodiscard]] int makeMutant(const Options& o, const std::string& sourcePath, std::uint64_t index,
                             const std::string& out);

}  // namespace quadloc::campaign
