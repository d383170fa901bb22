// The runner of the reader process, against a fake reader that hangs,
// crashes, floods or fails: each run ends within its limit, in the right
// way, and leaves no child process behind.

#include "ReaderProcess.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace quadloc::db {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

struct Timed {
  ReaderRun run;
  milliseconds took;
};

Timed runFake(const std::string& mode, milliseconds limit = milliseconds(3000),
              std::size_t maxOutput = std::size_t{1} << 20) {
  ReaderLimits limits;
  limits.timeLimit = limit;
  limits.maxOutputBytes = maxOutput;
  const auto start = Clock::now();
  ReaderRun run = test::startedRun(runReaderProcess(QUADLOC_FAKE_READER, {"/nonexistent.mdb", mode}, limits));
  return {std::move(run), std::chrono::duration_cast<milliseconds>(Clock::now() - start)};
}

/// No child of this process is left, running or as a zombie.
void expectNoChildLeft(const std::string& label) {
  int status = 0;
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << label << ": a child process is left";
}

/// True when process \p pid is gone or a zombie of someone else.
bool goneOrDead(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

TEST(ReaderProcess, eachWayOfEndingIsTold) {
  struct Case {
    const char* mode;
    RunEnd end;
    int exitCode;  // for Exited
    int signal;    // for Signalled
  };
  // clang-format off
  const Case cases[] = {
      {"valid", RunEnd::Exited, 0, 0},
      {"valid-exit-2", RunEnd::Exited, 2, 0},
      {"exit-3", RunEnd::Exited, 3, 0},
      {"garbage", RunEnd::Exited, 0, 0},
      {"crash", RunEnd::Signalled, 0, SIGSEGV},
      {"stderr-flood", RunEnd::Exited, 0, 0},
      {"stdin", RunEnd::Exited, 12, 0},  // standard input is /dev/null
  };
  // clang-format on
  for (const Case& c : cases) {
    const Timed t = runFake(c.mode);
    EXPECT_EQ(t.run.end, c.end) << c.mode;
    if (c.end == RunEnd::Exited) {
      EXPECT_EQ(t.run.exitCode, c.exitCode) << c.mode;
    }
    if (c.end == RunEnd::Signalled) {
      EXPECT_EQ(t.run.signal, c.signal) << c.mode;
    }
    expectNoChildLeft(c.mode);
  }
}

TEST(ReaderProcess, outputAndErrorOutputAreCollectedWithinBounds) {
  const Timed valid = runFake("valid");
  ASSERT_EQ(valid.run.end, RunEnd::Exited);
  EXPECT_EQ(std::string(valid.run.output.begin(), valid.run.output.begin() + 21), "QUADLOC-MDB-READER 1\n");

  const Timed failing = runFake("exit-3");
  EXPECT_EQ(failing.run.errorOutput, "fake reader: giving up\n");

  // 16 MiB on standard error are drained but only the first bytes kept.
  const Timed noisy = runFake("stderr-flood");
  EXPECT_EQ(noisy.run.end, RunEnd::Exited);
  EXPECT_LE(noisy.run.errorOutput.size(), 4096u);
  EXPECT_FALSE(noisy.run.output.empty());
}

TEST(ReaderProcess, hangsAreKilledAtTheTimeLimit) {
  for (const char* mode : {"hang", "hang-silent"}) {
    const Timed t = runFake(mode, milliseconds(300));
    EXPECT_EQ(t.run.end, RunEnd::TimedOut) << mode;
    EXPECT_GE(t.took.count(), 300) << mode;
    // Generous: the point is that it stops, not how fast.
    EXPECT_LT(t.took.count(), 3000) << mode;
    expectNoChildLeft(mode);
  }
}

TEST(ReaderProcess, aLeftBehindChildIsKilledWithTheReader) {
  const Timed t = runFake("grandchild", milliseconds(300));
  EXPECT_EQ(t.run.end, RunEnd::TimedOut);
  const pid_t grandchild = static_cast<pid_t>(std::stol(t.run.errorOutput));
  ASSERT_GT(grandchild, 0);
  // It was killed with the reader's process group; its new parent reaps it.
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = goneOrDead(grandchild);
    if (!gone) std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_TRUE(gone);
  expectNoChildLeft("grandchild");
}

TEST(ReaderProcess, floodIsStoppedAtTheSizeCap) {
  const Timed t = runFake("flood", milliseconds(5000), std::size_t{1} << 20);
  EXPECT_EQ(t.run.end, RunEnd::OutputTooLarge);
  EXPECT_LE(t.run.output.size(), std::size_t{1} << 20);
  expectNoChildLeft("flood");
}

TEST(ReaderProcess, libmdbVariablesDoNotReachTheReader) {
  ::setenv("MDBPATH", "/tmp", 1);
  ::setenv("MDBOPTS", "debug_all", 1);
  const Timed t = runFake("environment");
  ::unsetenv("MDBPATH");
  ::unsetenv("MDBOPTS");
  EXPECT_EQ(t.run.end, RunEnd::Exited);
  EXPECT_EQ(t.run.exitCode, 11);
}

TEST(ReaderProcess, aMissingProgramIsNotStarted) {
  const Outcome<ReaderRun> run = runReaderProcess("/nonexistent/quadloc-mdb-reader", {"a", "b"}, ReaderLimits{});
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.code(), RefusalCode::ProcessSpawnFailed);
  EXPECT_FALSE(refusalText(run.refusal()).empty());
  // Never looked up through PATH: a bare name is not found either.
  const Outcome<ReaderRun> bare = runReaderProcess("sh", {"-c", "exit 0"}, ReaderLimits{});
  EXPECT_FALSE(bare.ok());
  expectNoChildLeft("not started");
}

TEST(ReaderProcess, theReaderIsFoundBesideTheProgram) {
  // The tests and the reader are built into the same folder.
  EXPECT_EQ(readerBesideProgram(), std::string(QUADLOC_READER));
}

}  // namespace
}  // namespace quadloc::db

namespace quadloc::db {
namespace {

// A person who runs the helper by hand with --help reads plain text, not a
// frame meant for the program; a call with the wrong arguments still gets
// its error frame, which is what the program reads.
TEST(ReaderProcess, helpIsPlainText) {
  const ReaderRun help = test::startedRun(runReaderProcess(QUADLOC_READER, {"--help"}, ReaderLimits{}));
  ASSERT_EQ(help.end, process::End::Exited);
  EXPECT_EQ(help.exitCode, 0);
  const std::string text(help.output.begin(), help.output.end());
  EXPECT_EQ(text,
            "usage: quadloc-mdb-reader MDB-FILE TABLE [--order INDEX [--equal FIELD KEY]]\n"
            "Reads one table of a Jet (Access) database for quadloc, which starts it for\n"
            "each quadrangle name lookup and reads its output, a framed binary form meant\n"
            "for quadloc alone.  It only reads the file, sandboxed.  Not meant to be run by\n"
            "hand; see quadloc-mdb-reader(1).\n");
  const ReaderRun usage =
      test::startedRun(runReaderProcess(QUADLOC_READER, {"--help", "Quads", "more"}, ReaderLimits{}));
  EXPECT_NE(usage.exitCode, 0);
  const std::string frame(usage.output.begin(), usage.output.end());
  EXPECT_TRUE(frame.starts_with("QUADLOC-MDB-READER")) << frame;
}

}  // namespace
}  // namespace quadloc::db
