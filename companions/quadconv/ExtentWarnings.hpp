#pragma once
/// \file ExtentWarnings.hpp
/// \brief The warning for a conversion whose code, number or point lies
/// outside the part of the grid where the codes name quads uniquely
/// (GridExtent.hpp).  The conversion's result stands as the windows give
/// it; the warning says that its code names no quad.

#include "GridExtent.hpp"

#include <string>
#include <string_view>

namespace quadloc::quadconv {

/// Why the ZEM map code typed as \p text (value \p code), which is not a
/// quad of the extent, names no quad; written into \p warning.
void zemOutsideWarning(std::string_view text, double code, std::string& warning);

/// The same for the WQ map number typed as \p text (value \p wq).
void wqOutsideWarning(std::string_view text, double wq, std::string& warning);

/// The same for the point at \p longitude west; a negative longitude is
/// told that longitudes here are west-positive.
void pointOutsideWarning(double longitude, std::string& warning);

/// When the ZEM map code typed as \p text (value \p code) is not a quad of
/// the extent, writes why into \p warning; otherwise leaves it as it is.
/// The check is inline: a batch asks it of every row.
inline void warnZemOutside(std::string_view text, double code, std::string& warning) {
  if (!zemInExtent(code)) zemOutsideWarning(text, code, warning);
}

/// The same for the WQ map number typed as \p text (value \p wq).
inline void warnWqOutside(std::string_view text, double wq, std::string& warning) {
  if (!wqInExtent(wq)) wqOutsideWarning(text, wq, warning);
}

/// The same for the point placed at \p latitude north, \p longitude west
/// (decimal degrees).
inline void warnPointOutside(double latitude, double longitude, std::string& warning) {
  if (!pointInExtent(latitude, longitude)) pointOutsideWarning(longitude, warning);
}

}  // namespace quadloc::quadconv
