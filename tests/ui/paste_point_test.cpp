// Paste Point on the latitude/longitude window: the clipboard's text read
// as one point fills the six fields, by Ctrl+Shift+V or the fields' context
// menu, and "OK" then gives what typing the same six texts gives.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "PointSpellings.hpp"
#include "UiTestSupport.hpp"

using namespace quadloc::ui;
using namespace quadloc::ui::testing;

namespace {

// The fields in the order latitude degrees, minutes, seconds, longitude
// degrees, minutes, seconds.
constexpr const char* kAngleFields[] = {"Text1", "Text4", "Text5", "Text2", "Text3", "Text6"};
constexpr const char* kResultLines[] = {"Text1", "Text2", "Text5", "Text3", "Text4", "Text6"};

QStringList texts(WindowManager& windows, FormId id, std::span<const char* const> names) {
  QStringList shown;
  for (const char* name : names) {
    shown.append(fieldOf(windows, id, name).text());
  }
  return shown;
}

void pressPastePoint() {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
}

}  // namespace

class PastePointTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { session_ = std::make_unique<Session>(); }
  void cleanup() {
    QVERIFY2(session_->dialogs.allShown(), "an announced box never appeared");
    session_.reset();
  }

  void pasteFillsTheFieldsAndConvertsAsTyped_data();
  void pasteFillsTheFieldsAndConvertsAsTyped();
  void contextMenuOffersPastePoint();
  void refusalChangesNoField_data();
  void refusalChangesNoField();
  void plainPasteStaysThePasteOfOneField();
  void copyAllThenPastePointGivesThePointBack();

 private:
  WindowManager& windows() { return session_->windows; }
  ScriptedDialogs& dialogs() { return session_->dialogs; }
  std::unique_ptr<Session> session_;
};

// Every accepted row of the spellings table the core's tests use.
void PastePointTest::pasteFillsTheFieldsAndConvertsAsTyped_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QStringList>("fields");

  for (const auto& c : quadloc::point_spellings::kAcceptedSpellings) {
    QStringList fields;
    for (const char* f : c.fields) fields.append(QString::fromUtf8(f));
    QTest::newRow(c.label) << QString::fromUtf8(c.text) << fields;
  }
}

// Each row pastes with the shortcut, converts, then types the same six
// texts key by key and converts again: both give the same five lines.
void PastePointTest::pasteFillsTheFieldsAndConvertsAsTyped() {
  QFETCH(QString, clipboard);
  QFETCH(QStringList, fields);
  QVERIFY(openInputWindow(windows(), FormId::Form4));
  for (const char* name : kAngleFields) {
    typeInto(windows(), FormId::Form4, name, QStringLiteral("9"));  // replaced, not added to
  }
  QGuiApplication::clipboard()->setText(clipboard);
  pressPastePoint();
  QCOMPARE(texts(windows(), FormId::Form4, kAngleFields), fields);

  clickButton(windows(), FormId::Form4, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form15));
  const QStringList pasted = texts(windows(), FormId::Form15, kResultLines);
  QVERIFY2(pasted.front().startsWith(QStringLiteral("WQ Map Number: ")) &&
               pasted.front().size() > QStringLiteral("WQ Map Number: ").size(),
           qPrintable(pasted.front()));

  for (const char* name : kAngleFields) {
    fieldOf(windows(), FormId::Form4, name).clear();
  }
  for (int i = 0; i < fields.size(); ++i) {
    typeInto(windows(), FormId::Form4, kAngleFields[i], fields[i]);
  }
  clickButton(windows(), FormId::Form4, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form15));
  QCOMPARE(texts(windows(), FormId::Form15, kResultLines), pasted);
  QVERIFY(dialogs().messages.isEmpty());
}

