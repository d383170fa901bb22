#pragma once
/// \file QuadSheetText.hpp
/// \brief A quad's sheet as text: one fact a line, the fields separated by
/// tabs, its corners and its nine sections' on the datum they are asked on.
///
///     zem           CODE
///     wq            NUMBER
///     quadrangle    NAME             (only when a name is given)
///     usgs_cell_id  ID
///     datum         DATUM [SHIFT]    the datum of the corners below
///     quad          CORNER  LAT_DMS  LON_DMS  LAT  LON
///     section       N  CORNER  LAT_DMS  LON_DMS  LAT  LON
///
/// Four quad lines, then four for each section 1 to 9.  CORNER is
/// north-west, north-east, south-east, south-west, in that order.  LAT_DMS
/// and LON_DMS are degrees, minutes and seconds to the hundredth with N or
/// W (appendDms: "42 00 00.00 N", "77 07 30.00 W"); LAT and LON the same
/// angles in decimal degrees, north- and west-positive, in the digits that
/// read back as the exact corner (appendShortestDecimal).  The corners are
/// on the map datum, or each moved by the shift given, and SHIFT says from
/// where and how (cornerShiftText).

#include "DatumShift.hpp"
#include "QuadSheet.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quadloc {

/// What the sheet says that the grid does not know.
struct SheetFacts {
  /// The quadrangle line's value, written as given (a face escapes a name
  /// from a database as it escapes all it writes); none: no such line.
  std::optional<std::string_view> name;
  /// The usgs_cell_id line's value (CellId.hpp: the grid's).
  std::string_view cellId;
};

/// How \p shift moves points: "\"NAD27 to WGS 84 (4)\", accuracy 10 m"
/// ("accuracy unknown" when PROJ does not state it).
[[nodiscard]] std::string operationText(const DatumShift& shift);

/// The SHIFT of the datum line: "shifted from NAD27 by " and
/// operationText(shift).
[[nodiscard]] std::string cornerShiftText(const DatumShift& shift);

/// The whole sheet of \p sheet, its corners moved by \p toCorners (from the
/// map datum to the datum they are asked on; identity for the map's).
/// Refused with the shift's refusal when a corner cannot be moved.
[[nodiscard]] Outcome<std::string> quadSheetText(const QuadSheet& sheet, const SheetFacts& facts,
                                                 const DatumShift& toCorners);

}  // namespace quadloc
