// The input windows: the number check while typing, the Enter walk, the
// reminder on a click, and "OK" with its "0" write-back, refusals and focus.
#include <QClipboard>
#include <QTest>

#include "Controls.hpp"
#include "UiTestSupport.hpp"

using namespace quadloc::ui;
using namespace quadloc::ui::testing;

// These tests drive the input windows with keys and clicks while scripted dialogs stand in for the
// real boxes. The pattern is the same throughout: open a window, queue the answers and expected
// messages, act, then compare texts, recorded prompts and focus. Queuing must come first because a
// box comes up in the middle of the key press or click that causes it. The metatype declared here
// lets FormId be a column type in the data tables.
Q_DECLARE_METATYPE(quadloc::ui::FormId)

namespace {

// The prompt of the input box, the same in all windows that check while typing.
const QString kEnterNumber = QStringLiteral("Enter a number");
// Shared by Form2 and Form3, whose section fields are Text2 and Text4.
const QString kSectionMessage = QStringLiteral("Section Number May Not Exceed Nine (9)!");
// Shared by Form2 and Form3; Form6 and Form7 have texts of their own for a code that is too long.
const QString kCodeMessage = QStringLiteral("Code May Only be Five Digits Long!");

}  // namespace

class InputWindowsTest : public SessionTest {
  Q_OBJECT

 private slots:

  void numberCheck_data();
  void numberCheck();
  void backspaceToEmptyAsksUntilANumber();
  void programWritesRunTheCheckOnlyWhenTheTextChanges();
  void cutAndPasteRunTheCheck();
  void enterWalk_data();
  void enterWalk();
  void clickReminderOnTheSectionField();
  void form4TakesLettersWhileTyping();
  void emptyDistancesBecomeZeroBeforeAnyRefusal();
  void emptyAnglesBecomeZero();
  void refusalPutsTheFocusOnTheNamedField_data();
  void refusalPutsTheFocusOnTheNamedField();

 private:
  // Goes through session_ at each call, so the tests need not hold a reference across a call of
  // init().
  ScriptedDialogs& dialogs() { return session_->dialogs; }
};

