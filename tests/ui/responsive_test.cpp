// A slow call run from an event handler while the windows stay drawn: what
// the helper hands back, what runs meanwhile and what waits, and the quad
// lookup at its full time limit on a real X server, with another program's
// window passing over ours and a user at the real mouse and keyboard.
//
// The functions marked "X server" need the xcb platform; ui.responsive_x11
// runs this program on an Xvfb server of its own (run-under-xvfb.sh).
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "QuadNameLookup.hpp"
#include "Responsive.hpp"
#include "UiTestSupport.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib's macros that collide with Qt names used below.
#undef Bool
#undef CursorShape
#undef Expose
#undef FocusIn
#undef FocusOut
#undef KeyPress
#undef KeyRelease
#undef None
#undef Status
#undef Unsorted

using namespace quadloc::ui;
using namespace quadloc::ui::testing;
using namespace std::chrono_literals;
using quadloc::app::runWhileResponsive;
using Clock = std::chrono::steady_clock;

namespace {

const QString kDatabase = QStringLiteral(QUADS_FIXTURE_DIR "/quads-1.mdb");

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

/// The lookup against a reader that never answers, stopped at \p limit.
QuadLookup hangingLookup(WindowManager& windows, std::chrono::milliseconds limit) {
  quadloc::db::EngineSettings engine;
  engine.readerPath = HANGING_READER;
  engine.limits.timeLimit = limit;
  return quadloc::app::makeQuadNameLookup(windows, kDatabase.toStdString(), engine);
}

QString timeoutMessageStart() {
  return QStringLiteral("The quadrangle database ") + kDatabase + QStringLiteral(" could not be read: ");
}

bool onX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

/// Largest interval between consecutive times of \p inside, \p from and \p to
/// included as the two ends.
double largestGap(Clock::time_point from, Clock::time_point to, std::vector<Clock::time_point> inside) {
  std::erase_if(inside, [&](Clock::time_point t) { return t <= from || t >= to; });
  inside.insert(inside.begin(), from);
  inside.push_back(to);
  std::sort(inside.begin(), inside.end());
  double gap = 0;
  for (std::size_t i = 1; i < inside.size(); ++i) gap = std::max(gap, millis(inside[i] - inside[i - 1]));
  return gap;
}

int xErrors = 0;
int countXError(Display*, XErrorEvent*) {
  ++xErrors;  // Xlib's own handler would end the test program
  return 0;
}

/// The test's own connection to the X server, used from one thread: a user
/// at the real mouse and keyboard (XTest input, queued by the server like a
/// keyboard's), what a click-to-focus window manager does at a click,
/// another program's window passing over ours, and the pixels on screen.
class XUser {
 public:
  XUser() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(countXError); }
  ~XUser() {
    if (display_ == nullptr) return;
    if (cover_ != 0) XDestroyWindow(display_, cover_);
    XCloseDisplay(display_);
  }
  XUser(const XUser&) = delete;
  XUser& operator=(const XUser&) = delete;

  [[nodiscard]] bool usable() const {
    int event = 0, error = 0, major = 0, minor = 0;
    return display_ != nullptr && XTestQueryExtension(display_, &event, &error, &major, &minor);
  }

