#pragma once
/// \file DmsOfDegrees.hpp
/// \brief Decimal degrees written as the results windows write an angle:
/// whole degrees, whole minutes, seconds to the hundredth.

#include "MapGrid.hpp"

namespace quadloc {

/// \p degrees split into whole degrees (floor, so -0.5 is -1 degree 30
/// minutes, as Dms reads it back), whole minutes and seconds, with the
/// seconds carried where they would show as "60.00": seconds that round to
/// 60.00 at hundredths become 0 and add a minute, and 60 minutes add a
/// degree.  The seconds are then in [0, 59.995) and secondsText shows them
/// as they will be read.  For a point computed elsewhere (a datum shift);
/// the conversions keep their own nudges and carries.
/// \pre \p degrees is finite.
[[nodiscard]] Dms dmsOfDegrees(double degrees) noexcept;

}  // namespace quadloc