// Typed key by key: every intermediate text is judged.  Columns: the field,
// the keys, the answers given to input boxes in turn ("" is Cancel), the
// messages expected, and the text left in the field.
void InputWindowsTest::numberCheck_data() {
  // The order of the columns is the order in which each row below streams its values.
  QTest::addColumn<FormId>("window");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QStringList>("answers");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QString>("left");

  const QStringList none;
  // The 7 passes; 75 is over nine and brings one message. The text stays as typed, so the message
  // is a warning and not a correction.
  QTest::newRow("section 7 then 5: message once it is 75") << FormId::Form2 << "Text2"
                                                           << "75" << none << QStringList{kSectionMessage} << "75";
  // The limit itself is allowed.
  QTest::newRow("section exactly 9") << FormId::Form2 << "Text2"
                                     << "9" << none << none << "9";
  QTest::newRow("inches window section 10") << FormId::Form3 << "Text4"
                                            << "10" << none << QStringList{kSectionMessage} << "10";
  // The largest code that passes without a message.
  QTest::newRow("feet window code 99999") << FormId::Form2 << "Text1"
                                          << "99999" << none << none << "99999";
  QTest::newRow("feet window code 10000") << FormId::Form2 << "Text1"
                                          << "10000" << none << none << "10000";
  // Typing passes through 10000, which is allowed, so just the sixth digit brings the message.
  QTest::newRow("feet window code 100000") << FormId::Form2 << "Text1"
                                           << "100000" << none << QStringList{kCodeMessage} << "100000";
  QTest::newRow("inches window code 99999") << FormId::Form3 << "Text3"
                                            << "99999" << none << none << "99999";
  QTest::newRow("inches window code 123456") << FormId::Form3 << "Text3"
                                             << "123456" << none << QStringList{kCodeMessage} << "123456";
  QTest::newRow("WQ number 99999") << FormId::Form6 << "Text1"
                                   << "99999" << none << none << "99999";
  QTest::newRow("WQ number 100000") << FormId::Form6 << "Text1"
                                    << "100000" << none << QStringList{QStringLiteral("Re-Enter (5 Digit Maximum)")}
                                    << "100000";
  QTest::newRow("ZEM code 9999") << FormId::Form7 << "Text1"
                                 << "9999" << none << none << "9999";
  // This window stops at 9999, one digit fewer than the others.
  QTest::newRow("ZEM code 10000") << FormId::Form7 << "Text1"
                                  << "10000" << none << QStringList{QStringLiteral("Re-Enter (4 Digit Maximum)")}
                                  << "10000";
  // A minus sign starts a number but is none yet, so the check asks at once; the answer then
  // replaces the sign.
  QTest::newRow("feet with a lone minus sign") << FormId::Form2 << "Text3"
                                               << "-" << QStringList{"-250"} << none << "-250";
  QTest::newRow("inches with a lone decimal point") << FormId::Form3 << "Text2"
                                                    << "." << QStringList{"0.5"} << none << "0.5";
  // Cancel does not end the questions: three answers mean three prompts.
  QTest::newRow("a letter, Cancel twice, then a number") << FormId::Form7 << "Text1"
                                                         << "x" << QStringList{"", "", "12"} << none << "12";
  // Answers are held to the same test as typed text, and "1e3" shows that exponent notation counts
  // as a number.
  QTest::newRow("answers that are no number ask again") << FormId::Form2 << "Text4"
                                                        << "a" << QStringList{"b", "-", "1e3"} << none << "1e3";
  // The answer is checked against the limit as well, so 12 leads from the prompt to the section
  // message.
  QTest::newRow("an answer over the limit brings the limit message")
      << FormId::Form2 << "Text2"
      << "?" << QStringList{"12"} << QStringList{kSectionMessage} << "12";
  QTest::newRow("feet have no limit") << FormId::Form2 << "Text3"
                                      << "123456789" << none << none << "123456789";
  // The box's answer stands for what was being typed: the next key goes after it.
  QTest::newRow("answer 5, then 0: fifty") << FormId::Form2 << "Text3"
                                           << "-0" << QStringList{"5"} << none << "50";
  // The answer 1 is within the limit and brings no message; the 2 typed behind it makes 12, which
  // does.
  QTest::newRow("answer 1, then 2: the section message for 12")
      << FormId::Form3 << "Text4"
      << ".2" << QStringList{"1"} << QStringList{kSectionMessage} << "12";
}

void InputWindowsTest::numberCheck() {
  QFETCH(FormId, window);
  QFETCH(QString, field);
  QFETCH(QString, keys);
  QFETCH(QStringList, answers);
  QFETCH(QStringList, messages);
  QFETCH(QString, left);

  QVERIFY(openInputWindow(windows(), window));
  // The Latin-1 bytes are a temporary that lives until the end of this statement, which is long
  // enough for the call.
  QLineEdit& target = fieldOf(windows(), window, field.toLatin1().constData());
  target.setFocus();  // not by a click: that would bring Form2's reminder
  for (const QString& answer : answers) dialogs().answerInput(answer);
  for (const QString& message : messages) dialogs().expectMessage(message);

  // No field is passed: the keys go to the focused one, hence the setFocus() above.
  typeKeys(keys);

  QCOMPARE(target.text(), left);
  // Builds a list with one copy of the prompt for each answer, so both the number of boxes and
  // their wording are compared.
  QCOMPARE(dialogs().prompts, QStringList(QList<QString>(answers.size(), kEnterNumber)));
  QCOMPARE(dialogs().messages, messages);
  QCOMPARE(QApplication::focusWidget(), &target);  // no box moves the focus
}

