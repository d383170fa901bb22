#pragma once
/// \file CommandLine.hpp
/// \brief What the program does before its windows: the two conventional
/// options --help and --version, which print and end the program with no
/// display, and the check that there is a display to open the windows on.
/// The program reads no other argument.

#include <optional>
#include <string>
#include <string_view>

namespace quadloc::app {

/// The outcome of reading the command line.
struct [[nodiscard]] CommandLineOutcome {
  /// True when the program ends at once, with \p status, after writing
  /// \p out to standard output.
  bool endNow = false;
  int status = 0;
  std::string out;
};

/// --help or --version as the first argument; every other argument, and
/// anything after the first, is ignored.  \p databasePath is the fixed
/// path of the quadrangle database, which --help names.
[[nodiscard]] CommandLineOutcome readCommandLine(int argc, const char* const* argv, std::string_view databasePath);

/// Where the windows would be shown, from the environment.
struct DisplaySettings {
  std::optional<std::string> qtPlatform;      ///< QT_QPA_PLATFORM
  std::optional<std::string> x11Display;      ///< DISPLAY
  std::optional<std::string> waylandDisplay;  ///< WAYLAND_DISPLAY
};

/// The settings of this process's environment.
[[nodiscard]] DisplaySettings displaySettingsOfEnvironment();

/// The sentence for standard error when no display is set (an empty
/// variable counts as none); none when one is, or when a Qt platform is
/// named (Qt then says itself what it cannot open).
[[nodiscard]] std::optional<std::string> noDisplayMessage(const DisplaySettings& settings);

/// The sentence for standard error when the display that is set could not
/// be opened.
[[nodiscard]] std::string displayNotOpenedMessage(const DisplaySettings& settings);

/// The exit status of a program that found no display.
inline constexpr int kExitNoDisplay = 1;

}  // namespace quadloc::app
