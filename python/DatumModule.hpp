#pragma once
/// \file DatumModule.hpp
/// \brief The datum step of one call of the module: the points' datum and
/// the map's (point_datum, map_datum), the one PROJ operation between them
/// (services/DatumStep.hpp, as quadconv makes it), and the conversions
/// placing a point through it.  Without a step the conversions are the
/// core's own, unchanged, and PROJ is never loaded.

#include <pybind11/pybind11.h>

#include <optional>
#include <string_view>

#include "DatumStep.hpp"
#include "LatLongToOffsets.hpp"

namespace quadloc::python {

/// Adds to the module \p m: the class DatumStep, datum_step(point, map)
/// that makes one (none when the datums are the same), latlong_to_point
/// that moves a feet or inches result to the point datum, and the names of
/// the statuses a shift gives an element (DATUM_STATUS_NAMES).
void addDatumStep(pybind11::module_& m);

/// The step a _core.DatumStep holds; none for None, a call that shifts
/// nothing.  A step is used by one thread at a time (PROJ's context is the
/// step's own): the Python side keeps one per thread.
[[nodiscard]] const DatumStep* datumStepOf(const pybind11::object& step);

/// latLongToOffsetsOfNumbers, the point moved to the map datum first when
/// the call has a \p datum step.
[[nodiscard]] inline Outcome<LatLongOffsets> placeNumbers(const DatumStep* datum, std::optional<double> a,
                                                          std::optional<double> b, std::optional<double> c,
                                                          std::optional<double> d, std::optional<double> e,
                                                          std::optional<double> f) {
  return datum ? datum->latLongToOffsetsOfNumbers(a, b, c, d, e, f) : latLongToOffsetsOfNumbers(a, b, c, d, e, f);
}

/// latLongToOffsets of the six field texts, likewise.
[[nodiscard]] inline Outcome<LatLongOffsets> placeTexts(const DatumStep* datum, std::string_view a, std::string_view b,
                                                        std::string_view c, std::string_view d, std::string_view e,
                                                        std::string_view f) {
  if (!datum) return latLongToOffsets(a, b, c, d, e, f);
  const std::string_view fields[] = {a, b, c, d, e, f};
  return datum->latLongToOffsets(fields);
}

}  // namespace quadloc::python