void InputWindowsTest::backspaceToEmptyAsksUntilANumber() {
  QVERIFY(openInputWindow(windows(), FormId::Form2));
  QLineEdit& section = fieldOf(windows(), FormId::Form2, "Text2");
  // Moves on from the code field to the section field without a click, which would bring the
  // reminder.
  pressEnter();
  typeKeys(QStringLiteral("7"));
  dialogs().answerInput(QString());  // Cancel
  dialogs().answerInput(QStringLiteral("3"));
  // Removes the 7. An empty text is not a number, so deleting asks just as a wrong key does.
  QTest::keyClick(&section, Qt::Key_Backspace);
  // The first box was cancelled and the field was still empty, so a second one followed.
  QCOMPARE(dialogs().prompts, (QStringList{kEnterNumber, kEnterNumber}));
  QCOMPARE(section.text(), QStringLiteral("3"));
  QCOMPARE(focusName(), QStringLiteral("Form2.Text2"));
}

void InputWindowsTest::programWritesRunTheCheckOnlyWhenTheTextChanges() {
  QVERIFY(openInputWindow(windows(), FormId::Form2));
  QLineEdit& code = fieldOf(windows(), FormId::Form2, "Text1");
  dialogs().answerInput(QStringLiteral("4512"));
  writeText(code, QStringLiteral("abc"));
  QCOMPARE(code.text(), QStringLiteral("4512"));
  // One prompt only: putting the answer 4512 into the field does not ask again.
  QCOMPARE(dialogs().prompts.size(), 1);

  // The same text again is no change: no box at all (an unexpected one
  // would fail this test).
  writeText(code, QStringLiteral("4512"));
  // The same holds for a direct setText() with equal text.
  code.setText(QStringLiteral("4512"));
  dialogs().expectMessage(kCodeMessage);
  writeText(code, QStringLiteral("123456"));
  QCOMPARE(dialogs().messages, QStringList{kCodeMessage});
}

