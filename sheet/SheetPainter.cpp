/*
 * Turns a drawing's list of page items into Qt painter calls and delivers the page as an image,
 * PNG or PDF bytes, a file or a print. paintPage works in points and relies on the transform its
 * caller has set: sheetImage scales by feet per pixel, while paintSheet fits the page into a
 * rectangle for the PDF and the printer. The file writers build all their bytes in memory before
 * the target is opened, so a refused drawing leaves the disk alone. SVG text comes from sheetSvg
 * and passes through no painter. Failures travel back as refusals.
 */
#include "SheetPainter.hpp"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>
#include <numbers>

#include "SheetSvg.hpp"

namespace quadloc::sheet {

namespace {

QColor colour(Ink ink) {
  const Rgb c = colourOf(ink);
  return QColor(c.red, c.green, c.blue);
}

QPolygonF polygon(const std::vector<PagePoint>& points) {
  QPolygonF p;
  p.reserve(static_cast<qsizetype>(points.size()));
  for (const PagePoint& q : points) p.append(QPointF(q.x, q.y));
  return p;
}

QString qText(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

void paintItem(QPainter& painter, const Area& a) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour(a.ink));
  painter.drawPolygon(polygon(a.outline));
}

void paintItem(QPainter& painter, const Line& l) {
  // Qt's default pen has square caps and bevelled joins, which would lengthen each line by half
  // its width at both ends and cut the corners of closed outlines.
  QPen pen(colour(l.ink), l.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  // Qt counts a dash in pen widths.
  if (l.dashOn > 0) pen.setDashPattern({l.dashOn / l.width, l.dashOff / l.width});
  painter.setPen(pen);
  // drawPolygon fills with the current brush, so one left over from an earlier area would cover
  // what lies inside a closed line.
  painter.setBrush(Qt::NoBrush);
  if (l.closed) {
    painter.drawPolygon(polygon(l.path));
  } else {
    painter.drawPolyline(polygon(l.path));
  }
}

void paintItem(QPainter& painter, const Circle& c) {
  if (c.strokeWidth > 0) {
    painter.setPen(QPen(colour(c.stroke), c.strokeWidth));
  } else {
    // Pen and brush carry over from item to item, so a circle without a stroke has to clear the
    // last pen.
    painter.setPen(Qt::NoPen);
  }
  painter.setBrush(c.fill ? QBrush(colour(*c.fill)) : QBrush(Qt::NoBrush));
  painter.drawEllipse(QPointF(c.centre.x, c.centre.y), c.radius, c.radius);
}

void paintItem(QPainter& painter, const Text& t) {
  // Set at its size on the device, then placed: a small font magnified by
  // the painter's scale would keep its small size's rounded advances.  Qt
  // sets a font in whole pixels, so the last fraction of the size is a
  // scaling, which keeps every device's letters the same size.
  const QTransform toDevice = painter.combinedTransform();
  // The determinant is the factor for areas, so its root is the factor for lengths under a uniform
  // scale. At 96 pixels an inch that is 1.333: an 8-point text is 10.667 pixels, set at 11 and
  // stretched by 0.97.
  const double scale = std::sqrt(std::fabs(toDevice.determinant()));
  const double turned = std::atan2(toDevice.m12(), toDevice.m11()) * 180 / std::numbers::pi;
  const double size = t.size * scale;
  const double pixels = std::max(1.0, std::round(size));
  const double stretch = size / pixels;
  QFont font(qText(std::string(kFontFamily)));
  font.setStyleHint(QFont::SansSerif);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setBold(t.bold);
  font.setPixelSize(static_cast<int>(pixels));
  const QString text = qText(t.text);
  const double width = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
  // Measured in the unstretched font's pixels, which fits because the text is drawn inside the
  // stretch below.
  const double start = t.anchor == Anchor::Start ? 0 : t.anchor == Anchor::Middle ? -width / 2 : -width;

  painter.save();
  const QPointF at = toDevice.map(QPointF(t.at.x, t.at.y));
  // The anchor is already mapped to device coordinates, so the old transform must go or it would
  // apply twice. Its turn is added back to the text's own rotation, and its scale is already in
  // the font size.
  painter.resetTransform();
  painter.translate(at);
  painter.rotate(t.rotation + turned);
  painter.scale(stretch, stretch);
  painter.setFont(font);
  painter.setPen(colour(t.ink));
  painter.drawText(QPointF(start, 0), text);
  painter.restore();
}

/// The page in page units under the painter's transform.
void paintPage(QPainter& painter, const SheetDrawing& drawing) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (const Item& item : drawing.items) {
    // Overload resolution picks the paintItem for the item's type; a new type in Item does not
    // compile here until it has one.
    std::visit([&painter](const auto& i) { paintItem(painter, i); }, item);
  }
  painter.restore();
}

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

Outcome<void> notWritten(const QString& path, const QString& why) {
  return Outcome<void>::refused(RefusalCode::OutputNotWritten, utf8(path) + ": " + utf8(why));
}

/// \p bytes into \p path, whole or not at all.
Outcome<void> saved(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return notWritten(path, file.errorString());
  // A short write returns before commit, and an uncommitted QSaveFile discards its temporary file,
  // so a file already at the path keeps its contents.
  if (file.write(bytes) != bytes.size() || !file.commit()) return notWritten(path, file.errorString());
  return Outcome<void>::success();
}

}  // namespace

