#pragma once
/// \file PointText.hpp
/// \brief Reads one point written as text, the way web maps, GPS units and
/// documents write it, into the six angle texts that latLongToOffsets
/// takes (AngleField's order).
///
/// Spellings read: degrees, minutes and seconds with marks (° ′ ″, ' ",
/// d m s, also º ’ ” and '' as copied text has them) or colons
/// (41:52:40N) or blanks; degrees and decimal minutes; decimal degrees.
/// A hemisphere letter N, S, E or W, or the word North, South, East or
/// West, before or after each angle, or a minus sign for south or west.
/// A label Lat, Latitude, Lon, Long, Lng or Longitude (with ':' or '=' or
/// neither) before an angle says which it is, as a letter does; otherwise
/// the latitude comes first.  A comma, a semicolon, a slash or blanks stand
/// between the two; the whole may stand in parentheses or brackets.  A
/// text with no decimal point whose every comma stands between two digits
/// ("41,8779 -77,0806") is read with decimal commas when it does not read
/// as a point with the commas between the angles.
///
/// Addresses: a geo URI ("geo:41.8779,-77.0806", its altitude and
/// parameters ignored, or the point of its q parameter) and a web map's
/// address, read from its parameter q, query, ll or center, or from the
/// "@41.8779,-77.0806,15z" of its path.
///
/// Only the grid's half of the world converts: a south latitude or an east
/// longitude (E, or neither W nor a minus sign) is refused, as is anything
/// that does not read as exactly two angles.  One exception: in the line
/// that the result windows' Copy All writes ("Latitude: 41 4 50.12<TAB>
/// Longitude: 78 47 56.12", both labels so spelt, the angles unsigned and
/// without letters) the longitude is west, as the windows write it.

#include <array>
#include <string>
#include <string_view>

#include "Outcome.hpp"

namespace quadloc {

/// What readPointText reads.
struct PointFields {
  /// Latitude degrees, minutes, seconds, then longitude degrees, minutes,
  /// seconds, each a text numberValue reads as the value meant.  The
  /// numbers keep their digits as written and lose only their sign; a part
  /// not written is "0".  The longitude is west-positive.
  std::array<std::string, 6> fieldTexts;
  /// The point in the grid's decimal degrees, latitude north-positive (0 to
  /// 90) and longitude west-positive (0 to 180), from the six texts by the
  /// windows' own arithmetic (Dms::decimalDegrees of each angle's
  /// numberValue), so it is the point the windows convert.
  double latitude = 0;
  double longitude = 0;
};

/// Reads \p text (UTF-8) as one point.  Blanks around it are ignored.
/// Refused with NotAPoint (not one latitude and one longitude) or
/// PointNotConverted (a point south or east of the grid's half of the
/// world), the detail one sentence that quotes what was read.
Outcome<PointFields> readPointText(std::string_view text);

}  // namespace quadloc