void InputWindowsTest::cutAndPasteRunTheCheck() {
  QVERIFY(openInputWindow(windows(), FormId::Form2));
  QLineEdit& south = fieldOf(windows(), FormId::Form2, "Text3");
  click(south);
  typeKeys(QStringLiteral("1000"));
  // Selects everything, so that the cut below empties the field; the selection itself changes no
  // text.
  QTest::keyClick(&south, Qt::Key_A, Qt::ControlModifier);
  dialogs().answerInput(QStringLiteral("5"));
  QTest::keyClick(&south, Qt::Key_X, Qt::ControlModifier);  // cut: the field is empty
  QCOMPARE(dialogs().prompts.size(), 1);
  QCOMPARE(south.text(), QStringLiteral("5"));

  QLineEdit& section = fieldOf(windows(), FormId::Form2, "Text2");
  // Back by keyboard, because the code field is empty and a click on the section field would bring
  // the reminder.
  QTest::keyClick(&south, Qt::Key_Backtab);
  QCOMPARE(focusName(), QStringLiteral("Form2.Text2"));
  QApplication::clipboard()->setText(QStringLiteral("75"));
  dialogs().expectMessage(kSectionMessage);
  // Both digits arrive in one change, so the check sees 75 straight away.
  QTest::keyClick(&section, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(section.text(), QStringLiteral("75"));
}

// Enter from the first field walks the chain to "OK", inserting nothing,
// and one more Enter presses "OK" (here on empty fields).
void InputWindowsTest::enterWalk_data() {
  QTest::addColumn<FormId>("window");
  QTest::addColumn<QStringList>("chain");
  QTest::addColumn<QString>("message");  // what "OK" then says, if anything
  QTest::addColumn<QString>("focusAfterOk");

  // With both entries missing, one message names both and the focus returns to the first field.
  QTest::newRow("Form2") << FormId::Form2 << QStringList{"Text1", "Text2", "Text3", "Text4", "Command3"}
                         << "ZEM Map Number and Section Number Must Be Entered"
                         << "Form2.Text1";
  // The same walk on the screen as in Form2, but here the fields are numbered differently.
  QTest::newRow("Form3") << FormId::Form3 << QStringList{"Text3", "Text4", "Text1", "Text2", "Command3"}
                         << "ZEM Map Number and Section Number Must Be Entered"
                         << "Form3.Text3";
  // The odd one out: empty angles count as 0, so "OK" is not refused and the result window opens.
  QTest::newRow("Form4") << FormId::Form4
                         << QStringList{"Text1", "Text4", "Text5", "Text2", "Text3", "Text6", "Command3"} << ""
                         << "Form15.Command3";
  // An empty field is treated like a code with too few digits.
  QTest::newRow("Form6") << FormId::Form6 << QStringList{"Text1", "Command3"} << "Re-Enter (4 Digit Minimum)"
                         << "Form6.Text1";
  QTest::newRow("Form7") << FormId::Form7 << QStringList{"Text1", "Command3"} << "ZEM Map Code Must Be Entered!"
                         << "Form7.Text1";
}

void InputWindowsTest::enterWalk() {
  QFETCH(FormId, window);
  QFETCH(QStringList, chain);
  QFETCH(QString, message);
  QFETCH(QString, focusAfterOk);

  QVERIFY(openInputWindow(windows(), window));
  const QString prefix = formName(window) + QLatin1Char('.');
  for (const QString& step : chain) {
    QCOMPARE(focusName(), prefix + step);
    // The last step is "OK" itself; pressing Enter there is left until the fields have been
    // checked.
    if (step != chain.back()) pressEnter();
  }
  // Shows that Enter inserted nothing, and so gave the number check no changed text to judge.
  for (QLineEdit* field : windows().window(window).findChildren<QLineEdit*>()) {
    QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
  }

  if (!message.isEmpty()) dialogs().expectMessage(message);
  pressEnter();  // on "OK"
  // Form15 is the only other window the table names; a row that ends elsewhere needs an addition
  // here.
  const FormId focusWindow = focusAfterOk.startsWith(QStringLiteral("Form15")) ? FormId::Form15 : window;
  // Activation comes through the event loop, so the focus can be read only after waiting for it.
  QVERIFY(waitActive(windows(), focusWindow));
  QCOMPARE(focusName(), focusAfterOk);
}

void InputWindowsTest::clickReminderOnTheSectionField() {
  QVERIFY(openInputWindow(windows(), FormId::Form2));
  const QString reminder = QStringLiteral("ZEM Map Code Must Be Entered Above!");
  QLineEdit& section = fieldOf(windows(), FormId::Form2, "Text2");

  // Reached by Enter or Tab: nothing.
  pressEnter();
  QCOMPARE(focusName(), QStringLiteral("Form2.Text2"));
  QTest::keyClick(&section, Qt::Key_Backtab);
  pressTab();
  QCOMPARE(focusName(), QStringLiteral("Form2.Text2"));

  // Every click while the code is empty reminds, and the focus stays.
  for (int clicks = 0; clicks < 2; ++clicks) {
    // One expectation for each click, since the reminder comes again each time.
    dialogs().expectMessage(reminder);
    click(section);
    QCOMPARE(focusName(), QStringLiteral("Form2.Text2"));
  }
  QCOMPARE(dialogs().messages.size(), 2);

  typeInto(windows(), FormId::Form2, "Text1", QStringLiteral("1015"));
  click(section);
  // Still two: with 1015 in the code field the third click stays silent.
  QCOMPARE(dialogs().messages.size(), 2);
}

void InputWindowsTest::form4TakesLettersWhileTyping() {
  QVERIFY(openInputWindow(windows(), FormId::Form4));
  // Six rounds for the six angle fields; Enter after the last one lands on "OK".
  for (int step = 0; step < 6; ++step) {
    typeKeys(QStringLiteral("abc"));
    pressEnter();
  }
  QCOMPARE(dialogs().prompts.size(), 0);
  QCOMPARE(focusName(), QStringLiteral("Form4.Command3"));

  // "OK" judges them: the first that is no number, in reading order.
  QLineEdit& latDegrees = fieldOf(windows(), FormId::Form4, "Text1");
  // Makes the degrees valid, so the first remaining fault is in the latitude minutes, Text4.
  latDegrees.setText(QStringLiteral("41"));
  dialogs().expectMessage(QStringLiteral("Latitude Minutes must be a number."));
  pressEnter();
  QCOMPARE(focusName(), QStringLiteral("Form4.Text4"));
  QVERIFY(!windows().isVisible(FormId::Form15));
}

void InputWindowsTest::emptyDistancesBecomeZeroBeforeAnyRefusal() {
  // Feet: code missing, so a refusal, but the "0"s are already written.
  QVERIFY(openInputWindow(windows(), FormId::Form2));
  QStringList atMessage;
  // Runs while the message is up, the one moment that shows whether the zeros were written before
  // the refusal or after it. It captures atMessage by reference, so it may run only while this
  // function does.
  dialogs().whenMessage = [&](const QString&) {
    atMessage = {fieldOf(windows(), FormId::Form2, "Text3").text(), fieldOf(windows(), FormId::Form2, "Text4").text()};
  };
  typeInto(windows(), FormId::Form2, "Text2", QStringLiteral("5"));
  dialogs().expectMessage(QStringLiteral("ZEM Map Number Must Be Entered"));
  clickButton(windows(), FormId::Form2, "Command3");
  QCOMPARE(atMessage, (QStringList{"0", "0"}));

  // Now with the code: the result of zero distances.
  typeInto(windows(), FormId::Form2, "Text1", QStringLiteral("1015"));
  clickButton(windows(), FormId::Form2, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form12));
  QStringList shown;
  // Form12 alternates: odd fields hold the latitude, even ones the longitude. The list compared
  // below therefore reads 41, 5, 00.00 and 78, 47, 30.00.
  for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"}) {
    shown.append(fieldOf(windows(), FormId::Form12, name).text());
  }
  QCOMPARE(shown, (QStringList{"41", "78", "5", "47", "00.00", "30.00"}));

  // Inches: the south and west fields are Text1 and Text2 there.
  init();
  QVERIFY(openInputWindow(windows(), FormId::Form3));
  typeInto(windows(), FormId::Form3, "Text3", QStringLiteral("1015"));
  typeInto(windows(), FormId::Form3, "Text1", QStringLiteral("2"));
  // South is given and west is empty, so this refusal shows that zeros go into empty fields alone.
  dialogs().expectMessage(QStringLiteral("Section Number Must Be Entered"));
  clickButton(windows(), FormId::Form3, "Command3");
  QCOMPARE(fieldOf(windows(), FormId::Form3, "Text1").text(), QStringLiteral("2"));
  QCOMPARE(fieldOf(windows(), FormId::Form3, "Text2").text(), QStringLiteral("0"));
}

