// The quad name lookup from the keyboard: F3 on Form15 runs the lookup the
// double-click on its WQ and ZEM lines runs, wherever the focus is in the
// window, and no other window has it; the two lines say so in a tooltip.
// On a real X server with a window manager, a user at the keyboard alone
// goes from the main menu to the quad's name.
//
// keyboardOnlyUnderAWindowManager needs the xcb platform; ui.keyboard_lookup_x11
// runs this program on an Xvfb server of its own with a window manager
// (run-with-window-manager.sh inside run-under-xvfb.sh).
#include <QTest>

#include <chrono>
#include <thread>

#include "QuadNameLookup.hpp"
#include "UiTestSupport.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib's macros that collide with Qt names used below.
#undef Bool
#undef KeyPress
#undef KeyRelease
#undef None
#undef Status

using namespace quadloc::ui;
using namespace quadloc::ui::testing;
using namespace std::chrono_literals;

namespace {

bool onX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

/// The test's own connection to the X server: a user at the real keyboard
/// (XTest input, queued by the server like a keyboard's), and nothing else.
class XKeyboard {
 public:
  XKeyboard() : display_(XOpenDisplay(nullptr)) {}
  ~XKeyboard() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  XKeyboard(const XKeyboard&) = delete;
  XKeyboard& operator=(const XKeyboard&) = delete;

  [[nodiscard]] bool usable() const {
    int event = 0, error = 0, major = 0, minor = 0;
    return display_ != nullptr && XTestQueryExtension(display_, &event, &error, &major, &minor);
  }

  void key(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XSync(display_, False);
  }
  /// Digits only: their key symbols are their characters.
  void type(const char* digits) {
    for (const char* c = digits; *c != '\0'; ++c) key(static_cast<KeySym>(*c));
  }

  /// The name a window manager that follows the desktop conventions gives
  /// itself on its check window; empty while none runs.
  [[nodiscard]] QString windowManagerName() {
    const Window check = windowProperty(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK");
    if (check == 0) return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString name;
    if (XGetWindowProperty(display_, check, XInternAtom(display_, "_NET_WM_NAME", False), 0, 64, False,
                           XInternAtom(display_, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
      name = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    }
    if (data != nullptr) XFree(data);
    return name.isEmpty() ? QStringLiteral("(unnamed)") : name;
  }

 private:
  Window windowProperty(Window window, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window value = 0;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1) {
      value = *reinterpret_cast<Window*>(data);
    }
    if (data != nullptr) XFree(data);
    return value;
  }

  Display* display_;
};

/// Counts the key and mouse-button events that reach the windows from the
/// window system (not those a test sends itself).
class InputCounter final : public QObject {
 public:
  InputCounter() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
  int keys = 0;
  int mouseButtons = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->spontaneous() && watched->isWidgetType()) {
      switch (event->type()) {
        case QEvent::KeyPress: ++keys; break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: ++mouseButtons; break;
        default: break;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

void pressF3() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3); }

}  // namespace

class KeyboardLookupTest : public SessionTest {
  Q_OBJECT

 private slots:
  void init() {
    SessionTest::init();
    plugInFakeLookup(windows(), &lookups_);
    lookups_.clear();
  }

  void f3LooksUpFromAnywhereInForm15_data();
  void f3LooksUpFromAnywhereInForm15();
  void f3ElsewhereLooksUpNothing_data();
  void f3ElsewhereLooksUpNothing();
  void theCodeLinesTellOfTheLookup();
  void keyboardOnlyUnderAWindowManager();

