#pragma once
/// \file DatumShift.hpp
/// \brief A point moved from one datum to another by PROJ: the operation
/// PROJ ranks first among those it can run for the region, its name and its
/// accuracy.  Identity, without PROJ, when both datums are the same.

#include "Datum.hpp"
#include "Outcome.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc {

/// A point in decimal degrees: latitude north-positive, longitude
/// WEST-positive, as everywhere on this grid.
struct GeoPoint {
  double latitude = 0;
  double longitude = 0;
};

/// A latitude/longitude box; longitudes west-positive, so east < west.
struct GeoArea {
  double south = 0;
  double north = 0;
  double east = 0;
  double west = 0;
};

/// The grid's region, where its codes name quads uniquely: 29.875 to 42.25 N,
/// 68.25 to 80.75 W.  Operations are chosen to cover all of it.
inline constexpr GeoArea kGridRegion{29.875, 42.25, 68.25, 80.75};

/// How the operation is chosen.
struct DatumShiftOptions {
  /// The operation must cover all of this area; none: any operation PROJ
  /// ranks first, wherever it applies.
  std::optional<GeoArea> area = kGridRegion;
  /// When not empty: the only folders in which PROJ looks for grid files
  /// (its database stays the one it found itself).  Tests use it to be
  /// independent of the grids a machine happens to have.
  std::vector<std::string> gridSearchPaths;
};

/// A more accurate operation PROJ knows for the same datums and region but
/// cannot run here, because grid files it needs are not installed.
struct MissingGridOperation {
  std::string name;                ///< PROJ's name, e.g. "NAD27 to NAD83 (1)"
  std::string inverseName;         ///< PROJ's name of its inverse, "Inverse of NAD27 to NAD83 (1)"
  std::optional<double> accuracy;  ///< metres, when PROJ states it
  std::vector<std::string> grids;  ///< the files not found, e.g. "us_noaa_conus.tif"
};

/// One transformation between two datums, made once and used for many
/// points.  Each object has its own PROJ context, with network access off
/// (no grid is ever downloaded) and PROJ's log kept, not printed.  Not
/// copyable; movable.  One thread at a time.
class DatumShift {
 public:
  /// The operation from \p from to \p to.  PROJ lists the operations it
  /// knows for the pair, most accurate and best fitting the area first,
  /// leaving out those whose grid files are not installed; the first that
  /// can run and is a real transformation (not a ballpark offset) is used.
  /// When \p from == \p to, identity: no PROJ object.  Refused with one of
  /// the datum shift's codes (DatumProjMissing ... DatumNotPrepared), the
  /// detail PROJ's account for the user.
  [[nodiscard]] static Outcome<DatumShift> create(Datum from, Datum to, const DatumShiftOptions& options = {});

  DatumShift(DatumShift&&) noexcept;
  DatumShift& operator=(DatumShift&&) noexcept;
  DatumShift(const DatumShift&) = delete;
  DatumShift& operator=(const DatumShift&) = delete;
  ~DatumShift();

  /// From the first datum to the second: the point on the other datum.
  /// Refused for a point that is not finite (DatumPointNotFinite), outside
  /// the operation's area of use (DatumPointOutsideArea) or one PROJ cannot
  /// transform, outside a grid (DatumPointNotMoved); the detail says which
  /// point and what PROJ said.
  [[nodiscard]] Outcome<GeoPoint> forward(GeoPoint p) const;
  /// From the second datum back to the first.
  [[nodiscard]] Outcome<GeoPoint> inverse(GeoPoint p) const;

  [[nodiscard]] Datum from() const noexcept { return from_; }
  [[nodiscard]] Datum to() const noexcept { return to_; }
  /// True when both datums are the same: nothing is moved.
  [[nodiscard]] bool isIdentity() const noexcept { return !impl_; }
  /// PROJ's name of the operation, e.g. "NAD27 to NAD83 (1)";
  /// "no shift (same datum)" for identity.
  [[nodiscard]] std::string_view operationName() const noexcept { return name_; }
  /// PROJ's name of the operation inverse() runs, e.g. "Inverse of NAD27
  /// to NAD83 (1)"; the same as operationName() for identity.
  [[nodiscard]] std::string_view inverseOperationName() const noexcept { return inverseName_; }
  /// The operation's accuracy in metres as PROJ states it; no value when
  /// PROJ does not know it.  0 for identity.
  [[nodiscard]] std::optional<double> accuracyMetres() const noexcept { return accuracy_; }
  /// Where the operation applies (its area of use); none when unknown.
  [[nodiscard]] std::optional<GeoArea> areaOfUse() const noexcept { return area_; }
  /// The operation PROJ would rank first if every grid were installed,
  /// when that is a more accurate one than the operation used; none when
  /// the operation used is already the best PROJ knows.
  [[nodiscard]] const std::optional<MissingGridOperation>& betterWithGrids() const noexcept { return better_; }

 private:
  struct Impl;
  DatumShift(Datum from, Datum to) noexcept;
  [[nodiscard]] Outcome<GeoPoint> run(GeoPoint p, bool inverse) const;

  Datum from_;
  Datum to_;
  std::unique_ptr<Impl> impl_;
  std::string name_;
  std::string inverseName_;
  std::optional<double> accuracy_;
  std::optional<GeoArea> area_;
  std::optional<MissingGridOperation> better_;
};

}  // namespace quadloc
