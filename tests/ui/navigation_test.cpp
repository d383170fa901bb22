// Where every button of every window leads, and the life of the windows:
// created on first use, one copy each, hidden windows keeping their texts,
// "New" starting an input window afresh, the close box.
#include <QPointer>
#include <QWidgetList>

#include <QTest>
#include <algorithm>

#include "Form12.hpp"
#include "UiTestSupport.hpp"

using namespace quadloc::ui;
using namespace quadloc::ui::testing;

// Lets a FormId be stored in a column of test data and fetched again. The macro has to stand
// outside any namespace and name the type in full.
Q_DECLARE_METATYPE(quadloc::ui::FormId)

class NavigationTest : public SessionTest {
  Q_OBJECT

 private slots:

  void buttons_data();
  void buttons();
  void returnFromForm12HidesForm3Too();
  void hiddenInputWindowKeepsItsTexts();
  void newStartsTheInputWindowAfresh();
  void okTwiceFillsTheSameResultWindow();
  void writingCreatesAResultWindowWithoutShowingIt();
  void hiddenWindowGetsBackItsFocus();
  void closeBoxDiscardsTheWindow();
  void programEndsWhenNoWindowIsLeftVisible();

 private:
};

// Every row of the button table: the window, its button, the windows
// visible afterwards and the one that has the focus (none when the program
// ended).  Each row runs twice: clicked with the mouse, and reached with Tab
// and pressed with Enter.
void NavigationTest::buttons_data() {
  // The names and types here must agree with the QFETCH lines in buttons(), and the order with the
  // values streamed into each row below.
  QTest::addColumn<FormId>("window");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("visibleAfter");
  QTest::addColumn<QString>("activeAfter");
  QTest::addColumn<bool>("byTab");

  struct Row {
    FormId window;
    const char* button;
    const char* visibleAfter;  // in the order Form1 ... Form16
    const char* activeAfter;   // "" when the program ends
  };
  // clang-format off
  const Row rows[] = {
      {FormId::Form1, "Command1", "Form2", "Form2"},
      {FormId::Form1, "Command2", "Form3", "Form3"},
      {FormId::Form1, "Command3", "Form4", "Form4"},
      {FormId::Form1, "Command4", "Form5", "Form5"},
      {FormId::Form1, "Command5", "", ""},
      {FormId::Form5, "Command1", "Form6", "Form6"},
      {FormId::Form5, "Command2", "Form7", "Form7"},
      {FormId::Form5, "Command3", "Form1", "Form1"},
      {FormId::Form5, "Command4", "", ""},
      {FormId::Form2, "Command3", "Form2 Form12", "Form12"},
      {FormId::Form2, "Command2", "Form1", "Form1"},
      {FormId::Form2, "Command1", "", ""},
      {FormId::Form3, "Command3", "Form3 Form16", "Form16"},
      {FormId::Form3, "Command2", "Form1", "Form1"},
      {FormId::Form3, "Command1", "", ""},
      {FormId::Form4, "Command3", "Form4 Form15", "Form15"},
      {FormId::Form4, "Command2", "Form1", "Form1"},
      {FormId::Form4, "Command1", "", ""},
      {FormId::Form6, "Command3", "Form6 Form14", "Form14"},
      {FormId::Form6, "Command2", "Form1", "Form1"},
      {FormId::Form6, "Command1", "", ""},
      {FormId::Form7, "Command3", "Form7 Form13", "Form13"},
      {FormId::Form7, "Command2", "Form1", "Form1"},
      {FormId::Form7, "Command1", "", ""},
      {FormId::Form12, "Command3", "Form2", "Form2"},
      {FormId::Form12, "Command4", "Form2", "Form2"},
      {FormId::Form12, "Command2", "Form1", "Form1"},
      {FormId::Form12, "Command1", "", ""},
      {FormId::Form13, "Command3", "Form7", "Form7"},
      {FormId::Form13, "Command4", "Form7", "Form7"},
      {FormId::Form13, "Command2", "Form1", "Form1"},
      {FormId::Form13, "Command1", "", ""},
      {FormId::Form14, "Command3", "Form6", "Form6"},
      {FormId::Form14, "Command4", "Form6", "Form6"},
      {FormId::Form14, "Command2", "Form1", "Form1"},
      {FormId::Form14, "Command1", "", ""},
      {FormId::Form15, "Command3", "Form4", "Form4"},
      {FormId::Form15, "Command4", "Form4", "Form4"},
      {FormId::Form15, "Command2", "Form1", "Form1"},
      {FormId::Form15, "Command1", "", ""},
      {FormId::Form16, "Command3", "Form3", "Form3"},
      {FormId::Form16, "Command4", "Form3", "Form3"},
      {FormId::Form16, "Command2", "Form1", "Form1"},
      {FormId::Form16, "Command1", "", ""},
      {FormId::Form8, "Command1", "Form4 Form15", "Form15"},
  };
  // clang-format on
  for (const Row& row : rows) {
    // Gives two data rows for each table row, for example "Form1.Command1 by click" and
    // "Form1.Command1 by Tab and Enter". A failure therefore names the window, the button and the
    // way it was pressed.
    for (bool byTab : {false, true}) {
      const QString label = formName(row.window) + QLatin1Char('.') + QLatin1String(row.button) +
                            (byTab ? QStringLiteral(" by Tab and Enter") : QStringLiteral(" by click"));
      QTest::newRow(qPrintable(label)) << row.window << QString::fromLatin1(row.button)
                                       << QString::fromLatin1(row.visibleAfter) << QString::fromLatin1(row.activeAfter)
                                       << byTab;
    }
  }
}

