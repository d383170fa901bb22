#include "Sandbox.hpp"

namespace quadloc::reader {

// The installed reader tries nothing once sandboxed; the tests' entry of the
// reader (tests/quads/escape_reader.cpp) links its own in place of this.
void afterSandboxEntered() {}

}  // namespace quadloc::reader
