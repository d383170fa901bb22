#pragma once
/// \file QuadCommand.hpp
/// \brief quadconv quad: the sheet of one quad, named by its ZEM map code,
/// its USGS cell id or its WQ map number, as tab-separated lines; and quad
/// --name, the quads whose names match a text.
///
/// Output, one fact per line, fields separated by TAB:
///
///     zem         CODE
///     wq          NUMBER
///     quadrangle  NAME             (only with a database; empty when it has none)
///     usgs_cell_id ID              the grid's (CellId.hpp); a database's other id is warned of
///     datum       DATUM [SHIFT]    the datum of the corners below
///     quad        CORNER  LAT_DMS  LON_DMS  LAT  LON
///     section     N  CORNER  LAT_DMS  LON_DMS  LAT  LON
///
/// Four quad lines, then four lines for each section 1 to 9.  CORNER is
/// north-west, north-east, south-east, south-west, in that order.  LAT_DMS
/// and LON_DMS are degrees, minutes and seconds to the hundredth with N or
/// W ("42 00 00.00 N", "77 07 30.00 W"); LAT and LON the same angles in
/// decimal degrees, north- and west-positive as everywhere in the grid,
/// written with the digits that read back as the exact corner.  The
/// corners are on the map datum; with a point datum other than the map's
/// (--point-datum) each is moved there by PROJ (DatumShift, the operation
/// the map layers use to WGS 84), and SHIFT says from where and how.
///
/// quad --name TEXT prints one line per quad of the database whose name
/// matches TEXT (QuadSearch.hpp), best first:
///
///     CODE  CELL_ID  NAME  MATCH       MATCH: exact, prefix or near

#include "Conversions.hpp"
#include "DatumStep.hpp"
#include "Messages.hpp"
#include "Streams.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quadloc::quadconv {

/// The text of quad --name, when \p args (the arguments after the word
/// "quad") ask for a search: "--name TEXT...", "--name=TEXT ...", the
/// pieces joined with blanks.
[[nodiscard]] std::optional<std::string> nameSearchQuery(std::span<const std::string_view> args);

/// The ZEM map code whose name quad with \p args asks for, as it asks for
/// it: empty when the arguments name no quad with a sheet (then it asks for
/// none), none for quad --name (which searches every name).
[[nodiscard]] std::optional<std::string> quadCommandCode(std::span<const std::string_view> args);

/// Runs "quad" with \p args (the arguments after the word "quad"): CODE (a
/// ZEM map code or a USGS cell id), --wq NUMBER, or --name TEXT.  \p names, when given, adds the quadrangle's name; the
/// corners are given on \p datums' point datum.  Returns the program's exit
/// status.  \p centre: --utm and --mgrs, the references of the quad's
/// centre, a line each after the sheet ("utm  centre  DATUM  ZONE  BAND
/// EASTING  NORTHING", "mgrs  centre  REFERENCE").
[[nodiscard]] int runQuadCommand(std::span<const std::string_view> args, const QuadNameSource* names,
                                 const DatumChoice& datums, ByteSink& out, Diagnostics& err,
                                 const ReferenceColumns& centre = {});

}  // namespace quadloc::quadconv
