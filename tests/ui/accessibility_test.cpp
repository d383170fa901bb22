// What assistive tools read of the windows, through Qt's accessibility
// interfaces (no screen reader needed): each window a window named by its
// caption, each field named by what it holds, each button by its caption
// without padding, and a result field as read-only text that reads its text.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QSet>
#include <QTest>

#include "UiTestSupport.hpp"

using namespace quadloc::ui;
using namespace quadloc::ui::testing;

Q_DECLARE_METATYPE(quadloc::ui::FormId)

class AccessibilityTest : public SessionTest {
  Q_OBJECT

 private slots:
  // Fresh windows for each case; no box is expected (one would fail the case).

  void roleAndName_data();
  void roleAndName();
  void everyFieldAndButtonHasAName();
  void resultFieldReadsAsReadOnlyText();
  void resultsAreInTheFocusedControlsDescription_data();
  void resultsAreInTheFocusedControlsDescription();

 private:
};

void AccessibilityTest::roleAndName_data() {
  QTest::addColumn<FormId>("form");
  QTest::addColumn<QString>("control");  // empty: the window itself
  QTest::addColumn<int>("role");
  QTest::addColumn<QString>("name");
  const int window = QAccessible::Window;
  const int text = QAccessible::EditableText;
  const int button = QAccessible::Button;
  // clang-format off
  const struct { const char* label; FormId form; const char* control; int role; const char* name; } rows[] = {
      {"Form1 window",      FormId::Form1,  "",         window, "LAT/LONG CONVERSION PROGRAM  (4/20/99 Version)"},
      {"Form4 window",      FormId::Form4,  "",         window, "Lat/Long to Footage Conversion"},
      {"Form8 window",      FormId::Form8,  "",         window, "Quadrangle Name"},
      {"Form14 window",     FormId::Form14, "",         window, "WQ to ZEM Map Code Conversion REsults"},
      {"Form2 code",        FormId::Form2,  "Text1",    text,   "ZEM map code"},
      {"Form2 south",       FormId::Form2,  "Text3",    text,   "Feet south"},
      {"Form3 section",     FormId::Form3,  "Text4",    text,   "Section"},
      {"Form3 west",        FormId::Form3,  "Text2",    text,   "Inches west"},
      {"Form4 lat degrees", FormId::Form4,  "Text1",    text,   "Latitude degrees"},
      {"Form4 lon minutes", FormId::Form4,  "Text3",    text,   "Longitude minutes"},
      {"Form6 code",        FormId::Form6,  "Text1",    text,   "WQ map code"},
      {"Form7 code",        FormId::Form7,  "Text1",    text,   "ZEM map code"},
      {"Form13 result",     FormId::Form13, "Text1",    text,   "WQ map code"},
      {"Form15 feet west",  FormId::Form15, "Text4",    text,   "Feet west"},
      {"Form16 lat seconds",FormId::Form16, "Text5",    text,   "Latitude seconds"},
      {"Form4 exit padded", FormId::Form4,  "Command1", button, "Exit Program"},
      {"Form3 return",      FormId::Form3,  "Command2", button, "Return to Mainmenu"},
      {"Form1 menu choice", FormId::Form1,  "Command4", button, "CONVERT MAP CODES"},
      {"Form12 OK",         FormId::Form12, "Command3", button, "OK"},
  };
  // clang-format on
  for (const auto& row : rows) {
    QTest::newRow(row.label) << row.form << QString::fromLatin1(row.control) << row.role
                             << QString::fromLatin1(row.name);
  }
}

void AccessibilityTest::roleAndName() {
  QFETCH(FormId, form);
  QFETCH(QString, control);
  QFETCH(int, role);
  QFETCH(QString, name);
  FormBase& shown = windows().window(form);
  shown.show();
  QWidget& widget = control.isEmpty() ? shown : shown.control(control.toLatin1().constData());
  QAccessibleInterface* reads = QAccessible::queryAccessibleInterface(&widget);
  QVERIFY(reads != nullptr);
  QCOMPARE(static_cast<int>(reads->role()), role);
  QCOMPARE(reads->text(QAccessible::Name), name);
}

