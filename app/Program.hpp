#pragma once
/// \file Program.hpp
/// \brief The program's start-up, short of the event loop: the real modal
/// boxes, the window manager, and the main menu shown alone.

#include <string>

#include "Dialogs.hpp"
#include "WindowManager.hpp"

namespace quadloc::app {

/// Creates and shows Form1 alone, with the focus on its Command1.  Needs a
/// QApplication; the windows live as long as the Program.
class Program {
 public:
  Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  [[nodiscard]] ui::WindowManager& windows() { return windows_; }

 private:
  ui::QtDialogs dialogs_;
  ui::WindowManager windows_;
};

/// The whole program: a QApplication that is given no arguments (the
/// program reads none but --help and --version, CommandLine.hpp), the
/// Program, and the event loop.  When Qt cannot open the display it ends
/// the program with \p notOpenedMessage on standard error and
/// kExitNoDisplay.
/// \return the exit status.
int run(const char* programPath, std::string notOpenedMessage);

}  // namespace quadloc::app
