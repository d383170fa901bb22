/*
 * Runs programs for the tests through process::runProgram and turns CSV lists into records that
 * tests can compare and print. A failure to start a program comes back inside the CommandResult,
 * while a bad list is reported through Google Test's EXPECT macros, which mark the test as failed
 * and let it go on.
 */
#include "ProgramRun.hpp"

#include "ChildProcess.hpp"
#include "Utf8.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quadloc::testing {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CommandResult runCommand(const std::vector<std::string>& argv, const std::string* input) {
  CommandResult r;
  if (argv.empty()) return r;
  process::Options options;
  options.searchPath = true;
  options.limits.timeLimit = std::chrono::minutes(5);
  // 1 << 30 is 1,073,741,824 bytes, the same figure as for the error output below.
  options.limits.maxOutputBytes = std::size_t{1} << 30;
  options.errorBytes = std::size_t{1} << 30;
  // Made whole and moved in: assigning *input into the empty optional trips
  // a false -Wmaybe-uninitialized of GCC 12 in the sanitizer build.
  options.input = input ? std::optional<std::string>(*input) : std::nullopt;
  const Outcome<process::Run> ran =
      process::runProgram(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), options);
  if (!ran.ok()) {
    // exitCode keeps its -1 here, and the reason takes the place of the program's error output.
    r.err = refusalText(ran.refusal());
    return r;
  }
  const process::Run& run = ran.value();
  // A run that ended in another way, such as by a signal or a limit, leaves -1, so it cannot pass
  // for an exit with 0.
  if (run.end == process::End::Exited) r.exitCode = run.exitCode;
  r.out.assign(run.output.begin(), run.output.end());
  r.err = run.errorOutput;
  return r;
}

bool haveProgram(const std::string& name) {
  if (name.empty()) return false;
  // A name with a slash is a path and is tested as it stands, without PATH.
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string toUtf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) quadloc::utf8::append(out, c);
  return out;
}

std::vector<Record> recordsOfCsv(const std::string& path, bool* hasCellId) {
  const std::string text = readFile(path);
  // readFile returns the same empty text for a missing and an empty file, so both fail here.
  EXPECT_FALSE(text.empty()) << "cannot read " << path;
  const jet::QuadsCsv csv = jet::readQuadsCsv(text);
  EXPECT_TRUE(csv.problems.empty()) << path << ":" << (csv.problems.empty() ? 0 : csv.problems[0].line) << ": "
                                    << (csv.problems.empty() ? "" : quadloc::refusalText(csv.problems[0].refusal));
  if (hasCellId) *hasCellId = csv.hasCellId;
  std::vector<Record> out;
  for (const jet::QuadRow& row : csv.rows) out.push_back({row.code, toUtf8(row.name), toUtf8(row.cellId)});
  return out;
}

std::string describe(const Record& r) {
  std::string s = r.code ? std::to_string(*r.code) : std::string("null");
  s.append(" \"").append(r.name).append("\"");
  if (!r.cellId.empty()) s.append(" cell ").append(r.cellId);
  return s;
}

}  // namespace quadloc::testing
