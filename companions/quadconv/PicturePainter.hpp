#pragma once
/// \file PicturePainter.hpp
/// \brief The interface of quadconv's picture module: Qt's painter of a
/// quad's sheet (SheetPainter.hpp) as PNG and PDF bytes.
///
/// quadconv links no Qt.  A PNG or PDF picture needs Qt's painter, which is
/// a shared library of ours (PicturePainterModule.cpp, the one file linked
/// to Qt) that picturePainter() opens with dlopen on first use, as the
/// datum layer opens PROJ: a conversion, a batch or an SVG picture never
/// maps Qt and the libraries it brings.  The SVG is the Qt-free writer's
/// (SheetSvg.hpp), in quadconv itself.

#include "Outcome.hpp"
#include "SheetDrawing.hpp"

#include <string>

namespace quadloc::quadconv {

/// The module's functions: the page's file bytes, or a refusal
/// (OutputNotWritten, the detail saying why).
struct PicturePainter {
  /// A PNG of \p feetPerPixel feet of ground a pixel.
  Outcome<std::string> (*png)(const sheet::SheetDrawing& drawing, double feetPerPixel);
  /// A PDF of one page, the drawing's page size.
  Outcome<std::string> (*pdf)(const sheet::SheetDrawing& drawing);
};

/// The module, loaded the first time it is asked for; refused with
/// PainterUnavailable (the detail what dlopen said, and the path) when it
/// cannot be.
[[nodiscard]] Outcome<const PicturePainter*> picturePainter();

}  // namespace quadloc::quadconv

/// The module's one entry, looked up by name: the one symbol it shows.
extern "C" __attribute__((visibility("default"))) const quadloc::quadconv::PicturePainter* quadconv_picture_painter();
