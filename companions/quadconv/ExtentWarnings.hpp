#pragma once
/// \file ExtentWarnings.hpp
/// \brief The warning for a conversion whose code, number or point lies
/// outside the part of the grid where the codes name quads uniquely
/// (GridExtent.hpp).  The conversion's result stands as the windows give
/// it; the warning says that its code names no quad.

#include <optional>
#include <string>
#include <string_view>

namespace quadloc::quadconv {

/// The value of a ZEM map code typed as \p text, when it is a number.  The
/// plain digits most codes are typed as are read without numberValue.
[[nodiscard]] std::optional<double> typedCodeValue(std::string_view text) noexcept;

/// When the ZEM map code typed as \p text (value \p code) is not a quad of
/// the extent, writes why into \p warning; otherwise leaves it as it is.
void warnZemOutside(std::string_view text, double code, std::string& warning);

/// The same for the WQ map number typed as \p text (value \p wq).
void warnWqOutside(std::string_view text, double wq, std::string& warning);

/// The same for the point placed at \p latitude north, \p longitude west
/// (decimal degrees).  A negative longitude is told that longitudes here are
/// west-positive.
void warnPointOutside(double latitude, double longitude, std::string& warning);

}  // namespace quadloc::quadconv
