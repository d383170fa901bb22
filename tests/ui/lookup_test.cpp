// The quadrangle name lookup through the real windows: a point typed into
// Form4, "OK", a double-click on a line of Form15, and what Form8 or the
// message box then shows, against databases written by our own Jet writer
// and real quad names.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <string>

#include "DamageRecipes.hpp"
#include "QuadLookup.hpp"
#include "QuadNameLookup.hpp"
#include "UiTestSupport.hpp"
#include "jet_writer.hpp"

using namespace quadloc::ui;
using namespace quadloc::ui::testing;

namespace {

// The directory comes from the build as a macro, so the test reads the same fixtures whatever its
// working directory is.
const QString kFixtures = QStringLiteral(QUADS_FIXTURE_DIR);

QString fixture(const char* name) { return kFixtures + QLatin1Char('/') + QLatin1String(name); }

// A file that cannot be opened gives an empty array rather than a failure, so two unreadable
// states compare equal. The callers use the hash just to show that a file they know of has not
// changed.
QByteArray sha256(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Points typed into Form4, latitude then longitude (degrees, minutes, seconds).
using Point = std::array<const char*, 6>;
// The strings are typed as they stand, so a Point can also hold text that is no sensible angle.
// The number after each point is the map code the tests expect in Text6 of Form15.
const Point kJacksonSummit = {"41", "52", "40", "77", "4", "50"};       // ZEM 329
const Point kHarrisburgWest = {"40", "20", "0", "76", "58", "0"};       // ZEM 1630
const Point kFarOffTheGrid = {"-100000000", "0", "0", "77", "0", "0"};  // a code beyond 32 bits

}  // namespace

// Each test picks a database with useDatabase(), converts a point so that Form15 holds its map
// code, and then double-clicks a line there to start the lookup. Tests that compare
// existing(FormId::Form8) with nullptr rely on beginning without a Form8.
class LookupTest : public SessionTest {
  Q_OBJECT

 private slots:
  // Every database any test here reads is the same, byte for byte, after.
  void initTestCase() { hashesBefore_ = databaseHashes(); }
  // Runs after the last test and compares whole maps, so an .mdb file that was added or removed
  // fails the check just as a changed one does.
  void cleanupTestCase() { QCOMPARE(databaseHashes(), hashesBefore_); }

  void oneRecordShowsItsName();
  void theLaterOfTwoRecordsWins();
  void noRecordKeepsTheEarlierName();
  void onlyTheCodeLinesLookUp();
  void twoLookupsInARow();
  void emptyTableHasNoQuad();
  void troubleIsToldAndChangesNothing_data();
  void troubleIsToldAndChangesNothing();
  void missingDatabaseSaysHowToMakeOne();
  void codeBeyond32BitsIsTold();
  void realQuadNames();
  void damageInTheRealDatabaseIsTold();
  void form8ShowsTheNameAsStored();

 private:
  // Has to come before the double-click that is to use the database. The path is not checked here,
  // so a test may name a file that does not exist, or one it writes later. path_ keeps it for the
  // expected messages.
  void useDatabase(const QString& path) {
    path_ = path;
    windows().setQuadLookup(quadloc::app::makeQuadNameLookup(windows(), path.toStdString()));
  }
  // Converts \p p in Form4 with real keys and "OK"; Form15 comes up.
  bool convert(const Point& p) {
    // Form4 is brought up only when it is absent or hidden. A second conversion in the same test
    // therefore reuses the open window and leaves Form8 as the first lookup left it.
    if (windows().existing(FormId::Form4) == nullptr || !windows().existing(FormId::Form4)->isVisible()) {
      if (!bringUp(windows(), FormId::Form4)) return false;
    }
    // The boxes are not numbered in reading order, so this list maps the six parts of a Point to
    // them. For kJacksonSummit, 41 52 40 goes into Text1, Text4 and Text5, and 77 4 50 into Text2,
    // Text3 and Text6.
    const char* fields[] = {"Text1", "Text4", "Text5", "Text2", "Text3", "Text6"};
    for (int i = 0; i < 6; ++i) {
      QLineEdit& field = fieldOf(windows(), FormId::Form4, fields[i]);
      // Selecting everything and pressing Backspace empties the box first. Without it a second
      // conversion would add its digits to the old ones, for example 41 and 40 running together.
      field.selectAll();
      QTest::keyClick(&field, Qt::Key_Backspace);
      QTest::keyClicks(&field, QString::fromLatin1(p[static_cast<std::size_t>(i)]));
    }
    clickButton(windows(), FormId::Form4, "Command3");
    return waitActive(windows(), FormId::Form15);
  }
  // The lookup starts from this event, so a message box it may raise has to be announced with
  // expectMessage() or expectMessageStartingWith() before the call.
  void doubleClick(const char* line) {
    QTest::mouseDClick(&controlOf(windows(), FormId::Form15, line), Qt::LeftButton);
  }
  QString form8Name() { return fieldOf(windows(), FormId::Form8, "Text1").text(); }
  // False both when Form8 was never created and when it is hidden. Tests that must tell these
  // apart compare existing() with nullptr instead.
  bool form8Visible() {
    FormBase* f = windows().existing(FormId::Form8);
    return f != nullptr && f->isVisible();
  }

