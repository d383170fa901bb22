#include "Responsive.hpp"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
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
        QCoreApplication::instance(),
        [held = std::move(held_)] {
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
        },
        Qt::QueuedConnection);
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

}  // namespace

// An application-wide filter on the key events of origin's platform window:
// those are the ones the platform hands to origin, the held keys among them.
class TypedAhead::Redirect final : public QObject {
 public:
  explicit Redirect(QWidget* origin) : origin_(origin) {
    QCoreApplication::instance()->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
      if (now != nullptr && (origin_.isNull() || now != origin_->windowHandle())) deleteLater();
    });
  }
  ~Redirect() override { QCoreApplication::instance()->removeEventFilter(this); }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

  void sendTo(QWidget& window) { target_ = &window; }
  void handlerEnded() {
    QTimer::singleShot(kGraceMs, this, [this] { deleteLater(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) ||
        origin_.isNull()) {
      return QObject::eventFilter(watched, event);
    }
    QWidget* to = receiver();
    if (to == nullptr) return QObject::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
      // A shortcut of origin's (F3, say) must not fire for a key meant for
      // the other window: claimed here, the key comes as a key press.
      if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == origin_) {
        event->accept();
        return true;
      }
      return QObject::eventFilter(watched, event);
    }
    if (watched != origin_->windowHandle() || !event->spontaneous()) return QObject::eventFilter(watched, event);
    // To the window, which hands it to its focused control as the platform would.
    const std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(to->windowHandle(), copy.get());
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

  QPointer<QWidget> origin_;
  QPointer<QWidget> target_;
};

TypedAhead::TypedAhead(QWidget* origin) : redirect_(new Redirect(origin)) {}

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
