/*
 * Starts the reader through process::runProgram, both overloads of runReaderProcess ending in that
 * one call, and works out the reader's path from the running program's own.
 */
#include "ReaderProcess.hpp"

#include <unistd.h>

#include <string_view>
#include <utility>

namespace quadloc::db {

Outcome<ReaderRun> runReaderProcess(const std::string& program, const std::vector<std::string>& args,
                                    const ReaderLimits& limits) {
  return runReaderProcess(program, args, limits, {});
}

Outcome<ReaderRun> runReaderProcess(const std::string& program, const std::vector<std::string>& args,
                                    const ReaderLimits& limits,
                                    std::function<void(std::span<const unsigned char>)> onOutput) {
  process::Options options;
  options.limits = limits;
  options.onOutput = std::move(onOutput);
  options.keepVariable = [](std::string_view variable) { return !variable.starts_with("MDB"); };
  return process::runProgram(program, args, options);
}

std::string readerBesideProgram() {
  std::vector<char> path(4096);
  for (;;) {
    // readlink cuts a long path without an error and adds no closing zero, so a result that fills
    // the buffer may be incomplete: only a shorter one is taken.
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < path.size()) {
      std::string self(path.data(), static_cast<std::size_t>(n));
      const std::size_t slash = self.rfind('/');
      if (slash == std::string::npos) return {};
      return self.substr(0, slash + 1) + kReaderProgramName;
    }
    // The buffer doubles from 4096 bytes; one of 1 MiB still passes this test, so 2 MiB is the
    // largest tried.
    if (path.size() > (1u << 20)) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace quadloc::db
