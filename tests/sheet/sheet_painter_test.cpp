// The drawing painted by Qt, headless: the SVG file the writer's and drawn
// by Qt SVG as the PNG is, the point's pixel in the PNG found by its
// colour, the PDF's page and its raster against the PNG's, the printer's
// page, real glyphs clear of each other on the page, and the files that
// cannot be written.

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <vector>

#include "SheetPainter.hpp"
#include "SheetPixels.hpp"
#include "SheetSvg.hpp"

using namespace quadloc;
using namespace quadloc::sheet;
using namespace quadloc::sheet::pixels;

namespace {

SheetDrawing jacksonSummit() {
  SheetCaptions captions;
  captions.name = "Jackson Summit";
  const Outcome<SheetDrawing> d = drawPoint(Dms{41, 52, 40}, Dms{77, 4, 50}, captions);
  EXPECT_TRUE(d.ok());
  return d.ok() ? d.value() : SheetDrawing{};
}

QString run(const char* program, const QStringList& args) {
  QProcess p;
  p.start(QString::fromUtf8(program), args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program;
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << program;
  EXPECT_EQ(p.exitCode(), 0) << program << ": " << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

QImage loaded(const QString& path) {
  QString why;
  const QImage image = readImage(path, why);
  EXPECT_FALSE(image.isNull()) << path.toStdString() << ": " << why.toStdString();
  return image;
}

/// In \p image the point lies \p feetSouth and \p feetWest from the ring
/// on its corner at \p feetPerPixel, to a pixel.
void expectPointFromCorner(const QImage& image, double feetSouth, double feetWest, double feetPerPixel) {
  const std::optional<FromCorner> at = pointFromCorner(image);
  ASSERT_TRUE(at) << "the point or its corner's ring is missing";
  EXPECT_NEAR(at->south, feetSouth / feetPerPixel, 1);
  EXPECT_NEAR(at->west, feetWest / feetPerPixel, 1);
}

/// The worked example written as PNG at 10 feet a pixel and read back,
/// made once for the tests that read it.
const QImage& jacksonSummitAtTenFeet() {
  static const QImage image = [] {
    const QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("jackson-summit.png"));
    EXPECT_TRUE(writePng(png, jacksonSummit(), 10).ok());
    return loaded(png);
  }();
  return image;
}

class SheetPainter : public testing::Test {
 protected:
  QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  QTemporaryDir dir_;
};

TEST_F(SheetPainter, SvgFileIsTheWritersAndDrawsThePngsPicture) {
  // The file is the Qt-free writer's, byte for byte: the one SVG every face
  // writes.  Rendered by Qt SVG at the PNG's size it shows the painter's
  // picture, the point its feet from the corner.
  const SheetDrawing d = jacksonSummit();
  ASSERT_TRUE(writeSvg(path("sheet.svg"), d).ok());
  QFile file(path("sheet.svg"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(bytes.toStdString(), sheetSvg(d));

  const QImage& png = jacksonSummitAtTenFeet();
  QSvgRenderer renderer(bytes);
  ASSERT_TRUE(renderer.isValid());
  QImage rendered(png.size(), QImage::Format_RGB32);
  rendered.fill(Qt::white);
  {
    QPainter painter(&rendered);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(png.size())));
  }
  expectPointFromCorner(rendered, 14171, 10591, 10);
  const double share = differingShare(png, rendered);
  std::cout << "SVG rendered by Qt SVG against the PNG: " << share * 100
            << "% of pixels differ by more than 32 levels\n";
  // The same glyphs at the same places differ only at their edges (about
  // 0.01%); another face or a size misread moves whole words (1% and more).
  EXPECT_LT(share, 0.002);
}

TEST_F(SheetPainter, PngPutsThePointItsFeetFromTheCorner) {
  const QImage& jackson = jacksonSummitAtTenFeet();
  ASSERT_EQ(jackson.size(), QSize(5100, 6600));
  {
    SCOPED_TRACE("41 52 40 / 77 4 50 at 10 feet a pixel: 14171 and 10591 feet");
    expectPointFromCorner(jackson, 14171, 10591, 10);
  }
  struct Case {
    const char* label;
    Dms latitude, longitude;
    double feetPerPixel;
  };
  const Case cases[] = {
      {"the same point at 20 feet a pixel", {41, 52, 40}, {77, 4, 50}, 20},
      {"section 3, whose corner is the quad's", {41, 59, 0}, {77, 1, 0}, 20},
      {"section 7 of 4512, near its south-west corner", {36, 37, 40}, {79, 14, 50}, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<SheetDrawing> d = drawPoint(c.latitude, c.longitude);
    ASSERT_TRUE(d.ok());
    const LatLongOffsets& at = d.value().point->offsets;
    ASSERT_TRUE(writePng(path("sheet.png"), d.value(), c.feetPerPixel).ok());
    const QImage image = loaded(path("sheet.png"));
    EXPECT_EQ(image.width(), std::lround(kPageWidth * kFeetPerPoint / c.feetPerPixel));
    EXPECT_EQ(image.height(), std::lround(kPageHeight * kFeetPerPoint / c.feetPerPixel));
    expectPointFromCorner(image, *at.feetSouth, at.feetWest, c.feetPerPixel);
  }
}

TEST_F(SheetPainter, PdfIsOneLetterPageThatRastersAsThePng) {
  const SheetDrawing d = jacksonSummit();
  ASSERT_TRUE(writePdf(path("sheet.pdf"), d).ok());
  const QString info = run(PDFINFO, {path("sheet.pdf")});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("(^|\\n)Pages: +1\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("\\nPage size: +612 x 792 pts \\(letter\\)\\n"))))
      << info.toStdString();

  const QImage& png = jacksonSummitAtTenFeet();
  run(PDFTOPPM, {QStringLiteral("-scale-to-x"), QString::number(png.width()), QStringLiteral("-scale-to-y"),
                 QString::number(png.height()), QStringLiteral("-singlefile"), path("sheet.pdf"), path("raster")});
  const QImage raster = loaded(path("raster.ppm"));
  ASSERT_EQ(raster.size(), png.size());
  const double share = differingShare(png, raster);
  std::cout << "PDF raster against the PNG at " << png.width() << " x " << png.height() << ": " << share * 100
            << "% of pixels differ by more than 32 levels\n";
  EXPECT_LT(share, 0.01);
}

TEST_F(SheetPainter, PrinterGetsOnePage) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path("printed.pdf"));
  printer.setPageSize(QPageSize(QPageSize::A4));
  ASSERT_TRUE(printSheet(printer, jacksonSummit()).ok());
  const QString info = run(PDFINFO, {path("printed.pdf")});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("(^|\\n)Pages: +1\\n")))) << info.toStdString();
  // The paper the printer was set to, not the drawing's own.
  EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
}

