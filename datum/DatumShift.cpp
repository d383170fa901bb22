/*
 * Chooses one PROJ operation between two datums up front, then runs points through it in either
 * direction. Creation loads PROJ, opens a context, builds both reference systems and takes the
 * first usable operation from PROJ's ranked list; when it ends with nothing to run, it returns a
 * refusal. The name, accuracy and area found on the way stay in the object for messages and for
 * the area check before each move. Longitudes are west-positive here and east-positive in PROJ, so
 * their sign flips at each crossing. A null impl_ marks the identity.
 */
#include "DatumShift.hpp"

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

/// PROJ's own deleters, for the objects made while choosing.
struct PjDeleter {
  void operator()(PJ* p) const noexcept { pj().proj_destroy(p); }
};
using PjPtr = std::unique_ptr<PJ, PjDeleter>;

struct ListDeleter {
  void operator()(PJ_OBJ_LIST* l) const noexcept { pj().proj_list_destroy(l); }
};
using ListPtr = std::unique_ptr<PJ_OBJ_LIST, ListDeleter>;

struct FactoryDeleter {
  void operator()(PJ_OPERATION_FACTORY_CONTEXT* f) const noexcept { pj().proj_operation_factory_context_destroy(f); }
};

std::string degreesText(double d) { return numberText(d); }

/// PROJ's name of \p op, or \p fallback when it has none.
std::string nameOf(const PJ* op, std::string_view fallback) {
  // A null operation, a null name and an empty name all give the fallback. The name is copied, so
  // the result does not depend on how long op lives.
  const char* name = op ? pj().proj_get_name(op) : nullptr;
  return name && *name ? std::string(name) : std::string(fallback);
}

/// PROJ's name of the inverse of \p op, which inverse() runs.
std::string inverseNameOf(PJ_CONTEXT* ctx, const PJ* op, std::string_view name) {
  // The inverse is made only to ask its name and is freed on return. When PROJ cannot make one,
  // the null pointer leads nameOf to the fallback wording.
  const PjPtr inverse(pj().proj_coordoperation_create_inverse(ctx, op));
  return nameOf(inverse.get(), std::string("the inverse of \"").append(name).append("\""));
}

/// "41.8 N 77.1 W" for messages; the longitude west-positive as given.
std::string pointText(GeoPoint p) {
  std::string s = degreesText(p.latitude);
  s.append(" N ").append(degreesText(p.longitude)).append(" W");
  return s;
}

}  // namespace

/// The operation: longitude east, latitude, in degrees, in that order.
struct DatumShift::Impl : ProjOperation {
  /// PROJ's reason for the last failure on this context.
  std::string why(std::string_view what) const {
    // Builds "what: error text (log line)", leaving out the error text when the context's error
    // number is 0 and the log line when none was kept.
    std::string s(what);
    const int e = pj().proj_context_errno(ctx);
    const char* text = e ? pj().proj_context_errno_string(ctx, e) : nullptr;
    if (text && *text) s.append(": ").append(text);
    if (!lastLog.empty()) s.append(" (").append(lastLog).append(")");
    return s;
  }
};

DatumShift::DatumShift(Datum from, Datum to) noexcept : from_(from), to_(to) {}
// The moves and the destructor are defaulted here, not in the header, because unique_ptr can
// delete an Impl only where that type is complete.
DatumShift::DatumShift(DatumShift&&) noexcept = default;
DatumShift& DatumShift::operator=(DatumShift&&) noexcept = default;
DatumShift::~DatumShift() = default;

