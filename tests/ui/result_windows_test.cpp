// The result windows: the road of one request from the main menu, what each
// result window shows and where its focus goes, read-only fields, the label
// click on Form12 and the double-click on Form15 that starts the lookup.
#include <QLabel>
#include <QTest>

#include "UiTestSupport.hpp"

using namespace quadloc::ui;
using namespace quadloc::ui::testing;

namespace {

// The texts come back in the order of \p names, so one comparison covers several fields and a
// failure shows the index of the first that differs.
QStringList texts(WindowManager& windows, FormId id, std::initializer_list<const char*> names) {
  QStringList shown;
  for (const char* name : names) {
    shown.append(fieldOf(windows, id, name).text());
  }
  return shown;
}

}  // namespace

class ResultWindowsTest : public SessionTest {
  Q_OBJECT

 private slots:

  void roadOfOneRequest();
  void form16FocusIsOnNew();
  void mapCodeResults();
  void resultFieldsAreReadOnly();
  void form12LatitudeLabelClick();
  void secondConversionReplacesAllOfForm15();
  void doubleClickWithoutLookupDoesNothing();

 private:
};

// One conversion from menu to result and back, with Enter doing what a mouse would after the first
// button. The focus is checked at each stop, since the next key goes to whatever holds it.
void ResultWindowsTest::roadOfOneRequest() {
  QVERIFY(showActive(windows(), FormId::Form1));
  QCOMPARE(focusName(), QStringLiteral("Form1.Command1"));
  clickButton(windows(), FormId::Form1, "Command1");  // "CONVERT FEET TO LAT/LONG"
  QVERIFY(waitActive(windows(), FormId::Form2));
  QCOMPARE(visibleNames(windows()), QStringLiteral("Form2"));

  // Enter in a field moves on to the next. After the fourth, "2000", it reaches the button
  // Command3, so the Enter that follows the loop presses OK.
  const struct {
    const char* keys;
    const char* focusAfterEnter;
  } steps[] = {{"1015", "Form2.Text2"}, {"5", "Form2.Text3"}, {"1000", "Form2.Text4"}, {"2000", "Form2.Command3"}};
  QCOMPARE(focusName(), QStringLiteral("Form2.Text1"));
  for (const auto& step : steps) {
    typeKeys(QString::fromLatin1(step.keys));
    pressEnter();
    QCOMPARE(focusName(), QString::fromLatin1(step.focusAfterEnter));
  }
  QCOMPARE(texts(windows(), FormId::Form2, {"Text1", "Text2", "Text3", "Text4"}),
           (QStringList{"1015", "5", "1000", "2000"}));

  pressEnter();  // on "OK"
  QVERIFY(waitActive(windows(), FormId::Form12));
  QCOMPARE(texts(windows(), FormId::Form12, {"Text1", "Text3", "Text5", "Text2", "Text4", "Text6"}),
           (QStringList{"41", "4", "50.12", "78", "47", "56.12"}));  // lat d m s, lon d m s
  QCOMPARE(focusName(), QStringLiteral("Form12.Command3"));
  // The result opens beside its input window and does not replace it, while the menu is gone from
  // the screen. OK can thus uncover Form2 with its values still in place.
  QCOMPARE(visibleNames(windows()), QStringLiteral("Form2 Form12"));

  pressEnter();  // "OK" on Form12 hides it; Form2 keeps its values
  QVERIFY(waitActive(windows(), FormId::Form2));
  QCOMPARE(visibleNames(windows()), QStringLiteral("Form2"));
  QCOMPARE(texts(windows(), FormId::Form2, {"Text1", "Text2", "Text3", "Text4"}),
           (QStringList{"1015", "5", "1000", "2000"}));
}