  // Maps each .mdb file directly inside the three fixture directories to its hash. Subdirectories
  // and other file types are left out, so a test that reads a .csv file has to compare that file's
  // hash itself.
  static QMap<QString, QByteArray> databaseHashes() {
    QMap<QString, QByteArray> out;
    const QString tree = QStringLiteral(QUADLOC_TEST_FIXTURES_DIR);
    for (const QString& dir : {kFixtures, tree + QStringLiteral("/access-made"), tree + QStringLiteral("/damaged")}) {
      for (const QFileInfo& f : QDir(dir).entryInfoList({QStringLiteral("*.mdb")}, QDir::Files)) {
        out.insert(f.filePath(), sha256(f.filePath()));
      }
    }
    return out;
  }

  // The database chosen last by useDatabase(); the expected messages quote it.
  QString path_;
  QMap<QString, QByteArray> hashesBefore_;
};

void LookupTest::oneRecordShowsItsName() {
  useDatabase(fixture("quads-1.mdb"));
  const QByteArray before = sha256(path_);
  QVERIFY(convert(kJacksonSummit));
  QCOMPARE(fieldOf(windows(), FormId::Form15, "Text6").text(), QStringLiteral("329"));
  doubleClick("Text2");
  QVERIFY(waitActive(windows(), FormId::Form8));
  QCOMPARE(form8Name(), QStringLiteral("Jackson Summit"));
  QVERIFY(session_->dialogs.messages.isEmpty());
  QCOMPARE(sha256(path_), before);  // read-only
}

void LookupTest::theLaterOfTwoRecordsWins() {
  // 329 Jackson Summit, then 1630, then 329 Sabinsville.
  useDatabase(fixture("quads-two-same-code.mdb"));
  // The code 329 stands in the first and the third record. A search that stopped at its first
  // match would show Jackson Summit, so the expected Sabinsville proves that the search goes on to
  // the end.
  QVERIFY(convert(kJacksonSummit));
  doubleClick("Text1");
  QVERIFY(waitActive(windows(), FormId::Form8));
  QCOMPARE(form8Name(), QStringLiteral("Sabinsville"));
  QVERIFY(session_->dialogs.messages.isEmpty());
}

void LookupTest::noRecordKeepsTheEarlierName() {
  useDatabase(fixture("quads-1.mdb"));
  QVERIFY(convert(kJacksonSummit));
  doubleClick("Text2");
  QVERIFY(waitActive(windows(), FormId::Form8));

  // Form8 stays open with its name while the next code is not found.
  QVERIFY(convert(kHarrisburgWest));
  QCOMPARE(fieldOf(windows(), FormId::Form15, "Text6").text(), QStringLiteral("1630"));
  // Announced before the double-click because the message box comes up while the click is being
  // handled.
  session_->dialogs.expectMessage(QStringLiteral("Not a Valid KV Quad!"));
  doubleClick("Text2");
  QCOMPARE(form8Name(), QStringLiteral("Jackson Summit"));
  QVERIFY(form8Visible());

  // Hidden, it is neither written nor shown by a lookup that finds nothing.
  clickButton(windows(), FormId::Form8, "Command1");
  QVERIFY(!form8Visible());
  session_->dialogs.expectMessage(QStringLiteral("Not a Valid KV Quad!"));
  // The other code line is used this time, so both Text1 and Text2 are seen to leave a hidden
  // Form8 alone.
  doubleClick("Text1");
  QVERIFY(!form8Visible());
  QCOMPARE(form8Name(), QStringLiteral("Jackson Summit"));
}

void LookupTest::onlyTheCodeLinesLookUp() {
  useDatabase(fixture("quads-1.mdb"));
  QVERIFY(convert(kJacksonSummit));
  for (const char* line : {"Text3", "Text4", "Text5"}) doubleClick(line);
  QVERIFY(windows().existing(FormId::Form8) == nullptr);
  // The control for the check above: the same database and code do open Form8 from a code line, so
  // its absence before was due to the lines clicked and not to a failed lookup.
  doubleClick("Text1");
  QVERIFY(waitActive(windows(), FormId::Form8));
  QCOMPARE(form8Name(), QStringLiteral("Jackson Summit"));
}

void LookupTest::twoLookupsInARow() {
  useDatabase(fixture("quads-two-same-code.mdb"));
  QVERIFY(convert(kHarrisburgWest));
  doubleClick("Text2");
  QVERIFY(waitActive(windows(), FormId::Form8));
  QCOMPARE(form8Name(), QStringLiteral("Harrisburg West"));
  clickButton(windows(), FormId::Form8, "Command1");
  // No new conversion is needed, because Form15 still holds the code 1630 after Form8 was closed.
  // The second lookup has to find the record again and bring the hidden Form8 back.
  doubleClick("Text2");
  QVERIFY(waitActive(windows(), FormId::Form8));
  QCOMPARE(form8Name(), QStringLiteral("Harrisburg West"));
  QVERIFY(session_->dialogs.messages.isEmpty());
}

void LookupTest::emptyTableHasNoQuad() {
  useDatabase(fixture("quads-empty.mdb"));
  QVERIFY(convert(kJacksonSummit));
  session_->dialogs.expectMessage(QStringLiteral("Not a Valid KV Quad!"));
  doubleClick("Text2");
  QVERIFY(windows().existing(FormId::Form8) == nullptr);
}

// The column "what" is the start of the reason given after "could not be read: ". Where it is
// empty, the reason may be worded in any way, and the row checks that the message appears and the
// program goes on.
void LookupTest::troubleIsToldAndChangesNothing_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("what");
  const QString tree = QStringLiteral(QUADLOC_TEST_FIXTURES_DIR);
  QTest::newRow("a text file") << fixture("quads-1.csv")
                               << QStringLiteral("it is not a Jet (Access) database file, or it is damaged");
  QTest::newRow("not a quads database") << tree + QStringLiteral("/access-made/indexTestV2000.mdb")
                                        << QStringLiteral("it has no table \"Quads\"");
  QTest::newRow("libmdb would crash") << tree + QStringLiteral("/damaged/crash-usage-map-small.mdb") << QString();
  QTest::newRow("libmdb would loop") << tree + QStringLiteral("/damaged/loop-catalog-props-jet4.mdb") << QString();
}

