// The real modal boxes behind the dialog boundary, closed from a timer as a
// user would close them, and the end of the program leaving the event loop.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "Dialogs.hpp"
#include "UiTestSupport.hpp"

using namespace quadloc::ui;
using namespace quadloc::ui::testing;

namespace {

/// Waits (inside the box's own event loop) for a modal box of type Box, then
/// hands it to \p close.  Gives up after a few seconds so a box that never
/// came shows as a failure, not a hang.
template <typename Box>
void whenBoxOpens(std::function<void(Box&)> close, bool* seen) {
  // Lives on the heap without a parent because it must outlast this call: the caller opens its box
  // only after whenBoxOpens returns, and the ticks arrive while that box runs its own loop. Both
  // the found and the given-up branch release it.
  auto* poll = new QTimer;
  poll->setInterval(10);
  // Held by pointer since the lambda's by-value captures are const, yet the count has to grow from
  // tick to tick.
  auto tries = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [poll, tries, close, seen] {
    if (auto* box = qobject_cast<Box*>(QApplication::activeModalWidget())) {
      *seen = true;
      // Deletion is deferred because this lambda belongs to the timer and is still running. The
      // timer stops before close runs, since close may process events, and another tick would then
      // handle the same box twice.
      poll->deleteLater();
      poll->stop();
      close(*box);
    } else if (++*tries > 500) {
      // Reached on the 501st tick without a matching box, about 5 seconds at 10 ms each. A modal
      // box of another type counts as a miss too.
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start();
}

}  // namespace

class QtDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void messageBoxHasOneOkButton();
  void inputBoxGivesTheAnswer();
  void inputBoxCancelGivesTheEmptyText();
  void limitMessageOverAWindow();
  void saveBoxGivesTheFileAndItsType();
  void saveBoxCancelGivesNoFile();
  void printDialogTakesThePrinter_data();
  void printDialogTakesThePrinter();
  void endProgramLeavesTheEventLoop();

 private:
  QtDialogs dialogs_;
};

// The pattern of these tests: arm whenBoxOpens first, since the dialog call blocks until its box
// closes, then make the call. The callback only copies values out; a failing QCOMPARE inside it
// would return from the lambda alone and leave the box open.
void QtDialogsTest::messageBoxHasOneOkButton() {
  bool seen = false;
  QString title, text;
  int buttons = 0;
  whenBoxOpens<QMessageBox>(
      [&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
        buttons = static_cast<int>(box.buttons().size());
        box.button(QMessageBox::Ok)->click();
      },
      &seen);
  dialogs_.message(QStringLiteral("Not a Valid KV Quad!"));
  QVERIFY(seen);
  QCOMPARE(title, QStringLiteral("LAT/LONG CONVERSION PROGRAM"));
  QCOMPARE(text, QStringLiteral("Not a Valid KV Quad!"));
  QCOMPARE(buttons, 1);
}

void QtDialogsTest::inputBoxGivesTheAnswer() {
  bool seen = false;
  QString title, prompt, startText;
  whenBoxOpens<QInputDialog>(
      [&](QInputDialog& box) {
        title = box.windowTitle();
        prompt = box.labelText();
        startText = box.textValue();
        // In text mode QInputDialog keeps its answer in a QLineEdit child; Return there accepts
        // the dialog.
        auto* answerLine = box.findChild<QLineEdit*>();
        QTest::keyClicks(answerLine, QStringLiteral("42"));
        QTest::keyClick(answerLine, Qt::Key_Return);
      },
      &seen);
  const QString answer = dialogs_.input(QStringLiteral("Enter a number"));
  QVERIFY(seen);
  QCOMPARE(answer, QStringLiteral("42"));
  QCOMPARE(title, QStringLiteral("LAT/LONG CONVERSION PROGRAM"));
  QCOMPARE(prompt, QStringLiteral("Enter a number"));
  QVERIFY(startText.isEmpty());
}

void QtDialogsTest::inputBoxCancelGivesTheEmptyText() {
  bool seen = false;
  whenBoxOpens<QInputDialog>(
      [&](QInputDialog& box) {
        // Something is typed before Cancel, so the empty result must come from cancelling and not
        // from an untouched line.
        QTest::keyClicks(box.findChild<QLineEdit*>(), QStringLiteral("7"));
        box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
      },
      &seen);
  const QString answer = dialogs_.input(QStringLiteral("Enter a number"));
  QVERIFY(seen);
  QVERIFY(answer.isEmpty());
}

// The whole path with real boxes: typing 10000 into Form7 brings the limit
// message, and the text stays.
void QtDialogsTest::limitMessageOverAWindow() {
  WindowManager windows(dialogs_);
  QVERIFY(showActive(windows, FormId::Form7));
  bool seen = false;
  QString text;
  whenBoxOpens<QMessageBox>(
      [&](QMessageBox& box) {
        text = box.text();
        box.button(QMessageBox::Ok)->click();
      },
      &seen);
  // The box opens while the keys are still being sent, so this call returns only after the
  // callback has clicked OK, and seen can be checked straight away.
  typeKeys(QStringLiteral("10000"));
  QVERIFY(seen);
  QCOMPARE(text, QStringLiteral("Re-Enter (4 Digit Maximum)"));
  QCOMPARE(fieldOf(windows, FormId::Form7, "Text1").text(), QStringLiteral("10000"));
}

namespace {

// The order matters: saveFile preselects the first entry and reports the chosen type as an index
// into this list.
const QStringList kSheetTypes{QStringLiteral("PDF (*.pdf)"), QStringLiteral("SVG (*.svg)"),
                              QStringLiteral("PNG (*.png)")};

}  // namespace

void QtDialogsTest::saveBoxGivesTheFileAndItsType() {
  QTemporaryDir dir;
  bool seen = false;
  QString title, suggestedName, firstFilter;
  whenBoxOpens<QFileDialog>(
      [&](QFileDialog& box) {
        title = box.windowTitle();
        firstFilter = box.selectedNameFilter();
        // This is the object name inside Qt's own widget file dialog, so the test depends on that
        // dialog and not a native one.
        auto* name = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        suggestedName = name->text();
        // The filter is chosen before the name is written, so the name field holds exactly "sheet"
        // when Return is pressed.
        box.selectNameFilter(kSheetTypes[1]);
        name->setText(QStringLiteral("sheet"));
        QTest::keyClick(name, Qt::Key_Return);
      },
      &seen);
  const SaveChoice choice = dialogs_.saveFile(QStringLiteral("Save the Quad Sheet"),
                                              dir.filePath(QStringLiteral("Quad 329.pdf")), kSheetTypes);
  QVERIFY(seen);
  QCOMPARE(title, QStringLiteral("Save the Quad Sheet"));
  QCOMPARE(suggestedName, QStringLiteral("Quad 329.pdf"));
  QCOMPARE(firstFilter, kSheetTypes[0]);
  // The typed name comes back in the suggested file's folder with no ".svg" added; only type, here
  // 1 for SVG, carries the format.
  QCOMPARE(choice.path, dir.filePath(QStringLiteral("sheet")));
  QCOMPARE(choice.type, 1);
}

void QtDialogsTest::saveBoxCancelGivesNoFile() {
  QTemporaryDir dir;
  bool seen = false;
  whenBoxOpens<QFileDialog>([](QFileDialog& box) { box.reject(); }, &seen);
  const SaveChoice choice = dialogs_.saveFile(QStringLiteral("Save the Quad Sheet"),
                                              dir.filePath(QStringLiteral("Quad 329.pdf")), kSheetTypes);
  QVERIFY(seen);
  QVERIFY(choice.path.isEmpty());
}

void QtDialogsTest::printDialogTakesThePrinter_data() {
  QTest::addColumn<bool>("accepted");
  QTest::newRow("Print") << true;
  QTest::newRow("Cancel") << false;
}

// The system's print dialog over a printer already set to print to a file:
// its own button says whether to print, and the printer keeps the file.
void QtDialogsTest::printDialogTakesThePrinter() {
  QFETCH(bool, accepted);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  bool seen = false;
  whenBoxOpens<QPrintDialog>(
      [&](QPrintDialog& box) {
        box.findChild<QDialogButtonBox*>()->button(accepted ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
      },
      &seen);
  QCOMPARE(dialogs_.print(printer), accepted);
  QVERIFY(seen);
  // After Cancel only the false result is checked.
  if (accepted) {
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer.outputFileName(), pdf);
  }
}

void QtDialogsTest::endProgramLeavesTheEventLoop() {
  WindowManager windows(dialogs_);
  QVERIFY(showActive(windows, FormId::Form1));
  // The zero delay puts the click inside exec(), because asking an event loop to exit before it
  // has started has no effect.
  QTimer::singleShot(0, [&] { clickButton(windows, FormId::Form1, "Command5"); });  // "EXIT PROGRAM"
  // If the button fails to end the loop, exec() returns 99 and the comparison with 0 fails instead
  // of hanging.
  QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });                     // a safety net only
  QCOMPARE(QApplication::exec(), 0);
  QVERIFY(windows.visibleForms().empty());
}

QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"