void NavigationTest::buttons() {
  QFETCH(FormId, window);
  QFETCH(QString, button);
  QFETCH(QString, visibleAfter);
  QFETCH(QString, activeAfter);
  QFETCH(bool, byTab);

  // Installed before bringUp() so that it is in place when the row for Form8 opens its window.
  plugInFakeLookup(windows());
  QVERIFY(bringUp(windows(), window));
  QWidget& target = windows().window(window).control(button.toLatin1().constData());
  if (byTab) {
    // Stops as soon as the button has the focus, which may be at once. The limit of 12 presses
    // keeps a button that Tab cannot reach from looping forever; the check after the loop then
    // fails.
    for (int presses = 0; presses < 12 && QApplication::focusWidget() != &target; ++presses) {
      pressTab();
    }
    // Makes sure that Enter goes to the intended button, since another button with the focus could
    // lead to the same windows.
    QCOMPARE(focusName(), formName(window) + QLatin1Char('.') + button);
    pressEnter();
  } else {
    click(target);
  }

  // Compared as one string with the names separated by spaces in form order, so a window that is
  // left over or missing fails. It is empty when the program has ended.
  QCOMPARE(visibleNames(windows()), visibleAfter);
  if (activeAfter.isEmpty()) {
    // Exactly one ending is expected, so a program that ends twice fails too.
    QCOMPARE(session_->dialogs.endings, 1);
    QVERIFY(windows().hasEnded());
  } else {
    QCOMPARE(session_->dialogs.endings, 0);
    // Turns the name from the table back into an id, since waitActive() takes a FormId: "Form15"
    // gives FormId::Form15. The last return is there because the function must give a value on
    // every path.
    const FormId active = [&] {
      for (FormId id : kAllForms) {
        if (formName(id) == activeAfter) return id;
      }
      return FormId::Form1;
    }();
    QVERIFY(waitActive(windows(), active));
  }
}

void NavigationTest::returnFromForm12HidesForm3Too() {
  QVERIFY(bringUp(windows(), FormId::Form12));
  // Form3 opened beside Form12 from the menu.
  windows().show(FormId::Form1);
  // Form2 and Form12 are already visible. This button hides Form1 and adds Form3, which gives the
  // three windows checked next.
  clickButton(windows(), FormId::Form1, "Command2");
  QCOMPARE(visibleNames(windows()), QStringLiteral("Form2 Form3 Form12"));

  // The button has to hide all three windows, also Form3, which does not belong to Form12. The
  // button table covers only the case of Form2 and Form12.
  clickButton(windows(), FormId::Form12, "Command2");
  QCOMPARE(visibleNames(windows()), QStringLiteral("Form1"));
  QVERIFY(waitActive(windows(), FormId::Form1));
}

