// The "Quad Sheet" window: F4 from the latitude/longitude results draws the
// quad of the result with its point and the quad's name from the database
// (none, and no box, without one), the page follows the window's size,
// Print goes to the printer the print dialog sets, Save As writes the file
// the save-file box names (the SVG the Qt-free writer gives), and the
// buttons are reached by Tab and their keys and heard by their names.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "Form15.hpp"
#include "QuadNameLookup.hpp"
#include "SheetPixels.hpp"
#include "SheetSvg.hpp"
#include "SheetWindow.hpp"
#include "UiTestSupport.hpp"

using namespace quadloc;
using namespace quadloc::ui;
using namespace quadloc::ui::testing;

Q_DECLARE_METATYPE(quadloc::ui::FormId)

namespace {

const QString kFixtures = QStringLiteral(QUADS_FIXTURE_DIR);

void pressF4() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4); }

QString pdfInfo(const QString& path) {
  QProcess p;
  p.start(QStringLiteral(PDFINFO), {path});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

bool onePage(const QString& info) { return info.contains(QRegularExpression(QStringLiteral("(^|\\n)Pages: +1\\n"))); }

QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class SheetWindowTest : public SessionTest {
  Q_OBJECT

 private slots:

  void f4DrawsTheResultsPoint_data();
  void f4DrawsTheResultsPoint();
  void theNameIsTheDatabases();
  void noNameSaysNothing_data();
  void noNameSaysNothing();
  void f4ElsewhereDrawsNothing_data();
  void f4ElsewhereDrawsNothing();
  void aNewResultRedrawsTheOneSheet();
  void aPointOutsideTheGridIsTold();
  void thePageFollowsTheWindow();
  void saveAsWritesTheFileTheBoxNames_data();
  void saveAsWritesTheFileTheBoxNames();
  void saveAsCancelledOrRefused();
  void printGoesWhereTheDialogSays();
  void tabKeysAndEnter();
  void heardByItsNames();
  void closingTheLastWindowEndsTheProgram();

 private:
  ScriptedDialogs& dialogs() { return session_->dialogs; }

  /// F4 on \p results after its worked example; true when the sheet
  /// came up active.
  bool sheetFrom(FormId results) {
    if (!bringUp(windows(), results)) return false;
    pressF4();
    return sheet() != nullptr && QTest::qWaitForWindowActive(sheet());
  }
  SheetWindow* sheet() { return windows().existingSheet(); }
  const sheet::SheetDrawing& drawn() { return *sheet()->drawing(); }
  QAbstractButton& button(const char* name) {
    auto* found = sheet()->findChild<QAbstractButton*>(QString::fromLatin1(name));
    Q_ASSERT(found != nullptr);
    return *found;
  }

  QTemporaryDir dir_;
};

void SheetWindowTest::f4DrawsTheResultsPoint_data() {
  QTest::addColumn<FormId>("results");
  QTest::addColumn<int>("zem");
  QTest::addColumn<int>("section");
  QTest::addColumn<double>("south");
  QTest::addColumn<double>("west");
  // Form15: the README's 41 52 40 / 77 4 50.  Form12 and Form16: 1015,
  // section 5, 1000 ft (or 0.5 in) south and 2000 ft (1 in) west, whose
  // latitude and longitude to the hundredth of a second place back a foot
  // or less from where they were measured.
  QTest::newRow("Form15") << FormId::Form15 << 329 << 8 << 14171.0 << 10591.0;
  QTest::newRow("Form12") << FormId::Form12 << 1015 << 5 << 1000.0 << 2000.0;
  QTest::newRow("Form16") << FormId::Form16 << 1015 << 5 << 1000.0 << 2000.0;
}

void SheetWindowTest::f4DrawsTheResultsPoint() {
  QFETCH(FormId, results);
  QFETCH(int, zem);
  QFETCH(int, section);
  QFETCH(double, south);
  QFETCH(double, west);
  QVERIFY(sheetFrom(results));
  QCOMPARE(sheet()->windowTitle(), QStringLiteral("Quad Sheet"));
  QCOMPARE(drawn().quad.zemCode, zem);
  QVERIFY(drawn().point.has_value());
  const LatLongOffsets& at = drawn().point->offsets;
  QCOMPARE(static_cast<int>(at.section), section);
  QVERIFY2(std::abs(*at.feetSouth - south) <= 1, qPrintable(QString::number(*at.feetSouth)));
  QVERIFY2(std::abs(at.feetWest - west) <= 1, qPrintable(QString::number(at.feetWest)));
  if (results != FormId::Form15) {
    // The point the window shows, placed as latLongToOffsets places it.
    FormBase& form = windows().window(results);
    auto text = [&](const char* name) { return form.field(name).text().toStdString(); };
    const Outcome<LatLongOffsets> placed =
        latLongToOffsets(text("Text1"), text("Text3"), text("Text5"), text("Text2"), text("Text4"), text("Text6"));
    QVERIFY(placed.ok());
    QCOMPARE(*at.feetSouth, *placed.value().feetSouth);
    QCOMPARE(at.feetWest, placed.value().feetWest);
    // Each of the six fields tells of the key.
    for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"}) {
      QCOMPARE(form.field(name).toolTip(), QStringLiteral("Press F4 to draw this point on its quad's sheet"));
    }
  }
  // No name source plugged in: no name, and the results window stays open.
  QVERIFY(drawn().captions.name.empty());
  QVERIFY(windows().isVisible(results));
  QCOMPARE(focusName(), QStringLiteral("QuadSheet.Print"));
}

