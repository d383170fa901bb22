#pragma once
/// \file LocateCommand.hpp
/// \brief quadconv locate: every feature of a point layer that GDAL reads
/// (GeoPackage, Shapefile, GeoJSON, GPX, KML, CSV with latitude and
/// longitude columns) located on the grid, written as a layer.
///
///     locate IN [-o OUT] [--format FORMAT] [--layer NAME] [--overwrite]
///
/// Each point is taken from the layer's CRS to latitude/longitude on its
/// datum (GDAL, PROJ: a projection's inverse, no datum change), written as
/// `point` reads a text, and converted exactly as `quadconv --point-datum
/// DATUM point` converts it: the datum step to the map datum (PROJ), then
/// latLongToOffsets.  The output has every input feature, with its fields,
/// and wq, zem, section, feet_south, feet_west, usgs_cell_id, quadrangle
/// (with names), status and message: a feature that cannot be located
/// keeps its row with its refusal, and nothing is dropped.

#include "DatumStep.hpp"
#include "Messages.hpp"
#include "QuadNames.hpp"
#include "Streams.hpp"

#include <span>
#include <string_view>

namespace quadloc::quadconv {

/// Runs "locate" with \p args (the arguments after the word "locate");
/// \p progress: a progress bar on \p errSink, a terminal; \p references:
/// --utm and --mgrs, each feature's grid references as fields after the
/// datum's.  Returns the exit status.
[[nodiscard]] int runLocateCommand(std::span<const std::string_view> args, const QuadNameSource* names,
                                   const DatumChoice& datums, ByteSink& out, ByteSink& errSink, Diagnostics& err,
                                   bool progress, const ReferenceColumns& references = {});

}  // namespace quadloc::quadconv
