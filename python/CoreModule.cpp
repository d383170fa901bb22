// quadloc._core: the core's value entries over whole NumPy columns.  The
// Python side (quadloc/__init__.py) broadcasts the inputs to one shape and
// hands over flat contiguous float64 arrays of one length; each function
// here is one loop over them with the GIL released, writing into arrays
// allocated beforehand, so no element ever becomes a Python object.  Each
// result has a uint8 status and a uint8 warning per element (Status.hpp).
#include <dlfcn.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CellId.hpp"
#include "DatumModule.hpp"
#include "GridExtent.hpp"
#include "GridReferenceModule.hpp"
#include "LatLongToOffsets.hpp"
#include "MapCodeConversion.hpp"
#include "Numbers.hpp"
#include "OffsetsToLatLong.hpp"
#include "PointText.hpp"
#include "QuadSheet.hpp"
#include "SheetModule.hpp"
#include "Status.hpp"
#ifdef QUADLOC_PYTHON_NAMES
#include "LookupMessages.hpp"
#include "QuadDatabasePath.hpp"
#include "QuadSearch.hpp"
#include "QuadTable.hpp"
#endif

namespace py = pybind11;
using namespace quadloc;
using quadloc::python::Status;

namespace {

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// A NaN is an empty cell.
std::optional<double> cell(double x) noexcept { return std::isnan(x) ? std::nullopt : std::optional<double>(x); }

std::uint8_t code(Status s) noexcept { return static_cast<std::uint8_t>(s); }
std::uint8_t code(python::Warning w) noexcept { return static_cast<std::uint8_t>(w); }

/// The common length of \p arrays; a Python-side fault otherwise.
py::ssize_t lengthOf(std::initializer_list<const Doubles*> arrays) {
  const py::ssize_t n = (*arrays.begin())->size();
  for (const Doubles* a : arrays)
    if (a->ndim() != 1 || a->size() != n) throw py::value_error("quadloc._core takes flat arrays of one length");
  return n;
}

template <class T>
T* out(py::array_t<T>& a) {
  return a.mutable_data();
}

/// The UTF-8 text of one element of an object array: a str or bytes; None
/// and anything else read as no text.
std::string_view textOf(PyObject* o) {
  if (PyUnicode_Check(o)) {
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(o, &size);
    if (data == nullptr) {
      PyErr_Clear();  // lone surrogates: no UTF-8 text, so unreadable
      return {};
    }
    return {data, static_cast<std::size_t>(size)};
  }
  if (PyBytes_Check(o)) return {PyBytes_AS_STRING(o), static_cast<std::size_t>(PyBytes_GET_SIZE(o))};
  return {};
}

/// The results of feet or inches to latitude and longitude for \p n
/// elements, \p entry(i) giving element i's outcome.
template <class Entry>
py::dict latLongResult(py::ssize_t n, Entry entry) {
  py::array_t<double> ld(n), lm(n), ls(n), od(n), om(n), os(n), lat(n), lon(n);
  py::array_t<std::uint8_t> status(n), warning(n);
  double *pld = out(ld), *plm = out(lm), *pls = out(ls), *pod = out(od), *pom = out(om), *pos = out(os),
         *plat = out(lat), *plon = out(lon);
  std::uint8_t *st = out(status), *wa = out(warning);
  {
    py::gil_scoped_release release;
    for (py::ssize_t i = 0; i < n; ++i) {
      const Outcome<LatLongValues> o = entry(i);
      if (o.ok()) {
        const LatLongValues& v = o.value();
        const Dms& a = v.point.latitude;
        const Dms& b = v.point.longitude;
        pld[i] = a.degrees, plm[i] = a.minutes, pls[i] = a.seconds;
        pod[i] = b.degrees, pom[i] = b.minutes, pos[i] = b.seconds;
        plat[i] = a.decimalDegrees(), plon[i] = b.decimalDegrees();
        st[i] = 0;
        // quadconv warns of the code, not of the point it gives.
        wa[i] = code(zemExtentWarning(v.code));
      } else {
        pld[i] = plm[i] = pls[i] = pod[i] = pom[i] = pos[i] = plat[i] = plon[i] = kNaN;
        st[i] = code(o.code());
        wa[i] = 0;
      }
    }
  }
  py::dict r;
  r["lat_degrees"] = ld, r["lat_minutes"] = lm, r["lat_seconds"] = ls;
  r["lon_degrees"] = od, r["lon_minutes"] = om, r["lon_seconds"] = os;
  r["latitude"] = lat, r["longitude"] = lon, r["status"] = status, r["warning"] = warning;
  return r;
}

py::dict latLongOfNumbers(bool inches, const Doubles& codes, const Doubles& sections, const Doubles& souths,
                          const Doubles& wests) {
  const double *c = codes.data(), *s = sections.data(), *so = souths.data(), *w = wests.data();
  return latLongResult(lengthOf({&codes, &sections, &souths, &wests}), [=](py::ssize_t i) {
    return inches ? inchesToLatLongOfNumbers(cell(c[i]), cell(s[i]), cell(so[i]), cell(w[i]))
                  : feetToLatLongOfNumbers(cell(c[i]), cell(s[i]), cell(so[i]), cell(w[i]));
  });
}

/// The offsets of \p n points, \p entry(i) giving element i's outcome.
/// \p eastPositive: the longitudes were given east-positive and negated
/// (for the warning).
template <class Entry>
py::dict offsetsResult(py::ssize_t n, bool eastPositive, Entry entry) {
  py::array_t<double> wq(n), zem(n), section(n), south(n), west(n);
  py::array_t<std::uint8_t> status(n), warning(n);
  double *pwq = out(wq), *pzem = out(zem), *psec = out(section), *pso = out(south), *pwe = out(west);
  std::uint8_t *st = out(status), *wa = out(warning);
  {
    py::gil_scoped_release release;
    for (py::ssize_t i = 0; i < n; ++i) {
      const Outcome<LatLongOffsets> outcome = entry(i);
      if (!outcome.ok()) {
        pwq[i] = pzem[i] = psec[i] = pso[i] = pwe[i] = kNaN;
        st[i] = code(outcome.code());
        wa[i] = 0;
        continue;
      }
      const LatLongOffsets& o = outcome.value();
      pwq[i] = o.wqNumber, pzem[i] = o.zemCode, psec[i] = o.section;
      pso[i] = o.feetSouth ? *o.feetSouth : kNaN;
      pwe[i] = o.feetWest;
      st[i] = 0;
      wa[i] = code(python::pointWarning(o.latitude, o.longitude, eastPositive));
    }
  }
  py::dict r;
  r["wq"] = wq, r["zem"] = zem, r["section"] = section;
  r["feet_south"] = south, r["feet_west"] = west, r["status"] = status, r["warning"] = warning;
  return r;
}

/// A longitude given east-positive as degrees, minutes and seconds, in the
/// grid's west-positive terms.  The degrees' sign is the whole angle's, as
/// GIS and GPS tables write -77 4 50 for 77 4 50 W: that is (77, 4, 50);
/// an east 77 4 50 is (-77, -4, -50), so the sum keeps its size.
Dms westOfEastPositive(double degrees, double minutes, double seconds) noexcept {
  if (std::signbit(degrees)) return Dms{-degrees, minutes, seconds};
  return Dms{-degrees, -minutes, -seconds};
}

/// \p angles: the six columns of the two angles (degrees, minutes, seconds
/// each); the longitude east-positive when \p eastPositive.  Moved to the
/// map datum first by \p datum's step, when there is one.
py::dict offsetsOfNumbers(std::initializer_list<const Doubles*> angles, bool eastPositive, const DatumStep* datum) {
  std::array<const double*, 6> in{};
  int k = 0;
  for (const Doubles* a : angles) in[static_cast<std::size_t>(k++)] = a->data();
  return offsetsResult(lengthOf(angles), eastPositive, [=](py::ssize_t i) {
    double v[6];
    for (std::size_t f = 0; f < 6; ++f) v[f] = in[f][i];
    // A NaN stays a NaN in its place when the longitude is negated.
    const Dms lon = eastPositive ? westOfEastPositive(v[3], v[4], v[5]) : Dms{v[3], v[4], v[5]};
    return python::placeNumbers(datum, cell(v[0]), cell(v[1]), cell(v[2]), cell(lon.degrees), cell(lon.minutes),
                                cell(lon.seconds));
  });
}

/// Decimal degrees, the columns most calls bring: the degrees of the
/// windows' arithmetic with minutes and seconds 0, (d + 0/60) + 0/3600 = d.
/// An east-positive longitude is negated, exactly.
py::dict offsetsOfDecimal(const Doubles& latitudes, const Doubles& longitudes, bool eastPositive,
                          const DatumStep* datum) {
  const double *a = latitudes.data(), *b = longitudes.data();
  return offsetsResult(lengthOf({&latitudes, &longitudes}), eastPositive, [=](py::ssize_t i) {
    return python::placeNumbers(datum, cell(a[i]), 0, 0, cell(eastPositive ? -b[i] : b[i]), 0, 0);
  });
}

template <class Entry>
py::dict mapCodeResult(py::ssize_t n, bool fromZem, Entry entry) {
  py::array_t<double> result(n);
  py::array_t<std::uint8_t> status(n), warning(n);
  double* pr = out(result);
  std::uint8_t *st = out(status), *wa = out(warning);
  {
    py::gil_scoped_release release;
    for (py::ssize_t i = 0; i < n; ++i) {
      const Outcome<MapCodeValues> o = entry(i);
      if (!o.ok()) {
        pr[i] = kNaN;
        st[i] = code(o.code());
        wa[i] = 0;
        continue;
      }
      const MapCodeValues& v = o.value();
      pr[i] = fromZem ? v.wq : v.zem;
      st[i] = 0;
      // The code or number given, as quadconv checks it.
      wa[i] = code(fromZem ? zemExtentWarning(v.zem) : wqExtentWarning(v.wq));
    }
  }
  py::dict r;
  r[fromZem ? "wq" : "zem"] = result;
  r["status"] = status, r["warning"] = warning;
  return r;
}

py::dict mapCodeOfNumbers(const Doubles& values, bool fromZem) {
  const double* x = values.data();
  return mapCodeResult(lengthOf({&values}), fromZem, [=](py::ssize_t i) {
    return fromZem ? convertZemCodeOfNumber(cell(x[i])) : convertWqNumberOfNumber(cell(x[i]));
  });
}

// ---- columns of texts -----------------------------------------------------
// A column that holds texts (a CSV read without types, a spreadsheet's
// cells) goes through the windows' own text entries, so a cell that is not
// a number gets the window's "... must be a number." and an empty text the
// window's treatment (an empty distance or angle counts as 0).  A missing
// cell (None, NaN, pandas' NA) stays what it is in a column of numbers: an
// empty code, or a distance or angle that is not a number.  A cell that is
// neither a text nor a number (a date, a complex number) is not a mistyped
// field but a wrong column: TypeError, before any work.

/// Stands for a missing distance or angle: numberValue refuses it.
constexpr std::string_view kMissingNumber = "nan";

/// What tells the cells of an object column apart beyond str, bytes, int
/// and float: numbers.Real (NumPy's scalars, Decimal, Fraction) and
/// pandas' NA when pandas is loaded.  Looked up once per column.
struct CellKinds {
  py::object real = py::module_::import("numbers").attr("Real");
  py::object na = [] {
    const py::dict modules = py::module_::import("sys").attr("modules");
    return modules.contains("pandas") ? py::object(modules["pandas"].attr("NA")) : py::object(py::none());
  }();
};

/// The texts of a flat object column, as a window's field would hold them:
/// a str or bytes as it is, a float in the shortest digits that read back
/// as the same double, an int in its digits, a missing cell as \p missing
/// (and marked in \p missingCells when given).  Raises TypeError for a cell
/// that is neither.
std::vector<std::string> fieldTexts(const py::array& column, std::string_view missing,
                                    std::vector<char>* missingCells = nullptr) {
  if (column.ndim() != 1 || column.dtype().kind() != 'O' || !(column.flags() & py::array::c_style))
    throw py::value_error("quadloc._core takes flat object arrays for texts");
  const py::ssize_t n = column.size();
  std::vector<std::string> texts(static_cast<std::size_t>(n));
  if (missingCells) missingCells->assign(static_cast<std::size_t>(n), 0);
  std::optional<CellKinds> kinds;  // only for cells of other types
  PyObject* const* items = static_cast<PyObject* const*>(column.data());
  for (py::ssize_t i = 0; i < n; ++i) {
    PyObject* o = items[i];
    std::string& t = texts[static_cast<std::size_t>(i)];
    const auto absent = [&] {
      t = missing;
      if (missingCells) (*missingCells)[static_cast<std::size_t>(i)] = 1;
    };
    const auto number = [&](double x) {
      if (std::isnan(x)) return absent();
      char buf[32];
      t.assign(buf, std::to_chars(buf, buf + sizeof buf, x).ptr);
    };
    if (o == Py_None) {
      absent();
    } else if (PyUnicode_Check(o) || PyBytes_Check(o)) {
      const std::string_view v = textOf(o);
      t = v.data() == nullptr ? std::string("\x7f") : std::string(v);  // no UTF-8 form: not a number
    } else if (PyLong_CheckExact(o)) {
      t = py::str(py::handle(o)).cast<std::string>();
    } else if (PyFloat_Check(o)) {
      number(PyFloat_AS_DOUBLE(o));
    } else {
      if (!kinds) kinds.emplace();
      const int real = PyObject_IsInstance(o, kinds->real.ptr());
      if (real < 0) throw py::error_already_set();
      if (real == 1) {
        const double x = PyFloat_AsDouble(o);
        if (x == -1.0 && PyErr_Occurred()) {
          // Beyond a double (a huge Fraction): as a typed 1e400, not a number.
          if (!PyErr_ExceptionMatches(PyExc_OverflowError)) throw py::error_already_set();
          PyErr_Clear();
          t = "\x7f";
          continue;
        }
        number(x);
      } else if (o == kinds->na.ptr()) {
        absent();
      } else {
        throw py::type_error("element " + std::to_string(i) + " is " + py::repr(py::handle(o)).cast<std::string>() +
                             ", neither a number nor a text");
      }
    }
  }
  return texts;
}

std::size_t lengthOfTexts(std::initializer_list<const std::vector<std::string>*> columns) {
  const std::size_t n = (*columns.begin())->size();
  for (const auto* c : columns)
    if (c->size() != n) throw py::value_error("quadloc._core takes columns of one length");
  return n;
}

py::dict latLongOfTexts(bool inches, const py::array& codes, const py::array& sections, const py::array& souths,
                        const py::array& wests) {
  const auto c = fieldTexts(codes, ""), s = fieldTexts(sections, "");
  const auto so = fieldTexts(souths, kMissingNumber), w = fieldTexts(wests, kMissingNumber);
  const auto n = static_cast<py::ssize_t>(lengthOfTexts({&c, &s, &so, &w}));
  return latLongResult(n, [&](py::ssize_t k) {
    const auto i = static_cast<std::size_t>(k);
    return inches ? inchesToLatLong(c[i], s[i], so[i], w[i]) : feetToLatLong(c[i], s[i], so[i], w[i]);
  });
}

/// Blanks around a cell, which numberValue and the point reader skip too.
std::string_view trimmed(std::string_view s) noexcept {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

/// Takes a leading minus off \p cell (already trimmed): '-', or U+2212 as
/// the point reader also reads it.  True when there was one.
bool takeMinus(std::string_view& cell) noexcept {
  for (const std::string_view minus : {std::string_view("-"), std::string_view("\xE2\x88\x92")}) {
    if (cell.starts_with(minus)) {
      cell.remove_prefix(minus.size());
      return true;
    }
  }
  return false;
}

/// The six field texts of the point in two cells of a table, its latitude
/// and its longitude, read by the point reader (degrees, minutes and
/// seconds with marks or colons, decimal minutes, hemisphere letters).
///
/// East-positive, exactly as quadconv --columns reads its cells: the two
/// joined by ", ", a minus sign meaning south or west, and a longitude
/// with neither W nor a minus sign an east one, refused.
///
/// West-positive, the module's own convention: a hemisphere letter still
/// says which half of the world, but a longitude without one is west, and a
/// minus sign is the number's own, as typed into a window's field: the
/// angle is negative (-77 4 50 is the negative of 77 4 50), a point off the
/// grid that the warning tells of.
///
/// False when the reader takes the cells for no point.
bool pointOfCells(std::string_view lat, std::string_view lon, bool eastPositive, std::string& scratch,
                  std::array<std::string, 6>& fields) {
  lat = trimmed(lat);
  lon = trimmed(lon);
  const bool negativeLat = !eastPositive && takeMinus(lat);
  const bool negativeLon = !eastPositive && takeMinus(lon);
  scratch.assign(lat).append(", ").append(lon);
  Outcome<PointFields> p = readPointText(scratch);
  if (!p.ok() && !eastPositive) {
    // The reader takes a longitude without a letter for an east one; here
    // it is west.  One with a letter already is refused again (two letters).
    scratch.append(" W");
    p = readPointText(scratch);
  }
  if (!p.ok()) return false;
  fields = std::move(p.value().fieldTexts);
  for (std::size_t f = 0; f < 6; ++f)
    if (f < 3 ? negativeLat : negativeLon) fields[f].insert(0, 1, '-');
  return true;
}

/// Decimal degrees or whole angles, one cell each (latlong_to_offsets on
/// texts).  West-positive, a row of two numbers is read as the window reads
/// its degree fields; a row the window refuses as not numbers is read by
/// the point reader (pointOfCells).  East-positive, every row is read as
/// quadconv --columns reads it, an empty cell missing.  Cells the reader
/// takes for no point are POINT_UNREADABLE (its reason, an east longitude
/// say, would be lost in the window's "... must be a number.").
py::dict offsetsOfCells(const py::array& latitudes, const py::array& longitudes, bool eastPositive,
                        const DatumStep* datum) {
  std::vector<char> missingLat, missingLon;
  const auto a = fieldTexts(latitudes, kMissingNumber, &missingLat);
  const auto b = fieldTexts(longitudes, kMissingNumber, &missingLon);
  const auto n = static_cast<py::ssize_t>(lengthOfTexts({&a, &b}));
  static const std::string zero(kEmptyFieldText);
  std::string scratch;
  std::array<std::string, 6> f;
  return offsetsResult(n, eastPositive, [&](py::ssize_t k) {
    const auto i = static_cast<std::size_t>(k);
    if (eastPositive) {
      if (missingLat[i] || trimmed(a[i]).empty() || missingLon[i] || trimmed(b[i]).empty()) {
        const bool lat = missingLat[i] || trimmed(a[i]).empty();
        return Outcome<LatLongOffsets>::refused(lat ? Status::LatDegreesNotANumber : Status::LonDegreesNotANumber,
                                                fieldIndex(lat ? AngleField::LatDegrees : AngleField::LonDegrees));
      }
    } else {
      Outcome<LatLongOffsets> v = python::placeTexts(datum, a[i], zero, zero, b[i], zero, zero);
      const bool notNumbers = !v.ok() && v.refusal().field != kNoField;
      if (!notNumbers || missingLat[i] || missingLon[i]) return v;
    }
    if (!pointOfCells(a[i], b[i], eastPositive, scratch, f))
      return Outcome<LatLongOffsets>::refused(Status::PointUnreadable);
    return python::placeTexts(datum, f[0], f[1], f[2], f[3], f[4], f[5]);
  });
}

/// \p text negated as a typed number: a sign put before it, or a '-' taken
/// off; an empty text stays empty (it counts as 0).
std::string negatedText(std::string_view text) {
  std::string_view t = trimmed(text);
  if (t.empty()) return {};
  if (t.starts_with('-')) return std::string(t.substr(1));
  if (t.starts_with('+')) t.remove_prefix(1);
  return std::string("-").append(t);
}

/// Degrees, minutes and seconds, one column each (dms_to_offsets on
/// texts); the longitude's three east-positive when \p eastPositive, in
/// westOfEastPositive's terms.
py::dict offsetsOfDmsTexts(const std::vector<py::array>& angles, bool eastPositive, const DatumStep* datum) {
  std::vector<std::vector<std::string>> t;
  for (const py::array& a : angles) t.push_back(fieldTexts(a, kMissingNumber));
  for (const auto& c : t)
    if (c.size() != t[0].size()) throw py::value_error("quadloc._core takes columns of one length");
  if (eastPositive) {
    for (std::size_t i = 0; i < t[3].size(); ++i) {
      // A minus on the degrees is the whole angle's: -77 4 50 is 77 4 50 W.
      const std::string_view degrees = trimmed(t[3][i]);
      if (degrees.starts_with('-')) {
        t[3][i] = std::string(degrees.substr(1));
        continue;
      }
      for (std::size_t f = 3; f < 6; ++f) t[f][i] = negatedText(t[f][i]);
    }
  }
  return offsetsResult(static_cast<py::ssize_t>(t[0].size()), eastPositive, [&](py::ssize_t k) {
    const auto i = static_cast<std::size_t>(k);
    return python::placeTexts(datum, t[0][i], t[1][i], t[2][i], t[3][i], t[4][i], t[5][i]);
  });
}

py::dict mapCodeOfTexts(const py::array& values, bool fromZem) {
  const auto t = fieldTexts(values, "");
  return mapCodeResult(static_cast<py::ssize_t>(t.size()), fromZem, [&](py::ssize_t k) {
    const auto i = static_cast<std::size_t>(k);
    return fromZem ? convertZemCode(t[i]) : convertWqNumber(t[i]);
  });
}

template <class Test>
py::array_t<bool> extentOf(std::initializer_list<const Doubles*> columns, Test test) {
  const py::ssize_t n = lengthOf(columns);
  const double* a = (*columns.begin())->data();
  const double* b = (*(columns.end() - 1))->data();
  py::array_t<bool> result(n);
  bool* pr = out(result);
  {
    py::gil_scoped_release release;
    for (py::ssize_t i = 0; i < n; ++i) pr[i] = test(a[i], b[i]);
  }
  return result;
}

/// The UTF-8 texts of a flat object column (textOf: None and other objects
/// are no text), for a loop with the GIL released.
struct HeldTexts {
  std::vector<std::string_view> views;
  // The texts' bytes belong to their str objects: each is held, so that
  // another thread replacing an element of the array while the GIL is
  // released frees none of them under the loop.
  std::vector<py::object> held;

  explicit HeldTexts(const py::array& texts) {
    if (texts.ndim() != 1 || texts.dtype().kind() != 'O' || !(texts.flags() & py::array::c_style))
      throw py::value_error("quadloc._core takes a flat object array of texts");
    const auto n = static_cast<std::size_t>(texts.size());
    views.resize(n);
    held.resize(n);
    PyObject* const* items = static_cast<PyObject* const*>(texts.data());
    for (std::size_t i = 0; i < n; ++i) {
      held[i] = py::reinterpret_borrow<py::object>(items[i]);
      views[i] = textOf(items[i]);
    }
  }
};

py::dict pointResult(const py::array& texts) {
  const HeldTexts held(texts);
  const std::vector<std::string_view>& views = held.views;
  const auto n = static_cast<py::ssize_t>(views.size());
  py::array_t<double> lat(n), lon(n);
  py::array_t<std::uint8_t> status(n), warning(n);
  double *plat = out(lat), *plon = out(lon);
  std::uint8_t *st = out(status), *wa = out(warning);
  {
    py::gil_scoped_release release;
    for (py::ssize_t i = 0; i < n; ++i) {
      const Outcome<PointFields> p = readPointText(views[static_cast<std::size_t>(i)]);
      // Whatever the reader's reason, the module's status is one.
      plat[i] = p.ok() ? p.value().latitude : kNaN;
      plon[i] = p.ok() ? p.value().longitude : kNaN;
      st[i] = p.ok() ? 0 : code(Status::PointUnreadable);
      // The reader's longitudes are west-positive, a minus sign read as west.
      wa[i] = p.ok() ? code(python::pointWarning(p.value().latitude, p.value().longitude, true)) : 0;
    }
  }
  py::dict r;
  r["latitude"] = lat, r["longitude"] = lon, r["status"] = status, r["warning"] = warning;
  return r;
}

// ---- USGS cell ids ---------------------------------------------------------
// Every quad of the extent has its cell id by the grid (CellId.hpp), so no
// database is read for one.

/// An object array of \p n strs, element i \p item(i) (a str, or a handle
/// borrowed from one), or "" where that is null.  Needs the GIL.
template <class Item>
py::array strColumn(py::ssize_t n, Item item) {
  py::array column(py::dtype("O"), std::vector<py::ssize_t>{n});
  PyObject** slots = static_cast<PyObject**>(column.mutable_data());
  const py::str empty("");
  for (py::ssize_t i = 0; i < n; ++i) {
    py::object s = py::reinterpret_borrow<py::object>(py::handle(item(i)));
    if (!s) s = empty;
    Py_XDECREF(slots[i]);
    slots[i] = s.release().ptr();
  }
  return column;
}

/// The cell ids of the quads codes name, one str per quad shared by every
/// element that names it: a column of millions of codes holds a few
/// thousand quads.
class CellIdStrs {
 public:
  /// The cell id of the quad \p zem names; a null handle when it names none.
  py::handle of(double zem) {
    if (!zemInExtent(zem)) return {};
    py::object& s = strs_[static_cast<int>(zem)];
    if (!s) s = py::str(cellIdOfZem(zem).value());
    return s;
  }

 private:
  std::unordered_map<int, py::object> strs_;
};

py::dict cellIdResult(const Doubles& codes) {
  const py::ssize_t n = lengthOf({&codes});
  const double* c = codes.data();
  py::array_t<std::uint8_t> status(n), warning(n);
  std::uint8_t* st = out(status);
  // As in quad_sheet: a code that names no quad is refused, never warned of.
  std::fill_n(out(warning), n, std::uint8_t{0});
  CellIdStrs ids;
  py::dict r;
  r["cell_id"] = strColumn(n, [&](py::ssize_t i) {
    const py::handle s = ids.of(c[i]);
    st[i] = s ? 0 : code(Status::NoCellId);
    return s;
  });
  r["status"] = status, r["warning"] = warning;
  return r;
}

/// The ZEM map code of the quad the cell id \p text names (blanks around it
/// skipped, as a field's are), or NaN with the reason in \p status.
double zemOfCellIdText(std::string_view text, std::uint8_t& status) {
  const Outcome<ZemMapCode> zem = zemOfCellId(trimmed(text));
  status = code(zem.code());
  return zem.ok() ? zem.value() : kNaN;
}

py::dict zemOfCellIdResult(const py::array& texts) {
  const HeldTexts held(texts);
  const auto n = static_cast<py::ssize_t>(held.views.size());
  py::array_t<double> zem(n);
  py::array_t<std::uint8_t> status(n), warning(n);
  double* pz = out(zem);
  std::uint8_t* st = out(status);
  // Every code found names a quad of the grid.
  std::fill_n(out(warning), n, std::uint8_t{0});
  {
    py::gil_scoped_release release;
    for (py::ssize_t i = 0; i < n; ++i) pz[i] = zemOfCellIdText(held.views[static_cast<std::size_t>(i)], st[i]);
  }
  py::dict r;
  r["zem"] = zem, r["status"] = status, r["warning"] = warning;
  return r;
}

py::dict sheetResult(const Doubles& codes) {
  const py::ssize_t n = lengthOf({&codes});
  py::array_t<double> wq(n), north(n), south(n), west(n), east(n);
  py::array_t<double> sections({n, py::ssize_t{9}, py::ssize_t{4}});
  py::array_t<std::uint8_t> status(n), warning(n);
  const double* c = codes.data();
  double *pwq = out(wq), *pn = out(north), *ps = out(south), *pw = out(west), *pe = out(east), *psec = out(sections);
  std::uint8_t* st = out(status);
  // A code outside the extent has no sheet: refused, never warned of.
  std::fill_n(out(warning), n, std::uint8_t{0});
  {
    py::gil_scoped_release release;
    for (py::ssize_t i = 0; i < n; ++i) {
      double* row = psec + i * 36;
      // NaN is no code; quadSheetForZem refuses it too, this only skips
      // the wording of its message.
      const bool named = zemInExtent(c[i]);
      const Outcome<QuadSheet> o = named ? quadSheetForZem(c[i]) : Outcome<QuadSheet>::refused(Status::NoSheet);
      if (!o.ok()) {
        pwq[i] = pn[i] = ps[i] = pw[i] = pe[i] = kNaN;
        std::fill(row, row + 36, kNaN);
        st[i] = code(Status::NoSheet);
        continue;
      }
      const QuadSheet& q = o.value();
      pwq[i] = q.wqNumber, pn[i] = q.edges.north, ps[i] = q.edges.south, pw[i] = q.edges.west, pe[i] = q.edges.east;
      for (const SheetSection& sec : q.sections) {
        double* e = row + (sec.number - 1) * 4;
        e[0] = sec.edges.north, e[1] = sec.edges.south, e[2] = sec.edges.west, e[3] = sec.edges.east;
      }
      st[i] = 0;
    }
  }
  CellIdStrs ids;
  py::dict r;
  r["wq"] = wq, r["cell_id"] = strColumn(n, [&](py::ssize_t i) { return ids.of(c[i]); });
  r["north"] = north, r["south"] = south, r["west"] = west, r["east"] = east;
  r["sections"] = sections, r["status"] = status, r["warning"] = warning;
  return r;
}

#ifdef QUADLOC_PYTHON_NAMES
/// The reader process: the build tree's while this module is the build
/// tree's, else the installed one.  Fixed at build time, never taken from
/// the environment.
std::string readerPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&readerPath), &info) != 0 && info.dli_fname != nullptr) {
    const std::string_view self = info.dli_fname;
    if (self.starts_with(QUADLOC_PYTHON_BUILD_TREE "/")) return QUADLOC_PYTHON_BUILD_READER;
  }
  return QUADLOC_PYTHON_INSTALLED_READER;
}

