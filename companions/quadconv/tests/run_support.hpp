#pragma once
// Runs quadconv in-process (runQuadconv on strings) and as the built
// executable (a child process with files for its streams).

#include "Cli.hpp"
#include "Streams.hpp"
#include "TempDir.hpp"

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
  quadloc::Outcome<std::string_view> nameFor(std::string_view code) const override {
    if (code == "329") return std::string_view("Jackson Summit");
    return quadloc::Outcome<std::string_view>::refused(quadloc::RefusalCode::NotAValidQuad, "no name");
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
    return quadloc::Outcome<std::unique_ptr<quadloc::quadconv::QuadNameSource>>(std::make_unique<OneQuadName>());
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
  const quadloc::test::TempDir dir("quadconv-test");
  RunResult r;
  if (dir.path().empty()) return r;
  const std::string base = dir.path().string();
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
  return r;
}

/// \p text with every run of blanks, tabs and line ends made one blank: a
/// text as the help wraps it and as man justifies it reads the same.
inline std::string wordsOf(std::string_view text) {
  std::string s;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\n';
    if (!blank) s.push_back(c);
    else if (!s.empty() && s.back() != ' ') s.push_back(' ');
  }
  return s;
}

#ifdef QUADCONV_MAN_PAGE
/// The built manual page as man shows it, plain text, with lines so long
/// that a paragraph stays one line and no word is hyphenated (groff, as
/// man runs it).  Empty when groff cannot render it.
inline std::string renderedManualPage() {
  const std::string command =
      std::string("groff -man -t -Tutf8 -rLL=30000n -P-cbou '") + QUADCONV_MAN_PAGE + "' 2>/dev/null";
  std::string text;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
    if (pclose(p) != 0) text.clear();
  }
  return text;
}
#endif

}  // namespace quadconv_test
