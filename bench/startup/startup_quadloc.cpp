// The program's start-up as the user gets it (the same Program as quadloc),
// stopped as soon as the main menu is exposed.
#include <QApplication>

#include "ExposeWatch.hpp"
#include "FormBase.hpp"
#include "Program.hpp"
#include "WindowManager.hpp"

int main(int /*argc*/, char** argv) {
  int argc = 1;
  char* args[] = {argv[0], nullptr};
  QApplication application(argc, args);
  quadloc::app::Program program;
  ExposeWatch watch(program.windows().window(quadloc::ui::FormId::Form1));
  const int status = QApplication::exec();
  reportPeakMemory();
  return status;
}