 private:
  /// True once \p id exists and is the active window: the keys sent to the
  /// X server reach the program only as its event loop runs.
  bool isActive(FormId id) {
    const FormBase* form = windows().existing(id);
    return form != nullptr && form->isActiveWindow();
  }
  QStringList lookups_;
};

void KeyboardLookupTest::f3LooksUpFromAnywhereInForm15_data() {
  QTest::addColumn<int>("tabs");      // Tab presses from where the window puts the focus
  QTest::addColumn<QString>("line");  // or a result line clicked into
  QTest::addColumn<QString>("focus");
  QTest::newRow("on OK, as shown") << 0 << ""
                                   << "Form15.Command3";
  QTest::newRow("on Exit, three tabs on") << 3 << ""
                                          << "Form15.Command1";
  QTest::newRow("in the feet west line") << 0 << "Text4"
                                         << "Form15.Text4";
  QTest::newRow("in the ZEM line") << 0 << "Text2"
                                   << "Form15.Text2";
}

void KeyboardLookupTest::f3LooksUpFromAnywhereInForm15() {
  QFETCH(int, tabs);
  QFETCH(QString, line);
  QFETCH(QString, focus);
  QVERIFY(bringUp(windows(), FormId::Form15));
  for (int i = 0; i < tabs; ++i) pressTab();
  if (!line.isEmpty()) click(controlOf(windows(), FormId::Form15, line.toLatin1().constData()));
  QCOMPARE(focusName(), focus);

  pressF3();
  QCOMPARE(lookups_, QStringList{"329"});  // the hidden code, once
  QVERIFY(waitActive(windows(), FormId::Form8));
  QCOMPARE(fieldOf(windows(), FormId::Form8, "Text1").text(), QStringLiteral("Quad 329"));
  QCOMPARE(visibleNames(windows()), QStringLiteral("Form4 Form8 Form15"));
}

void KeyboardLookupTest::f3ElsewhereLooksUpNothing_data() {
  QTest::addColumn<FormId>("window");
  QTest::addColumn<QString>("visible");
  QTest::newRow("Form4, the point typed") << FormId::Form4 << "Form4";
  QTest::newRow("Form12, feet results") << FormId::Form12 << "Form2 Form12";
  QTest::newRow("Form13, map code results") << FormId::Form13 << "Form7 Form13";
}

void KeyboardLookupTest::f3ElsewhereLooksUpNothing() {
  QFETCH(FormId, window);
  QFETCH(QString, visible);
  QVERIFY(bringUp(windows(), window));
  pressF3();
  QVERIFY(lookups_.isEmpty());
  QCOMPARE(visibleNames(windows()), visible);
  QVERIFY(windows().existing(FormId::Form8) == nullptr);
}

void KeyboardLookupTest::theCodeLinesTellOfTheLookup() {
  QVERIFY(bringUp(windows(), FormId::Form15));
  const struct {
    const char* control;
    const char* tip;
  } expected[] = {
      // The code lines look the name up; every line draws the sheet.
      {"Text1", "Double-click, or press F3, to show this quad's name; press F4 to draw its sheet with the point"},
      {"Text2", "Double-click, or press F3, to show this quad's name; press F4 to draw its sheet with the point"},
      {"Text5", "Press F4 to draw this point on its quad's sheet"},
      {"Text3", "Press F4 to draw this point on its quad's sheet"},
      {"Text4", "Press F4 to draw this point on its quad's sheet"},
  };
  for (const auto& [control, tip] : expected) {
    QCOMPARE(controlOf(windows(), FormId::Form15, control).toolTip(), QString::fromLatin1(tip));
  }
}

// The whole road by XTest keys alone, the real lookup against a fixture
// database, the window manager deciding which window gets the keyboard.
void KeyboardLookupTest::keyboardOnlyUnderAWindowManager() {
  if (!onX()) QSKIP("needs an X server and a window manager: ui.keyboard_lookup_x11 runs it on Xvfb");
  XKeyboard keyboard;
  QVERIFY2(keyboard.usable(), "no X connection with XTest");
  QString manager;
  QVERIFY2(QTest::qWaitFor([&] { return !(manager = keyboard.windowManagerName()).isEmpty(); }, 10000),
           "no window manager runs on the display");
  qInfo("window manager: %s", qPrintable(manager));

  windows().setQuadLookup(quadloc::app::makeQuadNameLookup(windows(), QUADS_FIXTURE_DIR "/quads-1.mdb"));
  const InputCounter input;
  QVERIFY(showActive(windows(), FormId::Form1));
  QCOMPARE(focusName(), QStringLiteral("Form1.Command1"));

  // Tab twice to "CONVERT LAT/LONG TO FEET", Enter.
  keyboard.key(XK_Tab);
  QTRY_COMPARE(focusName(), QStringLiteral("Form1.Command2"));
  keyboard.key(XK_Tab);
  QTRY_COMPARE(focusName(), QStringLiteral("Form1.Command3"));
  keyboard.key(XK_Return);
  QTRY_VERIFY(isActive(FormId::Form4));
  QTRY_COMPARE(focusName(), QStringLiteral("Form4.Text1"));

  // 41 52 40 north, 77 4 50 west, Enter after each, then Enter on "OK".
  const struct {
    const char* field;
    const char* digits;
    const char* next;
  } point[] = {{"Text1", "41", "Form4.Text4"}, {"Text4", "52", "Form4.Text5"}, {"Text5", "40", "Form4.Text2"},
               {"Text2", "77", "Form4.Text3"}, {"Text3", "4", "Form4.Text6"},  {"Text6", "50", "Form4.Command3"}};
  for (const auto& [field, digits, next] : point) {
    keyboard.type(digits);
    QTRY_COMPARE(fieldOf(windows(), FormId::Form4, field).text(), QString::fromLatin1(digits));
    keyboard.key(XK_Return);
    QTRY_COMPARE(focusName(), QString::fromLatin1(next));
  }
  keyboard.key(XK_Return);
  QTRY_VERIFY(isActive(FormId::Form15));
  QTRY_COMPARE(focusName(), QStringLiteral("Form15.Command3"));
  QCOMPARE(fieldOf(windows(), FormId::Form15, "Text2").text(), QStringLiteral("ZEM Map Code: 329"));

  keyboard.key(XK_F3);
  QTRY_VERIFY(isActive(FormId::Form8));
  QCOMPARE(fieldOf(windows(), FormId::Form8, "Text1").text(), QStringLiteral("Jackson Summit"));
  QCOMPARE(visibleNames(windows()), QStringLiteral("Form4 Form8 Form15"));

  // The keys came from the X server; no mouse button reached any window.
  QVERIFY(input.keys > 0);
  QCOMPARE(input.mouseButtons, 0);
}

QTEST_MAIN(KeyboardLookupTest)
#include "keyboard_lookup_test.moc"
