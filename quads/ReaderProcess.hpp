#pragma once
/// \file ReaderProcess.hpp
/// \brief Runs the database reader as a child process under a time limit
/// and a cap on its output, and collects what it wrote.
///
/// The child is started with posix_spawn (no shell, no PATH search), its
/// standard input is /dev/null, its standard output and error are pipes read
/// with poll().  At the time limit or the output cap the child's process
/// group is killed with SIGKILL and reaped; no zombie is left.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace quadloc::db {

/// Bounds for one run of the reader.
struct ReaderLimits {
  /// Wall-clock time the reader may take, from start to exit.
  std::chrono::milliseconds timeLimit{5000};
  /// Most bytes of standard output accepted; more stops the reader.
  std::size_t maxOutputBytes = std::size_t{64} << 20;
};

/// How one run ended.
enum class RunEnd {
  Exited,         ///< exited by itself; see exitCode
  Signalled,      ///< killed by a signal of its own (a crash); see signal
  TimedOut,       ///< still running at the time limit; killed
  OutputTooLarge, ///< wrote more than maxOutputBytes; killed
  NotStarted,     ///< could not be started; see problem
};

struct ReaderRun {
  RunEnd end = RunEnd::NotStarted;
  int exitCode = -1;
  int signal = 0;
  std::vector<unsigned char> output;  ///< standard output, up to the cap
  std::string errorOutput;            ///< the first bytes of standard error
  std::string problem;                ///< why it could not be started
};

/// Runs \p program with \p args (argv[1..]) and waits for it within \p limits.
/// Variables whose names begin with "MDB" are left out of its environment,
/// so libmdb's $MDBPATH and $MDBOPTS cannot steer it.
[[nodiscard]] ReaderRun runReaderProcess(const std::string& program, const std::vector<std::string>& args,
                                         const ReaderLimits& limits);

/// File name of the reader executable.
inline constexpr const char* kReaderProgramName = "quadloc-mdb-reader";

/// The reader beside the running program: the directory of /proc/self/exe
/// joined with kReaderProgramName.  Empty when the program's own location
/// cannot be read.
[[nodiscard]] std::string readerBesideProgram();

}  // namespace quadloc::db