void SheetWindowTest::theNameIsTheDatabases() {
  // The region's real list, as the program's own database is made from it.
  windows().setQuadNameSource(
      quadloc::app::makeQuadNameSource((kFixtures + QStringLiteral("/quads-1089.mdb")).toStdString()));
  QVERIFY(sheetFrom(FormId::Form15));
  QCOMPARE(QString::fromStdString(drawn().captions.name), QStringLiteral("Jackson Summit"));
  QCOMPARE(*drawn().point->offsets.feetSouth, 14171.0);
  QCOMPARE(drawn().point->offsets.feetWest, 10591.0);
  // The title the drawing shows is the name.
  bool titled = false;
  for (const sheet::Item& item : drawn().items) {
    const auto* t = std::get_if<sheet::Text>(&item);
    titled = titled || (t != nullptr && t->part == sheet::Part::Title && t->text == "Jackson Summit");
  }
  QVERIFY(titled);
  // And the feet example's quad, from Form12.
  QVERIFY(sheetFrom(FormId::Form12));
  QCOMPARE(drawn().quad.zemCode, 1015);
  QCOMPARE(QString::fromStdString(drawn().captions.name), QStringLiteral("Du Bois"));
  QVERIFY(dialogs().messages.isEmpty());
}

void SheetWindowTest::noNameSaysNothing_data() {
  QTest::addColumn<QString>("database");
  QTest::newRow("no such file") << dir_.filePath(QStringLiteral("none.mdb"));
  QTest::newRow("not a Jet file") << kFixtures + QStringLiteral("/quads-1.csv");
  QTest::newRow("no record of the code") << kFixtures + QStringLiteral("/quads-empty.mdb");
}

void SheetWindowTest::noNameSaysNothing() {
  QFETCH(QString, database);
  windows().setQuadNameSource(quadloc::app::makeQuadNameSource(database.toStdString()));
  QVERIFY(sheetFrom(FormId::Form15));  // a box would fail the test
  QVERIFY(drawn().captions.name.empty());
  QCOMPARE(QString::fromStdString(sheet::sheetTitle(drawn())),
           QStringLiteral("ZEM map code 329, USGS cell id 41077-H1"));
  QVERIFY(dialogs().messages.isEmpty());
}

void SheetWindowTest::f4ElsewhereDrawsNothing_data() {
  QTest::addColumn<FormId>("window");
  for (FormId id : {FormId::Form1, FormId::Form4, FormId::Form13, FormId::Form14}) {
    QTest::newRow(qPrintable(formName(id))) << id;
  }
}

void SheetWindowTest::f4ElsewhereDrawsNothing() {
  QFETCH(FormId, window);
  QVERIFY(bringUp(windows(), window));
  pressF4();
  QVERIFY(sheet() == nullptr);
}

