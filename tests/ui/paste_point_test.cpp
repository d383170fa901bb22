// Paste Point on the latitude/longitude window: the clipboard's text read
// as one point fills the six fields, by Ctrl+Shift+V or the fields' context
// menu, and "OK" then gives what typing the same six texts gives.  Its
// WGS 84 entry (Ctrl+Alt+V) moves the point to the map's datum first, and
// "OK" then gives what quadconv gives for the same text on those datums.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <optional>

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

void pressPasteWgs84Point() {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
}

/// What `quadconv ARGUMENTS` writes: its one line of output and the
/// operation it names on standard error ("datum: ..."), if any.
struct QuadconvRun {
  bool ran = false;
  QString out;
  QString datum;
};

QuadconvRun runQuadconv(const QStringList& arguments) {
  QuadconvRun run;
#ifdef QUADCONV
  QProcess p;
  p.start(QStringLiteral(QUADCONV), arguments);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return run;
  run.ran = true;
  run.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  for (const QString& line : QString::fromUtf8(p.readAllStandardError()).split(QLatin1Char('\n'))) {
    const QString prefix = QStringLiteral("quadconv: datum: ");
    if (line.startsWith(prefix)) run.datum = line.mid(prefix.size());
  }
#else
  Q_UNUSED(arguments);
#endif
  return run;
}

/// Form15's five lines as quadconv writes the same values: WQ, ZEM,
/// section, feet south, feet west, tab-separated.
QString linesAsQuadconvWrites(WindowManager& windows) {
  const struct {
    const char* field;
    QString label;
  } lines[] = {{"Text1", QStringLiteral("WQ Map Number: ")},
               {"Text2", QStringLiteral("ZEM Map Code: ")},
               {"Text5", QStringLiteral("Section #: ")},
               {"Text3", QStringLiteral("Feet South: ")},
               {"Text4", QStringLiteral("Feet West: ")}};
  QStringList values;
  for (const auto& line : lines) {
    const QString text = fieldOf(windows, FormId::Form15, line.field).text();
    values.append(text.startsWith(line.label) ? text.mid(line.label.size()) : QStringLiteral("?") + text);
  }
  return values.join(QLatin1Char('\t'));
}

QAction& wgs84Entry(WindowManager& windows) {
  auto* entry = windows.window(FormId::Form4).findChild<QAction*>(QStringLiteral("pastePointWgs84"));
  Q_ASSERT(entry != nullptr);
  return *entry;
}

/// Whether PROJ's library is mapped into this process.
bool projLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libproj.so");
}

/// PROJ_DATA set for the life of the object, then as it was.
class ProjDataSetTo {
 public:
  explicit ProjDataSetTo(const QByteArray& folder) {
    if (const char* was = std::getenv("PROJ_DATA")) was_ = QByteArray(was);
    qputenv("PROJ_DATA", folder);
  }
  ~ProjDataSetTo() {
    if (was_) {
      qputenv("PROJ_DATA", *was_);
    } else {
      qunsetenv("PROJ_DATA");
    }
  }
  ProjDataSetTo(const ProjDataSetTo&) = delete;
  ProjDataSetTo& operator=(const ProjDataSetTo&) = delete;

 private:
  std::optional<QByteArray> was_;
};

}  // namespace

class PastePointTest : public SessionTest {
  Q_OBJECT

 private slots:

  void pasteFillsTheFieldsAndConvertsAsTyped_data();
  void pasteFillsTheFieldsAndConvertsAsTyped();
  void contextMenuOffersPastePoint();
  void refusalChangesNoField_data();
  void refusalChangesNoField();
  void plainPasteStaysThePasteOfOneField();
  void copyAllThenPastePointGivesThePointBack();
  void wgs84PasteConvertsAsQuadconvDoes();
  void wgs84PasteRefusedChangesNoField_data();
  void wgs84PasteRefusedChangesNoField();

 private:
  ScriptedDialogs& dialogs() { return session_->dialogs; }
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
  QStringList shortcuts;
  QTimer::singleShot(0, this, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    std::vector<QAction*> shown;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      entries.append(action->text());
      shortcuts.append(action->shortcut().toString(QKeySequence::PortableText));
      shown.push_back(action);
    }
    // "Paste Point", the entry before the WGS 84 one at the end.
    QAction* paste = shown.size() >= 2 ? shown[shown.size() - 2] : shown.back();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
  });
  const QPoint at = lonSeconds.rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, lonSeconds.mapToGlobal(at));
  QApplication::sendEvent(&lonSeconds, &event);

  QTRY_VERIFY2(!entries.isEmpty(), "no menu opened");  // the menu opens without a loop of its own
  QVERIFY2(entries.size() >= 2, qPrintable(entries.join(QStringLiteral(" | "))));
  QCOMPARE(entries.mid(entries.size() - 2), (QStringList{"Paste Point", "Paste Point (WGS 84: GPS, web maps)"}));
  QCOMPARE(shortcuts.mid(shortcuts.size() - 2), (QStringList{"Ctrl+Shift+V", "Ctrl+Alt+V"}));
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

