// The reader's sandbox: once it holds its snapshot, code that a crafted
// file had taken over can open no file, start no program, reach no network
// and make no memory executable; each attempt ends the reader at once
// (SIGSYS, from the filter) and the lookup tells it as a crash.  Without
// seccomp the reader still reads, says so in a notice, and its limits hold.
// The attempts are made by the tests' entry of the reader (escape_reader.cpp).

#include "ChildProcess.hpp"
#include "JetFormatFacts.hpp"
#include "QuadLookup.hpp"
#include "jet_writer.hpp"
#include "test_support.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include <string>
#include <vector>

namespace quadloc {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' reports read files and their address space is terabytes:
// a sanitizer build allows reading and sets no address-space limit.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

/// $QUADLOC_ESCAPE and $QUADLOC_ESCAPE_DIR for the readers this test starts.
class Attempt {
 public:
  Attempt(const char* attempt, const fs::path& dir) {
    ::setenv("QUADLOC_ESCAPE", attempt, 1);
    ::setenv("QUADLOC_ESCAPE_DIR", dir.c_str(), 1);
  }
  Attempt(const Attempt&) = delete;
  Attempt& operator=(const Attempt&) = delete;
  ~Attempt() {
    ::unsetenv("QUADLOC_ESCAPE");
    ::unsetenv("QUADLOC_ESCAPE_DIR");
  }
};

/// A Quads database of three quads.
fs::path quadsDatabase(const TempDir& dir) {
  const std::vector<jet::QuadRow> rows = {{329, u"Jackson Summit"}, {330, u"Sabinsville"}, {1015, u"Tioga"}};
  const jet::BuildOutcome built = jet::buildQuadsDatabase(rows, jet::BuildOptions{45658.0});
  EXPECT_TRUE(built.ok()) << quadloc::refusalText(built.refusal());
  const fs::path file = dir / "Quads2.Mdb";
  test::writeBytes(file, std::vector<unsigned char>(built.value().bytes.begin(), built.value().bytes.end()));
  return file;
}

db::EngineSettings engineFor(const char* reader) {
  db::EngineSettings engine = test::engineWith();
  engine.readerPath = reader;
  return engine;
}

db::ReaderRun runReader(const char* reader, const fs::path& file) {
  return test::startedRun(db::runReaderProcess(reader, {file.string(), "Quads"}, db::ReaderLimits{}));
}

TEST(ReaderSandbox, anEscapeEndsTheReaderAndTheLookupTellsACrash) {
  TempDir dir;
  const fs::path file = quadsDatabase(dir);
  struct Case {
    const char* label;
    const char* attempt;
    const char* leftBehind;  // what the attempt would make in the folder
    bool sanitized;          // also stopped in a sanitizer build
  };
  // clang-format off
  const Case cases[] = {
      {"open a file to write it", "open-write", "opened", true},
      {"open a file to read it", "open-read", nullptr, false},
      {"start a program", "exec", "ran", true},
      {"start a process", "fork", nullptr, true},
      {"open a socket", "socket", nullptr, true},
      {"make memory executable", "exec-memory", nullptr, true},
  };
  // clang-format on
  const std::string crashed = databaseCouldNotBeRead(file.string(), lookup_text::kReaderCrashed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (kSanitized && !c.sanitized) continue;
    const Attempt attempt(c.attempt, dir.path());
    const db::ReaderRun run = runReader(QUADLOC_ESCAPE_READER, file);
    EXPECT_EQ(run.end, db::RunEnd::Signalled) << "exit status " << run.exitCode;
    EXPECT_EQ(run.signal, SIGSYS);
    const QuadLookupOutcome found = lookupQuadrangleName(329, file.string(), engineFor(QUADLOC_ESCAPE_READER));
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.refusal().code, RefusalCode::ReaderCrashed);
    EXPECT_EQ(found.message().substr(0, crashed.size() - 1), crashed.substr(0, crashed.size() - 1));
    if (c.leftBehind != nullptr) {
      EXPECT_FALSE(fs::exists(dir / c.leftBehind));
    }
  }
}

TEST(ReaderSandbox, aDescriptorTheProgramLeakedIsClosedFirst) {
  // The filter lets the reader write to any descriptor it holds, so it must
  // hold none but its own: one a program left open without close-on-exec
  // (here a file of the user's) is closed before anything else.
  TempDir dir;
  const fs::path file = quadsDatabase(dir);
  const fs::path users = dir / "users-file";
  const int leaked = ::open(users.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(leaked, 0);
  const Attempt attempt("leaked-fd", dir.path());
  ::setenv("QUADLOC_ESCAPE_FD", std::to_string(leaked).c_str(), 1);
  const db::ReaderRun run = runReader(QUADLOC_ESCAPE_READER, file);
  ::unsetenv("QUADLOC_ESCAPE_FD");
  ::close(leaked);
  EXPECT_EQ(run.end, db::RunEnd::Exited);
  EXPECT_EQ(fs::file_size(users), 0u);
}

TEST(ReaderSandbox, runByHandItsOutputMayGoToAFile) {
  // The file-size limit leaves room for the reader's own output when that
  // is a file, as when someone runs it by hand with "> out".
  TempDir dir;
  const fs::path file = quadsDatabase(dir);
  const fs::path out = dir / "out";
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(in, 0);
  ASSERT_GE(to, 0);
  Outcome<process::Child> launched =
      process::Child::launch(QUADLOC_READER, {file.string(), "Quads"}, process::environment(), in, to, -1);
  ::close(in);
  ::close(to);
  ASSERT_TRUE(launched.ok()) << refusalText(launched.refusal());
  process::Child& reader = launched.value();
  const std::optional<int> status = reader.waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(20));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
  const db::ParsedOutput parsed = db::parseReaderOutput(test::readBytes(out));
  ASSERT_EQ(parsed.status(), db::ParsedOutput::Status::Table) << parsed.detail();
  EXPECT_EQ(parsed.data().rowCount(), 3u);
}

