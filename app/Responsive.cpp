#include "Responsive.hpp"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace quadloc::app {

namespace {

// Why a worker thread and a local loop rather than the call on this thread:
// a call that blocks this thread leaves every window blank or stale until it
// returns (nothing repaints an uncovered window under X11 without a
// compositor).  Why ExcludeUserInputEvents rather than a plain local loop:
// the program's handlers each run to their end before the next user event is
// handled, and a click or key handled in the middle of this one could
// discard the very windows it goes on to write.  The platform keeps the
// excluded input queued in order (xcb moves it aside and hands it out first
// once input is no longer excluded), so nothing typed is lost or reordered.

/// While the held input is collected (TypedAhead::beforeModalBox), the
/// event loop runs inside the handler: what it must not do there waits.
int collecting = 0;

/// Closes the windows whose close was asked for while a handler ran; a
/// window that a modal box now blocks refuses, as it would a new request.
void carryOut(const std::vector<QPointer<QWidget>>& held) {
  if (collecting > 0) {
    // Still inside the handler: after it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [held] { carryOut(held); }, Qt::QueuedConnection);
    return;
  }
  for (const QPointer<QWidget>& window : held) {
    if (window.isNull()) {
      continue;
    }
    const QWindow* modal = QGuiApplication::modalWindow();
    if (modal != nullptr && modal != window->windowHandle()) {
      continue;
    }
    window->close();
  }
}

/// Holds back requests to close a window while installed.  xcb already
/// counts the window manager's close request as user input and keeps it
/// queued; other platforms deliver it as a window event, and this catches it
/// there.
class CloseRequestsHeld final : public QObject {
 public:
  CloseRequestsHeld() { QCoreApplication::instance()->installEventFilter(this); }
  ~CloseRequestsHeld() override { QCoreApplication::instance()->removeEventFilter(this); }
  CloseRequestsHeld(const CloseRequestsHeld&) = delete;
  CloseRequestsHeld& operator=(const CloseRequestsHeld&) = delete;

  /// Carries out the held requests once the event loop runs again, which is
  /// after the handler unless the handler opens a modal box first; a window
  /// that such a box blocks refuses the request, as it would a new one.
  void carryOutLater() {
    if (held_.empty()) {
      return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [held = std::move(held_)] { carryOut(held); }, Qt::QueuedConnection);
    held_.clear();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow()) {
        event->ignore();  // the window stays, for now
        if (std::find(held_.begin(), held_.end(), widget) == held_.end()) {
          held_.emplace_back(widget);
        }
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::vector<QPointer<QWidget>> held_;
};

bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::Close: return true;
    default: return false;
  }
}

}  // namespace

