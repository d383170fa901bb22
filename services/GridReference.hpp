#pragma once
/// \file GridReference.hpp
/// \brief A point of the grid as the grid references printed beside
/// latitude and longitude on GPS units and on the quads' margins: UTM
/// (zone, latitude band, easting and northing in metres) on WGS 84 or on
/// NAD 1927, and MGRS on WGS 84; and such a reference read back as a point
/// on the map datum.
///
/// WGS 84's UTM and MGRS are GeographicLib's (UTMUPS, MGRS), on the point
/// moved from the map datum by PROJ's operation (DatumShift); NAD 1927's
/// UTM is PROJ's projection of EPSG 267zz (UtmProjection), on the point
/// moved to NAD 1927 first when the map is on NAD 1983.  Every shift and
/// projection is made on first use, so PROJ is loaded only when a point
/// needs it.

#include "DatumShift.hpp"
#include "UtmProjection.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quadloc {

/// The datum of UTM positions: WGS 84 (GPS units, web maps; MGRS is always
/// on it) or NAD 1927 (the ticks in the margins of the grid's quads).
enum class UtmDatum { WGS84, NAD27 };

/// The UTM datum named \p text: "WGS84" or "NAD27", any case.
[[nodiscard]] std::optional<UtmDatum> parseUtmDatum(std::string_view text) noexcept;
/// The datum of \p d.
[[nodiscard]] Datum datumOf(UtmDatum d) noexcept;

/// A UTM position of the northern hemisphere.
struct UtmCoordinates {
  int zone = 0;        ///< 1 to 60, six degrees of longitude each, zone 1 from 180 W
  char band = 'N';     ///< the latitude band letter, C to X without I and O, eight degrees each from 80 S
  UtmPosition metres;  ///< easting and northing
};

/// The latitude band letter of \p latitude (degrees north): C (80 S to
/// 72 S) to X (72 N to 84 N, beyond it too); a band holds its south edge.
[[nodiscard]] char utmBandLetter(double latitude) noexcept;

/// MGRS digits per coordinate for a reference to the metre, as GPS units
/// give it (ten digits in all).
inline constexpr int kMgrsMetreDigits = 5;

/// A grid reference as written, read without any datum: what
/// GridReferences::toMap places.
struct GridReferenceText {
  enum class Kind { Utm, Mgrs };
  Kind kind = Kind::Utm;
  /// Utm: the position written; band 'N' also when the letter was the
  /// hemisphere's N (n, as GeoConvert writes it), then not checked.
  UtmCoordinates utm;
  bool bandGiven = true;
  std::string mgrs;  ///< Mgrs: the reference, upper case, blanks left out
};

/// Reads \p text as a grid reference:
/// - UTM: zone and letter together, then easting and northing in metres,
///   apart by blanks or commas: "18T 339474 4638281", "18T,339474.5,4638281",
///   "18n 339474 4638281".  The letter is the latitude band (checked
///   against the position's latitude), or N (either case) for the northern
///   hemisphere; S is the band 32 N to 40 N, not "south": the grid lies
///   north of the equator.
/// - MGRS: zone, band, the 100 km square's two letters and an even number
///   of digits (0 to 22), blanks allowed between the parts:
///   "18TUN3947438281", "18T UN 39474 38281"; read, as GeoConvert reads it,
///   at the centre of the square its digits name.
/// Refused with NotAGridReference (the text as the detail) for a text of
/// neither form, UtmZoneOutOfRange, GridReferenceSouth (a band south of
/// the equator).
[[nodiscard]] Outcome<GridReferenceText> readGridReference(std::string_view text);

/// The longest text writeMetresText writes.
inline constexpr std::size_t kMetresTextMax = 24;
/// Writes \p metres to the millimetre ("339474.123") at \p first, whose
/// buffer has kMetresTextMax chars; returns the end: rounded, as GeoConvert
/// and cs2cs write UTM (MGRS's digits are truncated: they name the square
/// the point lies in).  A millimetre is finer than the foot the grid's
/// offsets are given to.
[[nodiscard]] char* writeMetresText(char* first, double metres) noexcept;

/// A point as given on a datum of its own, beside the map datum's: a
/// reference on that datum is made from it unmoved, since a shift there and
/// back through PROJ is not exact to the millimetre.
struct GivenPoint {
  Datum datum = Datum::WGS84;
  GeoPoint point;  ///< latitude north, longitude west
};

/// The grid references of points on the map datum, and the points of grid
/// references: the shifts and projections made once for a run, on first
/// use.  One thread at a time.
class GridReferences {
 public:
  /// References of points read on \p mapDatum; UTM positions on \p utm.
  explicit GridReferences(Datum mapDatum, UtmDatum utm = UtmDatum::WGS84, DatumShiftOptions options = {})
      : map_(mapDatum), utm_(utm), options_(std::move(options)) {}

  /// The UTM position of \p mapPoint (latitude north, longitude west, on
  /// the map datum) on the UTM datum, in its standard zone (UTMUPS's:
  /// 17 west of 78 W, 18 to 72 W, 19 east of it on the grid); \p given,
  /// when it is on the UTM datum, is used in place of the map point moved
  /// there.  Refused with the shift's or projection's refusal, or
  /// UtmNotComputed.
  [[nodiscard]] Outcome<UtmCoordinates> utm(GeoPoint mapPoint, const std::optional<GivenPoint>& given = {}) const;

  /// The MGRS reference of \p mapPoint on WGS 84 with \p digits per
  /// coordinate (0 to 11; 5: to the metre), written into \p out; \p given
  /// as for utm().  Refused like utm().
  [[nodiscard]] Outcome<void> mgrs(GeoPoint mapPoint, std::string& out, const std::optional<GivenPoint>& given = {},
                                   int digits = kMgrsMetreDigits) const;

  /// Where \p reference lies, on the map datum: an MGRS reference read on
  /// WGS 84, a UTM position on the UTM datum.  Refused with
  /// UtmPositionInvalid, UtmBandMismatch, MgrsUnreadable, or the shift's or
  /// projection's refusal.
  [[nodiscard]] Outcome<GeoPoint> toMap(const GridReferenceText& reference) const;
  /// The same, with the point on the reference's own datum in \p given.
  [[nodiscard]] Outcome<GeoPoint> toMap(const GridReferenceText& reference, GivenPoint& given) const;

  /// The shift from the map datum to \p d made so far (WGS 84 for MGRS and
  /// WGS 84's UTM, NAD 1927 for its UTM), for its name and accuracy;
  /// nullptr before a point needed it.
  [[nodiscard]] const DatumShift* shiftTo(Datum d) const noexcept;

  [[nodiscard]] Datum mapDatum() const noexcept { return map_; }
  [[nodiscard]] UtmDatum utmDatum() const noexcept { return utm_; }

 private:
  [[nodiscard]] Outcome<const DatumShift*> shift(Datum to) const;
  /// \p mapPoint on \p on: \p given when it is on that datum, else moved.
  [[nodiscard]] Outcome<GeoPoint> pointOn(Datum on, GeoPoint mapPoint, const std::optional<GivenPoint>& given) const;
  [[nodiscard]] Outcome<const UtmProjection*> projection(int zone) const;

  Datum map_;
  UtmDatum utm_;
  DatumShiftOptions options_;
  mutable std::optional<DatumShift> toWgs84_;
  mutable std::optional<DatumShift> toNad27_;
  mutable std::array<std::optional<UtmProjection>, 61> zones_;  // NAD 1927's, by zone
};

}  // namespace quadloc
