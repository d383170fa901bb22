#pragma once
/// \file SheetModule.hpp
/// \brief The sheet's SVG for the Python module: the drawing of a quad and a
/// point (sheet/SheetAsked.hpp) written by the Qt-free SVG writer
/// (sheet/SheetSvg.hpp), so the module loads no Qt, whatever Qt the process
/// already holds (QGIS's Qt 5), and gives the bytes quadconv writes.

#include <pybind11/pybind11.h>

namespace quadloc::python {

/// Adds sheet_svg(zem, point, name) to the module \p m: the SVG text, or
/// "" and the refusal's words.
void addSheetSvg(pybind11::module_& m);

}  // namespace quadloc::python