  void click(QPoint at) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), at.x(), at.y(), 0);
    XTestFakeButtonEvent(display_, 1, True, 0);
    XTestFakeButtonEvent(display_, 1, False, 0);
    XSync(display_, False);
  }
  void doubleClick(QPoint at) {
    click(at);
    std::this_thread::sleep_for(40ms);
    click(at);
  }
  void key(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XSync(display_, False);
    std::this_thread::sleep_for(5ms);
  }
  /// A click-to-focus window manager gives a clicked window the keyboard at
  /// the click, whether or not the program is busy.  No window manager runs
  /// on the test's server, so the test does this itself before clicking.
  void giveFocus(WId window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
  }
  /// What a window manager sends when the close box of \p window is used.
  void askToClose(WId window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
  }
  [[nodiscard]] unsigned long pixel(QPoint at) {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), at.x(), at.y(), 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return kCoverColour;
    const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
  }
  /// Shows or takes away a magenta window of another program over \p area.
  void cover(QRect area, bool shown) {
    if (cover_ == 0) {
      XSetWindowAttributes attributes{};
      attributes.override_redirect = True;
      attributes.background_pixel = kCoverColour;
      cover_ =
          XCreateWindow(display_, DefaultRootWindow(display_), area.x(), area.y(), static_cast<unsigned>(area.width()),
                        static_cast<unsigned>(area.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                        CWOverrideRedirect | CWBackPixel, &attributes);
    }
    if (shown) {
      XMapRaised(display_, cover_);
    } else {
      XUnmapWindow(display_, cover_);
    }
    XSync(display_, False);
  }

  static constexpr unsigned long kCoverColour = 0xFF00FF;

 private:
  Display* display_;
  Window cover_ = 0;
};

/// What the user-interface thread did, timestamped: the lookups started (a
/// double-click reaching Form15's WQ or ZEM line), the repaints of Form15
/// (an expose of its window, which redraws it from the backing store, or a
/// paint of it or a field), and the user input delivered to any window.
class Recorder final : public QObject {
 public:
  explicit Recorder(FormBase& form15) : form15_(&form15), window15_(form15.windowHandle()) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~Recorder() override { QCoreApplication::instance()->removeEventFilter(this); }

  std::vector<std::pair<QString, Clock::time_point>> lookups;
  std::atomic<bool> lookupSeen{false};  // for the user's thread
  std::vector<Clock::time_point> repaints;
  std::vector<Clock::time_point> input;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const Clock::time_point now = Clock::now();
    switch (event->type()) {
      case QEvent::Expose:
        if (watched == window15_) repaints.push_back(now);
        break;
      case QEvent::Paint:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == form15_) repaints.push_back(now);
        break;
      case QEvent::MouseButtonDblClick:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == form15_) {
          lookups.emplace_back(watched->objectName(), now);
          lookupSeen = true;
        }
        break;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
        if (event->spontaneous() && watched->isWidgetType()) input.push_back(now);
        break;
      default: break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QWidget> form15_;
  QPointer<QWindow> window15_;
};

/// The user double-clicks \p line of Form15; true once the lookup has begun
/// (within 5 s).
bool doubleClickToLookUp(XUser& x, QPoint line, const Recorder& recorded) {
  x.doubleClick(line);
  const Clock::time_point asked = Clock::now();
  while (!recorded.lookupSeen && Clock::now() - asked < 5s) std::this_thread::sleep_for(2ms);
  return recorded.lookupSeen;
}

/// The user, with the keyboard on \p form15, double-clicks its WQ line and,
/// while the lookup runs, types \p keys.  Returns what went wrong, or "".
QString typeAheadDuringALookup(XUser& x, FormBase& form15, const Recorder& recorded,
                               std::initializer_list<KeySym> keys) {
  if (!x.usable()) return QStringLiteral("no X connection with XTest");
  x.giveFocus(form15.winId());
  QWidget& wqLine = form15.control("Text1");
  if (!doubleClickToLookUp(x, wqLine.mapToGlobal(wqLine.rect().center()), recorded)) {
    return QStringLiteral("the double-click started no lookup");
  }
  std::this_thread::sleep_for(200ms);  // well inside the slow reader's late second
  for (KeySym key : keys) x.key(key);
  return QString();
}

/// The key presses that reached a control of any window, in order, as
/// "Form8.Text1 Tab".
class KeysReceived final : public QObject {
 public:
  KeysReceived() { QCoreApplication::instance()->installEventFilter(this); }
  ~KeysReceived() override { QCoreApplication::instance()->removeEventFilter(this); }
  KeysReceived(const KeysReceived&) = delete;
  KeysReceived& operator=(const KeysReceived&) = delete;