TEST(ReaderSandbox, theLookupReadsUnderTheFilter) {
  TempDir dir;
  const fs::path file = quadsDatabase(dir);
  for (const char* reader : {QUADLOC_READER, QUADLOC_ESCAPE_READER}) {
    SCOPED_TRACE(reader);
    const QuadLookupOutcome found = lookupQuadrangleName(329, file.string(), engineFor(reader));
    ASSERT_TRUE(found.ok()) << found.message();
    EXPECT_EQ(found.names(), std::vector<std::string>{"Jackson Summit"});
    // No notice: the filter was in force.
    const Outcome<db::Recordset> table = openQuadsTable(file.string(), engineFor(reader));
    ASSERT_TRUE(table.ok());
    EXPECT_TRUE(table.value().readerNotices().empty());
  }
  if (kSanitized) return;
  // 16 GiB are refused by the address-space limit, and the reader reads on.
  const Attempt attempt("memory", dir.path());
  const QuadLookupOutcome found = lookupQuadrangleName(330, file.string(), engineFor(QUADLOC_ESCAPE_READER));
  ASSERT_TRUE(found.ok()) << found.message();
  EXPECT_EQ(found.names(), std::vector<std::string>{"Sabinsville"});
}

TEST(ReaderSandbox, withoutSeccompTheLookupWorksUnderTheLimits) {
  TempDir dir;
  const fs::path file = quadsDatabase(dir);
  const db::EngineSettings engine = engineFor(QUADLOC_WITHOUT_SECCOMP);
  const QuadLookupOutcome found = lookupQuadrangleName(1015, file.string(), engine);
  ASSERT_TRUE(found.ok()) << found.message();
  EXPECT_EQ(found.names(), std::vector<std::string>{"Tioga"});
  const Outcome<db::Recordset> table = openQuadsTable(file.string(), engine);
  ASSERT_TRUE(table.ok()) << messageFor(table.refusal(), file.string());
  ASSERT_EQ(table.value().readerNotices().size(), 1u);
  EXPECT_EQ(table.value().readerNotices()[0].kind, reader_format::ReaderNoticeKind::NoSystemCallFilter);
  EXPECT_NE(table.value().readerNotices()[0].detail.find("no system-call filter"), std::string::npos);

  // A sanitizer build lets files grow (its logs) and sets no address-space limit.
  if (kSanitized) return;
  // The file-size limit stops the first byte written to a file it opened.
  {
    const Attempt attempt("open-write", dir.path());
    const db::ReaderRun run = runReader(QUADLOC_WITHOUT_SECCOMP, file);
    EXPECT_EQ(run.end, db::RunEnd::Signalled) << "exit status " << run.exitCode;
    EXPECT_EQ(run.signal, SIGXFSZ);
    EXPECT_EQ(fs::file_size(dir / "opened"), 0u);
  }
  const Attempt attempt("memory", dir.path());
  const QuadLookupOutcome refused = lookupQuadrangleName(329, file.string(), engine);
  ASSERT_TRUE(refused.ok()) << refused.message();
  EXPECT_EQ(refused.names(), std::vector<std::string>{"Jackson Summit"});
}

// libmdb takes a Jet3 file's text converter from the code page its header
// states; the sandboxed reader must find that converter loaded already.
TEST(ReaderSandbox, everyJet3CodePageReads) {
  TempDir dir;
  const std::vector<unsigned char> original = test::readBytes(test::accessMadeDir() / "indexTestV1997.mdb");
  ASSERT_GT(original.size(), jetformat::kCodePageOffset + 2);
  constexpr auto mask = jetformat::headerMask();
  constexpr std::size_t at = jetformat::kCodePageOffset - jetformat::kMaskedOffset;
  struct Case {
    const char* label;
    unsigned codePage;
  };
  // clang-format off
  const Case cases[] = {
      {"Western (as stored)", 1252}, {"Central European", 1250}, {"Cyrillic", 1251}, {"Greek", 1253},
      {"Turkish", 1254},             {"Hebrew", 1255},           {"Arabic", 1256},   {"Baltic", 1257},
      {"UTF-7", 65000},              {"Thai", 874},              {"Japanese", 932},  {"Simplified Chinese", 936},
      {"Korean", 949},               {"Traditional Chinese", 950}, {"Korean Johab", 1361}, {"UTF-8", 65001},
      {"unknown to libmdb", 12345},  {"none", 0},
  };
  // clang-format on
  const fs::path file = dir / "codepage.mdb";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<unsigned char> bytes = original;
    bytes[jetformat::kCodePageOffset] = static_cast<unsigned char>((c.codePage & 0xFF) ^ mask[at]);
    bytes[jetformat::kCodePageOffset + 1] = static_cast<unsigned char>((c.codePage >> 8) ^ mask[at + 1]);
    test::writeBytes(file, bytes);
    const Outcome<db::Database> database = db::Workspace(test::engineWith()).openDatabase(file.string());
    ASSERT_TRUE(database.ok());
    const Outcome<db::Recordset> table = database.value().openRecordset("Table1");
    ASSERT_TRUE(table.ok()) << messageFor(table.refusal(), file.string());
    EXPECT_EQ(table.value().recordCount(), 4u);
  }
}

}  // namespace
}  // namespace quadloc