void NavigationTest::hiddenInputWindowKeepsItsTexts() {
  QVERIFY(bringUp(windows(), FormId::Form2));
  // A QPointer becomes null when its window is destroyed. The comparison after the return to Form2
  // thus fails if the window was deleted and created again, even at the same address.
  const QPointer<FormBase> form2 = &windows().window(FormId::Form2);
  clickButton(windows(), FormId::Form2, "Command2");
  QVERIFY(waitActive(windows(), FormId::Form1));
  clickButton(windows(), FormId::Form1, "Command1");
  QVERIFY(waitActive(windows(), FormId::Form2));

  QCOMPARE(windows().existing(FormId::Form2), form2.data());
  // The test types nothing itself; these are the texts Form2 has after bringUp(), and they must
  // survive hiding and showing.
  QCOMPARE(fieldOf(windows(), FormId::Form2, "Text1").text(), QStringLiteral("1015"));
  QCOMPARE(fieldOf(windows(), FormId::Form2, "Text2").text(), QStringLiteral("5"));
  QCOMPARE(fieldOf(windows(), FormId::Form2, "Text3").text(), QStringLiteral("1000"));
  QCOMPARE(fieldOf(windows(), FormId::Form2, "Text4").text(), QStringLiteral("2000"));
}

void NavigationTest::newStartsTheInputWindowAfresh() {
  struct Case {
    FormId result;
    FormId input;
  };
  // Pairs each result window with the input window that its "New" button, Command4, has to
  // replace.
  for (const Case& c :
       {Case{FormId::Form12, FormId::Form2}, Case{FormId::Form16, FormId::Form3}, Case{FormId::Form15, FormId::Form4},
        Case{FormId::Form14, FormId::Form6}, Case{FormId::Form13, FormId::Form7}}) {
    // Qt Test calls init() by itself once before a test function, so the loop calls it to start
    // each case with a new session.
    init();
    QVERIFY(bringUp(windows(), c.result));
    const QPointer<FormBase> before = windows().existing(c.input);
    // Moves the old window off its design position. Without this, a window that was merely cleared
    // could pass the position check below.
    before->move(before->pos() + QPoint(40, 30));  // the user moved it
    clickButton(windows(), c.result, "Command4");
    // The old window must be gone by the time the click returns; clearing its boxes would not be
    // enough.
    QVERIFY2(before.isNull(), qPrintable(formName(c.input)));

    FormBase& fresh = windows().window(c.input);
    QVERIFY(waitActive(windows(), c.input));
    // The design values are converted with pixels() before the comparison. The new window must
    // stand there and not where the old one was moved.
    QCOMPARE(fresh.geometry().topLeft(), QPoint(pixels(fresh.design().left), pixels(fresh.design().top)));
    for (QLineEdit* field : fresh.findChildren<QLineEdit*>()) {
      QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
    }
    // A new window starts with the focus on the first control of its tab order, not on the one
    // used last in the old window.
    QCOMPARE(focusName(), formName(c.input) + QLatin1Char('.') + fresh.tabOrder().front());
  }
}

void NavigationTest::okTwiceFillsTheSameResultWindow() {
  QVERIFY(bringUp(windows(), FormId::Form12));
  const QPointer<FormBase> first = &windows().window(FormId::Form12);
  // Form12 stays open while Form2 comes to the front, so the second "OK" meets a result window
  // that already exists.
  windows().show(FormId::Form2);
  QVERIFY(waitActive(windows(), FormId::Form2));
  clickButton(windows(), FormId::Form2, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form12));
  QCOMPARE(windows().existing(FormId::Form12), first.data());
  // This list includes hidden windows and ones the manager no longer knows of, so a stray second
  // Form12 would raise the count above 1.
  const QWidgetList all = QApplication::topLevelWidgets();
  QCOMPARE(
      std::count_if(all.begin(), all.end(), [](QWidget* w) { return w->objectName() == QStringLiteral("Form12"); }), 1);
  QCOMPARE(visibleNames(windows()), QStringLiteral("Form2 Form12"));
}

void NavigationTest::writingCreatesAResultWindowWithoutShowingIt() {
  // Fixes the starting point: without it, the check after the writing could pass because Form12
  // had been there all along.
  QVERIFY(windows().existing(FormId::Form12) == nullptr);
  // Asking for the typed window creates it if needed. Six values go in, and the sixth is looked
  // for in Text6 below.
  windows().form<Form12>().writeResults({"1", "2", "3", "4", "5", "6"});
  QVERIFY(windows().existing(FormId::Form12) != nullptr);
  QVERIFY(!windows().isVisible(FormId::Form12));
  QCOMPARE(fieldOf(windows(), FormId::Form12, "Text6").text(), QStringLiteral("6"));
}