  QStringList received;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      auto* key = static_cast<QKeyEvent*>(event);
      // The control with its window's focus, not the parents a key it
      // ignores goes on to.
      if (!widget->isWindow() && widget->window()->focusWidget() == widget) {
        received.append(widget->window()->objectName() + QLatin1Char('.') + widget->objectName() + QLatin1Char(' ') +
                        QKeySequence(key->key()).toString(QKeySequence::PortableText));
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

/// Starts the user's script on its own thread once constructed; joins it.
class UserThread {
 public:
  template <typename Script>
  explicit UserThread(Script script)
      : thread_([this, script] {
          script();
          finished_ = true;
        }) {}
  ~UserThread() { thread_.join(); }
  UserThread(const UserThread&) = delete;
  UserThread& operator=(const UserThread&) = delete;
  [[nodiscard]] bool finished() const { return finished_; }

 private:
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace

class ResponsiveTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { xErrors = 0; }

  void theWorkersResultAndFailureComeBack();
  void timersAndPostedEventsRunMeanwhile();
  void aCloseRequestWaitsForTheHandler_data();
  void aCloseRequestWaitsForTheHandler();
  void theLookupsWindowOutlivesACloseRequest();
  // X server
  void aLookupAtTheTimeLimitUnderX();
  void aDoubleClickDuringALookupLooksUpAfterIt();
  void keysTypedAheadGoToTheWindowTheLookupOpens();
  void keysTypedAheadGoToTheLookupsMessageBox();

 private:
  // Form15 with a point's results, Form4 moved beside it.
  static bool setUpWindows(WindowManager& windows) {
    if (!bringUp(windows, FormId::Form15)) return false;
    windows.window(FormId::Form4).move(720, 80);
    for (FormId id : {FormId::Form4, FormId::Form15}) {
      if (!QTest::qWaitForWindowExposed(&windows.window(id))) return false;
    }
    QTest::qWait(300);  // every window painted, the server idle
    return true;
  }
  static QPoint centreOf(QWidget& w) { return w.mapToGlobal(QPoint(w.width() / 2, w.height() / 2)); }
  static QPoint rightEndOf(QWidget& w) { return w.mapToGlobal(QPoint(w.width() - 4, w.height() / 2)); }
};

void ResponsiveTest::theWorkersResultAndFailureComeBack() {
  const std::thread::id here = std::this_thread::get_id();
  const std::thread::id there = runWhileResponsive([] { return std::this_thread::get_id(); });
  QVERIFY(there != here);
  QCOMPARE(runWhileResponsive([] { return QStringLiteral("Jackson Summit"); }), QStringLiteral("Jackson Summit"));
  QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                           runWhileResponsive([]() -> int { throw std::runtime_error("no reader"); }));
}

void ResponsiveTest::timersAndPostedEventsRunMeanwhile() {
  int ticks = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();
  bool posted = false;
  QMetaObject::invokeMethod(
      &timer, [&] { posted = true; }, Qt::QueuedConnection);
  runWhileResponsive([] { std::this_thread::sleep_for(300ms); });
  QVERIFY(posted);
  QVERIFY2(ticks >= 5, qPrintable(QStringLiteral("%1 timer ticks in 300 ms").arg(ticks)));
}

void ResponsiveTest::aCloseRequestWaitsForTheHandler_data() {
  QTest::addColumn<bool>("modalBoxAfter");
  QTest::addColumn<bool>("closedInTheEnd");
  QTest::newRow("nothing after: closed once the handler ends") << false << true;
  QTest::newRow("a modal box after: refused, as the box blocks the window") << true << false;
}

void ResponsiveTest::aCloseRequestWaitsForTheHandler() {
  QFETCH(bool, modalBoxAfter);
  QFETCH(bool, closedInTheEnd);
  QWidget window;
  window.resize(200, 100);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  bool asked = false;
  // A platform's close request, as a window event (not user input).
  QTimer::singleShot(30, &window, [&] {
    asked = true;
    window.windowHandle()->close();
  });
  runWhileResponsive([] { std::this_thread::sleep_for(200ms); });
  QVERIFY(asked);
  QVERIFY(window.isVisible());  // still there while the handler goes on
  if (modalBoxAfter) {
    QDialog box;
    box.setModal(true);
    bool openUnderTheBox = false;
    QTimer::singleShot(100, &box, [&] {
      openUnderTheBox = window.isVisible();
      box.accept();
    });
    box.exec();
    QVERIFY(openUnderTheBox);
  }
  QTest::qWait(100);
  QCOMPARE(!window.isVisible(), closedInTheEnd);
}

void ResponsiveTest::theLookupsWindowOutlivesACloseRequest() {
  Session session;
  WindowManager& windows = session.windows;
  QVERIFY(bringUp(windows, FormId::Form15));
  windows.setQuadLookup(hangingLookup(windows, 400ms));
  bool asked = false;
  bool form15AtTheMessage = false;
  QTimer::singleShot(50, [&] {
    asked = true;
    windows.window(FormId::Form15).windowHandle()->close();
  });
  session.dialogs.whenMessage = [&](const QString&) { form15AtTheMessage = windows.isVisible(FormId::Form15); };
  session.dialogs.expectMessageStartingWith(timeoutMessageStart());
  QTest::mouseDClick(&controlOf(windows, FormId::Form15, "Text1"), Qt::LeftButton);
  QVERIFY(asked);
  QVERIFY(form15AtTheMessage);
  QVERIFY(windows.existing(FormId::Form15) != nullptr);
  QVERIFY(
      session.dialogs.messages.last().contains(QStringLiteral("the database reader took too long and was stopped")));
  // Then the request is carried out: the window is discarded, as by its close box.
  QTRY_VERIFY(windows.existing(FormId::Form15) == nullptr);
  QVERIFY(session.dialogs.allShown());
}

void ResponsiveTest::aLookupAtTheTimeLimitUnderX() {
  if (!onX()) QSKIP("needs an X server: ui.responsive_x11 runs it on Xvfb");
  Session session;
  WindowManager& windows = session.windows;
  QVERIFY(setUpWindows(windows));
  // The program's own limit: the reader never answers, so the lookup takes
  // all of it.
  windows.setQuadLookup(hangingLookup(windows, quadloc::db::ReaderLimits{}.timeLimit));
  FormBase& form15 = windows.window(FormId::Form15);
  QLineEdit& latDegrees = fieldOf(windows, FormId::Form4, "Text1");
  QLineEdit& latMinutes = fieldOf(windows, FormId::Form4, "Text4");
  QCOMPARE(latDegrees.text(), QStringLiteral("41"));
  QCOMPARE(latMinutes.text(), QStringLiteral("52"));

  Recorder recorded(form15);
  std::atomic<bool> ended{false};
  Clock::time_point end;
  bool cursorRestoredAtTheMessage = false;
  bool form15AtTheMessage = false;
  session.dialogs.expectMessageStartingWith(timeoutMessageStart());
  session.dialogs.whenMessage = [&](const QString&) {
    end = Clock::now();
    ended = true;
    cursorRestoredAtTheMessage = QApplication::overrideCursor() == nullptr;
    form15AtTheMessage = windows.isVisible(FormId::Form15);
  };
  // The busy cursor, sampled from a timer of the user-interface thread.
  std::vector<std::pair<Clock::time_point, int>> cursorSamples;
  QTimer sampler;
  sampler.setInterval(20);
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    const QCursor* c = QApplication::overrideCursor();
    cursorSamples.emplace_back(Clock::now(), c != nullptr ? static_cast<int>(c->shape()) : -1);
  });
  sampler.start();

  const QPoint wqLine = centreOf(controlOf(windows, FormId::Form15, "Text1"));
  const QPoint degreesEnd = rightEndOf(latDegrees);
  const QPoint minutesEnd = rightEndOf(latMinutes);
  const WId form4Window = windows.window(FormId::Form4).winId();
  const WId form15Window = form15.winId();
  // Another program's window over the left of Form15 (clear of its lines),
  // and a point of Form15's background under it.
  const QRect coverArea(form15.mapToGlobal(QPoint(5, 5)), QSize(135, 200));
  const QPoint probe = form15.mapToGlobal(QPoint(20, 20));

  // Each time Form15 was uncovered, and when the screen showed it again.
  std::vector<std::pair<Clock::time_point, std::optional<Clock::time_point>>> uncoverings;
  QString userProblem;
  bool typed = false;
  {
    UserThread user([&] {
      XUser x;
      if (!x.usable()) {
        userProblem = QStringLiteral("no X connection with XTest");
        return;
      }
      const unsigned long drawn = x.pixel(probe);
      if (drawn == XUser::kCoverColour) {
        userProblem = QStringLiteral("Form15 is not on screen");
        return;
      }
      if (!doubleClickToLookUp(x, wqLine, recorded)) {
        userProblem = QStringLiteral("the double-click started no lookup");
        return;
      }
      const Clock::time_point t0 = Clock::now();
      std::size_t redrawn = 0;  // uncoverings before this one have been redrawn
      auto redrawnAt = [&](Clock::time_point t) {
        for (; redrawn < uncoverings.size(); ++redrawn) uncoverings[redrawn].second = t;
      };
      auto waiting = [&] { return redrawn < uncoverings.size(); };
      while (!ended && Clock::now() - t0 < 8s) {
        x.cover(coverArea, true);
        std::this_thread::sleep_for(10ms);
        x.cover(coverArea, false);
        uncoverings.emplace_back(Clock::now(), std::nullopt);
        const Clock::time_point cycleEnd = Clock::now() + 20ms;
        while (Clock::now() < cycleEnd) {
          if (waiting() && x.pixel(probe) == drawn) redrawnAt(Clock::now());
          std::this_thread::sleep_for(1ms);
        }
        if (!typed && Clock::now() - t0 > 1s) {
          // Into Form4: a click at the end of the latitude degrees, End, "1";
          // a click at the end of the minutes, End, "2"; then Form15's close box.
          x.giveFocus(form4Window);
          x.click(degreesEnd);
          x.key(XK_End);
          x.key(XK_1);
          x.click(minutesEnd);
          x.key(XK_End);
          x.key(XK_2);
          x.askToClose(form15Window);
          typed = true;
        }
      }
      const Clock::time_point giveUp = Clock::now() + 1s;
      while (waiting() && Clock::now() < giveUp) {
        if (x.pixel(probe) == drawn) redrawnAt(Clock::now());
        std::this_thread::sleep_for(1ms);
      }
    });
    QVERIFY2(QTest::qWaitFor([&] { return user.finished(); }, 20000), "the user's script did not end");
    // What was typed is handled now, after the handler: Form15 goes too.
    // (Checked below, with the figures printed first.)
    (void)QTest::qWaitFor([&] { return windows.existing(FormId::Form15) == nullptr && latMinutes.text().size() > 2; },
                          3000);
  }
  sampler.stop();
  QVERIFY2(userProblem.isEmpty(), qPrintable(userProblem));
  QCOMPARE(xErrors, 0);
  QVERIFY(ended);
  QVERIFY(typed);
  QCOMPARE(recorded.lookups.size(), std::size_t{1});
  const Clock::time_point start = recorded.lookups.front().second;
  const double lookupMs = millis(end - start);

  const double repaintGap = largestGap(start, end, recorded.repaints);
  const auto repaints = std::count_if(recorded.repaints.begin(), recorded.repaints.end(),
                                      [&](Clock::time_point t) { return t > start && t < end; });
  // An uncovering in the lookup's last 100 ms may be redrawn only after the
  // input held meanwhile, whose close box then takes Form15 away: those count
  // only when redrawn.
  double longestRedrawWait = 0;
  std::size_t uncoveredDuring = 0;
  std::size_t neverRedrawn = 0;
  for (const auto& [uncovered, redrawn] : uncoverings) {
    if (uncovered <= start || uncovered >= end) continue;
    ++uncoveredDuring;
    if (redrawn) {
      longestRedrawWait = std::max(longestRedrawWait, millis(*redrawn - uncovered));
    } else if (end - uncovered > 100ms) {
      ++neverRedrawn;
    }
  }
  std::size_t samples = 0;
  std::size_t waitSamples = 0;
  for (const auto& [t, shape] : cursorSamples) {
    if (t > start && t < end) {
      ++samples;
      if (shape == Qt::WaitCursor) ++waitSamples;
    }
  }
  const long long inputDuring = std::count_if(recorded.input.begin(), recorded.input.end(),
                                              [&](Clock::time_point t) { return t > start && t < end; });
  qInfo(
      "lookup %.0f ms; %lld repaints of Form15, largest gap %.1f ms; uncovered %zu times, screen redrawn "
      "within %.1f ms at most, %zu never; cursor %zu samples, %zu of them the wait cursor, restored at the "
      "message: %s; input handled during the lookup: %lld; afterwards Form4 reads %s / %s, Form15 %s",
      lookupMs, static_cast<long long>(repaints), repaintGap, uncoveredDuring, longestRedrawWait, neverRedrawn, samples,
      waitSamples, cursorRestoredAtTheMessage ? "yes" : "no", inputDuring, qPrintable(latDegrees.text()),
      qPrintable(latMinutes.text()), windows.existing(FormId::Form15) == nullptr ? "discarded" : "still there");

  QVERIFY2(lookupMs >= 4900, "the lookup did not take the time limit");
  QVERIFY(
      session.dialogs.messages.last().contains(QStringLiteral("the database reader took too long and was stopped")));
  // (1) Form15 redrawn all along, and the screen never left stale.
  // The bound is the Release build's; under the sanitizers every paint
  // costs several times as much, and that build is there for memory faults.
