// quadloc._core's datum step: point_datum and map_datum of the array
// functions.  One step per call and thread, made as quadconv makes its
// run's (DatumStep::make), so a shifted point gets quadconv's numbers and
// the operation quadconv names.
#include "DatumModule.hpp"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "Datum.hpp"
#include "Status.hpp"

namespace py = pybind11;

namespace quadloc::python {

namespace {

/// A step and the datums it was made for.
struct CallStep {
  DatumStep step;
  DatumChoice choice;
};

/// The datum \p name names, or ValueError naming the argument and what it
/// takes: a map is NAD27 or NAD83 (the quads' datums), points any of three.
Datum datumNamed(const std::string& name, const char* argument, bool map) {
  const std::optional<Datum> d = parseDatum(name);
  if (!d || (map && *d == Datum::WGS84))
    throw py::value_error(std::string(argument) + " must be " + (map ? "NAD27 or NAD83" : "NAD27, NAD83 or WGS84") +
                          ", not " + py::repr(py::str(name)).cast<std::string>());
  return *d;
}

/// (step, 0, "", "") for datums that differ, (None, 0, "", "") for a call
/// that shifts nothing, (None, code, name, text) when PROJ gives no
/// operation (DatumStep::make's refusal).
py::tuple makeStep(const std::optional<std::string>& point, const std::optional<std::string>& map) {
  DatumChoice choice;
  if (map) choice.map = datumNamed(*map, "map_datum", true);
  if (point) choice.point = datumNamed(*point, "point_datum", false);
  if (!choice.shiftAsked()) return py::make_tuple(py::none(), 0, "", "");
  Outcome<DatumStep> made = [&] {
    py::gil_scoped_release release;  // PROJ loads and searches its database
    return DatumStep::make(choice);
  }();
  if (!made.ok())
    return py::make_tuple(py::none(), static_cast<int>(made.code()), statusName(made.code()),
                          refusalText(made.refusal()));
  auto held = std::make_unique<CallStep>(CallStep{std::move(made.value()), choice});
  return py::make_tuple(py::cast(held.release(), py::return_value_policy::take_ownership), 0, "", "");
}

/// Column \p name of a result: float64 or uint8 of \p n elements, written
/// in place.
template <class T>
T* column(const py::dict& r, const char* name, py::ssize_t n) {
  py::array a = r[name].cast<py::array>();
  if (!py::isinstance<py::array_t<T>>(a) || a.ndim() != 1 || a.size() != n || !(a.flags() & py::array::c_style))
    throw py::value_error(std::string("latlong_to_point: column ") + name + " is not the module's");
  return static_cast<T*>(a.mutable_data());
}

/// A feet_to_latlong or inches_to_latlong result, on the map datum, moved
/// to the point datum element by element; an element the shift refuses
/// gets its status and NaN.
void latLongToPoint(const CallStep& s, const py::dict& r) {
  const py::ssize_t n = r["status"].cast<py::array>().size();
  double* c[8];
  const char* names[] = {"lat_degrees", "lat_minutes", "lat_seconds", "lon_degrees",
                         "lon_minutes", "lon_seconds", "latitude",    "longitude"};
  for (std::size_t k = 0; k < 8; ++k) c[k] = column<double>(r, names[k], n);
  std::uint8_t* status = column<std::uint8_t>(r, "status", n);
  std::uint8_t* warning = column<std::uint8_t>(r, "warning", n);
  py::gil_scoped_release release;
  for (py::ssize_t i = 0; i < n; ++i) {
    if (status[i] != 0) continue;
    const Outcome<LatLongPoint> moved =
        s.step.toPoint(LatLongPoint{Dms{c[0][i], c[1][i], c[2][i]}, Dms{c[3][i], c[4][i], c[5][i]}});
    if (!moved.ok()) {
      for (double* k : c) k[i] = std::numeric_limits<double>::quiet_NaN();
      status[i] = static_cast<std::uint8_t>(moved.code());
      warning[i] = 0;
      continue;
    }
    const Dms& a = moved.value().latitude;
    const Dms& b = moved.value().longitude;
    c[0][i] = a.degrees, c[1][i] = a.minutes, c[2][i] = a.seconds;
    c[3][i] = b.degrees, c[4][i] = b.minutes, c[5][i] = b.seconds;
    c[6][i] = a.decimalDegrees(), c[7][i] = b.decimalDegrees();
  }
}

DatumStep::Direction directionOf(bool toMap) {
  return toMap ? DatumStep::Direction::ToMap : DatumStep::Direction::ToPoint;
}

}  // namespace

const DatumStep* datumStepOf(const py::object& step) {
  return step.is_none() ? nullptr : &step.cast<const CallStep&>().step;
}

void addDatumStep(py::module_& m) {
  py::class_<CallStep>(m, "DatumStep")
      .def_property_readonly("point_datum",
                             [](const CallStep& s) { return std::string(datumName(s.choice.pointDatum())); })
      .def_property_readonly("map_datum", [](const CallStep& s) { return std::string(datumName(s.choice.map)); })
      .def_property_readonly("accuracy_m", [](const CallStep& s) { return s.step.shift().accuracyMetres(); })
      .def("operation",
           [](const CallStep& s, bool toMap) { return std::string(s.step.operationName(directionOf(toMap))); })
      .def("report", [](const CallStep& s, bool toMap) { return s.step.report(directionOf(toMap)); });
  m.def("datum_step", &makeStep);
  m.def("latlong_to_point", &latLongToPoint);
  py::dict names;
  for (const RefusalCode c : kDatumStatuses) names[py::int_(static_cast<int>(c))] = py::str(statusName(c));
  m.attr("DATUM_STATUS_NAMES") = names;
}

}  // namespace quadloc::python
