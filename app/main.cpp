// quadloc: converts between latitude/longitude and positions on the 7.5-minute
// quadrangle map grid.  Reads no configuration; of its arguments only --help
// and --version, which need no display.
#include <cstdio>

#include "CommandLine.hpp"
#include "Program.hpp"
#include "QuadDatabasePath.hpp"

int main(int argc, char** argv) {
  using namespace quadloc::app;
  const CommandLineOutcome line = readCommandLine(argc, argv, quadloc::kQuadDatabasePath);
  if (line.endNow) {
    std::fputs(line.out.c_str(), stdout);
    return line.status;
  }
  const DisplaySettings display = displaySettingsOfEnvironment();
  if (const auto message = noDisplayMessage(display)) {
    std::fprintf(stderr, "%s\n", message->c_str());
    return kExitNoDisplay;
  }
  return run(argv[0], displayNotOpenedMessage(display));
}
