#pragma once
/// \file PointText.hpp
/// \brief Reads one point written as text, the way web maps, GPS units and
/// documents write it, into the six angle texts that latLongToOffsets
/// takes (AngleField's order).
///
/// Spellings read: degrees, minutes and seconds with marks (° ′ ″, ' ",
/// d m s, also º ’ ” and '' as copied text has them) or colons
/// (41:52:40N) or blanks; degrees and decimal minutes; decimal degrees.
/// A hemisphere letter N, S, E or W before or after each angle, or a minus
/// sign for south or west.  The latitude comes first unless a letter says
/// which angle is which; a comma or blanks stand between the two.
///
/// Only the grid's half of the world converts: a south latitude or an east
/// longitude (E, or neither W nor a minus sign) is refused, as is anything
/// that does not read as exactly two angles.

#include <array>
#include <string>
#include <string_view>

namespace quadloc {

/// The outcome of readPointText.
struct [[nodiscard]] PointTextOutcome {
  bool accepted = false;
  /// When refused: one sentence that quotes what was read.
  std::string message;
  /// When accepted: latitude degrees, minutes, seconds, then longitude
  /// degrees, minutes, seconds, each a text numberValue reads as the value
  /// meant.  The numbers keep their digits as written and lose only their
  /// sign; a part not written is "0".  The longitude is west-positive.
  std::array<std::string, 6> fieldTexts;
  /// When accepted: the point in the grid's decimal degrees, latitude
  /// north-positive (0 to 90) and longitude west-positive (0 to 180), from
  /// the six texts by the windows' own arithmetic (Dms::decimalDegrees of
  /// each angle's numberValue), so it is the point the windows convert.
  double latitude = 0;
  double longitude = 0;
};

/// Reads \p text (UTF-8) as one point.  Blanks around it are ignored.
PointTextOutcome readPointText(std::string_view text);

}  // namespace quadloc