#ifdef QUADLOC_SANITIZED
  constexpr double kMaxGapMs = 300;
#else
  constexpr double kMaxGapMs = 100;
#endif
  QVERIFY2(repaintGap <= kMaxGapMs, "Form15 went too long without a repaint");
  QCOMPARE(neverRedrawn, std::size_t{0});
  QVERIFY2(longestRedrawWait <= kMaxGapMs, "an uncovered Form15 stayed stale too long");
  // (2) The wait cursor throughout, gone before the message box.
  QVERIFY2(samples >= 10, "the user-interface thread ran no timer during the lookup");
  QCOMPARE(waitSamples, samples);
  QVERIFY(cursorRestoredAtTheMessage);
  QVERIFY(QApplication::overrideCursor() == nullptr);
  // (3) Nothing the user did was handled inside the lookup, and all of it
  // afterwards, in order: each key in the field clicked just before it, and
  // the close box last.
  QCOMPARE(inputDuring, 0LL);
  QVERIFY2(form15AtTheMessage, "Form15 was closed inside the handler");
  QCOMPARE(latDegrees.text(), QStringLiteral("411"));
  QCOMPARE(latMinutes.text(), QStringLiteral("522"));
  QVERIFY(windows.existing(FormId::Form15) == nullptr);
  QVERIFY(session.dialogs.allShown());
}