void NavigationTest::hiddenWindowGetsBackItsFocus() {
  QVERIFY(bringUp(windows(), FormId::Form2));
  click(fieldOf(windows(), FormId::Form2, "Text3"));
  QCOMPARE(focusName(), QStringLiteral("Form2.Text3"));
  pressTab();
  pressTab();  // Text4, then "OK"
  pressEnter();
  QVERIFY(waitActive(windows(), FormId::Form12));
  pressEnter();  // "OK" on Form12
  QVERIFY(waitActive(windows(), FormId::Form2));
  // Form2 was left with the focus on "OK", and it must be there again when the window comes back,
  // not on its first box.
  QCOMPARE(focusName(), QStringLiteral("Form2.Command3"));

  // The second round leaves Form2 through another button and returns by way of the menu, so the
  // focus is shown to be restored on that path as well.
  click(fieldOf(windows(), FormId::Form2, "Text4"));
  pressTab();
  pressTab();
  pressTab();  // "OK", "Exit", then "Return to Mainmenu"
  QCOMPARE(focusName(), QStringLiteral("Form2.Command2"));
  pressEnter();
  QVERIFY(waitActive(windows(), FormId::Form1));
  clickButton(windows(), FormId::Form1, "Command1");
  QVERIFY(waitActive(windows(), FormId::Form2));
  QCOMPARE(focusName(), QStringLiteral("Form2.Command2"));
}

// The close box discards the window, as closing a window usually does: its
// texts are gone and the next showing creates it afresh.
void NavigationTest::closeBoxDiscardsTheWindow() {
  QVERIFY(bringUp(windows(), FormId::Form12));
  // close() returns true when the window accepts the closing. The manager must have forgotten the
  // window at once, as the next line checks.
  QVERIFY(windows().window(FormId::Form2).close());
  QVERIFY(windows().existing(FormId::Form2) == nullptr);
  QCOMPARE(visibleNames(windows()), QStringLiteral("Form12"));
  // Form12 is still visible, so closing Form2 does not end the program.
  QCOMPARE(session_->dialogs.endings, 0);
  QVERIFY(waitActive(windows(), FormId::Form12));

  // Here "New" finds no old input window to discard and has to create one all the same.
  clickButton(windows(), FormId::Form12, "Command4");  // "New" shows Form2 empty
  QVERIFY(waitActive(windows(), FormId::Form2));
  QVERIFY(fieldOf(windows(), FormId::Form2, "Text1").text().isEmpty());
}

// Hidden windows never keep an invisible program running.
void NavigationTest::programEndsWhenNoWindowIsLeftVisible() {
  struct Case {
    const char* label;
    FormId start;
    // The steps that should leave no window visible; they run after bringUp() has prepared the
    // start window.
    std::function<void(WindowManager&)> lastStep;
  };
  const Case cases[] = {
      {"close box on the only window", FormId::Form1, [](WindowManager& w) { w.window(FormId::Form1).close(); }},
      {"OK on a result window whose input window was closed", FormId::Form12,
       [](WindowManager& w) {
         // With Form2 discarded, Command3 hides Form12 and has no input window to go back to. The
         // program must end here, whereas in the button table the same button leads to Form2.
         w.window(FormId::Form2).close();
         click(w.window(FormId::Form12).control("Command3"));
       }},
      {"close box on the last visible window, others hidden", FormId::Form12,
       [](WindowManager& w) {
         // Command3 first hides Form12 and leaves Form2 as the visible window. Closing that one
         // leaves hidden windows only, which must not keep the program alive.
         click(w.window(FormId::Form12).control("Command3"));
         w.window(FormId::Form2).close();
       }},
  };
  for (const Case& c : cases) {
    init();
    QVERIFY(bringUp(windows(), c.start));
    // Shows that preparing the window ended nothing, so the single ending counted below comes from
    // the last step.
    QCOMPARE(session_->dialogs.endings, 0);
    c.lastStep(windows());
    QVERIFY2(session_->dialogs.endings == 1, c.label);
    QVERIFY2(visibleNames(windows()).isEmpty(), c.label);
  }
}

// Supplies main() for this test program. The .moc file is included after it because a class with
// Q_OBJECT that is defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
