// quadconv's pictures of a sheet, from the built program: the worked
// example's SVG and its texts, its PNG's point found by colour, its PDF's
// page and raster against the PNG, a batch's sheets and the files it never
// replaces, the refusals, and Qt mapped only for a PNG or a PDF (the
// loader's own account, LD_DEBUG=libs, of every library the process maps).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <iostream>
#include <set>
#include <string>

#include "SheetPixels.hpp"

using namespace quadloc::sheet::pixels;

namespace {

constexpr const char* kPoint = "41 52 40 N, 77 4 50 W";

struct Ran {
  int exit = -1;
  QString err;
  QString libraries;  ///< what the loader said it mapped, with LD_DEBUG=libs
};

QString readText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

enum class Libraries { Untold, Told };

/// \p program (quadconv unless another is given) with \p args; with
/// Libraries::Told the loader's account of its libraries is written into a
/// folder of its own.  (Not with a database: the reader's sandbox does not
/// let the loader open that file, and ends the reader.)
Ran run(const QStringList& args, const QString& program = QStringLiteral(QUADCONV_EXE),
        Libraries told = Libraries::Untold) {
  const QTemporaryDir debug;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (told == Libraries::Told) {
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), debug.filePath(QStringLiteral("ld")));
  }
  // The program's own choice of platform, not the test's.
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  p.setProcessEnvironment(env);
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
  Ran r;
  r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.err = QString::fromUtf8(p.readAllStandardError());
  for (const QString& f : QDir(debug.path()).entryList(QDir::Files)) r.libraries += readText(debug.filePath(f));
  return r;
}

