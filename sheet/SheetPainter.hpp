#pragma once
/// \file SheetPainter.hpp
/// \brief A quad's drawing (SheetDrawing.hpp) painted with Qt: on any
/// painter (a window, a printer), and as a one-page PDF (Qt's PDF writer)
/// or a PNG at so many feet per pixel.  The same painting makes all of
/// them, so they show the same picture.  The SVG file is the Qt-free
/// writer's (SheetSvg.hpp), the one every face writes.
///
/// Texts are laid out at the size they come out on the device, never
/// drawn small and magnified, so a PNG's letters sit where a PDF's do at
/// the same size.  Painting needs a QGuiApplication (the fonts).

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRectF>
#include <QString>

#include "Outcome.hpp"
#include "SheetDrawing.hpp"

namespace quadloc::sheet {

/// The largest side of a PNG, in pixels: 2.5 feet a pixel on the page.
inline constexpr double kLargestImageSide = 32768;

/// Paints \p drawing's page into \p target (in the painter's own
/// coordinates), scaled alike both ways to fit and centred.  The painter's
/// state is left as it was.
void paintSheet(QPainter& painter, const SheetDrawing& drawing, const QRectF& target);

/// The page as an image, \p feetPerPixel feet of ground a pixel (so a
/// distance of F feet on the map is F / feetPerPixel pixels), its
/// resolution the page's.  Refused (OutputNotWritten) for a scale that is
/// not a positive number or that makes a side larger than kLargestImageSide.
[[nodiscard]] Outcome<QImage> sheetImage(const SheetDrawing& drawing, double feetPerPixel = kScreenFeetPerPixel);

/// sheetImage as the bytes of a PNG file.
[[nodiscard]] Outcome<QByteArray> pngData(const SheetDrawing& drawing, double feetPerPixel = kScreenFeetPerPixel);

/// The page as the bytes of a PDF file of one page, the drawing's page
/// size.
[[nodiscard]] Outcome<QByteArray> pdfData(const SheetDrawing& drawing);

/// sheetImage written to \p path as PNG.
[[nodiscard]] Outcome<void> writePng(const QString& path, const SheetDrawing& drawing,
                                     double feetPerPixel = kScreenFeetPerPixel);

/// sheetSvg (SheetSvg.hpp) written to \p path, whole or not at all.
[[nodiscard]] Outcome<void> writeSvg(const QString& path, const SheetDrawing& drawing);

/// The page as a PDF file of one page, the drawing's page size.
[[nodiscard]] Outcome<void> writePdf(const QString& path, const SheetDrawing& drawing);

/// Prints the page on \p printer as one page, fitted into the paper's
/// printable area with the paper the printer is set to (the user's
/// choice in a print dialog).  Refused (OutputNotWritten) when the printer
/// cannot be started.
[[nodiscard]] Outcome<void> printSheet(QPrinter& printer, const SheetDrawing& drawing);

}  // namespace quadloc::sheet
