/*
 * Binds one Python function that returns a pair of strings. The optional point text is parsed
 * first, then the sheet is drawn and written as SVG; a refusal at either step ends the work and
 * puts its words in the second string, leaving the first empty.
 */
#include "SheetModule.hpp"

#include <pybind11/stl.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "PointText.hpp"
#include "SheetAsked.hpp"
#include "SheetSvg.hpp"

namespace py = pybind11;

namespace quadloc::python {

namespace {

/// The SVG and "" or "" and why there is none.
std::pair<std::string, std::string> sheetSvgOf(double zem, const std::optional<std::string>& point,
                                               const std::string& name) {
  sheet::SheetCaptions captions;
  captions.name = name;
  std::optional<PointFields> read;
  std::array<std::string_view, 6> fields;
  if (point) {
    Outcome<PointFields> o = readPointText(*point);
    if (!o.ok()) return {std::string(), refusalText(o.refusal())};
    read = std::move(o.value());
    // fields holds only views, so read is declared outside this block to outlive the drawing call.
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = read->fieldTexts[i];
  }
  const Outcome<sheet::SheetDrawing> drawing = sheet::drawAsked(zem, read ? &fields : nullptr, captions);
  if (!drawing.ok()) return {std::string(), refusalText(drawing.refusal())};
  return {sheet::sheetSvg(drawing.value()), std::string()};
}

}  // namespace

void addSheetSvg(py::module_& m) {
  m.def(
      "sheet_svg",
      [](double zem, const std::optional<std::string>& point, const std::string& name) {
        std::pair<std::string, std::string> r;
        {
          // The work here touches C++ objects alone; the Python strings are made after this scope
          // has taken the lock back.
          py::gil_scoped_release release;
          r = sheetSvgOf(zem, point, name);
        }
        return py::make_tuple(py::str(r.first), py::str(r.second));
      },
      py::arg("zem"), py::arg("point"), py::arg("name"));
}

}  // namespace quadloc::python