void ResponsiveTest::aDoubleClickDuringALookupLooksUpAfterIt() {
  if (!onX()) QSKIP("needs an X server: ui.responsive_x11 runs it on Xvfb");
  Session session;
  WindowManager& windows = session.windows;
  QVERIFY(setUpWindows(windows));
  // One second: what is shown is the order of the two lookups, which the
  // limit's length does not change; the double-click still falls well inside.
  windows.setQuadLookup(hangingLookup(windows, 1000ms));
  Recorder recorded(windows.window(FormId::Form15));
  std::vector<Clock::time_point> messages;
  session.dialogs.whenMessage = [&](const QString&) { messages.push_back(Clock::now()); };
  session.dialogs.expectMessageStartingWith(timeoutMessageStart());
  session.dialogs.expectMessageStartingWith(timeoutMessageStart());

  const QPoint wqLine = centreOf(controlOf(windows, FormId::Form15, "Text1"));
  const QPoint zemLine = centreOf(controlOf(windows, FormId::Form15, "Text2"));
  Clock::time_point secondClick;
  QString userProblem;
  {
    UserThread user([&] {
      XUser x;
      if (!x.usable()) {
        userProblem = QStringLiteral("no X connection with XTest");
        return;
      }
      (void)doubleClickToLookUp(x, wqLine, recorded);  // the count of lookups below tells
      std::this_thread::sleep_for(400ms);
      x.doubleClick(zemLine);
      secondClick = Clock::now();
    });
    QVERIFY2(QTest::qWaitFor([&] { return user.finished() && messages.size() == 2; }, 15000),
             "two lookups did not both end");
  }
  QVERIFY2(userProblem.isEmpty(), qPrintable(userProblem));
  QCOMPARE(xErrors, 0);
  QCOMPARE(recorded.lookups.size(), std::size_t{2});
  const auto& [firstLine, firstStart] = recorded.lookups[0];
  const auto& [secondLine, secondStart] = recorded.lookups[1];
  qInfo("first lookup (%s) %.0f to %.0f ms, second double-click at %.0f ms, second lookup (%s) %.0f to %.0f ms",
        qPrintable(firstLine), 0.0, millis(messages[0] - firstStart), millis(secondClick - firstStart),
        qPrintable(secondLine), millis(secondStart - firstStart), millis(messages[1] - firstStart));
  QCOMPARE(firstLine, QStringLiteral("Text1"));
  QCOMPARE(secondLine, QStringLiteral("Text2"));
  QVERIFY2(secondClick < messages[0], "the second double-click was not made during the first lookup");
  QVERIFY2(secondStart >= messages[0], "the second lookup began inside the first");
  QVERIFY(session.dialogs.allShown());
}

