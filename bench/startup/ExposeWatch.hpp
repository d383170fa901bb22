#pragma once
// Quits the event loop once a window is on screen, for the start-up
// benchmark: both programs stop at the same point, the first expose.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>

/// Prints the process's peak resident memory so far, in KiB, for the
/// benchmark script.
inline void reportPeakMemory() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak_rss_kib=%ld\n", usage.ru_maxrss);
}

class ExposeWatch final : public QObject {
 public:
  /// \p window must already be shown (so it has its platform window).
  explicit ExposeWatch(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (handle != nullptr && handle->isExposed()) {
      QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    } else if (handle != nullptr) {
      handle->installEventFilter(this);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      // Let the expose be painted, then stop.
      QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }
};
