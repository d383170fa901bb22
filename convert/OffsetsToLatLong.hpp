#pragma once
/// \file OffsetsToLatLong.hpp
/// \brief A ZEM map code, a section and two distances from the section's
/// north-east corner (feet on the ground, or inches on the 1:24,000 map) to
/// a latitude and longitude in degrees, minutes and seconds.
///
/// Two entries per conversion: the field texts as a window reads them
/// (feetToLatLong, inchesToLatLong), and numbers already read
/// (feetToLatLongOfNumbers, inchesToLatLongOfNumbers), with the same
/// checks in the same order.  Both give the values; how they are written
/// and in which order they are shown is the face's (numberText and
/// secondsText write each number).

#include <optional>
#include <string_view>

#include "InputRules.hpp"
#include "MapGrid.hpp"
#include "Outcome.hpp"

namespace quadloc {

/// The input fields of feet and inches, in the order of the entries'
/// parameters: the field a Refusal names is fieldIndex of one of these.
enum class OffsetField { Code, Section, South, West };

[[nodiscard]] constexpr int fieldIndex(OffsetField f) noexcept { return static_cast<int>(f); }

/// The rules of field \p f of feet (\p inches false) or inches.
[[nodiscard]] constexpr const FieldRule& offsetRule(bool inches, OffsetField f) noexcept {
  return (inches ? kInchesRules : kFeetRules)[fieldIndex(f)];
}

/// A latitude and longitude after the carries (whole degrees and minutes;
/// latitude north-positive, longitude west-positive).
struct LatLongPoint {
  Dms latitude;
  Dms longitude;
};

/// What feet and inches give.
struct LatLongValues {
  /// The point; the results windows show latitude degrees, longitude
  /// degrees, latitude minutes, longitude minutes, then the seconds of each
  /// as "00.00" (secondsText).
  LatLongPoint point;
  /// The code's value as read (what a caller checks against the grid's
  /// extent without reading the text again).
  double code = 0;
};

/// Feet south and west of the north-east corner of section \p sectionText
/// of quad \p codeText, texts as typed (kFeetRules).  An empty distance
/// counts as "0" (the window writes it into its field: filledText).
/// Refused, in this order: an empty code and section
/// (CodeAndSectionMissing), an empty code (CodeMissing), an empty section
/// (SectionMissing), each naming the code or section field; a text that is
/// not a number (the field's notANumber, naming it); a result beyond the
/// doubles (LatLongOutOfRange, no field).  Every other number converts:
/// negative or large distances, sections outside 1 to 9, codes off the
/// grid.  Quad rows of 100 and more (off the grid) have no height, so the
/// south distance counts as 0 there.  No allocation.
Outcome<LatLongValues> feetToLatLong(std::string_view codeText, std::string_view sectionText,
                                     std::string_view southText, std::string_view westText) noexcept;

/// As feetToLatLong with the distances in inches measured on the map
/// (kInchesRules), and this conversion's own literals and rounding nudges.
Outcome<LatLongValues> inchesToLatLong(std::string_view codeText, std::string_view sectionText,
                                       std::string_view southText, std::string_view westText) noexcept;

/// feetToLatLong on numbers already read: a code or section without a
/// value is an empty field, a distance without a value one that is not a
/// number.  The same checks, in the same order, and the same arithmetic.
Outcome<LatLongValues> feetToLatLongOfNumbers(std::optional<double> code, std::optional<double> section,
                                              std::optional<double> south, std::optional<double> west) noexcept;

/// inchesToLatLong on numbers already read, as feetToLatLongOfNumbers.
Outcome<LatLongValues> inchesToLatLongOfNumbers(std::optional<double> code, std::optional<double> section,
                                                std::optional<double> south, std::optional<double> west) noexcept;

}  // namespace quadloc
