#pragma once
/// \file Datum.hpp
/// \brief The geodetic datums a point or a map may be on.  The grid itself
/// is a graticule: its lines are whatever latitudes and longitudes the
/// user's map is drawn on, so the datum belongs to the map, not to the grid.

#include <optional>
#include <string_view>

namespace quadloc {

/// NAD 1927 (the USGS 7.5-minute quads of this grid's era), NAD 1983 (later
/// maps), WGS 84 (GPS units and web maps).
enum class Datum { NAD27, NAD83, WGS84 };

/// The datum named \p text: "NAD27", "NAD83" or "WGS84", in any mix of
/// upper and lower case.  No value for any other text.
[[nodiscard]] std::optional<Datum> parseDatum(std::string_view text) noexcept;

/// The short name parseDatum reads: "NAD27", "NAD83", "WGS84".
[[nodiscard]] std::string_view datumName(Datum d) noexcept;

/// The name for people: "NAD 1927", "NAD 1983", "WGS 84".
[[nodiscard]] std::string_view datumLongName(Datum d) noexcept;

/// The EPSG code of the datum's geographic CRS: 4267, 4269, 4326.
[[nodiscard]] int datumEpsgCode(Datum d) noexcept;

}  // namespace quadloc
