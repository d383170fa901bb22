#pragma once
/// \file detail/Arithmetic.hpp
/// \brief The conversions' bare arithmetic on numbers, without the input
/// rules: for the core's own tests and the benchmarks' floor.  Not
/// installed; every face calls the entries of OffsetsToLatLong.hpp and
/// LatLongToOffsets.hpp.

#include "LatLongToOffsets.hpp"
#include "OffsetsToLatLong.hpp"

namespace quadloc::detail {

/// The point \p south feet south and \p west feet west of the north-east
/// corner of section \p section of quad \p code.  Not finite when the
/// numbers are too large.
[[nodiscard]] LatLongPoint latLongOfFeet(double code, double section, double south, double west) noexcept;

/// The same for inches on the map.
[[nodiscard]] LatLongPoint latLongOfInches(double code, double section, double south, double west) noexcept;

/// Where the point lies on the grid.  A value that is not finite when the
/// point is too far off.
[[nodiscard]] LatLongOffsets offsetsOfLatLong(const Dms& latitude, const Dms& longitude) noexcept;

}  // namespace quadloc::detail
