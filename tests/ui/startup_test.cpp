// The program's own start-up: the main menu alone, the focus on its first
// button, and no box.
#include <QTest>

#include "Program.hpp"
#include "UiTestSupport.hpp"

using namespace quadloc::ui;
using namespace quadloc::ui::testing;

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheMainMenuAlone() {
    quadloc::app::Program program;
    WindowManager& windows = program.windows();
    QVERIFY(waitActive(windows, FormId::Form1));
    QCOMPARE(visibleNames(windows), QStringLiteral("Form1"));
    QCOMPARE(focusName(), QStringLiteral("Form1.Command1"));
    QCOMPARE(windows.window(FormId::Form1).windowTitle(),
             QStringLiteral("LAT/LONG CONVERSION PROGRAM  (4/20/99 Version)"));
    for (FormId id : kAllForms) {
      if (id != FormId::Form1) {
        QVERIFY2(windows.existing(id) == nullptr, qPrintable(formName(id)));
      }
    }
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
