// Copying a whole result: Ctrl+Shift+C and "Copy All" in a result field's
// context menu put every result of the window on the clipboard as one line,
// while the field's own copy still copies only what is selected.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "UiTestSupport.hpp"

using namespace quadloc::ui;
using namespace quadloc::ui::testing;

namespace {

const QString kStale = QStringLiteral("left over from before");

QString clipboardText() { return QApplication::clipboard()->text(); }

/// Opens \p field's context menu as a right-click does; the menu that opened.
QMenu* openContextMenu(QLineEdit& field) {
  const QPoint at = field.rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, field.mapToGlobal(at));
  QApplication::sendEvent(&field, &event);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

/// The entries of \p menu as the user reads them: no mnemonic marks, no
/// shortcut texts, separators left out.
QStringList entries(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) {
    if (!action->isSeparator() && action->isVisible()) {
      texts.append(action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0));
    }
  }
  return texts;
}

}  // namespace

class CopyResultsTest : public SessionTest {
  Q_OBJECT

 private slots:
  void init() {
    SessionTest::init();
    QApplication::clipboard()->setText(kStale);
  }

  void everyResultOnOneLine_data();
  void everyResultOnOneLine();
  void fieldCopyStaysTheSelection();

 private:
};

// After each window's worked example: the key with the focus where the
// window put it, and the menu entry of one of its fields, give the same line.
void CopyResultsTest::everyResultOnOneLine_data() {
  QTest::addColumn<FormId>("window");
  QTest::addColumn<QString>("menuField");
  QTest::addColumn<QString>("line");

  // Feet and inches: 1015, section 5, 1000 ft (0.5 in) south, 2000 ft (1 in) west.
  QTest::newRow("Form12 feet") << FormId::Form12 << "Text6"
                               << "Latitude: 41 4 50.12\tLongitude: 78 47 56.12";
  QTest::newRow("Form16 inches") << FormId::Form16 << "Text1"
                                 << "Latitude: 41 4 50.12\tLongitude: 78 47 56.12";
  // 41 52 40, 77 4 50: the lines top to bottom, as shown.
  QTest::newRow("Form15 lat/long") << FormId::Form15 << "Text4"
                                   << "WQ Map Number: 1151\tZEM Map Code: 329\tSection #: 8\t"
                                      "Feet South: 14171\tFeet West: 10591";
  QTest::newRow("Form13 ZEM 4512") << FormId::Form13 << "Text1"
                                   << "WQ Code: 22074          ZEM Code: 4512";
  QTest::newRow("Form14 WQ 9152") << FormId::Form14 << "Text1"
                                  << "WQ Code: 9152          ZEM Code: 2029";
}

void CopyResultsTest::everyResultOnOneLine() {
  QFETCH(FormId, window);
  QFETCH(QString, menuField);
  QFETCH(QString, line);
  QVERIFY(bringUp(windows(), window));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(clipboardText(), line);

  QApplication::clipboard()->setText(kStale);
  QLineEdit& field = fieldOf(windows(), window, menuField.toLatin1().constData());
  QMenu* menu = openContextMenu(field);
  QVERIFY2(menu != nullptr, "no context menu opened");
  // The read-only field's own menu, then the whole result.
  QCOMPARE(entries(*menu), (QStringList{"Copy", "Select All", "Copy All"}));
  QAction* copyAll = menu->actions().constLast();
  QCOMPARE(copyAll->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
  QCOMPARE(clipboardText(), kStale);  // opening the menu copies nothing
  copyAll->trigger();
  menu->close();
  QCOMPARE(clipboardText(), line);
}

// In a field the key still copies everything, and the field's own copy only
// the selection.
void CopyResultsTest::fieldCopyStaysTheSelection() {
  QVERIFY(bringUp(windows(), FormId::Form15));
  QLineEdit& section = fieldOf(windows(), FormId::Form15, "Text5");
  click(section);
  QCOMPARE(focusName(), QStringLiteral("Form15.Text5"));
  QTest::keyClick(&section, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&section, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboardText(), QStringLiteral("Section #: 8"));

  QTest::keyClick(&section, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(clipboardText(), QStringLiteral("WQ Map Number: 1151\tZEM Map Code: 329\tSection #: 8\t"
                                           "Feet South: 14171\tFeet West: 10591"));
  QCOMPARE(section.text(), QStringLiteral("Section #: 8"));  // the key typed nothing
  QCOMPARE(visibleNames(windows()), QStringLiteral("Form4 Form15"));
}

QTEST_MAIN(CopyResultsTest)
#include "copy_results_test.moc"
