#pragma once
/// \file UtmProjection.hpp
/// \brief A point on a datum as the coordinates of that datum's UTM zone
/// (EPSG 267zz for NAD 1927, 269zz for NAD 1983, 326zz for WGS 84, northern
/// zones), and back, through PROJ: the grid the quads' margins tick on NAD
/// 1927.  PROJ is loaded by the first projection made (ProjLibrary), as by
/// the first datum shift.

#include "Datum.hpp"
#include "DatumShift.hpp"
#include "Outcome.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace quadloc {

/// A position in a UTM zone of the northern hemisphere, in metres.
struct UtmPosition {
  double easting = 0;   ///< from the zone's false origin, 500,000 m on its central meridian
  double northing = 0;  ///< from the equator
};

/// One zone's projection on one datum, made once and run on many points.
/// Its own PROJ context, network off, PROJ's log kept.  Movable, not
/// copyable; one thread at a time.
class UtmProjection {
 public:
  /// The projection of \p datum's UTM zone \p zone (north; 1 to 22 on NAD
  /// 1927, 1 to 23 on NAD 1983, 1 to 60 on WGS 84, as EPSG numbers them).
  /// Refused with UtmZoneOutOfRange, or the datum shift's codes:
  /// DatumProjMissing, DatumNoContext, DatumUnknownDatum (PROJ's database
  /// lacks the CRS), DatumNotPrepared.
  [[nodiscard]] static Outcome<UtmProjection> create(Datum datum, int zone);

  UtmProjection(UtmProjection&&) noexcept;
  UtmProjection& operator=(UtmProjection&&) noexcept;
  UtmProjection(const UtmProjection&) = delete;
  UtmProjection& operator=(const UtmProjection&) = delete;
  ~UtmProjection();

  /// \p p (decimal degrees on the datum, longitude west-positive) in the
  /// zone.  Refused with DatumPointNotFinite or DatumPointNotMoved (PROJ's
  /// account as the detail).
  [[nodiscard]] Outcome<UtmPosition> forward(GeoPoint p) const;
  /// The point at \p position of the zone, longitude west-positive.
  [[nodiscard]] Outcome<GeoPoint> inverse(UtmPosition position) const;

  [[nodiscard]] Datum datum() const noexcept { return datum_; }
  [[nodiscard]] int zone() const noexcept { return zone_; }
  /// The projected CRS's EPSG code, e.g. 26718.
  [[nodiscard]] int epsgCode() const noexcept { return epsg_; }
  /// PROJ's name of the CRS, e.g. "NAD27 / UTM zone 18N".
  [[nodiscard]] std::string_view name() const noexcept { return name_; }

 private:
  struct Impl;
  UtmProjection(Datum datum, int zone, int epsg) noexcept;

  Datum datum_;
  int zone_;
  int epsg_;
  std::string name_;
  std::unique_ptr<Impl> impl_;
};

/// The EPSG code of \p datum's northern UTM zone \p zone: 26700 + zone
/// (NAD 1927), 26900 + zone (NAD 1983), 32600 + zone (WGS 84).
[[nodiscard]] int utmEpsgCode(Datum datum, int zone) noexcept;

}  // namespace quadloc