void SheetWindowTest::aNewResultRedrawsTheOneSheet() {
  QVERIFY(sheetFrom(FormId::Form15));
  SheetWindow* first = sheet();
  // Another point typed into Form4, OK, F4 again.
  const std::pair<const char*, const char*> harrisburg[] = {{"Text1", "40"}, {"Text4", "20"}, {"Text5", "0"},
                                                            {"Text2", "76"}, {"Text3", "58"}, {"Text6", "0"}};
  for (const auto& [name, text] : harrisburg)
    fieldOf(windows(), FormId::Form4, name).setText(QString::fromLatin1(text));
  clickButton(windows(), FormId::Form4, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form15));
  pressF4();
  QVERIFY(QTest::qWaitForWindowActive(first));
  QCOMPARE(sheet(), first);
  QCOMPARE(drawn().quad.zemCode, 1630);
  QCOMPARE(sheet()->view().accessibleName(), QStringLiteral("Sheet of ZEM map code 1630, USGS cell id 40076-C8"));
}

// Form4 converts a point south of the grid (its codes name no quad, which
// the window does not refuse); F4 then says why there is no sheet, and the
// sheet shown before stays as it was.
void SheetWindowTest::aPointOutsideTheGridIsTold() {
  QVERIFY(sheetFrom(FormId::Form15));
  const std::string before = sheet::sheetSvg(drawn());
  sheet()->closeSheet();
  const std::pair<const char*, const char*> south[] = {{"Text1", "29"}, {"Text4", "0"}, {"Text5", "0"},
                                                       {"Text2", "77"}, {"Text3", "0"}, {"Text6", "0"}};
  for (const auto& [name, text] : south) fieldOf(windows(), FormId::Form4, name).setText(QString::fromLatin1(text));
  clickButton(windows(), FormId::Form4, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form15));
  dialogs().expectMessage(
      QStringLiteral("The point 29 N 77 W is outside the part of the grid where the codes name "
                     "quads uniquely: ZEM map codes 100 to 9999 (quad rows 1 to 99, quad columns "
                     "0 to 99)."));
  pressF4();
  QCOMPARE(dialogs().messages.size(), 1);
  QVERIFY(!sheet()->isVisible());
  QCOMPARE(sheet::sheetSvg(drawn()), before);
}

void SheetWindowTest::thePageFollowsTheWindow() {
  // The point found in the window's own picture by its colour, its feet
  // from the corner at the page's scale on the screen, at two sizes.
  QVERIFY(sheetFrom(FormId::Form15));
  for (const QSize size : {QSize(1000, 1300), QSize(1400, 1500)}) {
    const QString label = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
    sheet()->resize(size);
    QTRY_COMPARE(sheet()->size(), size);
    const QImage picture = sheet()->view().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double pixelsPerPoint =
        sheet()->view().pageArea().width() / drawn().width * picture.width() / sheet()->view().width();
    QVERIFY2(pixelsPerPoint > 1.5, qPrintable(label));
    const std::optional<sheet::pixels::FromCorner> at = sheet::pixels::pointFromCorner(picture);
    QVERIFY2(at.has_value(), qPrintable(label));
    const double feetPerPixel = sheet::kFeetPerPoint / pixelsPerPoint;
    QVERIFY2(std::abs(at->south - 14171 / feetPerPixel) <= 1, qPrintable(label));
    QVERIFY2(std::abs(at->west - 10591 / feetPerPixel) <= 1, qPrintable(label));
    // The whole page shows, scaled alike both ways.
    const QRectF page = sheet()->view().pageArea();
    QVERIFY(QRectF(sheet()->view().rect()).contains(page));
    QVERIFY(std::abs(page.width() / page.height() - drawn().width / drawn().height) < 1e-9);
  }
}

void SheetWindowTest::saveAsWritesTheFileTheBoxNames_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("written");
  QTest::newRow("SVG by its suffix") << "sheet.svg" << 0 << "sheet.svg";
  QTest::newRow("PDF by its suffix in capitals") << "sheet.PDF" << 1 << "sheet.PDF";
  QTest::newRow("PNG by its suffix") << "sheet.png" << 0 << "sheet.png";
  QTest::newRow("no suffix: the type chosen, SVG") << "chosen" << 1 << "chosen.svg";
  QTest::newRow("no suffix: the type chosen, PDF") << "chosen" << 0 << "chosen.pdf";
  QTest::newRow("another suffix: the type chosen added") << "sheet.txt" << 2 << "sheet.txt.png";
}