// Form16 starts on Command4, "New", where Form12 starts on Command3, "OK". The same first Enter
// therefore clears the way for another conversion here and only dismisses the result there.
void ResultWindowsTest::form16FocusIsOnNew() {
  QVERIFY(bringUp(windows(), FormId::Form16));
  QCOMPARE(focusName(), QStringLiteral("Form16.Command4"));
  for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"}) {
    QVERIFY2(!fieldOf(windows(), FormId::Form16, name).text().isEmpty(), name);
  }
  pressEnter();  // "New": Form16 hidden, Form3 afresh and empty
  QVERIFY(waitActive(windows(), FormId::Form3));
  QCOMPARE(visibleNames(windows()), QStringLiteral("Form3"));
  // "New" has to empty the input window. This is the opposite of OK on Form12, after which Form2
  // still shows 1015, 5, 1000 and 2000.
  QCOMPARE(texts(windows(), FormId::Form3, {"Text1", "Text2", "Text3", "Text4"}), (QStringList{"", "", "", ""}));
  QCOMPARE(focusName(), QStringLiteral("Form3.Text3"));
}

void ResultWindowsTest::mapCodeResults() {
  QVERIFY(bringUp(windows(), FormId::Form13));
  QCOMPARE(fieldOf(windows(), FormId::Form13, "Text1").text(),
           QStringLiteral("WQ Code: 22074          ZEM Code: 4512"));
  QCOMPARE(focusName(), QStringLiteral("Form13.Command3"));
  // QtTest itself calls init() before each test function. The call by hand gives Form14 the same
  // start as a test of its own would.
  init();
  QVERIFY(bringUp(windows(), FormId::Form14));
  QCOMPARE(fieldOf(windows(), FormId::Form14, "Text1").text(), QStringLiteral("WQ Code: 9152          ZEM Code: 2029"));
  QCOMPARE(focusName(), QStringLiteral("Form14.Command3"));
}

// The caret and a selection are allowed, a change is not; a click is the
// only way in.
void ResultWindowsTest::resultFieldsAreReadOnly() {
  QVERIFY(bringUp(windows(), FormId::Form12));
  QLineEdit& seconds = fieldOf(windows(), FormId::Form12, "Text5");
  // The focus starts on a button, so the field has to be clicked first. Without the check below,
  // the typed 99 could go elsewhere and the text stay 50.12 for the wrong reason.
  click(seconds);
  QCOMPARE(focusName(), QStringLiteral("Form12.Text5"));
  typeKeys(QStringLiteral("99"));
  QTest::keyClick(&seconds, Qt::Key_Backspace);
  QTest::keyClick(&seconds, Qt::Key_Delete);
  QCOMPARE(seconds.text(), QStringLiteral("50.12"));
  // Select All still works in a read-only line edit. It also proves that keys sent to the field
  // arrive, so the unchanged text comes from refusing the edits.
  QTest::keyClick(&seconds, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(seconds.selectedText(), QStringLiteral("50.12"));
}

// The first click adds a colon and a space to the caption. The second must leave it alone, not add
// another pair.
void ResultWindowsTest::form12LatitudeLabelClick() {
  QVERIFY(bringUp(windows(), FormId::Form12));
  auto& label = static_cast<QLabel&>(controlOf(windows(), FormId::Form12, "Label2"));
  QCOMPARE(label.text(), QStringLiteral("Latitude"));
  click(label);
  QCOMPARE(label.text(), QStringLiteral("Latitude: "));
  click(label);
  QCOMPARE(label.text(), QStringLiteral("Latitude: "));

  // Hidden and filled again, it keeps the new caption.
  clickButton(windows(), FormId::Form12, "Command3");
  // Form2 has kept its values, so its OK button converts again with nothing retyped. The label is
  // still the reference taken at the start, which holds only if Form12 is hidden and reused, not
  // destroyed and built anew.
  QVERIFY(waitActive(windows(), FormId::Form2));
  clickButton(windows(), FormId::Form2, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form12));
  QCOMPARE(label.text(), QStringLiteral("Latitude: "));

  // Form16's label has no such action.
  QVERIFY(bringUp(windows(), FormId::Form16));
  auto& other = static_cast<QLabel&>(controlOf(windows(), FormId::Form16, "Label2"));
  click(other);
  QCOMPARE(other.text(), QStringLiteral("Latitude"));
}