// A field a screen reader cannot tell from its neighbours is as good as
// unnamed, so the names differ within a window.
void AccessibilityTest::everyFieldAndButtonHasAName() {
  for (FormId id : kAllForms) {
    const FormBase& form = windows().window(id);
    QSet<QString> seen;
    for (const ControlDesign& row : form.controlDesigns()) {
      if (row.kind == Kind::Label || row.kind == Kind::AutoLabel || row.kind == Kind::DataBar) {
        continue;
      }
      const QString where = formName(id) + QLatin1Char('.') + QLatin1String(row.name);
      QAccessibleInterface* reads = QAccessible::queryAccessibleInterface(&form.control(row.name));
      QVERIFY2(reads != nullptr, qPrintable(where));
      const QString name = reads->text(QAccessible::Name);
      QVERIFY2(!name.isEmpty(), qPrintable(where + QStringLiteral(" has no name")));
      QVERIFY2(name == name.trimmed(), qPrintable(where + QStringLiteral(" is padded: \"") + name + '"'));
      QVERIFY2(!seen.contains(name), qPrintable(where + QStringLiteral(" repeats \"") + name + '"'));
      seen.insert(name);
    }
  }
}

void AccessibilityTest::resultFieldReadsAsReadOnlyText() {
  QVERIFY(bringUp(windows(), FormId::Form13));
  QAccessibleInterface* input = QAccessible::queryAccessibleInterface(&controlOf(windows(), FormId::Form7, "Text1"));
  QVERIFY(input != nullptr);
  QVERIFY(input->state().editable);
  QVERIFY(!input->state().readOnly);

  QAccessibleInterface* result = QAccessible::queryAccessibleInterface(&controlOf(windows(), FormId::Form13, "Text1"));
  QVERIFY(result != nullptr);
  const QString expected = QStringLiteral("WQ Code: 22074          ZEM Code: 4512");
  QCOMPARE(static_cast<int>(result->role()), static_cast<int>(QAccessible::EditableText));
  QVERIFY(result->state().readOnly);
  QCOMPARE(result->text(QAccessible::Value), expected);
  QAccessibleTextInterface* text = result->textInterface();
  QVERIFY(text != nullptr);
  QCOMPARE(text->text(0, text->characterCount()), expected);
}

void AccessibilityTest::resultsAreInTheFocusedControlsDescription_data() {
  QTest::addColumn<FormId>("form");
  QTest::addColumn<QString>("spoken");
  // clang-format off
  QTest::newRow("Form12") << FormId::Form12 << "Latitude: 41 4 50.12, Longitude: 78 47 56.12";
  QTest::newRow("Form16") << FormId::Form16 << "Latitude: 41 4 50.12, Longitude: 78 47 56.12";
  QTest::newRow("Form15") << FormId::Form15
                          << "WQ Map Number: 1151, ZEM Map Code: 329, Section #: 8, Feet South: 14171, Feet West: 10591";
  QTest::newRow("Form13") << FormId::Form13 << "WQ Code: 22074 ZEM Code: 4512";
  QTest::newRow("Form14") << FormId::Form14 << "WQ Code: 9152 ZEM Code: 2029";
  // clang-format on
}

// A screen reader that reads a control's description as the focus reaches
// it speaks the results: they are the description of the window and of the
// control with the focus, the first of the designed tab order, and of the
// others Tab reaches.  A second conversion replaces them.
void AccessibilityTest::resultsAreInTheFocusedControlsDescription() {
  QFETCH(FormId, form);
  QFETCH(QString, spoken);
  QVERIFY(bringUp(windows(), form));
  FormBase& results = windows().window(form);
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&results);
  QVERIFY(window != nullptr);
  QCOMPARE(window->text(QAccessible::Description), spoken);
  QWidget* focus = QApplication::focusWidget();
  QVERIFY(focus != nullptr && focus->window() == &results);
  QCOMPARE(focus->objectName(), results.tabOrder().front());
  for (const QString& name : results.tabOrder()) {
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(&results.control(qPrintable(name)));
    QCOMPARE(control->text(QAccessible::Description), spoken);
  }

  if (form != FormId::Form15) return;
  // Form15 stays up; Form4 converts another point into it.
  QLineEdit& latDegrees = fieldOf(windows(), FormId::Form4, "Text1");
  latDegrees.clear();
  QTest::keyClicks(&latDegrees, QStringLiteral("40"));
  clickButton(windows(), FormId::Form4, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form15));
  QVERIFY(window->text(QAccessible::Description).startsWith(fieldOf(windows(), FormId::Form15, "Text1").text()));
  QVERIFY(window->text(QAccessible::Description) != spoken);
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
