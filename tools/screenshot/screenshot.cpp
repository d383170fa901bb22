// Renders every window of the program to a PNG file, as it looks after a
// typical use: the input windows with the worked examples typed in, each
// result window with the answer to them, and the quad sheet of the
// latitude/longitude example.
//
//   quadloc-screenshot FOLDER [DATABASE]
//                                      one FormN.png per window and
//                                      QuadSheet.png into FOLDER, the sheet
//                                      named from the quadrangle DATABASE
//   quadloc-screenshot --screen FILE   the whole screen as it is now (for a
//                                      check on a virtual X display)
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextStream>

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "Dialogs.hpp"
#include "FormBase.hpp"
#include "LatLongToOffsets.hpp"
#include "QuadNameLookup.hpp"
#include "SheetWindow.hpp"
#include "WindowManager.hpp"

namespace {

using quadloc::ui::FormId;

/// The examples are valid, so a box means the windows changed: say so.
class ReportingDialogs final : public quadloc::ui::Dialogs {
 public:
  void message(const QString& text) override {
    std::fprintf(stderr, "unexpected message box: %s\n", qPrintable(text));
    failed = true;
  }
  QString input(const QString& prompt) override {
    std::fprintf(stderr, "unexpected input box: %s\n", qPrintable(prompt));
    failed = true;
    return QStringLiteral("0");
  }
  quadloc::ui::SaveChoice saveFile(const QString& title, const QString&, const QStringList&) override {
    std::fprintf(stderr, "unexpected save-file box: %s\n", qPrintable(title));
    failed = true;
    return {};
  }
  bool print(QPrinter&) override {
    std::fprintf(stderr, "unexpected print dialog\n");
    failed = true;
    return false;
  }
  void endProgram() override {}
  bool failed = false;
};

void type(quadloc::ui::WindowManager& windows, FormId id,
          std::initializer_list<std::pair<const char*, const char*>> texts) {
  for (const auto& [name, text] : texts) {
    windows.window(id).field(name).setText(QString::fromLatin1(text));
  }
}

void press(quadloc::ui::WindowManager& windows, FormId id, const char* button) {
  static_cast<QPushButton&>(windows.window(id).control(button)).click();
}

bool save(QWidget& window, const QString& name, const QDir& folder) {
  window.show();
  QApplication::processEvents();
  const QString path = folder.filePath(name + QStringLiteral(".png"));
  if (!window.grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  window.hide();
  return true;
}

int renderAll(const QString& folderPath, const QString& database) {
  QDir folder;
  if (!folder.mkpath(folderPath)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(folderPath));
    return 1;
  }
  folder.setPath(folderPath);
  ReportingDialogs dialogs;
  quadloc::ui::WindowManager windows(dialogs);
  if (!database.isEmpty()) {
    windows.setQuadNameSource(quadloc::app::makeQuadNameSource(database.toStdString()));
  }

  // The road of one request: 1015, section 5, 1000 feet south, 2000 west.
  type(windows, FormId::Form2, {{"Text1", "1015"}, {"Text2", "5"}, {"Text3", "1000"}, {"Text4", "2000"}});
  press(windows, FormId::Form2, "Command3");
  type(windows, FormId::Form3, {{"Text3", "1015"}, {"Text4", "5"}, {"Text1", "0.5"}, {"Text2", "1"}});
  press(windows, FormId::Form3, "Command3");
  type(windows, FormId::Form4,
       {{"Text1", "41"}, {"Text4", "52"}, {"Text5", "40"}, {"Text2", "77"}, {"Text3", "4"}, {"Text6", "50"}});
  press(windows, FormId::Form4, "Command3");
  type(windows, FormId::Form6, {{"Text1", "9152"}});
  press(windows, FormId::Form6, "Command3");
  type(windows, FormId::Form7, {{"Text1", "4512"}});
  press(windows, FormId::Form7, "Command3");

  bool saved = true;
  for (FormId id : quadloc::ui::kAllForms) {
    saved = save(windows.window(id), quadloc::ui::formName(id), folder) && saved;
  }
  // The sheet F4 draws from Form15: the point Form4 was given.
  const quadloc::Outcome<quadloc::LatLongOffsets> point = quadloc::latLongToOffsets("41", "52", "40", "77", "4", "50");
  if (!point.ok()) {
    std::fprintf(stderr, "the example point does not convert\n");
    return 1;
  }
  windows.showSheet(point.value());
  // The sheet's lookup says nothing of a database it cannot read: this does.
  if (!database.isEmpty() && windows.existingSheet() != nullptr &&
      windows.existingSheet()->drawing()->captions.name.empty()) {
    std::fprintf(stderr, "no name for quad 329 in %s\n", qPrintable(database));
    return 1;
  }
  saved = windows.existingSheet() != nullptr && save(*windows.existingSheet(), QStringLiteral("QuadSheet"), folder) &&
          saved;
  return saved && !dialogs.failed ? 0 : 1;
}

int grabScreen(const QString& path) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || !screen->grabWindow(0).save(path)) {
    std::fprintf(stderr, "cannot grab the screen into %s\n", qPrintable(path));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  if ((arguments.size() == 2 || arguments.size() == 3) && !arguments[1].startsWith(QLatin1Char('-'))) {
    return renderAll(arguments[1], arguments.size() == 3 ? arguments[2] : QString());
  }
  if (arguments.size() == 3 && arguments[1] == QLatin1String("--screen")) {
    return grabScreen(arguments[2]);
  }
  std::fprintf(stderr, "usage: quadloc-screenshot FOLDER [DATABASE] | --screen FILE\n");
  return 2;
}