void InputWindowsTest::emptyAnglesBecomeZero() {
  QVERIFY(openInputWindow(windows(), FormId::Form4));
  typeInto(windows(), FormId::Form4, "Text5", QStringLiteral(" "));  // blanks are not empty
  dialogs().expectMessage(QStringLiteral("Latitude Seconds must be a number."));
  clickButton(windows(), FormId::Form4, "Command3");
  // The other five were filled although "OK" was refused; Text5 is left out because its blank is
  // kept.
  for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text6"}) {
    QCOMPARE(fieldOf(windows(), FormId::Form4, name).text(), QStringLiteral("0"));
  }
  QCOMPARE(fieldOf(windows(), FormId::Form4, "Text5").text(), QStringLiteral(" "));

  // Truly empty now, so the next "OK" writes a 0 and goes through.
  fieldOf(windows(), FormId::Form4, "Text5").clear();
  clickButton(windows(), FormId::Form4, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form15));
  QCOMPARE(fieldOf(windows(), FormId::Form4, "Text5").text(), QStringLiteral("0"));
  QCOMPARE(fieldOf(windows(), FormId::Form15, "Text1").text(), QStringLiteral("WQ Map Number: 172231"));
  // Nothing follows the colon and blank: at zero angles no distance is shown.
  QCOMPARE(fieldOf(windows(), FormId::Form15, "Text3").text(), QStringLiteral("Feet South: "));
}