Outcome<DatumShift> DatumShift::create(Datum from, Datum to, const DatumShiftOptions& options) {
  DatumShift shift(from, to);
  // Returns before PROJ is touched, so the same datum twice works even on a machine without PROJ.
  // impl_ stays null, which is what isIdentity() and run() test.
  if (from == to) {
    shift.name_ = "no shift (same datum)";
    shift.inverseName_ = shift.name_;
    shift.accuracy_ = 0.0;
    return shift;
  }

  const auto fail = [](RefusalCode code, std::string why) {
    return Outcome<DatumShift>::refused(code, std::move(why));
  };
  // This must come before the Impl is made: its base class's constructor dereferences the library
  // pointer without a test.
  if (std::string why; !projLibrary(why)) return fail(RefusalCode::DatumProjMissing, std::move(why));
  // Declared before the PROJ objects below, so on an early return they are destroyed first and
  // their context last.
  auto impl = std::make_unique<Impl>();
  if (!impl->ctx) return fail(RefusalCode::DatumNoContext, "PROJ could not start (no context)");
  PJ_CONTEXT* ctx = impl->ctx;

  if (!options.gridSearchPaths.empty()) {
    // The database must stay PROJ's own when the grid folders are replaced.
    const char* db = pj().proj_context_get_database_path(ctx);
    if (!db) return fail(RefusalCode::DatumNoDatabase, impl->why("PROJ's database proj.db was not found"));
    // Copied because the pointer belongs to the context, whose search paths change before the path
    // is given back to it.
    const std::string database(db);
    std::vector<const char*> paths;
    paths.reserve(options.gridSearchPaths.size());
    for (const std::string& p : options.gridSearchPaths) paths.push_back(p.c_str());
    pj().proj_context_set_search_paths(ctx, static_cast<int>(paths.size()), paths.data());
    if (!pj().proj_context_set_database_path(ctx, database.c_str(), nullptr, nullptr))
      return fail(RefusalCode::DatumNoDatabase, impl->why("PROJ could not open its database " + database));
  }

  const std::string fromCode = std::to_string(datumEpsgCode(from));
  const std::string toCode = std::to_string(datumEpsgCode(to));
  PjPtr source(pj().proj_create_from_database(ctx, "EPSG", fromCode.c_str(), PJ_CATEGORY_CRS, 0, nullptr));
  PjPtr target(pj().proj_create_from_database(ctx, "EPSG", toCode.c_str(), PJ_CATEGORY_CRS, 0, nullptr));
  // The message names the code that failed, and the source's when both did.
  if (!source || !target)
    return fail(RefusalCode::DatumUnknownDatum, impl->why("PROJ does not know EPSG:" + (source ? toCode : fromCode) +
                                                          " (is its database proj.db installed?)"));

  // PROJ's operations from source to target for the area, ranked by PROJ.
  const auto list = [&](PROJ_GRID_AVAILABILITY_USE grids) -> ListPtr {
    std::unique_ptr<PJ_OPERATION_FACTORY_CONTEXT, FactoryDeleter> factory(
        pj().proj_create_operation_factory_context(ctx, nullptr));
    if (!factory) return nullptr;
    if (options.area) {
      // With kGridRegion the call gets west -80.75, south 29.875, east -68.25 and north 42.25.
      const GeoArea& a = *options.area;
      // PROJ's longitudes are east-positive.
      pj().proj_operation_factory_context_set_area_of_interest(ctx, factory.get(), -a.west, a.south, -a.east, a.north);
      pj().proj_operation_factory_context_set_spatial_criterion(ctx, factory.get(),
                                                                PROJ_SPATIAL_CRITERION_STRICT_CONTAINMENT);
    }
    pj().proj_operation_factory_context_set_grid_availability_use(ctx, factory.get(), grids);
    return ListPtr(pj().proj_create_operations(ctx, source.get(), target.get(), factory.get()));
  };
  ListPtr ops = list(PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
  // A null list counts as empty, so the loop is skipped and the refusal for no operation follows.
  const int count = ops ? pj().proj_list_get_count(ops.get()) : 0;
  PjPtr chosen;
  PjPtr ballpark;  // the first ballpark offset PROJ offered, for the message
  // The list is in PROJ's order of preference, so the search stops at the first operation that
  // passes both tests.
  for (int i = 0; i < count && !chosen; ++i) {
    PjPtr op(pj().proj_list_get(ctx, ops.get(), i));
    if (!op || !pj().proj_coordoperation_is_instantiable(ctx, op.get())) continue;
    // A ballpark offset is PROJ's stand-in where its database knows no
    // transformation: it changes no latitude or longitude, so a point
    // "shifted" by it would be converted as if it were on the map's datum.
    if (pj().proj_coordoperation_has_ballpark_transformation(ctx, op.get())) {
      if (!ballpark) ballpark = std::move(op);
      continue;
    }
    chosen = std::move(op);
  }
  std::string pair(datumName(from));
  pair.append(" to ").append(datumName(to));
  // A ballpark offset matters only when nothing better turned up; one passed over on the way to a
  // real transformation is simply dropped.
  if (!chosen && ballpark) {
    std::string why("PROJ has no transformation from ");
    why.append(pair).append(", only \"").append(nameOf(ballpark.get(), "a ballpark offset"));
    why.append("\", which would leave every point where it is");
    if (const char* db = pj().proj_context_get_database_path(ctx))
      why.append("; its database ").append(db).append(" lacks the transformations between the two datums");
    return fail(RefusalCode::DatumOnlyBallpark, std::move(why));
  }
  if (!chosen)
    return fail(RefusalCode::DatumNoOperation,
                impl->why("PROJ has no operation from " + pair + " that it can run here"));

  shift.name_ = nameOf(chosen.get(), "unnamed PROJ operation");
  shift.inverseName_ = inverseNameOf(ctx, chosen.get(), shift.name_);
  const double accuracy = pj().proj_coordoperation_get_accuracy(ctx, chosen.get());
  // PROJ gives a negative number for an unknown accuracy. accuracy_ then stays empty, but the
  // local value is kept for the comparison with the best operation below.
  if (accuracy >= 0) shift.accuracy_ = accuracy;
  double west = 0, south = 0, east = 0, north = 0;
  // PROJ reports an unknown edge as -1000, and area_ then stays empty, which turns off the area
  // check in run(). Known edges change sign: 80.75 W arrives as -80.75 and is stored as 80.75.
  if (pj().proj_get_area_of_use(ctx, chosen.get(), &west, &south, &east, &north, nullptr) && west > -1000)
    shift.area_ = GeoArea{south, north, -east, -west};

  // What the machine lacks: PROJ's first choice were every grid there.
  if (ListPtr all = list(PROJ_GRID_AVAILABILITY_IGNORED); all && pj().proj_list_get_count(all.get()) > 0) {
    PjPtr best(pj().proj_list_get(ctx, all.get(), 0));
    const char* bestName = best ? pj().proj_get_name(best.get()) : nullptr;
    const double bestAccuracy = best ? pj().proj_coordoperation_get_accuracy(ctx, best.get()) : -1;
    // The other operation must have a different name, a known accuracy and a smaller one than the
    // operation in use, or that one's must be unknown. Against 5 m in use, 2 m passes and 5 m does
    // not.
    if (bestName && shift.name_ != bestName && bestAccuracy >= 0 && (accuracy < 0 || bestAccuracy < accuracy)) {
      MissingGridOperation better{bestName, inverseNameOf(ctx, best.get(), bestName), bestAccuracy, {}};
      const int grids = pj().proj_coordoperation_get_grid_used_count(ctx, best.get());
      for (int g = 0; g < grids; ++g) {
        const char* shortName = nullptr;
        int available = 0;
        if (pj().proj_coordoperation_get_grid_used(ctx, best.get(), g, &shortName, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, &available) &&
            !available && shortName)
          better.grids.emplace_back(shortName);
      }
      // Reported only when at least one grid is really absent, since the advice to the user is
      // which files to install.
      if (!better.grids.empty()) shift.better_ = std::move(better);
    }
  }

  // Longitude first, in degrees, whatever the CRSs' own axis order.
  impl->op = pj().proj_normalize_for_visualization(ctx, chosen.get());
  if (!impl->op) return fail(RefusalCode::DatumNotPrepared, impl->why("PROJ could not prepare " + shift.name_));
  // Only the pointer moves. The Impl stays at its address on the heap, which matters because
  // PROJ's log callback holds that address; moving the DatumShift later is harmless for the same
  // reason.
  shift.impl_ = std::move(impl);
  return shift;
}

Outcome<GeoPoint> DatumShift::forward(GeoPoint p) const { return run(p, false); }
Outcome<GeoPoint> DatumShift::inverse(GeoPoint p) const { return run(p, true); }

Outcome<GeoPoint> DatumShift::run(GeoPoint p, bool inverse) const {
  // The identity hands the point back untouched, before the finite check, so even a NaN passes
  // through.
  if (!impl_) return p;
  // Must precede the area check: comparisons with NaN are false, so a NaN latitude would count as
  // neither too far south nor too far north.
  if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude))
    return Outcome<GeoPoint>::refused(RefusalCode::DatumPointNotFinite);
  if (area_) {
    // The same box serves both directions. An area from 172 E to 130 W is stored as west -172 and
    // east 130; then 150 (150 W) and -175 (175 E) are inside, and 100 is outside.
    const GeoArea& a = *area_;
    // An area across the antimeridian has its east edge west of its west
    // edge (west-positive: east > west); then a longitude is in it when it
    // is past either edge.
    const bool lonIn = a.east <= a.west ? (p.longitude >= a.east && p.longitude <= a.west)
                                        : (p.longitude >= a.east || p.longitude <= a.west);
    if (p.latitude < a.south || p.latitude > a.north || !lonIn) {
      std::string why;
      why.assign("datum shift: the point ")
          .append(pointText(p))
          .append(" lies outside the area where ")
          .append(name_)
          .append(" applies (")
          .append(degreesText(a.south))
          .append(" to ")
          .append(degreesText(a.north))
          .append(" N, ")
          .append(degreesText(a.east))
          .append(" to ")
          .append(degreesText(a.west))
          .append(" W)");
      return Outcome<GeoPoint>::refused(RefusalCode::DatumPointOutsideArea, std::move(why));
    }
  }
  // The log line and the error number are cleared first, so a failure is described by this point's
  // messages and not by an earlier one's.
  impl_->lastLog.clear();
  pj().proj_errno_reset(impl_->op);
  PJ_COORD c{};
  // The prepared operation takes longitude first: 41.8 N 77.1 W goes in as -77.1, 41.8.
  c.v[0] = -p.longitude;
  c.v[1] = p.latitude;
  c = pj().proj_trans(impl_->op, inverse ? PJ_INV : PJ_FWD, c);
  const int e = pj().proj_errno(impl_->op);
  // PROJ marks a failed point with HUGE_VAL coordinates as well as an error number, so both are
  // tested. lp and xy are two views of the same storage.
  if (e != 0 || !std::isfinite(c.lp.lam) || !std::isfinite(c.lp.phi) || c.xy.x == HUGE_VAL) {
    const char* text = e ? pj().proj_context_errno_string(impl_->ctx, e) : nullptr;
    std::string why("datum shift: ");
    why.append(name_).append(" cannot move the point ").append(pointText(p));
    if (text && *text) why.append(": ").append(text);
    if (!impl_->lastLog.empty()) why.append(" (").append(impl_->lastLog).append(")");
    return Outcome<GeoPoint>::refused(RefusalCode::DatumPointNotMoved, std::move(why));
  }
  // The inverse of the packing above: y is the latitude, and x turns west-positive again.
  return GeoPoint{c.xy.y, -c.xy.x};
}

}  // namespace quadloc
