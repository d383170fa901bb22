// How the windows look when drawn, read from their pixels: every colour of a
// design painted flat and exactly (button faces, labels, fields, the
// background), a button's raised edge that sinks while it is pressed, the
// focus mark on a window's first control as soon as the window shows (no
// Tab pressed), and texts the program writes shown from their start.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "TextFit.hpp"
#include "UiTestSupport.hpp"

using namespace quadloc::ui;
using namespace quadloc::ui::testing;

Q_DECLARE_METATYPE(quadloc::ui::FormId)

namespace {

[[nodiscard]] QImage rendered(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

/// The share of the pixels of \p image, two pixels in from its edges (past a
/// button's bevel or a field's frame), that are exactly \p colour.
[[nodiscard]] double shareOf(const QImage& image, QColor colour) {
  const QRect inside = image.rect().adjusted(2, 2, -2, -2);
  const QRgb wanted = colour.rgb();
  qsizetype hits = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      hits += image.pixel(x, y) == wanted ? 1 : 0;
    }
  }
  return static_cast<double>(hits) / static_cast<double>(inside.width() * inside.height());
}

/// A dark scheme as a desktop hands it to the toolkit: light text on dark faces.
[[nodiscard]] QPalette darkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(53, 53, 53));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(42, 42, 42));
  dark.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::Button, QColor(53, 53, 53));
  dark.setColor(QPalette::ButtonText, Qt::white);
  dark.setColor(QPalette::Light, QColor(90, 90, 90));
  dark.setColor(QPalette::Midlight, QColor(70, 70, 70));
  dark.setColor(QPalette::Mid, QColor(44, 44, 44));
  dark.setColor(QPalette::Dark, QColor(35, 35, 35));
  dark.setColor(QPalette::Shadow, QColor(20, 20, 20));
  dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
  dark.setColor(QPalette::HighlightedText, Qt::black);
  return dark;
}

/// "(r, g, b)" of the pixel at \p at, for a readable failure.
[[nodiscard]] QByteArray describe(const QImage& image, QPoint at) {
  const QColor colour = image.pixelColor(at);
  return QStringLiteral("(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).toLatin1();
}

}  // namespace

class LookTest : public SessionTest {
  Q_OBJECT

 private slots:

  void designedColoursArePaintedFlat_data();
  void designedColoursArePaintedFlat();
  void buttonEdgeSinksWhilePressed_data();
  void buttonEdgeSinksWhilePressed();
  void focusMarkShowsFromTheStart_data();
  void focusMarkShowsFromTheStart();
  void resultsShowEveryCharacter_data();
  void resultsShowEveryCharacter();
  void captionsShowEveryCharacter();
  void writtenResultsShowTheirStart();
  void designedCaptionsHoldUnderADarkPalette_data();
  void designedCaptionsHoldUnderADarkPalette();

 private:
  ScriptedDialogs& dialogs() { return session_->dialogs; }
};

