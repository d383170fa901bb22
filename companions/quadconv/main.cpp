// quadconv: the conversions of the windows from the command line.  All the
// work is in runQuadconv; this only connects the standard streams.
#include "Cli.hpp"

#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  quadloc::quadconv::FdSource in(0);
  quadloc::quadconv::FdSink out(1);
  quadloc::quadconv::FdSink err(2);
  return quadloc::quadconv::runQuadconv(args, {in, out, err});
}
