#pragma once
// Runs quadconv in-process (runQuadconv on strings) and as the built
// executable (a child process with files for its streams).

#include "Cli.hpp"
#include "Streams.hpp"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quadconv_test {

struct RunResult {
  int exit = -1;
  std::string out;
  std::string err;
};

/// The program in-process.  \p chunk cuts the input into reads of that size.
inline RunResult runInProcess(const std::vector<std::string>& args, std::string_view input = {},
                              std::size_t chunk = 1 << 16) {
  std::vector<std::string_view> views(args.begin(), args.end());
  quadloc::quadconv::StringSource in(input, chunk);
  quadloc::quadconv::StringSink out;
  quadloc::quadconv::StringSink err;
  RunResult r;
  r.exit = quadloc::quadconv::runQuadconv(views, {in, out, err});
  r.out = std::move(out.text);
  r.err = std::move(err.text);
  return r;
}

/// Names for --quads without a database: 329 is Jackson Summit, no other
/// code has a name.
class OneQuadName : public quadloc::quadconv::QuadNameSource {
 public:
  bool nameFor(std::string_view code, std::string& name, std::string& why) const override {
    if (code == "329") {
      name = "Jackson Summit";
      return true;
    }
    why = "no name";
    return false;
  }
};

/// The program in-process with OneQuadName for any --quads file.
inline RunResult runWithOneName(const std::vector<std::string>& args, std::string_view input = {}) {
  std::vector<std::string_view> views(args.begin(), args.end());
  quadloc::quadconv::StringSource in(input);
  quadloc::quadconv::StringSink out;
  quadloc::quadconv::StringSink err;
  RunResult r;
  r.exit = quadloc::quadconv::runQuadconv(views, {in, out, err}, [](const std::string&) {
    return quadloc::quadconv::QuadNamesOpening{std::make_unique<OneQuadName>(), ""};
  });
  r.out = std::move(out.text);
  r.err = std::move(err.text);
  return r;
}

inline std::string readWhole(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

/// The built executable, with \p input on its standard input.
inline RunResult runProcess(const std::vector<std::string>& args, std::string_view input = {}) {
  char dir[] = "/tmp/quadconv-test-XXXXXX";
  RunResult r;
  if (!mkdtemp(dir)) return r;
  const std::string base(dir);
  const std::string inPath = base + "/in", outPath = base + "/out", errPath = base + "/err";
  std::ofstream(inPath, std::ios::binary) << input;

  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(inPath.c_str(), O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    std::string exe = QUADCONV_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exit = WEXITSTATUS(status);
  r.out = readWhole(outPath);
  r.err = readWhole(errPath);
  std::remove(inPath.c_str());
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  rmdir(dir);
  return r;
}

}  // namespace quadconv_test