void LookTest::designedColoursArePaintedFlat_data() {
  QTest::addColumn<FormId>("form");
  QTest::addColumn<QString>("control");  // empty: the window's own background
  QTest::addColumn<int>("red");          // -1: the toolkit's own button colour
  QTest::addColumn<int>("green");
  QTest::addColumn<int>("blue");
  // clang-format off
  QTest::newRow("Form1 menu button face")      << FormId::Form1  << "Command1" << 255 << 255 << 128;
  QTest::newRow("Form1 exit button face")      << FormId::Form1  << "Command5" << 255 << 255 << 128;
  QTest::newRow("Form12 exit button face")     << FormId::Form12 << "Command1" << 192 << 192 << 192;
  QTest::newRow("Form16 exit button face")     << FormId::Form16 << "Command1" << 192 << 192 << 192;
  QTest::newRow("Form5 standard button face")  << FormId::Form5  << "Command1" << -1  << -1  << -1;
  QTest::newRow("Form14 standard button face") << FormId::Form14 << "Command3" << -1  << -1  << -1;
  QTest::newRow("Form1 heading, one line")     << FormId::Form1  << "Label1"   << 255 << 255 << 0;
  QTest::newRow("Form5 heading, wrapping")     << FormId::Form5  << "Label1"   << 255 << 255 << 0;
  QTest::newRow("Form2 light yellow heading")  << FormId::Form2  << "Label1"   << 255 << 255 << 128;
  QTest::newRow("Form2 light yellow label")    << FormId::Form2  << "Label2"   << 255 << 255 << 128;
  QTest::newRow("Form12 yellow label")         << FormId::Form12 << "Label2"   << 255 << 255 << 0;
  QTest::newRow("Form2 input field, focused")  << FormId::Form2  << "Text1"    << 255 << 255 << 255;
  QTest::newRow("Form2 input field")           << FormId::Form2  << "Text2"    << 255 << 255 << 255;
  QTest::newRow("Form14 result field")         << FormId::Form14 << "Text1"    << 255 << 255 << 0;
  QTest::newRow("Form8 name field, focused")   << FormId::Form8  << "Text1"    << 255 << 255 << 0;
  QTest::newRow("Form1 background")            << FormId::Form1  << ""         << 0   << 0   << 128;
  QTest::newRow("Form15 background")           << FormId::Form15 << ""         << 0   << 0   << 128;
  // clang-format on
}

// Most of a face is the one colour, to the last bit; the rest is its caption
// and, on the focused controls, the focus mark.  A gradient or a tint of the
// style leaves hardly a pixel of the colour.
void LookTest::designedColoursArePaintedFlat() {
  QFETCH(FormId, form);
  QFETCH(QString, control);
  QFETCH(int, red);
  QFETCH(int, green);
  QFETCH(int, blue);
  QVERIFY(showActive(windows(), form));
  FormBase& window = windows().window(form);
  QWidget& widget = control.isEmpty() ? window : window.control(qPrintable(control));
  const QColor expected = red < 0 ? QApplication::palette().color(QPalette::Button) : QColor(red, green, blue);

  const QImage image = rendered(widget);
  const double share = shareOf(image, expected);
  const QPoint middleLeft(4, image.height() / 2);  // inside the edge, before any centred caption
  QVERIFY2(share >= 0.6, qPrintable(QStringLiteral("%1 of the face in the colour; at the middle left %2")
                                        .arg(share)
                                        .arg(QString::fromLatin1(describe(image, middleLeft)))));
}

void LookTest::buttonEdgeSinksWhilePressed_data() {
  QTest::addColumn<FormId>("form");
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("red");  // the face, -1 for the toolkit's own
  QTest::addColumn<int>("green");
  QTest::addColumn<int>("blue");
  QTest::newRow("Form1 light yellow") << FormId::Form1 << "Command2" << 255 << 255 << 128;
  QTest::newRow("Form12 silver") << FormId::Form12 << "Command1" << 192 << 192 << 192;
  QTest::newRow("Form14 standard") << FormId::Form14 << "Command4" << -1 << -1 << -1;
}

// Raised, the top and left edges are lighter than the bottom and right
// ones; held down, the other way round, and the face keeps its colour.
void LookTest::buttonEdgeSinksWhilePressed() {
  QFETCH(FormId, form);
  QFETCH(QString, button);
  QFETCH(int, red);
  QFETCH(int, green);
  QFETCH(int, blue);
  QVERIFY(showActive(windows(), form));
  auto& pushButton = static_cast<QPushButton&>(windows().window(form).control(qPrintable(button)));
  QVERIFY2(!pushButton.hasFocus(), "a button without the focus mark");
  const QColor face = red < 0 ? QApplication::palette().color(QPalette::Button) : QColor(red, green, blue);

  struct Edges {
    int top, left, bottom, right;
  };
  auto edgesOf = [](const QImage& image) {
    const int midX = image.width() / 2;
    const int midY = image.height() / 2;
    return Edges{qGray(image.pixel(midX, 0)), qGray(image.pixel(0, midY)), qGray(image.pixel(midX, image.height() - 1)),
                 qGray(image.pixel(image.width() - 1, midY))};
  };

  const QImage raisedImage = rendered(pushButton);
  const Edges raised = edgesOf(raisedImage);
  QVERIFY2(raised.top > raised.bottom && raised.left > raised.right, "raised: light above and left");
  QVERIFY(shareOf(raisedImage, face) >= 0.6);

  pushButton.setDown(true);
  const QImage sunkenImage = rendered(pushButton);
  pushButton.setDown(false);
  const Edges sunken = edgesOf(sunkenImage);
  QVERIFY2(sunken.top < sunken.bottom && sunken.left < sunken.right, "pressed: dark above and left");
  QVERIFY(shareOf(sunkenImage, face) >= 0.6);
}