QString tool(const char* program, const QStringList& args) {
  QProcess p;
  p.start(QString::fromUtf8(program), args);
  EXPECT_TRUE(p.waitForFinished(120000)) << program;
  EXPECT_EQ(p.exitCode(), 0) << program << ": " << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

/// A folder for the whole run: a database naming 329, and the worked
/// example's three pictures, made once.  What went wrong making them is
/// every test's first failure (a failing SetUpTestSuite would only skip
/// them).
class Pictures : public testing::Test {
 protected:
  void SetUp() override {
    // A page at 10 feet a pixel is larger than Qt reads by default.
    QImageReader::setAllocationLimit(0);
    ASSERT_EQ(made(), "") << "the fixture's files";
  }
  static QString path(const char* name) { return dir().filePath(QString::fromUtf8(name)); }
  static QImage png() {
    static const QImage image = [] {
      QString why;
      QImage i = readImage(path("sheet.png"), why);
      EXPECT_FALSE(i.isNull()) << why.toStdString();
      return i;
    }();
    return image;
  }

 private:
  static const QTemporaryDir& dir() {
    static const QTemporaryDir d;
    return d;
  }
  /// What could not be made, "" when all was.
  static const std::string& made() {
    static const std::string problems = [] {
      std::string p;
      QFile list(path("quads.csv"));
      if (!list.open(QIODevice::WriteOnly)) return std::string("the list cannot be written");
      list.write("code,quadrangle\n329,Jackson Summit\n");
      list.close();
      tool(QUADSDB_EXE, {path("quads.csv"), path("Quads2.Mdb")});
      const QStringList point = {QStringLiteral("--point"), QString::fromUtf8(kPoint)};
      for (const char* name : {"sheet.svg", "sheet.pdf", "sheet.png"}) {
        QStringList args = {QStringLiteral("--quads"), path("Quads2.Mdb"),          QStringLiteral("quad"),
                            QStringLiteral("329"),     QStringLiteral("--picture"), path(name)};
        args += point;
        if (QString::fromUtf8(name).endsWith(QStringLiteral(".png")))
          args += {QStringLiteral("--feet-per-pixel"), QStringLiteral("10")};
        const Ran r = run(args);
        if (r.exit != 0) p += std::string(name) + ": status " + std::to_string(r.exit) + ": " + r.err.toStdString();
      }
      return p;
    }();
    return problems;
  }
};

/// The texts of the SVG's text elements of class \p part.
std::set<QString> textsOf(const QString& svg, const QString& part) {
  std::set<QString> texts;
  const QString start = QStringLiteral("<text class=\"") + part + QStringLiteral("\"");
  for (qsizetype at = svg.indexOf(start); at >= 0; at = svg.indexOf(start, at + 1)) {
    const qsizetype open = svg.indexOf(u'>', at);
    const qsizetype close = svg.indexOf(QStringLiteral("</text>"), open);
    if (open < 0 || close < 0) break;
    texts.insert(svg.mid(open + 1, close - open - 1));
  }
  return texts;
}

TEST_F(Pictures, SvgOfTheWorkedExampleHoldsItsTexts) {
  const QString svg = readText(path("sheet.svg"));
  ASSERT_FALSE(svg.isEmpty());
  for (const char* text :
       {"42°00′00″ N", "41°52′30″ N", "77°07′30″ W", "77°00′00″ W", "Jackson Summit", "41077-H1", "14171", "10591"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(svg.contains(QString::fromUtf8(text)));
  }
  const std::set<QString> sections = textsOf(svg, QStringLiteral("section-number"));
  EXPECT_EQ(sections, (std::set<QString>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  EXPECT_EQ(textsOf(svg, QStringLiteral("corner-label")).size(), 4u);  // two latitudes, two longitudes

  // The name comes from a database alone.
  const Ran r = run({QStringLiteral("quad"), QStringLiteral("329"), QStringLiteral("--picture"), path("unnamed.svg")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  const QString unnamed = readText(path("unnamed.svg"));
  EXPECT_FALSE(unnamed.contains(QStringLiteral("Jackson Summit")));
  EXPECT_TRUE(unnamed.contains(QStringLiteral("41077-H1")));
  EXPECT_FALSE(unnamed.contains(QStringLiteral("14171")));  // no point, no feet
}

TEST_F(Pictures, PngPutsThePointItsFeetFromTheCorner) {
  const QImage image = png();
  ASSERT_FALSE(image.isNull());
  // The Letter page at 10 feet a pixel: 612 points of 6000/72 feet.
  EXPECT_EQ(image.width(), 5100);
  EXPECT_EQ(image.height(), 6600);
  const std::optional<FromCorner> at = pointFromCorner(image);
  ASSERT_TRUE(at) << "the point or its corner's ring is missing";
  EXPECT_NEAR(at->south, 1417.1, 1);
  EXPECT_NEAR(at->west, 1059.1, 1);
}

TEST_F(Pictures, PdfIsOneLetterPageThatRastersAsThePng) {
  const QString info = tool(PDFINFO, {path("sheet.pdf")});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("(^|\\n)Pages: +1\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("\\nPage size: +612 x 792 pts \\(letter\\)\\n"))))
      << info.toStdString();
  const QImage image = png();
  ASSERT_FALSE(image.isNull());
  tool(PDFTOPPM, {QStringLiteral("-scale-to-x"), QString::number(image.width()), QStringLiteral("-scale-to-y"),
                  QString::number(image.height()), QStringLiteral("-singlefile"), path("sheet.pdf"), path("raster")});
  QString why;
  const QImage raster = readImage(path("raster.ppm"), why);
  ASSERT_FALSE(raster.isNull()) << why.toStdString();
  ASSERT_EQ(raster.size(), image.size());
  const double share = differingShare(image, raster);
  std::cout << "quadconv's PDF rastered against its PNG: " << share * 100
            << "% of pixels differ by more than 32 levels\n";
  EXPECT_LT(share, 0.01);
}

TEST_F(Pictures, QtIsMappedForPngAndPdfAlone) {
  QFile rows(path("qt-rows.csv"));
  ASSERT_TRUE(rows.open(QIODevice::WriteOnly));
  rows.write("latlong,41,52,40,77,4,50\nzem,329\n");
  rows.close();
  const QString out = path("qt-out");
  struct Case {
    const char* label;
    QStringList args;
    bool qt;
  };
  const Case cases[] = {
      {"a conversion", {"latlong", "41", "52", "40", "77", "4", "50"}, false},
      {"a sheet as text", {"quad", "329"}, false},
      {"an SVG picture", {"quad", "329", "--picture", out + ".svg", "--point", kPoint}, false},
      {"a batch's SVG pictures", {"--pictures", out + "-batch", "--csv", path("qt-rows.csv")}, false},
      {"a PNG picture", {"quad", "329", "--picture", out + ".png", "--point", kPoint}, true},
      {"a PDF picture", {"quad", "329", "--picture", out + ".pdf"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Ran r = run(c.args, QStringLiteral(QUADCONV_EXE), Libraries::Told);
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    // The loader tells of every library it maps, dlopen's too.
    ASSERT_TRUE(r.libraries.contains(QStringLiteral("libc.so"))) << "no account of the libraries";
    EXPECT_EQ(r.libraries.contains(QStringLiteral("libQt")), c.qt);
  }
}

TEST_F(Pictures, BatchWritesOneSheetPerConvertedRowAndReplacesNone) {
  QFile rows(path("rows.csv"));
  ASSERT_TRUE(rows.open(QIODevice::WriteOnly));
  rows.write(
      "conversion,a,b,c,d,e,f,id\n"
      "latlong,41,52,40,77,4,50,site-a\n"  // named by its id
      "zem,329,,,,,,\n"                    // no id: by its line
      "feet,1015,5,1000,2000,,,site-c\n"   // the point it gives
      "latlong,x,52,40,77,4,50,refused\n"  // refused: no picture
      "latlong,41,52,40,77,4,50,a/b\n");   // an id that names no file: refused
  rows.close();
  const QString folder = path("batch");
  const QStringList args = {QStringLiteral("--quads"), path("Quads2.Mdb"), QStringLiteral("--pictures"), folder,
                            QStringLiteral("--csv"),   path("rows.csv")};
  const Ran first = run(args);
  EXPECT_EQ(first.exit, 1) << first.err.toStdString();
  const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(files, (QStringList{"line-3.svg", "site-a.svg", "site-c.svg"}));
  // The latlong row's sheet is quad --picture's of the same point.
  EXPECT_EQ(readBytes(folder + "/site-a.svg"), readBytes(path("sheet.svg")));
  EXPECT_TRUE(readText(folder + "/line-3.svg").contains(QStringLiteral("Jackson Summit")));
  EXPECT_FALSE(readText(folder + "/line-3.svg").contains(QStringLiteral("14171")));
  EXPECT_TRUE(readText(folder + "/site-c.svg").contains(QStringLiteral("41078-A7")))
      << "feet 1015 5 1000 2000 lies in ZEM map code 1015's quad";

  // Again: every picture's file exists, so each row is refused and says
  // why, and no file changes.
  QFile site(folder + "/site-a.svg");
  ASSERT_TRUE(site.open(QIODevice::WriteOnly));
  site.write("kept");
  site.close();
  QProcess p;
  p.start(QStringLiteral(QUADCONV_EXE), args);
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 1);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_EQ(out.count(QStringLiteral("a file of that name exists, and a picture never replaces one")), 3)
      << out.toStdString();
  EXPECT_EQ(readBytes(folder + "/site-a.svg"), QByteArray("kept"));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), files);
}

TEST_F(Pictures, RefusalsSayWhyAndWriteNothing) {
  const QString file = path("refused.svg");
  struct Case {
    const char* label;
    QStringList args;
    int exit;
    const char* said;
  };
  const Case cases[] = {
      {"a point in another quad",
       {"quad", "330", "--picture", file, "--point", kPoint},
       1,
       "lies in ZEM map code 329, not in 330"},
      {"a text that is no point",
       {"quad", "329", "--picture", file, "--point", "up the hill"},
       1,
       "--point: Not a point"},
      {"a code without a sheet", {"quad", "99999", "--picture", file}, 1, "refused:"},
      {"a format no ending names",
       {"quad", "329", "--picture", path("sheet.gif")},
       2,
       "must end in .svg, .pdf or .png"},
      {"a scale for an SVG", {"quad", "329", "--picture", file, "--feet-per-pixel", "10"}, 2, "the scale of a PNG"},
      {"a scale of nothing",
       {"quad", "329", "--picture", path("r.png"), "--feet-per-pixel", "0"},
       2,
       "a number above 0"},
      {"a point without a picture", {"quad", "329", "--point", kPoint}, 2, "is an option of quad --picture"},
      {"a name search",
       {"--quads", path("Quads2.Mdb"), "quad", "--name", "Jackson", "--picture", file},
       2,
       "not --name"},
      {"pictures without a batch", {"--pictures", path("none"), "quad", "329"}, 2, "--pictures is an option of --csv"},
      {"a batch's scale without a batch",
       {"--feet-per-pixel", "10", "quad", "329"},
       2,
       "--feet-per-pixel is an option of --csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Ran r = run(c.args);
    EXPECT_EQ(r.exit, c.exit);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.said))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
  }
  EXPECT_FALSE(QFileInfo::exists(path("r.png")));
  EXPECT_FALSE(QFileInfo::exists(path("none")));
}

TEST_F(Pictures, PointDatumMovesThePointOntoTheMap) {
  // NAD 1983's point is 92 feet east of NAD 1927's, as latlong says.
  const Ran r =
      run({QStringLiteral("--point-datum"), QStringLiteral("NAD83"), QStringLiteral("quad"), QStringLiteral("329"),
           QStringLiteral("--picture"), path("nad83.svg"), QStringLiteral("--point"), QString::fromUtf8(kPoint)});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("datum: NAD83 to NAD27"))) << r.err.toStdString();
  const QString svg = readText(path("nad83.svg"));
  EXPECT_TRUE(svg.contains(QStringLiteral("14170")));
  EXPECT_TRUE(svg.contains(QStringLiteral("10683")));
}

TEST_F(Pictures, WithoutItsModulePngIsRefusedAndSvgStillDrawn) {
  // The program alone in a folder: no lib/quadloc beside it.
  const QTemporaryDir alone;
  const QString program = alone.filePath(QStringLiteral("quadconv"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUADCONV_EXE), program));
  const Ran png = run({QStringLiteral("quad"), QStringLiteral("329"), QStringLiteral("--picture"),
                       alone.filePath(QStringLiteral("sheet.png"))},
                      program);
  EXPECT_EQ(png.exit, 2);
  EXPECT_TRUE(png.err.contains(QStringLiteral("Qt's painter of the sheet could not be loaded")))
      << png.err.toStdString();
  EXPECT_TRUE(png.err.contains(QStringLiteral("quadconv-picture-painter.so"))) << png.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(alone.filePath(QStringLiteral("sheet.png"))));
  const Ran svg = run({QStringLiteral("quad"), QStringLiteral("329"), QStringLiteral("--picture"),
                       alone.filePath(QStringLiteral("sheet.svg"))},
                      program);
  EXPECT_EQ(svg.exit, 0) << svg.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(alone.filePath(QStringLiteral("sheet.svg"))));
}

}  // namespace
