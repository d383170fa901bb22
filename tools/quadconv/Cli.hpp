#pragma once
/// \file Cli.hpp
/// \brief The quadconv program as a function: arguments and three streams
/// in, an exit status out.  main() only hands it the real streams, so the
/// tests run the whole program in-process.

#include "Streams.hpp"

#include <span>
#include <string_view>

namespace quadloc::quadconv {

/// The program's exit statuses.
inline constexpr int kExitConverted = 0;  ///< every conversion (every row) converted
inline constexpr int kExitRefused = 1;    ///< a conversion (a row) was refused
inline constexpr int kExitUnusable = 2;   ///< unusable arguments, an unreadable file, a failed write

/// The streams the program uses.
struct Streams {
  ByteSource& in;
  ByteSink& out;
  ByteSink& err;
};

/// Runs quadconv with \p args (the arguments after the program's name).
[[nodiscard]] int runQuadconv(std::span<const std::string_view> args, Streams streams);

/// The text of --help.
[[nodiscard]] std::string_view helpText() noexcept;

}  // namespace quadloc::quadconv
