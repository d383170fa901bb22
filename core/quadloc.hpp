#pragma once
/// \file quadloc.hpp
/// \brief The whole numeric core in one include: <quadloc/quadloc.hpp>.
///
/// - MapGrid.hpp: the grid's constants, ZEM map code and WQ map number and
///   the operations between them (zemToWq, wqToZem, splitZem, splitWq).
/// - GridExtent.hpp, QuadSheet.hpp: where the codes name quads uniquely; a
///   quad's corners and its nine sections in degrees.
/// - CellId.hpp: a quad's USGS cell id ("41077-H1"), and back.
/// - OffsetsToLatLong.hpp: a code, a section and feet (or map inches) to a
///   latitude and longitude (feetToLatLongValues, latLongOfFeet, and the
///   windows' texts, feetToLatLong).
/// - LatLongToOffsets.hpp: a latitude and longitude to WQ, ZEM, section and
///   feet (latLongToOffsetsValues, offsetsOfLatLong, latLongToOffsets).
/// - MapCodeConversion.hpp: one map code to the other, as the windows read
///   a typed code (convertZemCodeValues, convertWqNumberValues).
/// - PointText.hpp: a point written as one text (readPointText).
/// - Numbers.hpp, InputRules.hpp, ResultLabels.hpp: how texts are read as
///   numbers and numbers written, each field's rules and messages, the
///   results windows' labels.
///
/// Latitudes are north-positive and longitudes west-positive decimal
/// degrees throughout (77 W is 77).

#include "CellId.hpp"
#include "GridExtent.hpp"
#include "InputRules.hpp"
#include "LatLongToOffsets.hpp"
#include "MapCodeConversion.hpp"
#include "MapGrid.hpp"
#include "Numbers.hpp"
#include "OffsetsToLatLong.hpp"
#include "PointText.hpp"
#include "QuadSheet.hpp"
#include "ResultLabels.hpp"
