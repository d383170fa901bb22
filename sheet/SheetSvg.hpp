#pragma once
/// \file SheetSvg.hpp
/// \brief A quad's drawing (SheetDrawing.hpp) as an SVG document, made
/// without Qt, so that every face writes the same file: the windows' "Save
/// As", quadconv, and the Python module, which must not load Qt.
///
/// One element per item, in painting order: an area is a filled path, a
/// line a polyline (a polygon when closed) with its width and dash, a
/// circle a circle, a text a text element with its anchor, rotation, size
/// and weight; each names its part in its class ("neatline",
/// "dimension-south").  Colours are the table's (kInks), as #rrggbb.
/// Numbers are written to a thousandth of a point, in the C locale's
/// notation whatever the process's locale, so the same drawing always
/// gives the same bytes.

#include <string>
#include <string_view>

#include "SheetDrawing.hpp"

namespace quadloc::sheet {

/// The drawing as one SVG 1.1 document in UTF-8: a page of
/// drawing.width x drawing.height user units, one a point (a 612 x 792
/// viewBox on an 8.5 x 11 in page), titled by sheetTitle and described by
/// sheetDescription.  A text that is not well-formed UTF-8, or holds a
/// character XML cannot carry (a control character), has each such byte or
/// character written as U+FFFD, so the document is always well-formed.
[[nodiscard]] std::string sheetSvg(const SheetDrawing& drawing);

/// \p text with the five characters XML gives a meaning escaped (& < > " ')
/// and what XML cannot carry replaced as sheetSvg says: fit for an
/// element's text or an attribute's value.
[[nodiscard]] std::string xmlEscaped(std::string_view text);

}  // namespace quadloc::sheet
