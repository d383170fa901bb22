#include "Responsive.hpp"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <exception>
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