/// The box of the pixels that are not paper, in points; empty when none.
struct InkBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool empty = true;
};

InkBox inkOf(const QImage& image, double pixelsPerPoint) {
  const std::vector<QRgb> paper(static_cast<std::size_t>(image.width()), qRgb(255, 255, 255));
  int left = image.width(), right = -1, top = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    if (std::memcmp(row, paper.data(), paper.size() * sizeof(QRgb)) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    for (int x = 0; x < image.width(); ++x) {
      if (row[x] != paper[0]) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  if (top < 0) return {};
  return {left / pixelsPerPoint, top / pixelsPerPoint, (right + 1) / pixelsPerPoint, (bottom + 1) / pixelsPerPoint,
          false};
}

TEST_F(SheetPainter, TextsStayOnThePageAndClearOfEachOther) {
  // Each text painted alone with its real glyphs; no two may overlap and
  // each keeps a point from the paper's edge.  The quads at the grid's
  // corners (tallest, widest) with points where their dimension texts come
  // nearest the corner labels and the title.
  struct Case {
    const char* label;
    Dms latitude, longitude;
    const char* name;
  };
  const double inside = 1e-7;
  const Case cases[] = {
      {"329, section 8", {41, 52, 40}, {77, 4, 50}, "Jackson Summit"},
      {"100, at section 3's north-east corner", {42.25 - inside, 0, 0}, {80.625 + inside, 0, 0}, "Conneaut"},
      {"100, at section 1's south-west corner", {42.208333333333336 + inside, 0, 0}, {80.75 - inside, 0, 0}, ""},
      {"9900, widest, at section 3's north-east corner",
       {30 - inside, 0, 0},
       {80.625 + inside, 0, 0},
       "A Long Quadrangle Name Of The South"},
      {"9999, at section 7's south-west corner", {29.875 + inside, 0, 0}, {68.375 - inside, 0, 0}, ""},
  };
  const double pixelsPerPoint = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SheetCaptions captions;
    captions.name = c.name;
    const Outcome<SheetDrawing> o = drawPoint(c.latitude, c.longitude, captions);
    ASSERT_TRUE(o.ok()) << refusalText(o.refusal());
    std::vector<std::pair<const Text*, InkBox>> boxes;
    for (const Item& item : o.value().items) {
      const Text* t = std::get_if<Text>(&item);
      if (!t) continue;
      SheetDrawing alone = o.value();
      alone.items = {item};
      const Outcome<QImage> image = sheetImage(alone, kFeetPerPoint / pixelsPerPoint);
      ASSERT_TRUE(image.ok());
      const InkBox box = inkOf(image.value(), pixelsPerPoint);
      ASSERT_FALSE(box.empty) << t->text;
      EXPECT_TRUE(box.left >= 1 && box.top >= 1 && box.right <= kPageWidth - 1 && box.bottom <= kPageHeight - 1)
          << t->text;
      for (const auto& [other, otherBox] : boxes) {
        const bool overlap = box.left < otherBox.right && otherBox.left < box.right && box.top < otherBox.bottom &&
                             otherBox.top < box.bottom;
        EXPECT_FALSE(overlap) << '"' << t->text << "\" and \"" << other->text << '"';
      }
      boxes.emplace_back(t, box);
    }
  }
}

TEST_F(SheetPainter, FilesNotWritten) {
  const SheetDrawing d = jacksonSummit();
  const QString missing = path("no-such-folder/sheet");
  struct Case {
    const char* label;
    Outcome<void> outcome;
    QString file;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"SVG into a missing folder", writeSvg(missing + ".svg", d), missing + ".svg"},
      {"PDF into a missing folder", writePdf(missing + ".pdf", d), missing + ".pdf"},
      {"PNG into a missing folder", writePng(missing + ".png", d), missing + ".png"},
      {"PNG at no feet a pixel", writePng(path("zero.png"), d, 0), path("zero.png")},
      {"PNG at a negative scale", writePng(path("negative.png"), d, -10), path("negative.png")},
      {"PNG at a scale that is no number", writePng(path("nan.png"), d, nan), path("nan.png")},
      {"PNG too large to make", writePng(path("huge.png"), d, 1), path("huge.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_FALSE(c.outcome.ok());
    EXPECT_EQ(c.outcome.refusal().code, RefusalCode::OutputNotWritten);
    EXPECT_FALSE(QFile::exists(c.file));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Headless wherever it runs, test discovery included.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // A page at 10 feet a pixel is larger than Qt reads by default.
  QImageReader::setAllocationLimit(0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