// The GPS unit's WGS 84 point moved to the map's datum, NAD 1927, before it
// fills the fields: "OK" then gives quadconv's numbers for the same text and
// datums, not those of the text read as NAD 1927 (92 ft further west), and
// the entry and the fields tell the operation quadconv names.
void PastePointTest::wgs84PasteConvertsAsQuadconvDoes() {
#ifndef QUADCONV
  QSKIP("this build has no quadconv to compare with");
#endif
  const QString point = QStringLiteral("41.877778, -77.080556");
  const QuadconvRun shifted =
      runQuadconv({QStringLiteral("--point-datum"), QStringLiteral("WGS84"), QStringLiteral("point"), point});
  const QuadconvRun asGiven = runQuadconv({QStringLiteral("point"), point});
  QVERIFY2(shifted.ran && asGiven.ran, "quadconv did not run");
  QVERIFY(!shifted.datum.isEmpty());
  QVERIFY2(shifted.out != asGiven.out, qPrintable(shifted.out));

  QVERIFY(openInputWindow(windows(), FormId::Form4));
  QVERIFY(!wgs84Entry(windows()).toolTip().contains(shifted.datum));  // PROJ not asked yet
  // The windows load PROJ on the first shift, not before (the tests before
  // this one shift nothing).
  QVERIFY(!projLoaded());
  QGuiApplication::clipboard()->setText(point);
  pressPasteWgs84Point();
  QVERIFY(projLoaded());
  const QStringList fields = texts(windows(), FormId::Form4, kAngleFields);
  QCOMPARE(fields.mid(1, 2), (QStringList{"0", "0"}));
  QCOMPARE(fields.mid(4, 2), (QStringList{"0", "0"}));
  QVERIFY2(wgs84Entry(windows()).toolTip().contains(shifted.datum), qPrintable(wgs84Entry(windows()).toolTip()));
  for (const char* name : kAngleFields) {
    const QString described = fieldOf(windows(), FormId::Form4, name).accessibleDescription();
    QVERIFY2(described.contains(shifted.datum), qPrintable(described));
  }
  clickButton(windows(), FormId::Form4, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form15));
  QCOMPARE(linesAsQuadconvWrites(windows()), shifted.out);

  // The plain entry reads the same text as NAD 1927 and the fields say nothing of a shift.
  clickButton(windows(), FormId::Form15, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form4));
  pressPastePoint();
  QCOMPARE(fieldOf(windows(), FormId::Form4, "Text1").accessibleDescription(), QString());
  clickButton(windows(), FormId::Form4, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form15));
  QCOMPARE(linesAsQuadconvWrites(windows()), asGiven.out);

  // Moved again, then a field edited by hand: the fields no longer hold the
  // moved point, and say nothing of it.
  clickButton(windows(), FormId::Form15, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form4));
  pressPasteWgs84Point();
  QVERIFY(fieldOf(windows(), FormId::Form4, "Text6").accessibleDescription().contains(shifted.datum));
  typeInto(windows(), FormId::Form4, "Text5", QStringLiteral("1"));
  for (const char* name : kAngleFields) {
    QCOMPARE(fieldOf(windows(), FormId::Form4, name).accessibleDescription(), QString());
  }
  QVERIFY(dialogs().messages.isEmpty());
}

void PastePointTest::wgs84PasteRefusedChangesNoField_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<bool>("withoutProjDatabase");
  QTest::addColumn<QString>("message");
  QTest::newRow("PROJ without its database")
      << "41.877778, -77.080556" << true
      << "The point cannot be moved from WGS 84 to NAD 1927, so no field changed: PROJ does not know EPSG:4326";
  QTest::newRow("outside the operation's area")
      << "60, -150" << false
      << "The point was not moved from WGS 84 to NAD 1927, so no field changed: datum shift: the point 60 N 150 W "
         "lies outside the area where";
  QTest::newRow("not a point") << "north" << false << "Not a point";
}

// The reason in one message, the fields as they were, and the entry's
// tooltip naming no operation where none was made.
void PastePointTest::wgs84PasteRefusedChangesNoField() {
  QFETCH(QString, clipboard);
  QFETCH(bool, withoutProjDatabase);
  QFETCH(QString, message);
  QTemporaryDir emptyFolder;
  std::optional<ProjDataSetTo> noDatabase;
  if (withoutProjDatabase) noDatabase.emplace(QFile::encodeName(emptyFolder.path()));
  QVERIFY(openInputWindow(windows(), FormId::Form4));
  const QStringList before{"41", "52", "", "77", "4", "50"};
  for (int i = 0; i < before.size(); ++i) {
    typeInto(windows(), FormId::Form4, kAngleFields[i], before[i]);
  }
  const QString tip = wgs84Entry(windows()).toolTip();
  QGuiApplication::clipboard()->setText(clipboard);
  dialogs().expectMessageStartingWith(message);
  pressPasteWgs84Point();
  QCOMPARE(dialogs().messages.size(), 1);
  QCOMPARE(texts(windows(), FormId::Form4, kAngleFields), before);
  QCOMPARE(fieldOf(windows(), FormId::Form4, "Text1").accessibleDescription(), QString());
  if (withoutProjDatabase) QCOMPARE(wgs84Entry(windows()).toolTip(), tip);
}

QTEST_MAIN(PastePointTest)
#include "paste_point_test.moc"
