/*
 * Runs programs for the tests with fork and execvp, and turns CSV lists into records to compare
 * and print. runCommand passes the three standard streams through temporary files, so a program
 * with much output cannot block on a full pipe while the parent waits for it to end.
 */
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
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
namespace {

// mkstemp creates the file and writes its unique name over the X's in place. Only the descriptor
// is closed; the file stays, because the child opens it without O_CREAT.
std::string tempPath(const char* tag) {
  std::string t = ::testing::TempDir() + "quadsdb-" + tag + "-XXXXXX";
  const int fd = ::mkstemp(t.data());
  if (fd >= 0) ::close(fd);
  return t;
}

}  // namespace

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CommandResult runCommand(const std::vector<std::string>& argv, const std::string* input) {
  CommandResult r;
  const std::string outPath = tempPath("out");
  const std::string errPath = tempPath("err");
  const std::string inPath = tempPath("in");
  {
    // The block ends the stream's life before the fork, so the input is flushed and complete when
    // the child reads it.
    std::ofstream in(inPath, std::ios::binary);
    if (input) in << *input;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(inPath.c_str(), O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_TRUNC);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_TRUNC);
    // _exit leaves out the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be written twice. 127 is the shell's code for a command not found.
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  // A failed fork or a death by signal leaves -1; a failed execvp shows as 127.
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  r.out = readFile(outPath);
  r.err = readFile(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  std::remove(inPath.c_str());
  return r;
}

bool haveProgram(const std::string& name) {
  if (name.empty()) return false;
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
  for (char16_t c : s) {
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      // The upper bits go into the lead byte, the low six into the next: 0xE9 gives 0xC3, 0xA9.
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::vector<Record> recordsOfCsv(const std::string& path) {
  const std::string text = readFile(path);
  EXPECT_FALSE(text.empty()) << "cannot read " << path;
  const jet::QuadsCsv csv = jet::readQuadsCsv(text);
  EXPECT_TRUE(csv.problems.empty()) << path << ":" << (csv.problems.empty() ? 0 : csv.problems[0].line) << ": "
                                    << (csv.problems.empty() ? "" : csv.problems[0].reason);
  std::vector<Record> out;
  for (const jet::QuadRow& row : csv.rows) out.push_back({row.code, toUtf8(row.name)});
  return out;
}

std::string describe(const Record& r) {
  // A missing code prints as null, so it differs from code 0.
  return (r.code ? std::to_string(*r.code) : std::string("null")) + " \"" + r.name + "\"";
}

}  // namespace quadloc::testing