void LookTest::focusMarkShowsFromTheStart_data() {
  QTest::addColumn<FormId>("form");
  QTest::addColumn<QString>("first");  // the control with the focus at the first showing
  QTest::addColumn<QString>("other");  // another tab stop to move the focus to
  // clang-format off
  QTest::newRow("Form1")  << FormId::Form1  << "Command1" << "Command2";
  QTest::newRow("Form2")  << FormId::Form2  << "Text1"    << "Text2";
  QTest::newRow("Form3")  << FormId::Form3  << "Text3"    << "Text4";
  QTest::newRow("Form4")  << FormId::Form4  << "Text1"    << "Text4";
  QTest::newRow("Form5")  << FormId::Form5  << "Command1" << "Command2";
  QTest::newRow("Form6")  << FormId::Form6  << "Text1"    << "Command3";
  QTest::newRow("Form7")  << FormId::Form7  << "Text1"    << "Command3";
  QTest::newRow("Form8")  << FormId::Form8  << "Text1"    << "Command1";
  QTest::newRow("Form12") << FormId::Form12 << "Command3" << "Command1";
  QTest::newRow("Form13") << FormId::Form13 << "Command3" << "Command1";
  QTest::newRow("Form14") << FormId::Form14 << "Command3" << "Command1";
  QTest::newRow("Form15") << FormId::Form15 << "Command3" << "Command4";
  QTest::newRow("Form16") << FormId::Form16 << "Command4" << "Command1";
  // clang-format on
}

// The control is drawn differently with the focus than without it, though
// no key has been pressed in the window yet.
void LookTest::focusMarkShowsFromTheStart() {
  QFETCH(FormId, form);
  QFETCH(QString, first);
  QFETCH(QString, other);
  QVERIFY(showActive(windows(), form));
  const QString windowName = formName(form);
  QCOMPARE(focusName(), windowName + QLatin1Char('.') + first);
  FormBase& window = windows().window(form);
  QWidget& focused = window.control(qPrintable(first));
  const QImage withFocus = rendered(focused);

  window.control(qPrintable(other)).setFocus(Qt::OtherFocusReason);
  QCOMPARE(focusName(), windowName + QLatin1Char('.') + other);
  const QImage withoutFocus = rendered(focused);
  QVERIFY2(withFocus != withoutFocus, "the focus leaves no mark");
}

/// Where the text's first character is drawn, in the field's pixels: the
/// caret's middle less the width of the text before the caret.
[[nodiscard]] int textStart(QLineEdit& field) {
  (void)rendered(field);  // the scrolling is settled when the field is drawn
  const QRect caret = field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  return caret.center().x() - field.fontMetrics().horizontalAdvance(field.text().left(field.cursorPosition()));
}

/// Whether what \p label draws with room to spare all around (the same
/// caption, font and wrapping, on a canvas three boxes wide and high, the
/// box in its middle) leaves no ink outside the box.
[[nodiscard]] bool inkInside(const QLabel& label) {
  const QSize box = label.contentsRect().size();
  QImage canvas(box * 3, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    painter.setFont(label.font());
    painter.setPen(Qt::black);
    // Wrapped at the box's width and started at its top, as the label does.
    painter.drawText(QRect(QPoint(box.width(), box.height()), QSize(box.width(), box.height() * 2)),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, label.text());
  }
  const QRect inside(QPoint(box.width(), box.height()), box);
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (!inside.contains(x, y) && canvas.pixel(x, y) != QColor(Qt::white).rgb()) return false;
    }
  }
  return true;
}

