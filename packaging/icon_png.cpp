// Writes the program's icon, exactly as the windows carry it, to PNG files
// for the desktop's icon theme:
//
//   quadloc-icon-png SIZE FILE [SIZE FILE ...]
//
// Each SIZE must be one the icon is drawn at (16 or 32); nothing is scaled,
// so the menu shows the same pixels as the title bars.  Runs at build time,
// with no display.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include "ProgramIcon.hpp"

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: %s SIZE FILE [SIZE FILE ...]\n", argv[0]);
    return 2;
  }
  // A build machine has no display; the pictures need none.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QGuiApplication application(qtArgc, qtArgv);

  const QIcon icon = quadloc::ui::drawProgramIcon();
  const QList<QSize> drawn = icon.availableSizes();
  for (int i = 1; i + 1 < argc; i += 2) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (end == argv[i] || *end != '\0' || !drawn.contains(QSize(static_cast<int>(size), static_cast<int>(size)))) {
      std::fprintf(stderr, "%s: the icon is not drawn at size %s\n", argv[0], argv[i]);
      return 1;
    }
    const QImage image = icon.pixmap(QSize(static_cast<int>(size), static_cast<int>(size)))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (image.width() != size || image.height() != size) {
      std::fprintf(stderr, "%s: got a %dx%d picture for size %ld\n", argv[0], image.width(), image.height(), size);
      return 1;
    }
    if (!image.save(QString::fromLocal8Bit(argv[i + 1]), "PNG")) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[i + 1]);
      return 1;
    }
  }
  return 0;
}