void SheetWindowTest::saveAsWritesTheFileTheBoxNames() {
  QFETCH(QString, answer);
  QFETCH(int, type);
  QFETCH(QString, written);
  QVERIFY(sheetFrom(FormId::Form15));
  dialogs().answerSaveFile(dir_.filePath(answer), type);
  click(button("SaveAs"));
  QVERIFY(dialogs().allShown());
  QCOMPARE(dialogs().saveBoxes.size(), 1u);
  const ScriptedDialogs::SaveBox& box = dialogs().saveBoxes.front();
  QCOMPARE(box.types, QStringList({"PDF (*.pdf)", "SVG (*.svg)", "PNG (*.png)"}));
  QVERIFY2(box.suggested.endsWith(QStringLiteral("/Quad 329.pdf")), qPrintable(box.suggested));
  const QString path = dir_.filePath(written);
  QVERIFY2(QFile::exists(path), qPrintable(path));
  const QString suffix = written.section(QLatin1Char('.'), -1).toLower();
  if (suffix == QLatin1String("svg")) {
    // The same bytes the Qt-free writer gives for the README's point drawn
    // by the library itself, not only for what the window drew.
    const Outcome<LatLongOffsets> readme = latLongToOffsets("41", "52", "40", "77", "4", "50");
    QVERIFY(readme.ok());
    const Outcome<sheet::SheetDrawing> library = sheet::drawPlaced(readme.value());
    QVERIFY(library.ok());
    QCOMPARE(contents(path).toStdString(), sheet::sheetSvg(library.value()));
    QCOMPARE(contents(path).toStdString(), sheet::sheetSvg(drawn()));
#ifdef QUADCONV
    // And the same bytes as the command line's picture of that point.
    const QString fromCommand = dir_.filePath(QStringLiteral("quadconv.svg"));
    QProcess quadconv;
    quadconv.start(QStringLiteral(QUADCONV),
                   {QStringLiteral("quad"), QStringLiteral("329"), QStringLiteral("--picture"), fromCommand,
                    QStringLiteral("--point"), QStringLiteral("41 52 40 N, 77 4 50 W")});
    QVERIFY(quadconv.waitForFinished(60000));
    QCOMPARE(quadconv.exitStatus(), QProcess::NormalExit);
    QVERIFY2(quadconv.exitCode() == 0, quadconv.readAllStandardError().constData());
    QCOMPARE(contents(path), contents(fromCommand));
#endif
  } else if (suffix == QLatin1String("pdf")) {
    const QString info = pdfInfo(path);
    QVERIFY2(onePage(info), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("612 x 792 pts")), qPrintable(info));
  } else {
    QImageReader reader(path);
    QCOMPARE(QString::fromLatin1(reader.format()), QStringLiteral("png"));
    const QImage png = reader.read().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(png.size(), QSize(2550, 3300));  // 300 pixels an inch
    const std::optional<sheet::pixels::FromCorner> at = sheet::pixels::pointFromCorner(png);
    QVERIFY(at.has_value());
    QVERIFY(std::abs(at->south - 14171 / kSavedPngFeetPerPixel) <= 1);
    QVERIFY(std::abs(at->west - 10591 / kSavedPngFeetPerPixel) <= 1);
  }
  // The next box starts in the folder of the last file.
  dialogs().answerSaveFile(QString());
  QTest::keyClick(sheet(), Qt::Key_S, Qt::ControlModifier);
  QVERIFY(dialogs().allShown());
  QCOMPARE(dialogs().saveBoxes.back().suggested, QDir(dir_.path()).filePath(QStringLiteral("Quad 329.pdf")));
}

void SheetWindowTest::saveAsCancelledOrRefused() {
  QVERIFY(sheetFrom(FormId::Form15));
  const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
  dialogs().answerSaveFile(QString());  // Cancel
  click(button("SaveAs"));
  QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
  // A folder that is not there: told, nothing written.
  const QString missing = dir_.filePath(QStringLiteral("no-such-folder/sheet.svg"));
  dialogs().answerSaveFile(missing);
  dialogs().expectMessageStartingWith(missing + QStringLiteral(": "));
  click(button("SaveAs"));
  QVERIFY(!QFile::exists(missing));
  QVERIFY(sheet()->isVisible());
}

