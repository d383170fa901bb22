// Starting programs: how a run ends, and each refusal by its code, with the
// text the older run() still gives for the same refusal.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ChildProcess.hpp"

using namespace quadloc;
using namespace std::chrono_literals;

namespace {

// Both limits apply to all the rows. Only a run that exits by itself yields a status and output;
// the other three expect -1 and an empty output, even where bytes were written before the cap was
// hit. The first row also writes err to standard error, and the expected out shows that this
// stream is kept apart.
TEST(ChildProcess, HowARunEnds) {
  const struct {
    const char* label;
    std::vector<std::string> script;  // sh -c SCRIPT
    process::End end;
    int exitCode;
    std::string output;
    // clang-format off
  } cases[] = {
      {"exits with its status", {"printf out; printf err >&2; exit 3"}, process::End::Exited, 3, "out"},
      {"killed by a signal of its own", {"kill -9 $$"}, process::End::Signalled, -1, ""},
      {"past the time limit", {"sleep 5"}, process::End::TimedOut, -1, ""},
      {"more output than the cap", {"head -c 100000 /dev/zero"}, process::End::OutputTooLarge, -1, ""},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    process::Options options;
    // The sleep of 5 s overruns 300 ms and the 100000 bytes overrun 1000, while the other two
    // scripts must finish well inside both limits.
    options.limits.timeLimit = 300ms;
    options.limits.maxOutputBytes = 1000;
    const Outcome<process::Run> ran = process::runProgram("/bin/sh", {"-c", c.script[0]}, options);
    // How the run ended is told in value().end, so even a killed or timed-out run has to be ok()
    // here.
    ASSERT_TRUE(ran.ok()) << refusalText(ran.refusal());
    EXPECT_EQ(ran.value().end, c.end);
    EXPECT_EQ(ran.value().exitCode, c.exitCode);
    EXPECT_EQ(std::string(ran.value().output.begin(), ran.value().output.end()), c.output);
  }
}

TEST(ChildProcess, RefusalsHaveCodesAndTheOldTexts) {
  const struct {
    const char* label;
    std::string program;
    RefusalCode code;
    std::string text;
  } cases[] = {
      {"no program", "", RefusalCode::ProcessNoProgram, "no program was given"},
      {"no such program", "/nonexistent/program", RefusalCode::ProcessSpawnFailed, "No such file or directory"},
      {"not a program", "/dev/null", RefusalCode::ProcessSpawnFailed, "Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<process::Run> ran = process::runProgram(c.program, {});
    ASSERT_FALSE(ran.ok());
    EXPECT_EQ(ran.code(), c.code);
    EXPECT_EQ(refusalText(ran.refusal()), c.text);
    // Launching directly must refuse with the same code and text as runProgram.
    const Outcome<process::Child> child = process::Child::launch(c.program, {}, {}, -1, -1, -1);
    if (c.program.empty()) continue;  // posix_spawn's own refusal of ""
    ASSERT_FALSE(child.ok());
    EXPECT_EQ(child.code(), c.code);
    EXPECT_EQ(refusalText(child.refusal()), c.text);
  }
}

TEST(ChildProcess, ALaunchedChildIsReapedWhenItGoes) {
  Outcome<process::Child> child =
      process::Child::launch("/bin/sh", {"-c", "exit 7"}, process::environment(), -1, -1, -1);
  ASSERT_TRUE(child.ok()) << refusalText(child.refusal());
  // The deadline is a point in time, not a duration. The result is the raw wait status, in which
  // WEXITSTATUS has a meaning only once WIFEXITED holds, hence the order of the check below.
  const std::optional<int> status = child.value().waitUntil(std::chrono::steady_clock::now() + 5s);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 7);
}

}  // namespace