void ResultWindowsTest::secondConversionReplacesAllOfForm15() {
  QStringList lookups;
  // The fake lookup writes each code it is asked for into this list through the pointer, so the
  // list must live until the last double-click.
  plugInFakeLookup(windows(), &lookups);
  QVERIFY(bringUp(windows(), FormId::Form15));
  // The type deduced is the initializer list that texts() takes. Text6 comes last: it is the
  // hidden field with the bare code, 329 where the ZEM line reads "ZEM Map Code: 329".
  const auto lines = {"Text1", "Text2", "Text5", "Text3", "Text4", "Text6"};
  QCOMPARE(texts(windows(), FormId::Form15, lines),
           (QStringList{"WQ Map Number: 1151", "ZEM Map Code: 329", "Section #: 8", "Feet South: 14171",
                        "Feet West: 10591", "329"}));

  // Form15 still in front; a second point typed into Form4.
  const struct {
    // The rows run latitude degrees, minutes, seconds, then longitude: 40 4 20 and 75 21 40. The
    // numbers in the control names do not follow that order.
    const char* field;
    const char* text;
  } point[] = {{"Text1", "40"}, {"Text4", "4"}, {"Text5", "20"}, {"Text2", "75"}, {"Text3", "21"}, {"Text6", "40"}};
  for (const auto& [field, text] : point) {
    fieldOf(windows(), FormId::Form4, field).setText(QString::fromLatin1(text));
  }
  clickButton(windows(), FormId::Form4, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form15));
  // All six texts differ from those of the first point, for example section 4 after 8, so a line
  // left over from the first conversion cannot pass unnoticed.
  QCOMPARE(texts(windows(), FormId::Form15, lines),
           (QStringList{"WQ Map Number: 8222", "ZEM Map Code: 1843", "Section #: 4", "Feet South: 4047",
                        "Feet West: 7772", "1843"}));

  // Only the WQ and ZEM lines start the lookup, with the hidden code.
  for (const char* line : {"Text3", "Text4", "Text5"}) {
    QTest::mouseDClick(&controlOf(windows(), FormId::Form15, line), Qt::LeftButton);
  }
  QVERIFY(lookups.isEmpty());
  QTest::mouseDClick(&controlOf(windows(), FormId::Form15, "Text1"), Qt::LeftButton);
  QTest::mouseDClick(&controlOf(windows(), FormId::Form15, "Text2"), Qt::LeftButton);
  // One lookup for each of the two double-clicks, both with 1843. A 329 here would mean that the
  // code of the first point had been kept.
  QCOMPARE(lookups, (QStringList{"1843", "1843"}));
  QVERIFY(waitActive(windows(), FormId::Form8));
  QCOMPARE(fieldOf(windows(), FormId::Form8, "Text1").text(), QStringLiteral("Quad 1843"));
  QVERIFY(!fieldOf(windows(), FormId::Form15, "Text6").isVisible());
}

// Text2 is one of the two lines that open Form8 once a lookup is plugged in. Here none is, so the
// double-click must neither show that window nor even build it.
void ResultWindowsTest::doubleClickWithoutLookupDoesNothing() {
  QVERIFY(bringUp(windows(), FormId::Form15));
  QTest::mouseDClick(&controlOf(windows(), FormId::Form15, "Text2"), Qt::LeftButton);
  QCOMPARE(visibleNames(windows()), QStringLiteral("Form4 Form15"));
  QVERIFY(windows().existing(FormId::Form8) == nullptr);
}

// Widgets need the QApplication that this macro's main() creates. The moc output is included
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ResultWindowsTest)
#include "result_windows_test.moc"