void InputWindowsTest::refusalPutsTheFocusOnTheNamedField_data() {
  QTest::addColumn<FormId>("window");
  // A flat list of pairs, because a window may need none, one or several fields filled.
  QTest::addColumn<QStringList>("typed");  // field, text, field, text ...
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");

  QTest::newRow("feet, no section") << FormId::Form2 << QStringList{"Text1", "1015"} << "Section Number Must Be Entered"
                                    << "Form2.Text2";
  QTest::newRow("inches, no code") << FormId::Form3 << QStringList{"Text4", "5"} << "ZEM Map Number Must Be Entered"
                                   << "Form3.Text3";
  QTest::newRow("inches, no section") << FormId::Form3 << QStringList{"Text3", "1015"}
                                      << "Section Number Must Be Entered"
                                      << "Form3.Text4";
  // 999 is just under the smallest allowed code.
  QTest::newRow("WQ below 1000") << FormId::Form6 << QStringList{"Text1", "999"} << "Re-Enter (4 Digit Minimum)"
                                 << "Form6.Text1";
  // 1000 passes the minimum, so the check of the last digit is reached. The focus stays on the
  // button that was clicked.
  QTest::newRow("WQ last digit 0 leaves the focus")
      << FormId::Form6 << QStringList{"Text1", "1000"} << "Re-Enter (Invalid Last Digit)"
      << "Form6.Command3";
  QTest::newRow("ZEM empty") << FormId::Form7 << QStringList{} << "ZEM Map Code Must Be Entered!"
                             << "Form7.Text1";
}

void InputWindowsTest::refusalPutsTheFocusOnTheNamedField() {
  QFETCH(FormId, window);
  QFETCH(QStringList, typed);
  QFETCH(QString, message);
  QFETCH(QString, focus);

  QVERIFY(openInputWindow(windows(), window));
  // The bound i + 1 keeps both halves of a pair within the list, and an empty list types nothing.
  for (qsizetype i = 0; i + 1 < typed.size(); i += 2) {
    typeInto(windows(), window, typed[i].toLatin1().constData(), typed[i + 1]);
  }
  // Taken before "OK" is pressed. Form6 and Form7 have no Text2 to Text4, so fields that are not
  // found are skipped; Text1 comes first in any case.
  const QStringList before = [&] {
    QStringList texts;
    for (const char* name : {"Text1", "Text2", "Text3", "Text4"}) {
      if (auto* f = windows().window(window).findChild<QLineEdit*>(QLatin1String(name))) texts.append(f->text());
    }
    return texts;
  }();
  dialogs().expectMessage(message);
  clickButton(windows(), window, "Command3");
  QCOMPARE(focusName(), focus);
  // Only the input window is visible, so the refusal opened no result window.
  QCOMPARE(visibleNames(windows()), formName(window));
  // Limited to these two because Form2 and Form3 do write "0" into empty distances on a refusal.
  if (window == FormId::Form6 || window == FormId::Form7) {
    QCOMPARE(fieldOf(windows(), window, "Text1").text(), before.front());  // nothing written back
  }
}

// Gives this test a program of its own, with its own QApplication, separate from the design test.
QTEST_MAIN(InputWindowsTest)
#include "input_windows_test.moc"