void LookupTest::troubleIsToldAndChangesNothing() {
  QFETCH(QString, path);
  QFETCH(QString, what);
  useDatabase(path);
  // Needed besides the check in cleanupTestCase(), which covers .mdb files only, while one row
  // reads a .csv file.
  const QByteArray before = sha256(path);
  QVERIFY(convert(kJacksonSummit));
  session_->dialogs.expectMessageStartingWith(QStringLiteral("The quadrangle database ") + path +
                                              QStringLiteral(" could not be read: ") + what);
  doubleClick("Text2");
  QVERIFY(windows().existing(FormId::Form8) == nullptr);
  // The program goes on: the windows still answer.
  QVERIFY(convert(kHarrisburgWest));
  QCOMPARE(sha256(path), before);
}

void LookupTest::missingDatabaseSaysHowToMakeOne() {
  useDatabase(fixture("no-such-file.mdb"));
  QVERIFY(convert(kJacksonSummit));
  // The whole text is compared here, not just its start. The path appears twice: once as the file
  // that was not found and once inside the command that would create it.
  session_->dialogs.expectMessage(QStringLiteral("The quadrangle database ") + path_ +
                                  QStringLiteral(" could not be read: there is no such file; make one from a CSV "
                                                 "list of quad codes and names with quadsdb (quadsdb LIST.csv ") +
                                  path_ + QStringLiteral(")."));
  doubleClick("Text2");
  QVERIFY(session_->dialogs.allShown());
  QVERIFY(windows().existing(FormId::Form8) == nullptr);
  // The windows go on.
  QVERIFY(convert(kHarrisburgWest));
}

void LookupTest::codeBeyond32BitsIsTold() {
  useDatabase(fixture("quads-1.mdb"));
  QVERIFY(convert(kFarOffTheGrid));
  // The code is read from Form15 instead of being written out here, so the message must repeat
  // exactly the digits the user sees.
  const QString code = fieldOf(windows(), FormId::Form15, "Text6").text();
  session_->dialogs.expectMessage(QStringLiteral("The quadrangle database ") + path_ +
                                  QStringLiteral(" was not searched: the map code ") + code +
                                  QStringLiteral(" does not fit in a 32-bit code."));
  doubleClick("Text1");
  QVERIFY(windows().existing(FormId::Form8) == nullptr);
}

