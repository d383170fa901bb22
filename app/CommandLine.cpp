/*
 * Prepares the decisions and texts needed before any window exists, leaving the printing to its
 * callers. main acts on the command-line outcome first, then takes one snapshot of the display
 * variables, which decides whether to go on and also words the failure sentence handed to run
 * before Qt starts.
 */
#include "CommandLine.hpp"

#include <cstdlib>

namespace quadloc::app {

namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  // The null test comes first because getenv returns null for an unset name, and the second test
  // dereferences the pointer.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

CommandLineOutcome readCommandLine(int argc, const char* const* argv, std::string_view databasePath) {
  if (argc < 2 || argv[1] == nullptr) return {};
  const std::string_view first = argv[1];
  // main prints this with fputs, which adds no newline, so the text carries its own.
  if (first == "--version") return {true, 0, "quadloc " QUADLOC_VERSION "\n"};
  if (first != "--help") return {};
  std::string out(
      "usage: quadloc\n"
      "Converts between latitude/longitude and positions on the grid of 7.5-minute\n"
      "quadrangle maps, in windows that start on the main menu: map codes, sections\n"
      "and feet or map inches to latitude/longitude, latitude/longitude to map codes,\n"
      "section and feet, and one map code to the other.  After a latitude/longitude\n"
      "conversion, a double-click on the WQ or ZEM line (or F3) shows the quad's\n"
      "name from the quadrangle database at\n  ");
  out.append(databasePath);
  out.append(
      "\nThe windows need a display.  The program reads no settings and no other\n"
      "argument.\n"
      "  --help     this text\n"
      "  --version  the program's version\n"
      "See also quadconv(1) for the same conversions from the command line, and\n"
      "quadsdb(1) to make a quadrangle database from a list of codes and names.\n");
  return {true, 0, std::move(out)};
}

DisplaySettings displaySettingsOfEnvironment() {
  // Positional: the order must match the fields of DisplaySettings, whose shared type would let a
  // swap compile unnoticed.
  return {variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY")};
}

std::optional<std::string> noDisplayMessage(const DisplaySettings& s) {
  if (s.qtPlatform || s.x11Display || s.waylandDisplay) return std::nullopt;
  return "quadloc: the windows need a display, and none is set (DISPLAY or WAYLAND_DISPLAY is empty); start "
         "quadloc in a desktop session, or under a virtual one (xvfb-run quadloc)";
}

std::string displayNotOpenedMessage(const DisplaySettings& s) {
  std::string which;
  if (s.qtPlatform) which.append("the Qt platform ").append(*s.qtPlatform);
  // The separator depends on what is already there: DISPLAY=:0 alone gets no comma, but after a
  // platform xcb it gives "the Qt platform xcb, DISPLAY=:0".
  if (s.x11Display) which.append(which.empty() ? "" : ", ").append("DISPLAY=").append(*s.x11Display);
  if (s.waylandDisplay) which.append(which.empty() ? "" : ", ").append("WAYLAND_DISPLAY=").append(*s.waylandDisplay);
  return "quadloc: the windows need a display, and the one set (" + which + ") could not be opened";
}

}  // namespace quadloc::app
