// UTM and MGRS of whole columns.  The shifts and projections are the
// services' (GridReferences: made on the first point that needs one, so a
// call on a datum's own UTM loads no PROJ); a call makes its own, since
// PROJ's contexts are used by one thread at a time.  Each element gets a
// uint8 status: 0, or the code of its refusal (GRID_REFERENCE_STATUS_NAMES,
// DATUM_STATUS_NAMES); a refused element gets NaN or "".  Where PROJ has no
// operation for a shift the call needs, the result says so ("unavailable")
// and the Python side raises DatumUnavailable, as the datum step does.
#include "GridReferenceModule.hpp"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "GridReference.hpp"
#include "Status.hpp"

namespace py = pybind11;

namespace quadloc::python {

namespace {

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// The datum named \p text ("NAD27", "NAD83", "WGS84", any case); a
/// ValueError otherwise.
Datum datumNamed(const std::string& text, const char* what) {
  const std::optional<Datum> d = parseDatum(text);
  if (!d) throw py::value_error(std::string(what) + " must be \"NAD27\", \"NAD83\" or \"WGS84\", not \"" + text + "\"");
  return *d;
}

UtmDatum utmDatumNamed(const std::string& text) {
  const std::optional<UtmDatum> d = parseUtmDatum(text);
  if (!d) throw py::value_error("utm_datum must be \"WGS84\" or \"NAD27\", not \"" + text + "\"");
  return *d;
}

/// Element \p i of the two columns as a point of the grid's: longitude
/// west-positive.
GeoPoint pointAt(const double* lat, const double* lon, py::ssize_t i, bool eastPositive) noexcept {
  return {lat[i], eastPositive ? -lon[i] : lon[i]};
}

py::ssize_t lengthOf(const Doubles& a, const Doubles& b) {
  if (a.ndim() != 1 || b.ndim() != 1 || a.size() != b.size())
    throw py::value_error("quadloc._core takes flat arrays of one length");
  return a.size();
}

std::uint8_t code(RefusalCode c) noexcept { return static_cast<std::uint8_t>(c); }

/// A call's first refusal that no element can escape: PROJ gives no
/// operation for a shift it needs (DatumProjMissing to DatumNotPrepared),
/// which the Python side raises as DatumUnavailable.
class Unavailable {
 public:
  void note(const Refusal& r) {
    if (!refusal_ && r.code >= RefusalCode::DatumProjMissing && r.code <= RefusalCode::DatumNotPrepared) refusal_ = r;
  }
  /// (code, name, text), or None.
  [[nodiscard]] py::object value() const {
    if (!refusal_) return py::none();
    return py::make_tuple(static_cast<int>(refusal_->code), statusName(refusal_->code), refusalText(*refusal_));
  }

 private:
  std::optional<Refusal> refusal_;
};

py::dict utmOf(const Doubles& latitudes, const Doubles& longitudes, bool eastPositive, const std::string& datum,
               const std::string& utmDatum) {
  const py::ssize_t n = lengthOf(latitudes, longitudes);
  const GridReferences refs(datumNamed(datum, "datum"), utmDatumNamed(utmDatum));
  py::array_t<double> zone(n), easting(n), northing(n);
  py::array_t<std::uint8_t> band(n), status(n);
  Unavailable unavailable;
  double *z = zone.mutable_data(), *e = easting.mutable_data(), *no = northing.mutable_data();
  std::uint8_t *b = band.mutable_data(), *st = status.mutable_data();
  const double *lat = latitudes.data(), *lon = longitudes.data();
  {
    py::gil_scoped_release release;
    for (py::ssize_t i = 0; i < n; ++i) {
      const Outcome<UtmCoordinates> u = refs.utm(pointAt(lat, lon, i, eastPositive));
      if (!u.ok()) {
        unavailable.note(u.refusal());
        z[i] = e[i] = no[i] = kNaN;
        b[i] = 0;
        st[i] = code(u.code());
        continue;
      }
      z[i] = u.value().zone;
      b[i] = static_cast<std::uint8_t>(u.value().band);
      e[i] = u.value().metres.easting;
      no[i] = u.value().metres.northing;
      st[i] = 0;
    }
  }
  py::dict r;
  r["zone"] = zone, r["band"] = band, r["easting"] = easting, r["northing"] = northing, r["status"] = status;
  r["unavailable"] = unavailable.value();
  return r;
}

py::dict mgrsOf(const Doubles& latitudes, const Doubles& longitudes, bool eastPositive, const std::string& datum,
                int digits) {
  if (digits < 0 || digits > 11) throw py::value_error("digits must be 0 to 11");
  const py::ssize_t n = lengthOf(latitudes, longitudes);
  const GridReferences refs(datumNamed(datum, "datum"));
  std::vector<std::string> texts(static_cast<std::size_t>(n));
  py::array_t<std::uint8_t> status(n);
  std::uint8_t* st = status.mutable_data();
  Unavailable unavailable;
  const double *lat = latitudes.data(), *lon = longitudes.data();
  {
    py::gil_scoped_release release;
    for (py::ssize_t i = 0; i < n; ++i) {
      std::string& t = texts[static_cast<std::size_t>(i)];
      const Outcome<void> m = refs.mgrs(pointAt(lat, lon, i, eastPositive), t, std::nullopt, digits);
      st[i] = code(m.code());
      if (!m.ok()) {
        unavailable.note(m.refusal());
        t.clear();
      }
    }
  }
  py::dict r;
  r["mgrs"] = texts, r["status"] = status;
  r["unavailable"] = unavailable.value();
  return r;
}

py::dict pointsOf(const std::vector<std::optional<std::string>>& texts, bool eastPositive, const std::string& datum,
                  const std::string& utmDatum) {
  const auto n = static_cast<py::ssize_t>(texts.size());
  const GridReferences refs(datumNamed(datum, "datum"), utmDatumNamed(utmDatum));
  py::array_t<double> latitude(n), longitude(n);
  py::array_t<std::uint8_t> status(n);
  double *la = latitude.mutable_data(), *lo = longitude.mutable_data();
  std::uint8_t* st = status.mutable_data();
  Unavailable unavailable;
  {
    py::gil_scoped_release release;
    for (py::ssize_t i = 0; i < n; ++i) {
      const std::optional<std::string>& text = texts[static_cast<std::size_t>(i)];
      const Outcome<GridReferenceText> read =
          text ? readGridReference(*text) : Outcome<GridReferenceText>::refused(RefusalCode::NotAGridReference);
      const Outcome<GeoPoint> p = read.ok() ? refs.toMap(read.value()) : Outcome<GeoPoint>(read.refusal());
      if (!p.ok()) {
        unavailable.note(p.refusal());
        la[i] = lo[i] = kNaN;
        st[i] = code(p.code());
        continue;
      }
      la[i] = p.value().latitude;
      lo[i] = eastPositive ? -p.value().longitude : p.value().longitude;
      st[i] = 0;
    }
  }
  py::dict r;
  r["latitude"] = latitude, r["longitude"] = longitude, r["status"] = status;
  r["unavailable"] = unavailable.value();
  return r;
}

}  // namespace

void addGridReferences(py::module_& m) {
  m.def("utm", &utmOf);
  m.def("mgrs", &mgrsOf);
  m.def("read_grid_reference", &pointsOf);
  // Their statuses beside the module's and the datum shift's, worded by
  // status_message as those are.
  py::dict names;
  for (const RefusalCode c : kGridReferenceStatuses) names[py::int_(static_cast<int>(c))] = py::str(statusName(c));
  m.attr("GRID_REFERENCE_STATUS_NAMES") = names;
}

}  // namespace quadloc::python