// Tab and Enter typed into Form15 while its lookup runs are meant for the
// window the lookup opens: they walk Form8 to its "OK" and press it.  (Had
// they reached Form15, Tab would have led from the WQ line to a button of
// its own, and Enter pressed that.)
void ResponsiveTest::keysTypedAheadGoToTheWindowTheLookupOpens() {
  if (!onX()) QSKIP("needs an X server: ui.responsive_x11 runs it on Xvfb");
  Session session;
  WindowManager& windows = session.windows;
  QVERIFY(setUpWindows(windows));
  quadloc::db::EngineSettings engine;
  engine.readerPath = SLOW_READER;
  FormBase& form15 = windows.window(FormId::Form15);
  Recorder recorded(form15);
  bool form8Shown = false;
  windows.setQuadLookup([&windows, lookup = quadloc::app::makeQuadNameLookup(windows, kDatabase.toStdString(), engine),
                         &form8Shown](const QString& code) {
    lookup(code);
    form8Shown = form8Shown || windows.existing(FormId::Form8) != nullptr;
  });
  // Each key pressed on a control of a window: "Form8.Text1 Tab".
  KeysReceived keys;

  QString userProblem;
  Clock::time_point typedAt;
  {
    UserThread user([&] {
      XUser x;
      userProblem = typeAheadDuringALookup(x, form15, recorded, {XK_Tab, XK_Return});
      typedAt = Clock::now();
    });
    QVERIFY2(QTest::qWaitFor([&] { return user.finished(); }, 10000), "the user's script did not end");
    (void)QTest::qWaitFor([&] { return form8Shown && !windows.isVisible(FormId::Form8); }, 5000);
  }
  QVERIFY2(userProblem.isEmpty(), qPrintable(userProblem));
  QCOMPARE(xErrors, 0);
  QCOMPARE(recorded.lookups.size(), std::size_t{1});
  QVERIFY2(millis(typedAt - recorded.lookups.front().second) < 1000, "the keys were not typed during the lookup");
  qInfo("keys pressed on: %s", qPrintable(keys.received.join(QStringLiteral(", "))));
  QCOMPARE(session.dialogs.endings, 0);
  QVERIFY(form8Shown);
  QCOMPARE(windows.window(FormId::Form8).field("Text1").text(), QStringLiteral("Jackson Summit"));
  // Tab in the name field, whose window's first control it is; Enter on "OK".
  QCOMPARE(keys.received, (QStringList{"Form8.Text1 Tab", "Form8.Command1 Return"}));
  QVERIFY2(!windows.isVisible(FormId::Form8), "Enter did not press Form8's \"OK\"");
  QVERIFY(windows.isVisible(FormId::Form15));
  QVERIFY(session.dialogs.allShown());
}

