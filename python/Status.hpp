#pragma once
/// \file Status.hpp
/// \brief The per-element outcome codes of the Python module: one uint8 per
/// element, 0 for a result, otherwise the code of the refusal (Refusal.hpp),
/// whose words statusText gives (the windows' own texts where the windows
/// refuse the same thing); and beside it one uint8 warning per element
/// (warningText).

#include <cstdint>
#include <string>
#include <string_view>

#include "GridExtent.hpp"
#include "Refusal.hpp"

namespace quadloc::python {

/// The per-element status: the project's refusal code (Refusal.hpp), whose
/// first kPythonStatusCount values, Ok = 0 to NoQuadFound, are the statuses
/// the module gives, with these numbers.  A NaN input is an empty field:
/// the code and section refusals of the windows; a distance or angle
/// without a value is "not a number" rather than the window's silent "0",
/// so a missing cell never turns into a plausible point.
using Status = RefusalCode;

/// The statuses a datum shift gives an element (point_datum, map_datum),
/// beside the module's own: the project's codes, beyond kPythonStatusCount,
/// named and worded as the others (quadloc.DATUM_STATUS_NAMES).
inline constexpr RefusalCode kDatumStatuses[] = {RefusalCode::DatumPointNotFinite, RefusalCode::DatumPointOutsideArea,
                                                 RefusalCode::DatumPointNotMoved};

/// The statuses a grid reference gives an element (utm, mgrs,
/// read_grid_reference) beside those: quadloc.GRID_REFERENCE_STATUS_NAMES.
inline constexpr RefusalCode kGridReferenceStatuses[] = {
    RefusalCode::NotAGridReference,  RefusalCode::UtmZoneOutOfRange, RefusalCode::UtmBandMismatch,
    RefusalCode::UtmPositionInvalid, RefusalCode::MgrsUnreadable,    RefusalCode::GridReferenceSouth,
    RefusalCode::UtmNotComputed};

/// The status name exported to Python (quadloc.STATUS_NAMES) of \p code,
/// one of the module's statuses: its name in the table of refusals,
/// upper-cased with '_' for blanks ("CODE_MISSING").
[[nodiscard]] std::string statusName(Status code);

/// The text of \p code: its words in the table of refusals (the windows'
/// refusal where there is one); empty for Ok and for a number that is not
/// one of the module's statuses.
[[nodiscard]] std::string_view statusText(std::uint8_t code) noexcept;

/// The per-element warning beside the status: a result that stands, as
/// quadconv gives it, but whose code, number or point lies outside the part
/// of the grid where the codes name quads: the core's ExtentWarning
/// (GridExtent.hpp), by its number.  quadconv warns of the same rows in the
/// same words.
using Warning = ExtentWarning;

/// The warning names exported to Python (quadloc.WARNING_NAMES), by code.
inline constexpr std::string_view kWarningNames[] = {
    "NO_WARNING",    "OUTSIDE_GRID",    "NEGATIVE_LONGITUDE", "ZEM_OUTSIDE_GRID",
    "ZEM_NOT_WHOLE", "WQ_OUTSIDE_GRID", "WQ_NOT_WHOLE",
};
static_assert(std::size(kWarningNames) == static_cast<std::size_t>(Warning::Count));

/// The text of warning \p code; empty for None and for a code that is not
/// a warning.
[[nodiscard]] std::string_view warningText(std::uint8_t code);

/// The warning for a point placed at \p latitude north, \p longitude west
/// (the placed decimal degrees) by a call whose longitudes were given
/// west-positive (\p eastPositive false) or negated from east-positive,
/// where a negative longitude was an east one: no sign mistake to point out.
[[nodiscard]] inline Warning pointWarning(double latitude, double longitude, bool eastPositive) noexcept {
  return pointExtentWarning(latitude, longitude, !eastPositive);
}

}  // namespace quadloc::python
