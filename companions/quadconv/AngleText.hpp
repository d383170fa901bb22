#pragma once
/// \file AngleText.hpp
/// \brief How the quad sheet and the map layers write an angle: degrees,
/// minutes and seconds to the hundredth with a hemisphere letter, and
/// decimal degrees as the shortest text that reads back as the same double.

#include <string>

namespace quadloc::quadconv {

/// Appends \p degrees as "DD MM SS.ss H", rounded to the nearest hundredth
/// of a second (carried into the minutes and degrees), minutes and seconds
/// two digits each.  H is N or S for a latitude (north-positive), W or E
/// for a longitude (\p westPositive: the grid's way, a positive value is
/// west).  Example: 77.125 as a longitude is "77 07 30.00 W".
/// \pre \p degrees is finite.
void appendDms(std::string& out, double degrees, bool latitude);

/// Appends \p x as the shortest decimal text that reads back as exactly
/// \p x: 42, 77.125, 41.958333333333336.  "-0" is written as "0".
/// \pre \p x is finite.
void appendDecimal(std::string& out, double x);

}  // namespace quadloc::quadconv
