/// \file PicturePainterModule.cpp
/// \brief quadconv's picture module: the sheet painted by Qt as PNG and PDF
/// bytes.  The one file of quadconv linked to Qt; loaded by
/// PicturePainterLoader.cpp when a run asks for such a picture.

#include "PicturePainter.hpp"
#include "SheetPainter.hpp"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace quadloc::quadconv {

namespace {

/// Qt's own notes (no XDG_RUNTIME_DIR, a font substituted) are not
/// quadconv's to print; what stops the picture comes back as a refusal.
/// Only Qt's critical and fatal messages go to standard error.
void qtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "quadconv: Qt: %s\n", message.toLocal8Bit().constData());
}

/// The fonts need a QGuiApplication.  quadconv writes files and has no
/// window: Qt's offscreen platform, whatever display there is, so a
/// terminal without one writes the same picture.
void ensureApplication() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (QGuiApplication::instance()) return;
    qInstallMessageHandler(qtMessage);
    // No GLX probing on a machine without a display (offscreen would try it).
    setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 0);
    static int argc = 3;
    static char name[] = "quadconv";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    static QGuiApplication* app = nullptr;
    app = new QGuiApplication(argc, argv);
    // Gone before Qt's own statics, with what it holds of fontconfig.
    std::atexit([] {
      delete app;
      app = nullptr;
    });
  });
}

Outcome<std::string> bytesOf(const Outcome<QByteArray>& data) {
  if (!data.ok()) return data.refusal();
  return std::string(data.value().constData(), static_cast<std::size_t>(data.value().size()));
}

Outcome<std::string> png(const sheet::SheetDrawing& drawing, double feetPerPixel) {
  ensureApplication();
  return bytesOf(sheet::pngData(drawing, feetPerPixel));
}

Outcome<std::string> pdf(const sheet::SheetDrawing& drawing) {
  ensureApplication();
  return bytesOf(sheet::pdfData(drawing));
}

constexpr PicturePainter kPainter{&png, &pdf};

}  // namespace

}  // namespace quadloc::quadconv

extern "C" const quadloc::quadconv::PicturePainter* quadconv_picture_painter() { return &quadloc::quadconv::kPainter; }