void paintSheet(QPainter& painter, const SheetDrawing& drawing, const QRectF& target) {
  // The smaller ratio keeps the whole page inside. A 612 by 792 page in a 1224 by 792 target gets
  // min(2, 1) = 1 and lies between x = 306 and 918.
  const double scale = std::min(target.width() / drawing.width, target.height() / drawing.height);
  painter.save();
  // The last call acts on the points first: the page's middle moves to the origin, is scaled
  // there, then lands on the target's centre.
  painter.translate(target.center());
  painter.scale(scale, scale);
  painter.translate(-drawing.width / 2, -drawing.height / 2);
  paintPage(painter, drawing);
  painter.restore();
}

Outcome<QImage> sheetImage(const SheetDrawing& drawing, double feetPerPixel) {
  const double scale = drawing.feetPerPoint / feetPerPixel;
  // Whole pixels that hold the page; a page side that is a whole number
  // of pixels but for the rounding of the scale stays that number.
  const double width = std::ceil(drawing.width * scale - 1e-6);
  const double height = std::ceil(drawing.height * scale - 1e-6);
  // Written as negated comparisons so that NaN is refused too, and placed before the casts to int,
  // which could not hold an infinite or huge side. At 2 feet a pixel the height would be 33,000
  // pixels, which is refused.
  if (!(feetPerPixel > 0) || !(width <= kLargestImageSide && height <= kLargestImageSide)) {
    return Outcome<QImage>::refused(RefusalCode::OutputNotWritten,
                                    "no image at " + utf8(QString::number(feetPerPixel)) +
                                        " feet a pixel: the scale must be a positive number that keeps each side "
                                        "within " +
                                        utf8(QString::number(kLargestImageSide)) + " pixels");
  }
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) return Outcome<QImage>::refused(RefusalCode::OutputNotWritten, "no memory for the image");
  // A new QImage holds uninitialised pixels, and rounding the sides up can leave a strip the page
  // does not fully cover.
  image.fill(Qt::white);
  // The page's own size when printed: its resolution is the scale's.
  const int dotsPerMeter = static_cast<int>(std::lround(72 * scale / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  QPainter painter(&image);
  painter.scale(scale, scale);
  paintPage(painter, drawing);
  // The returned value is built before local objects are destroyed, so painting has to end
  // explicitly first.
  painter.end();
  return image;
}

Outcome<QByteArray> pngData(const SheetDrawing& drawing, double feetPerPixel) {
  const Outcome<QImage> image = sheetImage(drawing, feetPerPixel);
  if (!image.ok()) return image.refusal();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.value().save(&buffer, "PNG")) {
    return Outcome<QByteArray>::refused(RefusalCode::OutputNotWritten, "the PNG could not be encoded");
  }
  return bytes;
}

Outcome<QByteArray> pdfData(const SheetDrawing& drawing) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QSizeF(drawing.width, drawing.height), QPageSize::Point));
    // With margins, the writer's width and height would cover only the area inside them and the
    // page would come out shrunk.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setTitle(qText(sheetTitle(drawing)));
    pdf.setCreator(QStringLiteral("quadloc"));
    QPainter painter;
    if (!painter.begin(&pdf)) {
      return Outcome<QByteArray>::refused(RefusalCode::OutputNotWritten, "the PDF could not be started");
    }
    // The writer counts in dots of its resolution, not points: at 1200 an inch, 612 points are
    // 10,200 dots and paintSheet scales by 16.67.
    paintSheet(painter, drawing, QRectF(0, 0, pdf.width(), pdf.height()));
    painter.end();
  }
  return bytes;
}

namespace {

/// \p data's bytes into \p path, or \p data's refusal.
Outcome<void> savedData(const QString& path, const Outcome<QByteArray>& data) {
  if (!data.ok()) return data.refusal();
  return saved(path, data.value());
}

}  // namespace

Outcome<void> writePng(const QString& path, const SheetDrawing& drawing, double feetPerPixel) {
  return savedData(path, pngData(drawing, feetPerPixel));
}

Outcome<void> writeSvg(const QString& path, const SheetDrawing& drawing) {
  const std::string svg = sheetSvg(drawing);
  return saved(path, QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
}

Outcome<void> writePdf(const QString& path, const SheetDrawing& drawing) { return savedData(path, pdfData(drawing)); }

Outcome<void> printSheet(QPrinter& printer, const SheetDrawing& drawing) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    return Outcome<void>::refused(RefusalCode::OutputNotWritten,
                                  "the printer " + utf8(printer.printerName()) + " could not be started");
  }
  // The painter's origin is the printable area's corner, or the paper's
  // when the printer is set to the full page.
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  // pageRect is offset by the margins; an origin already at the printable corner would have that
  // offset counted twice, so only the size is kept.
  paintSheet(painter, drawing, printer.fullPage() ? page : QRectF(QPointF(0, 0), page.size()));
  // Ended by hand because the painter's destructor would drop the result.
  if (!painter.end()) return Outcome<void>::refused(RefusalCode::OutputNotWritten, "the printing failed");
  return Outcome<void>::success();
}

}  // namespace quadloc::sheet
