#pragma once
/// \file quadloc.hpp
/// \brief The whole numeric core in one include: <quadloc/quadloc.hpp>.
///
/// - MapGrid.hpp: the grid's constants, ZEM map code and WQ map number and
///   the operations between them (zemToWq, wqToZem, splitZem, splitWq).
/// - GridExtent.hpp, QuadSheet.hpp: where the codes name quads uniquely and
///   the warnings for what lies outside (ExtentWarning, writeExtentWarning);
///   a quad's corners and its nine sections in degrees.
/// - CellId.hpp: a quad's USGS cell id ("41077-H1"), and back; checked
///   against one a list keeps (checkCellId).
/// - AngleText.hpp, DmsOfDegrees.hpp: angles written outside the windows'
///   fields (with a hemisphere letter, in the shortest decimal, in decimal
///   degrees as shown) and decimal degrees split as the windows show them.
/// - OffsetsToLatLong.hpp: a code, a section and feet (or map inches) to a
///   latitude and longitude, from field texts (feetToLatLong,
///   inchesToLatLong) or numbers (feetToLatLongOfNumbers,
///   inchesToLatLongOfNumbers).
/// - LatLongToOffsets.hpp: a latitude and longitude to WQ, ZEM, section and
///   feet (latLongToOffsets, latLongToOffsetsOfNumbers).
/// - MapCodeConversion.hpp: one map code to the other (convertZemCode,
///   convertWqNumber, convertZemCodeOfNumber, convertWqNumberOfNumber).
/// - PointText.hpp: a point written as one text (readPointText).
/// - Outcome.hpp, Refusal.hpp: what every entry gives, a value or a refusal
///   with its code, the field it names and what was found; refusalText
///   words it.
/// - Numbers.hpp, InputRules.hpp: how texts are read as numbers and numbers
///   written (numberText, secondsText), each field's rules.
///
/// Latitudes are north-positive and longitudes west-positive decimal
/// degrees throughout (77 W is 77).
///
/// The services (quadloc::services: DatumStep.hpp, DatumShift.hpp,
/// QuadSheetText.hpp, LayerFeatures.hpp) have headers of their own.

#include "AngleText.hpp"
#include "CellId.hpp"
#include "DmsOfDegrees.hpp"
#include "GridExtent.hpp"
#include "InputRules.hpp"
#include "LatLongToOffsets.hpp"
#include "MapCodeConversion.hpp"
#include "MapGrid.hpp"
#include "Numbers.hpp"
#include "OffsetsToLatLong.hpp"
#include "Outcome.hpp"
#include "PointText.hpp"
#include "QuadSheet.hpp"
#include "Refusal.hpp"
