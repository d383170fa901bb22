// quadloc: converts between latitude/longitude and positions on the 7.5-minute
// quadrangle map grid.  Takes no arguments and reads no configuration.
#include "Program.hpp"

int main(int /*argc*/, char** argv) { return quadloc::app::run(argv[0]); }
