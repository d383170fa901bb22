#include "Program.hpp"

#include <QApplication>
#include <string>

#include "QuadDatabasePath.hpp"
#include "QuadNameLookup.hpp"

namespace quadloc::app {

Program::Program() : windows_(dialogs_) {
  // The window manager ends the program when no window is left visible;
  // Qt's own rule would miss windows hidden by the buttons.
  QApplication::setQuitOnLastWindowClosed(false);
  windows_.setQuadLookup(makeQuadNameLookup(windows_, std::string(kQuadDatabasePath)));
  windows_.show(ui::FormId::Form1);
}

int run(const char* programPath) {
  // Only the program's own path: command-line arguments are not read.
  int argc = 1;
  char* argv[] = {const_cast<char*>(programPath), nullptr};
  QApplication application(argc, argv);
  Program program;
  return QApplication::exec();
}

}  // namespace quadloc::app