void SheetWindowTest::printGoesWhereTheDialogSays() {
  QVERIFY(sheetFrom(FormId::Form15));
  const QString pdf = dir_.filePath(QStringLiteral("printed.pdf"));
  dialogs().answerPrint(QString());  // Cancel
  click(button("Print"));
  QVERIFY(!QFile::exists(pdf));
  dialogs().answerPrint(pdf);
  click(button("Print"));
  QCOMPARE(dialogs().printDialogs, 2);
  const QString info = pdfInfo(pdf);
  QVERIFY2(onePage(info), qPrintable(info));
}

void SheetWindowTest::tabKeysAndEnter() {
  QVERIFY(sheetFrom(FormId::Form15));
  QCOMPARE(focusName(), QStringLiteral("QuadSheet.Print"));
  for (const char* next : {"QuadSheet.SaveAs", "QuadSheet.Close", "QuadSheet.Print"}) {
    pressTab();
    QCOMPARE(focusName(), QString::fromLatin1(next));
  }
  // Each button's key, wherever the focus is; Enter on a focused button.
  dialogs().answerPrint(QString());
  QTest::keyClick(sheet(), Qt::Key_P, Qt::ControlModifier);
  QCOMPARE(dialogs().printDialogs, 1);
  dialogs().answerSaveFile(QString());
  QTest::keyClick(sheet(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(dialogs().saveBoxes.size(), 1u);
  pressTab();
  dialogs().answerSaveFile(QString());
  pressEnter();  // on Save As
  QCOMPARE(dialogs().saveBoxes.size(), 2u);
  QTest::keyClick(sheet(), Qt::Key_Escape);
  QVERIFY(!sheet()->isVisible());
  // The results window has the focus back.
  QVERIFY(waitActive(windows(), FormId::Form15));
  // F4 shows it again, the focus where it was.
  pressF4();
  QVERIFY(QTest::qWaitForWindowActive(sheet()));
  QCOMPARE(focusName(), QStringLiteral("QuadSheet.SaveAs"));
  pressTab();
  pressEnter();  // on Close
  QVERIFY(!sheet()->isVisible());
  QCOMPARE(dialogs().endings, 0);
}

void SheetWindowTest::heardByItsNames() {
  QVERIFY(sheetFrom(FormId::Form15));
  const QString described = QStringLiteral(
      "ZEM map code 329, USGS cell id 41077-H1: ZEM map code 329, WQ map number 1151, USGS cell id 41077-H1; section "
      "8, 14171 ft south and 10591 ft west of its north-east corner");
  struct Row {
    QWidget* widget;
    QAccessible::Role role;
    const char* name;
  };
  const Row rows[] = {
      {sheet(), QAccessible::Window, "Quad Sheet"},
      {&sheet()->view(), QAccessible::Graphic, "Sheet of ZEM map code 329, USGS cell id 41077-H1"},
      {&button("Print"), QAccessible::Button, "Print"},
      {&button("SaveAs"), QAccessible::Button, "Save As"},
      {&button("Close"), QAccessible::Button, "Close"},
  };
  for (const Row& row : rows) {
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(row.widget);
    QVERIFY2(heard != nullptr, row.name);
    QCOMPARE(heard->role(), row.role);
    QCOMPARE(heard->text(QAccessible::Name), QString::fromLatin1(row.name));
    if (row.role == QAccessible::Graphic) {
      QCOMPARE(heard->text(QAccessible::Description),
               QStringLiteral("ZEM map code 329, WQ map number 1151, USGS cell id 41077-H1; section 8, 14171 ft "
                              "south and 10591 ft west of its north-east corner"));
    } else {
      QCOMPARE(heard->text(QAccessible::Description), described);
    }
  }
}

void SheetWindowTest::closingTheLastWindowEndsTheProgram() {
  QVERIFY(sheetFrom(FormId::Form15));
  // OK on the results, then Form4's close box: only the sheet is left, and
  // the program goes on.
  clickButton(windows(), FormId::Form15, "Command3");
  windows().window(FormId::Form4).close();
  QVERIFY(windows().visibleForms().empty());
  QCOMPARE(dialogs().endings, 0);
  QVERIFY(sheet()->isVisible());
  // Its close box then ends it, as the last designed window's would.
  sheet()->close();
  QCOMPARE(dialogs().endings, 1);
}

QTEST_MAIN(SheetWindowTest)
#include "sheet_window_test.moc"