void LookTest::resultsShowEveryCharacter_data() {
  QTest::addColumn<FormId>("input");
  QTest::addColumn<QStringList>("typed");     // field name, text, field name, text, ...
  QTest::addColumn<QStringList>("messages");  // boxes while typing
  QTest::addColumn<FormId>("results");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("cut");
  const QStringList none;
  const QString fiveDigits = QStringLiteral("Re-Enter (5 Digit Maximum)");
  // clang-format off
  QTest::newRow("Form15, fields empty: WQ line")   << FormId::Form4 << none << none << FormId::Form15 << "Text1" << "WQ Map Number: 172231" << false;
  QTest::newRow("Form15, fields empty: ZEM line")  << FormId::Form4 << none << none << FormId::Form15 << "Text2" << "ZEM Map Code: 34545" << false;
  QTest::newRow("Form15, fields empty: feet south") << FormId::Form4 << none << none << FormId::Form15 << "Text3" << "Feet South: " << false;
  QTest::newRow("Form15, 42 10 1 S: WQ line")      << FormId::Form4 << QStringList{"Text1", "-42", "Text4", "10", "Text5", "1"} << none
                                                   << FormId::Form15 << "Text1" << "WQ Map Number: 339231" << false;
  QTest::newRow("Form14 after 123454")             << FormId::Form6 << QStringList{"Text1", "123454"} << QStringList{fiveDigits}
                                                   << FormId::Form14 << "Text1" << "WQ Code: 123454          ZEM Code: 24788" << false;
  QTest::newRow("Form14 after 22074")              << FormId::Form6 << QStringList{"Text1", "22074"} << none
                                                   << FormId::Form14 << "Text1" << "WQ Code: 22074          ZEM Code: 4512" << false;
  QTest::newRow("Form13 after 1234.5")             << FormId::Form7 << QStringList{"Text1", "1234.5"} << none
                                                   << FormId::Form13 << "Text1" << "WQ Code: 5185.5          ZEM Code: 1234.5" << false;
  QTest::newRow("Form15, latitude 1e40: cut")      << FormId::Form4 << QStringList{"Text1", "1e40"} << none
                                                   << FormId::Form15 << "Text1" << "WQ Map Number: -40000000000000000000000000000000000000000000" << true;
  // clang-format on
}

// A result written into its field shows every character, at the designed
// font or a smaller one: the field need not scroll to show its end, and its
// start is inside the field.  A text too long even for the smallest size
// shows its start with the mark at its end, and its tooltip and accessible
// name hold the whole text.
void LookTest::resultsShowEveryCharacter() {
  QFETCH(FormId, input);
  QFETCH(QStringList, typed);
  QFETCH(QStringList, messages);
  QFETCH(FormId, results);
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(bool, cut);
  QVERIFY(openInputWindow(windows(), input));
  for (const QString& message : messages) dialogs().expectMessage(message);
  for (qsizetype i = 0; i + 1 < typed.size(); i += 2) {
    typeInto(windows(), input, qPrintable(typed[i]), typed[i + 1]);
  }
  clickButton(windows(), input, "Command3");
  QVERIFY(waitActive(windows(), results));
  QLineEdit& line = fieldOf(windows(), results, qPrintable(field));
  QCOMPARE(line.text(), text);
  QCOMPARE(line.cursorPosition(), 0);
  const int start = textStart(line);
  QVERIFY2(start >= 0, "its start is cut off");
  const QList<QWidget*> marks = line.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  const bool marked = std::any_of(marks.begin(), marks.end(), [](const QWidget* w) { return w->isVisible(); });
  qInfo("\"%s\" at %.2f pt", qPrintable(text), line.font().pointSizeF());
  line.end(false);
  const bool scrolls = textStart(line) != start;
  if (!cut) {
    QVERIFY2(!scrolls, qPrintable(QStringLiteral("the end is cut off at %1 pt").arg(line.font().pointSizeF())));
    QVERIFY(!marked);
    QCOMPARE(fitOf(line) == Fit::Designed, line.font().pointSizeF() == 9.75);
    if (fitOf(line) != Fit::Designed) QVERIFY(line.toolTip().startsWith(text));
    return;
  }
  QCOMPARE(fitOf(line), Fit::Cut);
  QVERIFY2(scrolls, "the example fits its field and proves nothing");
  QVERIFY2(marked, "cut without a mark");
  QCOMPARE(line.font().pointSizeF(), kSmallestPoints);
  QVERIFY(line.toolTip().startsWith(text));
  QVERIFY2(line.accessibleName().endsWith(text), qPrintable(line.accessibleName()));
  // Clicked into, the field scrolls as the user moves the caret: the mark steps aside.
  click(line);
  QVERIFY(std::none_of(marks.begin(), marks.end(), [](const QWidget* w) { return w->isVisible(); }));
}

