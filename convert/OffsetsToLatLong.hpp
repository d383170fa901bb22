#pragma once
/// \file OffsetsToLatLong.hpp
/// \brief A ZEM map code, a section and two distances from the section's
/// north-east corner (feet on the ground, or inches on the 1:24,000 map) to
/// a latitude and longitude in degrees, minutes and seconds.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "InputRules.hpp"
#include "MapGrid.hpp"

namespace quadloc {

/// The input field that gets the focus after a refusal.
enum class OffsetField { None, Code, Section, South, West };

/// The rules of field \p f (not None) of feet (\p inches false) or inches.
[[nodiscard]] constexpr const FieldRule& offsetRule(bool inches, OffsetField f) noexcept {
  return (inches ? kInchesRules : kFeetRules)[static_cast<int>(f) - 1];
}

/// A latitude and longitude after the carries (whole degrees and minutes;
/// latitude north-positive, longitude west-positive).
struct LatLongPoint {
  Dms latitude;
  Dms longitude;
};

/// The arithmetic of feetToLatLong alone, on numbers: the point \p south
/// feet south and \p west feet west of the north-east corner of section
/// \p section of quad \p code.  Not finite when the numbers are too large.
[[nodiscard]] LatLongPoint latLongOfFeet(double code, double section, double south, double west) noexcept;

/// The same for inchesToLatLong, the distances in inches on the map.
[[nodiscard]] LatLongPoint latLongOfInches(double code, double section, double south, double west) noexcept;

/// The values of feetToLatLongValues and inchesToLatLongValues.
struct [[nodiscard]] LatLongValues {
  /// True when the entry checks passed and a result was computed.
  bool accepted = false;
  /// When refused: the message to show (a text of InputRules.hpp) and the
  /// field to focus afterwards.
  std::string_view message;
  OffsetField focusField = OffsetField::None;
  /// When accepted: the point, and the code's value as read from its text
  /// (what a caller checks against the grid's extent without reading the
  /// text again).
  LatLongPoint point;
  double code = 0;
};

/// feetToLatLong without its texts: the entry checks of kFeetRules (an
/// empty distance counts as "0") and the point.  No allocation.
LatLongValues feetToLatLongValues(std::string_view codeText, std::string_view sectionText, std::string_view southText,
                                  std::string_view westText) noexcept;

/// inchesToLatLong without its texts (kInchesRules).
LatLongValues inchesToLatLongValues(std::string_view codeText, std::string_view sectionText, std::string_view southText,
                                    std::string_view westText) noexcept;

/// feetToLatLongValues on numbers already read: a code or section without
/// a value is an empty field, a distance without a value one that is not a
/// number.  The same checks, in the same order, and the same arithmetic.
LatLongValues feetToLatLongOfNumbers(std::optional<double> code, std::optional<double> section,
                                     std::optional<double> south, std::optional<double> west) noexcept;

/// inchesToLatLongValues on numbers already read, as feetToLatLongOfNumbers.
LatLongValues inchesToLatLongOfNumbers(std::optional<double> code, std::optional<double> section,
                                       std::optional<double> south, std::optional<double> west) noexcept;

/// The outcome of feetToLatLong and inchesToLatLong.
struct [[nodiscard]] LatLongOutcome {
  /// True when the entry checks passed and a result was computed.
  bool accepted = false;
  /// The two distance texts after normalisation: an empty text becomes "0".
  /// The caller writes each one that changed back into its field, the south
  /// field first, whatever the outcome.
  std::string southText;
  std::string westText;
  /// When refused: the message to show and the field to focus afterwards.
  std::string message;
  OffsetField focusField = OffsetField::None;
  /// When accepted: the point after the carries (whole degrees and minutes;
  /// latitude north-positive, longitude west-positive).
  Dms latitude;
  Dms longitude;
  /// When accepted: latitude degrees, longitude degrees, latitude minutes,
  /// longitude minutes, latitude seconds "00.00", longitude seconds "00.00"
  /// (the order of the results window's Text1 to Text6).
  std::array<std::string, 6> resultTexts;
};

/// Feet south and west of the north-east corner of section \p sectionText
/// of quad \p codeText.  Texts as typed; empty distances count as "0".
/// Refuses an empty code or section (focus on that field; the refusals
/// kCodeAndSectionMustBeEntered, kCodeMustBeEntered, kSectionMustBeEntered
/// tested in this order) and a text that is not a number (focus on it;
/// message "<field> must be a number.").  Every
/// number is converted: negative or large distances, sections outside 1 to
/// 9, codes off the grid.  Quad rows of 100 and more (off the grid) have no
/// height, so the south distance counts as 0 there.
LatLongOutcome feetToLatLong(std::string_view codeText, std::string_view sectionText, std::string_view southText,
                             std::string_view westText);

/// As feetToLatLong with the distances in inches measured on the map, and
/// this conversion's own literals and rounding nudges.
LatLongOutcome inchesToLatLong(std::string_view codeText, std::string_view sectionText, std::string_view southText,
                               std::string_view westText);

}  // namespace quadloc
