#pragma once
/// \file GridCommand.hpp
/// \brief quadconv grid: the quads the codes name uniquely (and with
/// --sections their sections) as a map layer, GeoJSON, KML or CSV,
/// written as it goes.
///
///     grid [--sections] [--format geojson|kml|csv] [--codes FIRST-LAST] [--named]
///
/// GeoJSON and KML are on WGS 84, as the formats require: each corner is
/// read on the map datum and moved by PROJ (DatumShift); the collection
/// says the map datum, the operation and its accuracy.  CSV gives the
/// corners as the quad sheet does: on the map datum, or on the point datum
/// when one is asked for, longitudes west-positive.

#include "Conversions.hpp"
#include "DatumStep.hpp"
#include "Messages.hpp"
#include "Streams.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace quadloc::quadconv {

/// Runs "grid" with \p args (the arguments after the word "grid").
/// \p names, when given, adds each quad's name.  Returns the exit status.
[[nodiscard]] int runGridCommand(std::span<const std::string_view> args, const QuadNameSource* names,
                                 const DatumChoice& datums, ByteSink& out, Diagnostics& err);

}  // namespace quadloc::quadconv