/// Every code's record, read once (QuadTable.hpp).  Empty with \p why on
/// failure.
QuadTable readNames(const std::string& database, std::string& why) {
  db::EngineSettings engine;
  engine.readerPath = readerPath();
  Outcome<QuadTable> read = readQuadTable(database, engine);
  if (!read.ok()) {
    why = messageFor(read.refusal(), database);
    return {};
  }
  return std::move(read.value());
}

py::dict namesResult(const Doubles& codes, const std::string& database) {
  // A C string ends at a NUL: the path would name another file.
  if (database.find('\0') != std::string::npos) throw py::value_error("embedded null byte");
  const py::ssize_t n = lengthOf({&codes});
  const double* c = codes.data();
  py::array_t<std::uint8_t> status(n), warning(n);
  std::uint8_t *st = out(status), *wa = out(warning);
  std::vector<std::int32_t> found(static_cast<std::size_t>(n), -1);  // index into the table, -1 none
  QuadTable table;
  std::string why;
  {
    py::gil_scoped_release release;
    table = readNames(database, why);
    for (py::ssize_t i = 0; i < n; ++i) {
      wa[i] = 0;
      if (!why.empty()) {
        st[i] = code(Status::DatabaseUnreadable);
        continue;
      }
      // The keys parseLookupKey accepts: whole numbers of 32 bits.
      const double x = c[i];
      if (!(std::floor(x) == x)) {
        st[i] = code(Status::KeyNotWhole);
        continue;
      }
      if (x < -2147483648.0 || x > 2147483647.0) {
        st[i] = code(Status::KeyOutOfRange);
        continue;
      }
      const QuadRecord* hit = table.find(static_cast<std::int32_t>(x));
      found[static_cast<std::size_t>(i)] = hit ? static_cast<std::int32_t>(hit - table.records.data()) : -1;
      st[i] = hit ? 0 : code(Status::NotAValidQuad);
      // A database may name any code; one outside the extent is no quad of the grid.
      if (hit) wa[i] = code(zemExtentWarning(x));
    }
  }
  // One str per record of the table, shared by every element that names it.
  std::vector<py::object> strs(table.records.size());
  py::dict r;
  r["name"] = strColumn(n, [&](py::ssize_t i) -> py::handle {
    const std::int32_t f = found[static_cast<std::size_t>(i)];
    if (f < 0) return {};
    py::object& cached = strs[static_cast<std::size_t>(f)];
    if (!cached) cached = py::str(table.records[static_cast<std::size_t>(f)].name);
    return cached;
  });
  // The grid's id of the code, whatever the database holds.
  CellIdStrs ids;
  r["cell_id"] = strColumn(n, [&](py::ssize_t i) { return ids.of(c[i]); });
  r["status"] = status, r["warning"] = warning, r["message"] = py::str(why);
  return r;
}

