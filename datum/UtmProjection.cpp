#include "UtmProjection.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "Numbers.hpp"
#include "ProjLibrary.hpp"

namespace quadloc {

namespace {

/// PROJ's functions; create() has loaded them before anything calls this.
const ProjLibrary& pj() {
  std::string unused;
  return *projLibrary(unused);
}

}  // namespace

/// The projection: longitude east and latitude in degrees to easting and
/// northing in metres.
struct UtmProjection::Impl : ProjOperation {
  /// (x, y) through the operation; false when PROJ could not (why() then
  /// says what PROJ said).
  bool run(PJ_COORD& c, bool inverse) {
    lastLog.clear();
    pj().proj_errno_reset(op);
    c = pj().proj_trans(op, inverse ? PJ_INV : PJ_FWD, c);
    error = pj().proj_errno(op);
    return error == 0 && std::isfinite(c.xy.x) && std::isfinite(c.xy.y) && c.xy.x != HUGE_VAL;
  }
  /// \p what, then what PROJ said of the last run.
  std::string why(std::string what) const {
    const char* text = error ? pj().proj_context_errno_string(ctx, error) : nullptr;
    if (text && *text) what.append(": ").append(text);
    if (!lastLog.empty()) what.append(" (").append(lastLog).append(")");
    return what;
  }
  int error = 0;
};

int utmEpsgCode(Datum datum, int zone) noexcept {
  switch (datum) {
    case Datum::NAD27: return 26700 + zone;
    case Datum::NAD83: return 26900 + zone;
    case Datum::WGS84: break;
  }
  return 32600 + zone;
}

UtmProjection::UtmProjection(Datum datum, int zone, int epsg) noexcept : datum_(datum), zone_(zone), epsg_(epsg) {}
UtmProjection::UtmProjection(UtmProjection&&) noexcept = default;
UtmProjection& UtmProjection::operator=(UtmProjection&&) noexcept = default;
UtmProjection::~UtmProjection() = default;

Outcome<UtmProjection> UtmProjection::create(Datum datum, int zone) {
  const auto fail = [](RefusalCode code, std::string why) {
    return Outcome<UtmProjection>::refused(code, std::move(why));
  };
  // EPSG numbers the UTM zones of NAD 1927 and NAD 1983 only over North
  // America; the codes past them are other projections.
  const int last = datum == Datum::NAD27 ? 22 : datum == Datum::NAD83 ? 23 : 60;
  if (zone < 1 || zone > last)
    return fail(RefusalCode::UtmZoneOutOfRange, std::to_string(zone) + " is not 1 to " + std::to_string(last) + ", " +
                                                    std::string(datumLongName(datum)) + "'s zones");
  if (std::string why; !projLibrary(why)) return fail(RefusalCode::DatumProjMissing, std::move(why));
  UtmProjection projection(datum, zone, utmEpsgCode(datum, zone));
  auto impl = std::make_unique<Impl>();
  if (!impl->ctx) return fail(RefusalCode::DatumNoContext, "PROJ could not start (no context)");
  PJ_CONTEXT* ctx = impl->ctx;

  const std::string geographic = "EPSG:" + std::to_string(datumEpsgCode(datum));
  const std::string projected = "EPSG:" + std::to_string(projection.epsg_);
  // Between a datum's latitude/longitude and its own UTM zone PROJ has one
  // conversion, the projection itself: nothing to choose.
  PJ* op = pj().proj_create_crs_to_crs(ctx, geographic.c_str(), projected.c_str(), nullptr);
  if (!op) {
    std::string why = "PROJ does not know " + geographic + " to " + projected;
    if (!impl->lastLog.empty()) why.append(" (").append(impl->lastLog).append(")");
    return fail(RefusalCode::DatumUnknownDatum, std::move(why));
  }
  const char* name = nullptr;
  if (PJ* target = pj().proj_create_from_database(ctx, "EPSG", std::to_string(projection.epsg_).c_str(),
                                                  PJ_CATEGORY_CRS, 0, nullptr)) {
    name = pj().proj_get_name(target);
    projection.name_ = name && *name ? name : projected;
    pj().proj_destroy(target);
  } else {
    projection.name_ = projected;
  }
  // Longitude first, easting first, whatever the CRSs' own axis order.
  impl->op = pj().proj_normalize_for_visualization(ctx, op);
  pj().proj_destroy(op);
  if (!impl->op)
    return fail(RefusalCode::DatumNotPrepared, "PROJ could not prepare " + geographic + " to " + projected);
  projection.impl_ = std::move(impl);
  return projection;
}

Outcome<UtmPosition> UtmProjection::forward(GeoPoint p) const {
  if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude))
    return Outcome<UtmPosition>::refused(RefusalCode::DatumPointNotFinite);
  PJ_COORD c{};
  c.v[0] = -p.longitude;
  c.v[1] = p.latitude;
  if (!impl_->run(c, false))
    return Outcome<UtmPosition>::refused(RefusalCode::DatumPointNotMoved,
                                         impl_->why(name_ + " cannot take the point " + numberText(p.latitude) + " N " +
                                                    numberText(p.longitude) + " W"));
  return UtmPosition{c.xy.x, c.xy.y};
}

Outcome<GeoPoint> UtmProjection::inverse(UtmPosition position) const {
  if (!std::isfinite(position.easting) || !std::isfinite(position.northing))
    return Outcome<GeoPoint>::refused(RefusalCode::DatumPointNotFinite);
  PJ_COORD c{};
  c.v[0] = position.easting;
  c.v[1] = position.northing;
  if (!impl_->run(c, true))
    return Outcome<GeoPoint>::refused(RefusalCode::DatumPointNotMoved,
                                      impl_->why(name_ + " cannot take the position " + numberText(position.easting) +
                                                 " E " + numberText(position.northing) + " N"));
  return GeoPoint{c.lp.phi, -c.lp.lam};
}

}  // namespace quadloc