// The field's own menu, with "Paste Point" added at its end; a click on it
// fills all six fields, whichever field the menu belongs to.
void PastePointTest::contextMenuOffersPastePoint() {
  QVERIFY(openInputWindow(windows(), FormId::Form4));
  QGuiApplication::clipboard()->setText(QStringLiteral("41°52′40″N, 77°04′50″W"));
  QLineEdit& lonSeconds = fieldOf(windows(), FormId::Form4, "Text6");

  QStringList entries;
  QString shortcut;
  QTimer::singleShot(0, this, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    QAction* last = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      entries.append(action->text());
      last = action;
    }
    shortcut = last->shortcut().toString(QKeySequence::PortableText);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(last).center());
  });
  const QPoint at = lonSeconds.rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, lonSeconds.mapToGlobal(at));
  QApplication::sendEvent(&lonSeconds, &event);

  QTRY_VERIFY2(!entries.isEmpty(), "no menu opened");  // the menu opens without a loop of its own
  QCOMPARE(entries.last(), QStringLiteral("Paste Point"));
  QCOMPARE(shortcut, QStringLiteral("Ctrl+Shift+V"));
  QVERIFY2(entries.contains(QStringLiteral("&Paste\tCtrl+V")) || entries.contains(QStringLiteral("&Paste")),
           qPrintable(entries.join(QStringLiteral(" | "))));
  QCOMPARE(texts(windows(), FormId::Form4, kAngleFields), (QStringList{"41", "52", "40", "77", "04", "50"}));
}

// Every refused row of the spellings table, and an empty clipboard.
void PastePointTest::refusalChangesNoField_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("message");

  for (const auto& c : quadloc::point_spellings::kRefusedSpellings) {
    QTest::newRow(c.label) << QString::fromUtf8(c.text) << QString::fromUtf8(c.message);
  }
  QTest::newRow("empty clipboard") << QString() << "Not a point: the text is empty.";
}

// Whatever the fields held, half typed, stays as it was, and the message
// shows once.
void PastePointTest::refusalChangesNoField() {
  QFETCH(QString, clipboard);
  QFETCH(QString, message);
  QVERIFY(openInputWindow(windows(), FormId::Form4));
  const QStringList before{"41", "x", "", "77", "", " "};
  for (int i = 0; i < before.size(); ++i) {
    typeInto(windows(), FormId::Form4, kAngleFields[i], before[i]);
  }
  QLineEdit& latMinutes = fieldOf(windows(), FormId::Form4, "Text4");
  latMinutes.setFocus();
  QGuiApplication::clipboard()->setText(clipboard);
  dialogs().expectMessage(message);
  pressPastePoint();
  QCOMPARE(dialogs().messages, QStringList{message});
  QCOMPARE(texts(windows(), FormId::Form4, kAngleFields), before);
}

// Ctrl+V puts the clipboard's text, as it is, into the field with the focus.
void PastePointTest::plainPasteStaysThePasteOfOneField() {
  QVERIFY(openInputWindow(windows(), FormId::Form4));
  const QString point = QStringLiteral("41°52'40\"N 77°4'50\"W");
  QGuiApplication::clipboard()->setText(point);
  fieldOf(windows(), FormId::Form4, "Text1").setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(texts(windows(), FormId::Form4, kAngleFields), (QStringList{point, "", "", "", "", ""}));
}

// The line that Copy All writes from the feet results, pasted as a point:
// the latitude/longitude window gets the six texts the results show (the
// longitude west, as the windows write it), and its conversion lands on
// the quad and section the feet were measured in.
void PastePointTest::copyAllThenPastePointGivesThePointBack() {
  QVERIFY(bringUp(windows(), FormId::Form12));
  constexpr const char* kLatLongResults[] = {"Text1", "Text3", "Text5", "Text2", "Text4", "Text6"};
  const QStringList shown = texts(windows(), FormId::Form12, kLatLongResults);
  QCOMPARE(shown, (QStringList{"41", "4", "50.12", "78", "47", "56.12"}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Latitude: 41 4 50.12\tLongitude: 78 47 56.12"));

  clickButton(windows(), FormId::Form12, "Command2");  // back to the menu
  QVERIFY(openInputWindow(windows(), FormId::Form4));
  pressPastePoint();
  QCOMPARE(texts(windows(), FormId::Form4, kAngleFields), shown);
  clickButton(windows(), FormId::Form4, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form15));
  QCOMPARE(fieldOf(windows(), FormId::Form15, "Text2").text(), QStringLiteral("ZEM Map Code: 1015"));
  QCOMPARE(fieldOf(windows(), FormId::Form15, "Text5").text(), QStringLiteral("Section #: 5"));
  QVERIFY(dialogs().messages.isEmpty());
}

QTEST_MAIN(PastePointTest)
#include "paste_point_test.moc"
