// The yardstick: the least a Qt Widgets program does to show one window,
// stopped at the same point as the program's start-up benchmark.
#include <QApplication>
#include <QWidget>

#include "ExposeWatch.hpp"

int main(int /*argc*/, char** argv) {
  int argc = 1;
  char* args[] = {argv[0], nullptr};
  QApplication application(argc, args);
  QWidget window;
  window.resize(518, 396);
  window.show();
  ExposeWatch watch(window);
  const int status = QApplication::exec();
  reportPeakMemory();
  return status;
}