// The same when the lookup ends in a message, on the real box: Enter typed
// into Form15 during the lookup closes the box it opens.  (Delivered to
// Form15, which the box blocks, it would be dropped, and the box stay.)
void ResponsiveTest::keysTypedAheadGoToTheLookupsMessageBox() {
  if (!onX()) QSKIP("needs an X server: ui.responsive_x11 runs it on Xvfb");
  // The real message box, with a timer that closes one left open, as the
  // test's failure.
  struct RealBoxes final : Dialogs {
    void message(const QString& text) override {
      shown.append(text);
      QTimer closer;
      closer.setSingleShot(true);
      QObject::connect(&closer, &QTimer::timeout, [this] {
        if (QWidget* box = QApplication::activeModalWidget()) {
          leftOpen = true;
          box->close();
        }
      });
      closer.start(4000);
      const Clock::time_point opened = Clock::now();
      real.message(text);
      openMs = millis(Clock::now() - opened);
    }
    QString input(const QString& prompt) override { return real.input(prompt); }
    SaveChoice saveFile(const QString& title, const QString& suggested, const QStringList& types) override {
      return real.saveFile(title, suggested, types);
    }
    bool print(QPrinter& printer) override { return real.print(printer); }
    void endProgram() override { ++endings; }
    QtDialogs real;
    QStringList shown;
    bool leftOpen = false;
    double openMs = 0;
    int endings = 0;
  } boxes;
  WindowManager windows(boxes);
  QVERIFY(setUpWindows(windows));
  // A point in quad 1630, which the fixture does not hold.
  const std::pair<const char*, const char*> point[] = {{"Text1", "40"}, {"Text4", "20"}, {"Text5", "0"},
                                                       {"Text2", "76"}, {"Text3", "58"}, {"Text6", "0"}};
  for (const auto& [name, text] : point) fieldOf(windows, FormId::Form4, name).setText(QString::fromLatin1(text));
  clickButton(windows, FormId::Form4, "Command3");
  QVERIFY(waitActive(windows, FormId::Form15));
  QCOMPARE(fieldOf(windows, FormId::Form15, "Text6").text(), QStringLiteral("1630"));
  quadloc::db::EngineSettings engine;
  engine.readerPath = SLOW_READER;
  windows.setQuadLookup(quadloc::app::makeQuadNameLookup(windows, kDatabase.toStdString(), engine));
  FormBase& form15 = windows.window(FormId::Form15);
  Recorder recorded(form15);

  QString userProblem;
  {
    UserThread user([&] {
      XUser x;
      userProblem = typeAheadDuringALookup(x, form15, recorded, {XK_Return});
    });
    QVERIFY2(
        QTest::qWaitFor([&] { return user.finished() && !boxes.shown.isEmpty() && !QApplication::activeModalWidget(); },
                        10000),
        "the lookup's box did not come and go");
  }
  QVERIFY2(userProblem.isEmpty(), qPrintable(userProblem));
  QCOMPARE(xErrors, 0);
  qInfo("the box was open %.0f ms", boxes.openMs);
  QCOMPARE(boxes.shown, QStringList{QStringLiteral("Not a Valid KV Quad!")});
  QVERIFY2(!boxes.leftOpen, "the Enter typed ahead did not close the box");
  QCOMPARE(boxes.endings, 0);
  QVERIFY(windows.isVisible(FormId::Form15));
}

QTEST_MAIN(ResponsiveTest)
#include "responsive_test.moc"
