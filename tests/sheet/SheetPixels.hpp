#pragma once
// Where the drawing's inks lie in a picture of it: the point and the ring on
// its corner found by their colours alone, for the tests of every renderer
// (the painter's files, Qt SVG, the window), with no test framework's
// own checks.

#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "SheetDrawing.hpp"

namespace quadloc::sheet::pixels {

/// The middle of the pixels of exactly \p ink's colour, in pixels from the
/// image's top-left corner, and how many there are.
struct Found {
  double x = 0;
  double y = 0;
  long count = 0;
};

inline Found pixelsOf(const QImage& image, Ink ink) {
  const Rgb c = colourOf(ink);
  const QRgb wanted = qRgb(c.red, c.green, c.blue);
  double sx = 0;
  double sy = 0;
  Found f;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((row[x] & 0xFFFFFF) == (wanted & 0xFFFFFF)) {
        sx += x + 0.5;
        sy += y + 0.5;
        ++f.count;
      }
    }
  }
  if (f.count) {
    f.x = sx / static_cast<double>(f.count);
    f.y = sy / static_cast<double>(f.count);
  }
  return f;
}

/// How far the point lies from the ring on its section's north-east
/// corner, in pixels.
struct FromCorner {
  double south = 0;
  double west = 0;
};

/// The point's place in \p image (RGB32), by the middles of the point's
/// and the ring's colours; nothing when either shows in fewer than 20
/// pixels.
inline std::optional<FromCorner> pointFromCorner(const QImage& image) {
  const Found corner = pixelsOf(image, Ink::Corner);
  const Found point = pixelsOf(image, Ink::Point);
  if (corner.count < 20 || point.count < 20) return std::nullopt;
  return FromCorner{point.y - corner.y, corner.x - point.x};
}

/// The image at \p path as RGB32; a null image, with the reader's reason
/// in \p why, when it cannot be read.
inline QImage readImage(const QString& path, QString& why) {
  QImageReader reader(path);
  const QImage image = reader.read();
  if (image.isNull()) {
    why = reader.errorString();
    return image;
  }
  return image.convertToFormat(QImage::Format_RGB32);
}

/// The share of the pixels of two images of one size whose colours differ
/// by more than 32 levels in a channel.
inline double differingShare(const QImage& one, const QImage& other) {
  long differing = 0;
  for (int y = 0; y < one.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(one.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(other.constScanLine(y));
    if (std::memcmp(a, b, static_cast<std::size_t>(one.width()) * sizeof(QRgb)) == 0) continue;
    for (int x = 0; x < one.width(); ++x) {
      const int dr = std::abs(qRed(a[x]) - qRed(b[x]));
      const int dg = std::abs(qGreen(a[x]) - qGreen(b[x]));
      const int db = std::abs(qBlue(a[x]) - qBlue(b[x]));
      if (std::max({dr, dg, db}) > 32) ++differing;
    }
  }
  return static_cast<double>(differing) / (static_cast<double>(one.width()) * one.height());
}

}  // namespace quadloc::sheet::pixels
