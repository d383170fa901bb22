#pragma once
/// \file Status.hpp
/// \brief The per-element outcome codes of the Python module: one uint8 per
/// element, 0 for a result, otherwise the refusal whose text statusText
/// gives (the windows' own texts where the windows refuse the same thing).

#include <cstdint>
#include <string_view>

namespace quadloc::python {

/// A NaN input is an empty field: the code and section refusals of the
/// windows; a distance or angle without a value is "not a number" rather
/// than the window's silent "0", so a missing cell never turns into a
/// plausible point.
enum class Status : std::uint8_t {
  Ok = 0,
  CodeAndSectionMissing,
  CodeMissing,
  SectionMissing,
  FeetSouthNotANumber,
  FeetWestNotANumber,
  InchesSouthNotANumber,
  InchesWestNotANumber,
  LatLongOutOfRange,
  LatDegreesNotANumber,
  LatMinutesNotANumber,
  LatSecondsNotANumber,
  LonDegreesNotANumber,
  LonMinutesNotANumber,
  LonSecondsNotANumber,
  OffsetsOutOfRange,
  ZemMissing,
  MapCodeOutOfRange,
  WqFourDigitMinimum,
  WqInvalidLastDigit,
  PointUnreadable,
  NoSheet,
  NotAValidQuad,
  DatabaseUnreadable,
  KeyNotWhole,
  KeyOutOfRange,
  CodeNotANumber,
  SectionNotANumber,
  ZemNotANumber,
  WqNotANumber,
  Count
};

/// The status names exported to Python (quadloc.STATUS_NAMES), by code.
inline constexpr std::string_view kStatusNames[] = {
    "OK",
    "CODE_AND_SECTION_MISSING",
    "CODE_MISSING",
    "SECTION_MISSING",
    "FEET_SOUTH_NOT_A_NUMBER",
    "FEET_WEST_NOT_A_NUMBER",
    "INCHES_SOUTH_NOT_A_NUMBER",
    "INCHES_WEST_NOT_A_NUMBER",
    "LATLONG_OUT_OF_RANGE",
    "LAT_DEGREES_NOT_A_NUMBER",
    "LAT_MINUTES_NOT_A_NUMBER",
    "LAT_SECONDS_NOT_A_NUMBER",
    "LON_DEGREES_NOT_A_NUMBER",
    "LON_MINUTES_NOT_A_NUMBER",
    "LON_SECONDS_NOT_A_NUMBER",
    "OFFSETS_OUT_OF_RANGE",
    "ZEM_MISSING",
    "MAP_CODE_OUT_OF_RANGE",
    "WQ_FOUR_DIGIT_MINIMUM",
    "WQ_INVALID_LAST_DIGIT",
    "POINT_UNREADABLE",
    "NO_SHEET",
    "NOT_A_VALID_QUAD",
    "DATABASE_UNREADABLE",
    "KEY_NOT_WHOLE",
    "KEY_OUT_OF_RANGE",
    "CODE_NOT_A_NUMBER",
    "SECTION_NOT_A_NUMBER",
    "ZEM_NOT_A_NUMBER",
    "WQ_NOT_A_NUMBER",
};
static_assert(std::size(kStatusNames) == static_cast<std::size_t>(Status::Count));

/// The text of \p code: the windows' refusal where there is one; empty for
/// Ok and for a code that is not a status.
[[nodiscard]] std::string_view statusText(std::uint8_t code) noexcept;

/// The status whose text is \p message (a text of InputRules.hpp that a
/// value entry refused with).
[[nodiscard]] Status statusOfMessage(std::string_view message) noexcept;

}  // namespace quadloc::python
