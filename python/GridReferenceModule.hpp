#pragma once
/// \file GridReferenceModule.hpp
/// \brief UTM and MGRS over NumPy columns: the services' grid references
/// (GridReference.hpp) of points on a map datum, and the points of
/// references, one call per column as the module's other entries.

#include <pybind11/pybind11.h>

namespace quadloc::python {

/// Adds to the module \p m: utm, mgrs and read_grid_reference, and the
/// names of the statuses they give an element (GRID_REFERENCE_STATUS_NAMES).
void addGridReferences(pybind11::module_& m);

}  // namespace quadloc::python