/// The quads of the database whose names match \p query (QuadSearch.hpp),
/// best first, with the grid's cell id of each.
py::dict findResult(const std::string& query, const std::string& database) {
  if (database.find('\0') != std::string::npos) throw py::value_error("embedded null byte");
  std::vector<QuadMatch> found;
  Status status = Status::Ok;
  std::string why;
  {
    py::gil_scoped_release release;
    // A text without words matches nothing: told without reading the file.
    if (searchWords(query).empty()) {
      status = Status::NoWordsToFind;
    } else {
      const QuadTable table = readNames(database, why);
      if (!why.empty()) {
        status = Status::DatabaseUnreadable;
      } else {
        std::vector<NamedQuad> quads;
        quads.reserve(table.records.size());
        for (const QuadRecord& q : table.records) quads.push_back({q.code, q.name});
        found = findQuadsByName(query, quads);
        if (found.empty()) status = Status::NoQuadFound;
      }
    }
  }
  const auto n = static_cast<py::ssize_t>(found.size());
  py::array_t<std::int64_t> zem(n), edits(n);
  py::array_t<std::uint8_t> match(n);
  for (py::ssize_t i = 0; i < n; ++i) {
    const QuadMatch& q = found[static_cast<std::size_t>(i)];
    out(zem)[i] = q.code, out(edits)[i] = q.edits, out(match)[i] = static_cast<std::uint8_t>(q.kind);
  }
  CellIdStrs ids;
  py::dict r;
  r["zem"] = zem;
  r["cell_id"] = strColumn(n, [&](py::ssize_t i) { return ids.of(found[static_cast<std::size_t>(i)].code); });
  r["name"] = strColumn(n, [&](py::ssize_t i) { return py::str(found[static_cast<std::size_t>(i)].name); });
  r["match"] = match, r["edits"] = edits, r["status"] = code(status), r["message"] = py::str(why);
  return r;
}
#endif

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The conversions of the 7.5-minute quad grid over NumPy columns (see the package quadloc).";
  m.def("feet_to_latlong", [](const Doubles& c, const Doubles& s, const Doubles& so, const Doubles& w) {
    return latLongOfNumbers(false, c, s, so, w);
  });
  m.def("inches_to_latlong", [](const Doubles& c, const Doubles& s, const Doubles& so, const Doubles& w) {
    return latLongOfNumbers(true, c, s, so, w);
  });
  // The conversions of points take the call's datum step last (None: no shift).
  m.def("latlong_to_offsets", [](const Doubles& a, const Doubles& b, bool eastPositive, const py::object& datum) {
    return offsetsOfDecimal(a, b, eastPositive, python::datumStepOf(datum));
  });
  m.def("dms_to_offsets", [](const Doubles& a, const Doubles& b, const Doubles& c, const Doubles& d, const Doubles& e,
                             const Doubles& f, bool eastPositive, const py::object& datum) {
    return offsetsOfNumbers({&a, &b, &c, &d, &e, &f}, eastPositive, python::datumStepOf(datum));
  });
  m.def("zem_to_wq", [](const Doubles& x) { return mapCodeOfNumbers(x, true); });
  m.def("wq_to_zem", [](const Doubles& x) { return mapCodeOfNumbers(x, false); });
  // The same on columns of texts (flat object arrays).
  m.def("feet_to_latlong_texts", [](const py::array& c, const py::array& s, const py::array& so, const py::array& w) {
    return latLongOfTexts(false, c, s, so, w);
  });
  m.def("inches_to_latlong_texts", [](const py::array& c, const py::array& s, const py::array& so, const py::array& w) {
    return latLongOfTexts(true, c, s, so, w);
  });
  m.def("latlong_to_offsets_texts",
        [](const py::array& a, const py::array& b, bool eastPositive, const py::object& datum) {
          return offsetsOfCells(a, b, eastPositive, python::datumStepOf(datum));
        });
  m.def("dms_to_offsets_texts", [](const py::array& a, const py::array& b, const py::array& c, const py::array& d,
                                   const py::array& e, const py::array& f, bool eastPositive, const py::object& datum) {
    return offsetsOfDmsTexts({a, b, c, d, e, f}, eastPositive, python::datumStepOf(datum));
  });
  m.def("zem_to_wq_texts", [](const py::array& x) { return mapCodeOfTexts(x, true); });
  m.def("wq_to_zem_texts", [](const py::array& x) { return mapCodeOfTexts(x, false); });
  m.def("in_extent", [](const Doubles& lat, const Doubles& lon) {
    return extentOf({&lat, &lon}, [](double a, double b) { return pointInExtent(a, b); });
  });
  m.def("zem_in_extent",
        [](const Doubles& x) { return extentOf({&x}, [](double a, double) { return zemInExtent(a); }); });
  m.def("wq_in_extent",
        [](const Doubles& x) { return extentOf({&x}, [](double a, double) { return wqInExtent(a); }); });
  m.def("read_point", &pointResult);
  m.def("quad_sheet", &sheetResult);
  m.def("cell_id", &cellIdResult);
  m.def("zem_of_cell_id", &zemOfCellIdResult);