void LookupTest::realQuadNames() {
  const QString real = fixture("quads-1089.mdb");
  // This database is a product of the build and may be absent, so its existence is checked first
  // and the failure text tells where it comes from.
  QVERIFY2(QFile::exists(real), "the build makes it from data/quads-grid-region.csv");
  useDatabase(real);
  QVERIFY(convert(kJacksonSummit));
  doubleClick("Text2");
  QVERIFY(waitActive(windows(), FormId::Form8));
  QCOMPARE(form8Name(), QStringLiteral("Jackson Summit"));
  QVERIFY(convert(kHarrisburgWest));
  // Form8 is still open from the first lookup, so the test checks that the new name replaces the
  // old one in the same window.
  doubleClick("Text1");
  QCOMPARE(form8Name(), QStringLiteral("Harrisburg West"));
}

void LookupTest::damageInTheRealDatabaseIsTold() {
  // The damage a half-finished copy or a stray write leaves, each case made
  // in the real database: the message says what was found, and Form8 shows
  // no name, neither a wrong one nor an empty one.
  const QString real = fixture("quads-1089.mdb");
  QVERIFY2(QFile::exists(real), "the build makes it from data/quads-grid-region.csv");
  QFile in(real);
  QVERIFY(in.open(QIODevice::ReadOnly));
  const QByteArray raw = in.readAll();
  // The sound bytes stay in memory as the master copy. The real database is only read; the damage
  // goes into a file in a temporary directory.
  const quadloc::test::damage::Bytes sound(raw.begin(), raw.end());
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString damaged = dir.filePath(QStringLiteral("Quads2.Mdb"));
  // Set once for all rounds, before the file exists. Since the file is rewritten under the same
  // name, each double-click has to read it anew for the round's own message to appear.
  useDatabase(damaged);
  for (const auto& recipe : quadloc::test::damage::recipes(sound)) {
    // Every recipe starts from a fresh copy, so damage from one round does not add to the next.
    auto bytes = sound;
    recipe.damage(bytes);
    QFile out(damaged);
    // Truncate matters when a recipe shortens the file: bytes of a longer file from the round
    // before would otherwise remain at its end.
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    // Closing writes out what is still buffered, so the lookup sees the complete file.
    out.close();
    QVERIFY(convert(kJacksonSummit));
    session_->dialogs.expectMessageStartingWith(
        QStringLiteral("The quadrangle database ") + damaged + QStringLiteral(" could not be read: ") +
        QStringLiteral("it is not a Jet (Access) database file, or it is damaged"));
    doubleClick("Text2");
    // Has to come before the next check, which calls last() on the message list and needs at least
    // one entry there.
    QVERIFY2(session_->dialogs.allShown(), recipe.label.c_str());
    QVERIFY2(
        session_->dialogs.messages.last().contains(QString::fromStdString(recipe.told)),
        qPrintable(QString::fromStdString(recipe.label) + QStringLiteral(": ") + session_->dialogs.messages.last()));
    // The windows are shared by all rounds, so a Form8 opened by any recipe would show up here,
    // with the label telling which one it was.
    QVERIFY2(windows().existing(FormId::Form8) == nullptr, recipe.label.c_str());
  }
}

void LookupTest::form8ShowsTheNameAsStored() {
  // Control characters and a NUL inside a name reach Form8 as stored.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("Quads2.Mdb"));
  using namespace std::string_literals;
  // The s suffix makes a string with a known length. A plain literal would be read up to the NUL
  // and leave just "Nul".
  const std::u16string name = u"Nul\0Byte\tTab\x1b[1m"s;
  const std::vector<quadloc::jet::QuadRow> rows{{329, name}};
  const quadloc::jet::BuildOutcome built = quadloc::jet::buildQuadsDatabase(rows, quadloc::jet::BuildOptions{45658.0});
  // The conditional asks for the refusal only when the build did not succeed.
  QVERIFY2(built.ok(), built.ok() ? "" : quadloc::refusalText(built.refusal()).c_str());
  QFile out(path);
  QVERIFY(out.open(QIODevice::WriteOnly));
  out.write(reinterpret_cast<const char*>(built.value().bytes.data()),
            static_cast<qsizetype>(built.value().bytes.size()));
  out.close();
  useDatabase(path);
  QVERIFY(convert(kJacksonSummit));
  doubleClick("Text1");
  QVERIFY(waitActive(windows(), FormId::Form8));
  // The length is passed because fromUtf16() would otherwise stop at the NUL.
  QCOMPARE(form8Name(), QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
  // Counts 3 for "Nul", 1 for the NUL, 4 for "Byte", 1 for the tab, 3 for "Tab", 1 for the escape
  // character and 3 for "[1m", which makes 16. This shows that nothing was cut off on either side
  // of the comparison above.
  QCOMPARE(form8Name().size(), 16);
}

QTEST_MAIN(LookupTest)
#include "lookup_test.moc"