// Every label's caption shows whole in its designed box: the words wrapped
// as the label wraps them, no word wider than the box and no line below it;
// the designed font where it fits (Form2's "Enter ZEM Map #:" needs a
// smaller one).
void LookTest::captionsShowEveryCharacter() {
  QStringList smaller;
  for (FormId id : kAllForms) {
    FormBase& form = windows().window(id);
    for (const ControlDesign& row : form.controlDesigns()) {
      if (row.kind != Kind::Label) continue;
      auto& label = static_cast<QLabel&>(form.control(row.name));
      const QString name = formName(id) + QLatin1Char('.') + QString::fromLatin1(row.name);
      QCOMPARE(label.text(), QString::fromLatin1(row.caption));
      QVERIFY2(inkInside(label), qPrintable(name + QStringLiteral(" is cut")));
      QVERIFY2(fitOf(label) != Fit::Cut, qPrintable(name));
      if (label.font().pointSizeF() != row.font.points) {
        smaller.append(name);
        QCOMPARE(label.toolTip(), label.text());
      }
    }
  }
  qInfo("drawn smaller: %s", qPrintable(smaller.join(QLatin1Char(' '))));
  QVERIFY2(smaller.contains(QStringLiteral("Form2.Label2")), "Form2's \"Enter ZEM Map #:\" fits, proving nothing");

  // A caption the window writes later is fitted the same way.
  QVERIFY(bringUp(windows(), FormId::Form12));
  auto& latitude = static_cast<QLabel&>(windows().window(FormId::Form12).control("Label2"));
  click(latitude);
  QCOMPARE(latitude.text(), QStringLiteral("Latitude: "));
  QCOMPARE(fitOf(latitude), Fit::Designed);
}

// A written result shows its first characters: the caret stands before the
// first one and, once the field is drawn, the text starts inside it.
// Typed text is not written by the program: its caret stays where typing
// left it.
void LookTest::writtenResultsShowTheirStart() {
  QVERIFY(openInputWindow(windows(), FormId::Form4));
  const std::pair<const char*, const char*> typed[] = {{"Text1", "39"}, {"Text4", "45"}, {"Text5", "0"},
                                                       {"Text2", "77"}, {"Text3", "3"},  {"Text6", "0"}};
  for (const auto& [name, text] : typed) {
    typeInto(windows(), FormId::Form4, name, QString::fromLatin1(text));
  }
  QCOMPARE(fieldOf(windows(), FormId::Form4, "Text6").cursorPosition(), 1);
  clickButton(windows(), FormId::Form4, "Command3");
  QVERIFY(waitActive(windows(), FormId::Form15));
  const std::pair<const char*, const char*> lines[] = {{"Text1", "WQ Map Number: 10151"},
                                                       {"Text2", "ZEM Map Code: 2129"},
                                                       {"Text5", "Section #: 2"},
                                                       {"Text3", "Feet South: 0"},
                                                       {"Text4", "Feet West: 2342"}};
  for (const auto& [name, text] : lines) {
    QLineEdit& line = fieldOf(windows(), FormId::Form15, name);
    QCOMPARE(line.text(), QString::fromLatin1(text));
    QCOMPARE(line.cursorPosition(), 0);
    QVERIFY2(textStart(line) >= 0, qPrintable(QString::fromLatin1(text) + QStringLiteral(": its start is cut off")));
  }
}

