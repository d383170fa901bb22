// What a user sees for each kind of bad input they can really produce: texts
// pasted into a field with a number check, texts typed into the latitude and
// longitude fields (which take anything while typing) and then "OK", and
// numbers so large that a conversion leaves the range of doubles.
#include <QClipboard>
#include <QTest>

#include "UiTestSupport.hpp"

using namespace quadloc::ui;
using namespace quadloc::ui::testing;

Q_DECLARE_METATYPE(quadloc::ui::FormId)

namespace {

const QString kEnterNumber = QStringLiteral("Enter a number");
const QString k400Digits = QStringLiteral("1") + QString(399, QLatin1Char('0'));

}  // namespace

class BadInputTest : public SessionTest {
  Q_OBJECT

 private slots:

  void pastedIntoACheckedField_data();
  void pastedIntoACheckedField();
  void typedIntoLatLongThenOk_data();
  void typedIntoLatLongThenOk();
  void beyondTheDoubles_data();
  void beyondTheDoubles();

 private:
};

// Pasted into Form2's feet-south field.  A text that is not a number brings
// the input box, answered here with 7; a number stays as pasted.
void BadInputTest::pastedIntoACheckedField_data() {
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<bool>("asks");
  // clang-format off
  QTest::newRow("letters") << "abc" << true;
  QTest::newRow("blanks") << "   " << true;
  QTest::newRow("lone sign") << "-" << true;
  QTest::newRow("lone point") << "." << true;
  QTest::newRow("overflowing exponent") << "1e999" << true;
  QTest::newRow("underflowing exponent is zero") << "1e-999" << false;
  QTest::newRow("hexadecimal") << "0x10" << true;
  QTest::newRow("inf") << "inf" << true;
  QTest::newRow("nan") << "nan" << true;
  QTest::newRow("decimal comma") << "1,5" << true;
  QTest::newRow("400 digits") << k400Digits << true;
  QTest::newRow("thousands separators") << "1,000,000" << true;
  QTest::newRow("number with blanks around") << " 12 " << false;
  QTest::newRow("text pasted with a newline") << "12\n3" << true;
}
// clang-format on

void BadInputTest::pastedIntoACheckedField() {
  QFETCH(QString, pasted);
  QFETCH(bool, asks);
  QVERIFY(openInputWindow(windows(), FormId::Form2));
  QLineEdit& field = fieldOf(windows(), FormId::Form2, "Text3");
  field.setFocus();
  if (asks) session_->dialogs.answerInput(QStringLiteral("7"));
  QApplication::clipboard()->setText(pasted);
  field.paste();
  QCOMPARE(session_->dialogs.prompts.size(), asks ? 1 : 0);
  QCOMPARE(field.text(), asks ? QStringLiteral("7") : pasted);
}

// Typed into Form4 (no check while typing), then "OK": the conversion names
// the field, puts the focus on it, and shows no results.
void BadInputTest::typedIntoLatLongThenOk_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");  // empty: converted
  // clang-format off
  QTest::newRow("letters in latitude degrees") << "Text1" << "abc" << "Latitude Degrees must be a number.";
  QTest::newRow("blanks in latitude minutes") << "Text4" << "  " << "Latitude Minutes must be a number.";
  QTest::newRow("lone sign in latitude seconds") << "Text5" << "-" << "Latitude Seconds must be a number.";
  QTest::newRow("lone point in longitude degrees") << "Text2" << "." << "Longitude Degrees must be a number.";
  QTest::newRow("1e999 in longitude minutes") << "Text3" << "1e999" << "Longitude Minutes must be a number.";
  QTest::newRow("0x10 in longitude seconds") << "Text6" << "0x10" << "Longitude Seconds must be a number.";
  QTest::newRow("inf") << "Text1" << "inf" << "Latitude Degrees must be a number.";
  QTest::newRow("nan") << "Text1" << "nan" << "Latitude Degrees must be a number.";
  QTest::newRow("1,5") << "Text4" << "1,5" << "Latitude Minutes must be a number.";
  QTest::newRow("400 digits") << "Text2" << k400Digits << "Longitude Degrees must be a number.";
  QTest::newRow("thousands separators") << "Text5" << "1,000" << "Latitude Seconds must be a number.";
  QTest::newRow("1e-999 reads as 0") << "Text6" << "1e-999" << "";
}
// clang-format on

void BadInputTest::typedIntoLatLongThenOk() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  QVERIFY(bringUp(windows(), FormId::Form4));  // a valid point in every field
  QLineEdit& target = fieldOf(windows(), FormId::Form4, field.toLatin1().constData());
  target.clear();
  QTest::keyClicks(&target, typed);
  if (!message.isEmpty()) session_->dialogs.expectMessage(message);
  clickButton(windows(), FormId::Form4, "Command3");
  if (message.isEmpty()) {
    QVERIFY(waitActive(windows(), FormId::Form15));
    return;
  }
  QVERIFY(windows().existing(FormId::Form15) == nullptr);
  QCOMPARE(focusName(), QStringLiteral("Form4.") + field);
  QCOMPARE(target.text(), typed);
}

// Numbers that are numbers but take a conversion past the doubles: the
// windows' limit message while typing where the field has one, then at
// "OK" a refusal instead of "inf" or "nan" in a result window.
void BadInputTest::beyondTheDoubles_data() {
  QTest::addColumn<FormId>("window");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("whileTyping");
  QTest::addColumn<QString>("atOk");
  QTest::newRow("ZEM code") << FormId::Form7 << "Text1"
                            << "1.7e308"
                            << "Re-Enter (4 Digit Maximum)"
                            << "The map code is too large to convert.";
  QTest::newRow("feet window code") << FormId::Form2 << "Text1"
                                    << "-1.7e308"
                                    << ""
                                    << "The numbers entered are too large to convert to a latitude and longitude.";
  QTest::newRow("longitude degrees") << FormId::Form4 << "Text2"
                                     << "-1.7e308"
                                     << ""
                                     << "The latitude and longitude are too large to convert.";
}

void BadInputTest::beyondTheDoubles() {
  QFETCH(FormId, window);
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QString, whileTyping);
  QFETCH(QString, atOk);
  const FormId results = window == FormId::Form7   ? FormId::Form13
                         : window == FormId::Form2 ? FormId::Form12
                                                   : FormId::Form15;
  QVERIFY(bringUp(windows(), window));  // valid values everywhere
  QLineEdit& target = fieldOf(windows(), window, field.toLatin1().constData());
  target.setFocus();
  target.selectAll();
  // Typed all at once by a paste, so no half-typed text asks for a number.
  QApplication::clipboard()->setText(typed);
  if (!whileTyping.isEmpty()) session_->dialogs.expectMessage(whileTyping);
  target.paste();
  QCOMPARE(target.text(), typed);
  session_->dialogs.expectMessage(atOk);
  clickButton(windows(), window, "Command3");
  QVERIFY(windows().existing(results) == nullptr);
}

QTEST_MAIN(BadInputTest)
#include "bad_input_test.moc"