// An application-wide filter on the events the platform hands to windows:
// the keys it gives origin's window, the held ones among them, go to the
// window the handler opened.
class TypedAhead::Redirect final : public QObject {
 public:
  explicit Redirect(QWidget* origin) : origin_(origin) {
    QCoreApplication::instance()->installEventFilter(this);
    // Once the platform gives the keyboard to another window, what it
    // delivers next goes there itself.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
      if (now != nullptr && (origin_.isNull() || now != origin_->windowHandle()) && !collecting_) end();
    });
  }
  ~Redirect() override { QCoreApplication::instance()->removeEventFilter(this); }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

  void sendTo(QWidget& window) { target_ = &window; }

  // A modal box blocks origin, and the toolkit drops a key for a blocked
  // window before any filter sees it; so before the box opens, the held
  // input is taken from the platform: origin's keys to be handed to the box
  // as soon as it runs, anything else to be delivered once the handler
  // has ended, as it would have been.
  void beforeModalBox() {
    if (ended_) return;
    collecting_ = true;
    ++collecting;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --collecting;
    collecting_ = false;
    if (!keys_.empty()) {
      // Runs in the box's own event loop.
      QMetaObject::invokeMethod(
          this, [this] { deliverKeys(); }, Qt::QueuedConnection);
    }
  }

  void handlerEnded() {
    if (ended_) return;
    deliverKeys();  // to Form8, say, when no box took them
    for (auto& [receiver, event] : later_) {
      if (!receiver.isNull()) QCoreApplication::postEvent(receiver, event.release());
    }
    later_.clear();
    QTimer::singleShot(kGraceMs, this, [this] { end(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (ended_ || origin_.isNull() || (!isUserInput(type) && type != QEvent::ShortcutOverride)) {
      return QObject::eventFilter(watched, event);
    }
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    if (type == QEvent::ShortcutOverride) {
      // A shortcut of origin's (F3, say) must not fire for a key meant for
      // the other window: claimed here, the key comes as a key press.
      if ((collecting_ || receiver() != nullptr) && watched->isWidgetType() &&
          static_cast<QWidget*>(watched)->window() == origin_) {
        event->accept();
        return true;
      }
      return QObject::eventFilter(watched, event);
    }
    // The platform's events arrive at the windows first.
    if (!event->spontaneous() || !watched->isWindowType()) return QObject::eventFilter(watched, event);
    if (collecting_) {
      if (key && watched == origin_->windowHandle()) {
        keys_.emplace_back(event->clone());
      } else {
        later_.emplace_back(watched, event->clone());
      }
      return true;
    }
    if (!key) return QObject::eventFilter(watched, event);
    if (watched != origin_->windowHandle()) {
      end();  // the platform hands keys to another window now: those held are through
      return QObject::eventFilter(watched, event);
    }
    QWidget* to = receiver();
    if (to == nullptr) return QObject::eventFilter(watched, event);
    forward(*to, *event);
    return true;
  }

 private:
  /// Where the keys go now: an open modal box, else the window named, if
  /// it is shown; nullptr to leave them to origin.
  [[nodiscard]] QWidget* receiver() const {
    QWidget* to = QApplication::activeModalWidget();
    if (to == nullptr && !target_.isNull() && target_->isVisible()) to = target_;
    if (to == nullptr || to == origin_ || to->windowHandle() == nullptr) return nullptr;
    return to;
  }

  /// To \p to's window, which hands it to its focused control as the
  /// platform would.
  static void forward(QWidget& to, const QEvent& event) {
    const std::unique_ptr<QEvent> copy(event.clone());
    QCoreApplication::sendEvent(to.windowHandle(), copy.get());
  }

  void deliverKeys() {
    std::vector<std::unique_ptr<QEvent>> keys = std::move(keys_);
    keys_.clear();
    for (const std::unique_ptr<QEvent>& key : keys) {
      QWidget* to = receiver();
      if (to == nullptr && !origin_.isNull() && origin_->isVisible()) to = origin_;
      if (to != nullptr) forward(*to, *key);
    }
  }

  /// From now on the platform delivers where the user means.
  void end() {
    if (collecting_ || ended_) return;
    ended_ = true;
    deleteLater();
  }

  QPointer<QWidget> origin_;
  QPointer<QWidget> target_;
  bool collecting_ = false;
  bool ended_ = false;
  std::vector<std::unique_ptr<QEvent>> keys_;                                 ///< origin's, taken before a box
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> later_;  ///< the rest, for after the handler
};

TypedAhead::TypedAhead(QWidget* origin) : redirect_(new Redirect(origin)) {}

void TypedAhead::beforeModalBox() {
  if (!redirect_.isNull()) redirect_->beforeModalBox();
}

TypedAhead::~TypedAhead() {
  // The focus may have moved already, and the redirect gone with it.
  if (!redirect_.isNull()) redirect_->handlerEnded();
}

void TypedAhead::sendTo(QWidget& window) {
  if (!redirect_.isNull()) redirect_->sendTo(window);
}

void detail::runOnWorkerWhileResponsive(const std::function<void()>& job) {
  QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr || QCoreApplication::instance() == nullptr ||
      QCoreApplication::instance()->thread() != QThread::currentThread()) {
    job();  // no event loop here to keep going
    return;
  }

  std::atomic<bool> done{false};
  std::exception_ptr failure;
  CloseRequestsHeld closeRequests;
  {
    std::jthread worker([&] {
      try {
        job();
      } catch (...) {
        failure = std::current_exception();
      }
      done.store(true, std::memory_order_release);
      dispatcher->wakeUp();  // thread-safe; ends the wait below
    });
    // Not QEventLoop::exec(): QCoreApplication::exit() would end that early,
    // with the worker still running.
    while (!done.load(std::memory_order_acquire)) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
  }  // joined
  closeRequests.carryOutLater();
  // The input held meanwhile may be all there is to do next: make the event
  // loop look at the platform's queue again instead of waiting for new input.
  dispatcher->wakeUp();
  if (failure) {
    std::rethrow_exception(failure);
  }
}

}  // namespace quadloc::app
