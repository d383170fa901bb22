#pragma once
/// \file Cli.hpp
/// \brief The quadconv program as a function: arguments and three streams
/// in, an exit status out.  main() only hands it the real streams, so the
/// tests run the whole program in-process.

#include "QuadNames.hpp"
#include "Streams.hpp"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace quadloc::quadconv {

/// The program's exit statuses.
inline constexpr int kExitConverted = 0;  ///< every conversion (every row) converted
inline constexpr int kExitRefused = 1;    ///< a conversion (a row) was refused
inline constexpr int kExitUnusable = 2;   ///< unusable arguments, an unreadable file, a failed write
/// --csv: the input is not empty but has no row to convert (only a header).
inline constexpr int kExitNothingToConvert = 3;

/// The streams the program uses.
struct Streams {
  ByteSource& in;
  ByteSink& out;
  ByteSink& err;
};

/// Reads the names for --quads FILE.  The program reads the database
/// (openQuadNames); a test may hand over names of its own.
using QuadNamesOpener = std::function<Outcome<std::unique_ptr<QuadNameSource>>(const std::string& path)>;

/// Runs quadconv with \p args (the arguments after the program's name).
[[nodiscard]] int runQuadconv(std::span<const std::string_view> args, Streams streams);

/// The same, with the names of --quads read by \p openNames.
[[nodiscard]] int runQuadconv(std::span<const std::string_view> args, Streams streams,
                              const QuadNamesOpener& openNames);

/// The text of --help: the manual's (Manual.hpp), then the path of the
/// installed quadrangle database built into this program.
[[nodiscard]] std::string_view helpText() noexcept;

}  // namespace quadloc::quadconv
