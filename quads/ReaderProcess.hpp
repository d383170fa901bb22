#pragma once
/// \file ReaderProcess.hpp
/// \brief Runs the database reader as a child process under a time limit
/// and a cap on its output, and collects what it wrote (ChildProcess.hpp
/// does the running).
///
/// Its standard input is /dev/null, its standard output and error are
/// pipes.  At the time limit or the output cap the child's process group is
/// killed with SIGKILL and reaped; no zombie is left.

#include "ChildProcess.hpp"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quadloc::db {

/// Bounds for one run of the reader: 5 s, 64 MiB of output by default.
using ReaderLimits = process::Limits;
/// How one run ended.
using RunEnd = process::End;
/// What one run gave.
using ReaderRun = process::Run;

/// Runs \p program with \p args (argv[1..]) and waits for it within \p limits.
/// Variables whose names begin with "MDB" are left out of its environment,
/// so libmdb's $MDBPATH and $MDBOPTS cannot steer it.  Refused as
/// process::runProgram refuses a program it cannot start (never looked up
/// on PATH) or whose end it cannot know.
[[nodiscard]] Outcome<ReaderRun> runReaderProcess(const std::string& program, const std::vector<std::string>& args,
                                                  const ReaderLimits& limits);
/// The same, its standard output handed to \p onOutput piece by piece as it
/// comes instead of kept in ReaderRun::output.
[[nodiscard]] Outcome<ReaderRun> runReaderProcess(const std::string& program, const std::vector<std::string>& args,
                                                  const ReaderLimits& limits,
                                                  std::function<void(std::span<const unsigned char>)> onOutput);

/// File name of the reader executable.
inline constexpr const char* kReaderProgramName = "quadloc-mdb-reader";

/// The reader beside the running program: the directory of /proc/self/exe
/// joined with kReaderProgramName.  Empty when the program's own location
/// cannot be read.
[[nodiscard]] std::string readerBesideProgram();

}  // namespace quadloc::db
