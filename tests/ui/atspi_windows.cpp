// All thirteen windows at once, and the quad sheet, for a screen reader's
// view of them: each is shown, Form8 with a quadrangle name in it, the
// sheet with the README's point, and the program waits for the
// accessibility check to convert, read and end it.  A modal box would
// stand between the check and the windows, so any box ends the program
// with its text.
#include <QApplication>
#include <QTimer>

#include <cstdio>

#include "Dialogs.hpp"
#include "LatLongToOffsets.hpp"
#include "WindowManager.hpp"

namespace {

class NoBoxes final : public quadloc::ui::Dialogs {
 public:
  void message(const QString& text) override { fail(text); }
  QString input(const QString& prompt) override {
    fail(prompt);
    return QStringLiteral("0");
  }
  quadloc::ui::SaveChoice saveFile(const QString& title, const QString&, const QStringList&) override {
    fail(title);
    return {};
  }
  bool print(QPrinter&) override {
    fail(QStringLiteral("the print dialog"));
    return false;
  }
  void endProgram() override { QApplication::exit(0); }

 private:
  static void fail(const QString& text) {
    std::fprintf(stderr, "unexpected box: %s\n", qPrintable(text));
    QApplication::exit(3);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  NoBoxes dialogs;
  quadloc::ui::WindowManager windows(dialogs);
  windows.writeQuadName(QStringLiteral("Sample Quadrangle"));
  for (quadloc::ui::FormId id : quadloc::ui::kAllForms) {
    windows.show(id);
  }
  // And the quad sheet of the README's point, as F4 on Form15 shows it.
  const quadloc::Outcome<quadloc::LatLongOffsets> point = quadloc::latLongToOffsets("41", "52", "40", "77", "4", "50");
  if (!point.ok()) return 5;
  windows.showSheet(point.value());
  // The check ends the program; this only keeps a lost one from lingering.
  QTimer::singleShot(120000, [] { QApplication::exit(4); });
  return QApplication::exec();
}