void LookTest::designedCaptionsHoldUnderADarkPalette_data() {
  QTest::addColumn<FormId>("form");
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("red");  // the designed face; -1: the toolkit's own button, caption and all
  QTest::addColumn<int>("green");
  QTest::addColumn<int>("blue");
  // clang-format off
  QTest::newRow("Form1 menu button")        << FormId::Form1  << "Command1" << 255 << 255 << 128;
  QTest::newRow("Form1 exit button")        << FormId::Form1  << "Command5" << 255 << 255 << 128;
  QTest::newRow("Form12 silver exit")       << FormId::Form12 << "Command1" << 192 << 192 << 192;
  QTest::newRow("Form2 light yellow label") << FormId::Form2  << "Label2"   << 255 << 255 << 128;
  QTest::newRow("Form14 result field")      << FormId::Form14 << "Text1"    << 255 << 255 << 0;
  QTest::newRow("Form5 standard button")    << FormId::Form5  << "Command1" << -1  << -1  << -1;
  // clang-format on
}

// Under Fusion with a dark scheme: a control with a designed face draws it
// with its black caption, every pixel between the two (anti-aliasing
// blends them; a light caption would stand outside); a standard button
// takes the scheme's face and caption.
void LookTest::designedCaptionsHoldUnderADarkPalette() {
  QFETCH(FormId, form);
  QFETCH(QString, control);
  QFETCH(int, red);
  QFETCH(int, green);
  QFETCH(int, blue);
  const QString styleBefore = QApplication::style()->name();
  const QPalette paletteBefore = QApplication::palette();
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setPalette(darkPalette());
  const auto restore = qScopeGuard([&] {
    QApplication::setStyle(styleBefore);
    QApplication::setPalette(paletteBefore);
  });

  QVERIFY(bringUp(windows(), form));
  QWidget& widget = windows().window(form).control(qPrintable(control));
  const bool designed = red >= 0;
  const QColor face = designed ? QColor(red, green, blue) : QApplication::palette().color(QPalette::Button);
  const QColor caption = designed ? QColor(Qt::black) : QApplication::palette().color(QPalette::ButtonText);
  const QImage image = rendered(widget);
  QVERIFY2(shareOf(image, face) >= 0.5, "the face is not its colour");

  // Three pixels in (device pixels at the screen's scale): past a button's
  // edge and a field's frame.
  const int in = qCeil(3 * image.devicePixelRatio());
  const QRect inside = image.rect().adjusted(in, in, -in, -in);
  constexpr int kTolerance = 8;
  auto between = [&](int value, int a, int b) {
    return value >= std::min(a, b) - kTolerance && value <= std::max(a, b) + kTolerance;
  };
  int nearestToCaption = 255;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      QVERIFY2(between(c.red(), face.red(), caption.red()) && between(c.green(), face.green(), caption.green()) &&
                   between(c.blue(), face.blue(), caption.blue()),
               qPrintable(QStringLiteral("a pixel %1 at (%2, %3) is neither face nor caption")
                              .arg(QString::fromLatin1(describe(image, {x, y})))
                              .arg(x)
                              .arg(y)));
      nearestToCaption =
          std::min(nearestToCaption, std::max({std::abs(c.red() - caption.red()), std::abs(c.green() - caption.green()),
                                               std::abs(c.blue() - caption.blue())}));
    }
  }
  QVERIFY2(nearestToCaption <= 64, "no pixel of the caption's colour: the caption is not drawn in it");
}

QTEST_MAIN(LookTest)
#include "look_test.moc"
