#include "Program.hpp"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "CommandLine.hpp"

#include "QuadDatabasePath.hpp"
#include "QuadNameLookup.hpp"

namespace quadloc::app {

Program::Program() : windows_(dialogs_) {
  // The window manager ends the program when no window is left visible;
  // Qt's own rule would miss windows hidden by the buttons.
  QApplication::setQuitOnLastWindowClosed(false);
  windows_.setQuadLookup(makeQuadNameLookup(windows_, std::string(kQuadDatabasePath)));
  windows_.setQuadNameSource(makeQuadNameSource(std::string(kQuadDatabasePath)));
  windows_.show(ui::FormId::Form1);
}

namespace {

// Said instead of Qt's own advice to reinstall when its platform cannot
// open the display; set only while the application is made.
std::string displayNotOpened;

void notOpenedHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return;
  }
  std::fprintf(stderr, "%s\n", displayNotOpened.c_str());
  std::_Exit(kExitNoDisplay);
}

}  // namespace

int run(const char* programPath, std::string notOpenedMessage) {
  // Only the program's own path: command-line arguments are not read.
  int argc = 1;
  char* argv[] = {const_cast<char*>(programPath), nullptr};
  displayNotOpened = std::move(notOpenedMessage);
  const QtMessageHandler before = qInstallMessageHandler(notOpenedHandler);
  QApplication application(argc, argv);
  qInstallMessageHandler(before);
  Program program;
  return QApplication::exec();
}

}  // namespace quadloc::app
