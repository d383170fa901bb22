#include "ProgramIcon.hpp"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace quadloc::ui {

namespace {

// Four of the sixteen standard palette colours, so the picture stays within
// a 16-colour icon.
constexpr QRgb kPaper = qRgb(255, 255, 255);
constexpr QRgb kWoods = qRgb(0, 128, 0);
constexpr QRgb kContour = qRgb(128, 0, 0);
constexpr QRgb kWater = qRgb(0, 0, 255);
constexpr QRgb kFrame = qRgb(0, 0, 0);

/// Draws the picture on a \p size x \p size square.  Antialiasing is off so
/// no colour outside the palette appears.
QPixmap drawIcon(int size) {
  QImage picture(size, size, QImage::Format_RGB32);
  picture.fill(kPaper);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const double unit = size / 32.0;
  painter.scale(unit, unit);

  // A wooded hilltop in the upper right, ringed by contour lines.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(kWoods));
  painter.drawEllipse(QRectF(17, 3, 12, 10));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(kContour), size >= 32 ? 1.0 : 2.0));
  painter.drawEllipse(QRectF(14, 1, 17, 15));
  painter.drawEllipse(QRectF(9, -2, 26, 22));
  if (size >= 32) {
    painter.drawEllipse(QRectF(4, -5, 35, 29));
  }

  // A stream running down the valley to the lower left.
  painter.setPen(QPen(QColor(kWater), 2.0));
  const QPointF stream[] = {{2, 30}, {8, 24}, {11, 25}, {15, 20}, {13, 15}};
  painter.drawPolyline(stream, 5);

  // The map's neat line and a grid tick at a corner, as on a quad sheet.
  painter.setPen(QPen(QColor(kFrame), size >= 32 ? 1.0 : 2.0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(0.5, 0.5, 31, 31));
  painter.drawLine(QPointF(0.5, 16), QPointF(5, 16));
  painter.drawLine(QPointF(16, 31.5), QPointF(16, 27));
  painter.end();
  return QPixmap::fromImage(picture);
}

}  // namespace

QIcon drawProgramIcon() {
  QIcon icon;
  icon.addPixmap(drawIcon(32));
  icon.addPixmap(drawIcon(16));
  return icon;
}

}  // namespace quadloc::ui