#ifdef QUADLOC_PYTHON_NAMES
  m.def("quad_names", &namesResult);
  m.def("find_quads", &findResult);
  m.attr("HAVE_NAMES") = true;
  // The windows' own database, fixed at build time as theirs is.
  m.attr("INSTALLED_DATABASE") = std::string(kQuadDatabasePath);
  static_assert(static_cast<int>(NameMatch::Exact) == 0 && static_cast<int>(NameMatch::Prefix) == 1 &&
                static_cast<int>(NameMatch::Near) == 2);
#else
  m.attr("HAVE_NAMES") = false;
  m.attr("INSTALLED_DATABASE") = py::none();
#endif
  // How find_quads's names matched, by code: NameMatch's values, best first.
  m.attr("MATCH_NAMES") = py::make_tuple("EXACT", "PREFIX", "NEAR");
  m.def("status_message", [](int c) {
    return std::string(c >= 0 && c < 256 ? python::statusText(static_cast<std::uint8_t>(c)) : std::string_view{});
  });
  py::list names;
  for (std::size_t c = 0; c < kPythonStatusCount; ++c)
    names.append(py::str(python::statusName(static_cast<Status>(c))));
  m.attr("STATUS_NAMES") = names;
  m.def("warning_message", [](int c) {
    return std::string(c >= 0 && c < 256 ? python::warningText(static_cast<std::uint8_t>(c)) : std::string_view{});
  });
  py::list warnings;
  for (std::string_view s : python::kWarningNames) warnings.append(py::str(std::string(s)));
  m.attr("WARNING_NAMES") = warnings;
  python::addDatumStep(m);
  python::addSheetSvg(m);
  m.def("number_text", [](double x) { return numberText(x); });
  m.def("seconds_text", [](double x) { return secondsText(x); });
  python::addGridReferences(m);
}
