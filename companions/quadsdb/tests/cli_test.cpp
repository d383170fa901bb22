// The quadsdb command line: help and version, refusing bad lists without
// leaving anything behind, and never replacing a file unless told to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.hpp"

namespace {

namespace fs = std::filesystem;
using quadloc::testing::readFile;
using quadloc::testing::runCommand;

// Each test gets an empty folder of its own and runs the real program on it as a child process,
// judging it by exit status, output and what is left in the folder. Tests that count entries rely
// on nothing else being put there.
class QuadsdbCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps the folders apart, so tests run at the same time as separate processes
    // do not remove each other's files.
    dir_ = fs::path(::testing::TempDir()) /
           ("quadsdb-cli-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed skips TearDown; a left-over out.mdb would then be refused as already
    // existing, and entries() would count too many.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Returns the path as a string, ready both for a command line and for the expected messages that
  // quote it.
  std::string write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a program is started on it. Binary mode keeps the line breaks as given.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  // Every entry of the folder, hidden temporary files included.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  fs::path dir_;
};

TEST_F(QuadsdbCli, HelpAndVersion) {
  const auto help = runCommand({QUADSDB_EXE, "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: quadsdb [--force] CSV-FILE MDB-FILE"), std::string::npos) << help.out;
  const auto version = runCommand({QUADSDB_EXE, "--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The literals are joined at compile time, so QUADLOC_VERSION must be a string literal. The
  // whole output is compared: one line, nothing more.
  EXPECT_EQ(version.out, "quadsdb " QUADLOC_VERSION "\n");
  // Status 2 stands for a wrong command line, here an unknown option and below a missing argument;
  // the tests of refused work expect 1.
  const auto wrong = runCommand({QUADSDB_EXE, "--frobnicate", "a.csv", "b.mdb"});
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.err.find("unknown option '--frobnicate'"), std::string::npos) << wrong.err;
  const auto missing = runCommand({QUADSDB_EXE, "only-one.csv"});
  EXPECT_EQ(missing.exitCode, 2);
}

TEST_F(QuadsdbCli, BadListWritesNothingAndNamesEveryBadLine) {
  const std::string csv = write("bad.csv", "code,quadrangle\n329,Jackson Summit\n3.5,Half\n1630\n");
  const std::string mdb = (dir_ / "out.mdb").string();
  const auto r = runCommand({QUADSDB_EXE, csv, mdb});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "quadsdb: " + csv + ":3: the code \"3.5\" is not a whole number\n" + "quadsdb: " + csv +
                       ":4: missing the name column (a record needs a code and a name)\n" +
                       "quadsdb: 2 bad lines; nothing was written\n");
  EXPECT_FALSE(fs::exists(mdb));
  // Looking for out.mdb alone would miss a partial file under another name; the count does not.
  EXPECT_EQ(entries(), 1u) << "only the CSV may be left in the folder";
}

TEST_F(QuadsdbCli, KeepsAnExistingFileUnlessForced) {
  const std::string csv = write("one.csv", "code,quadrangle\n329,Jackson Summit\n");
  // The content is no database, so reading it back tells an untouched file from a replaced one.
  const std::string mdb = write("out.mdb", "precious");
  const auto refused = runCommand({QUADSDB_EXE, csv, mdb});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "quadsdb: \"" + mdb + "\" already exists; use --force to replace it\n");
  EXPECT_EQ(readFile(mdb), "precious");

  const auto forced = runCommand({QUADSDB_EXE, "--force", csv, mdb});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_EQ(forced.out, "quadsdb: wrote 1 record to \"" + mdb + "\"\n");
  // Bytes 4 to 18 of a Jet file hold this 15-character signature; the old text would give "ious"
  // here.
  EXPECT_EQ(readFile(mdb).substr(4, 15), "Standard Jet DB");
  EXPECT_EQ(entries(), 2u) << "no temporary file may be left behind";
}

TEST_F(QuadsdbCli, ReadsStandardInputAndFixedDateGivesSameBytes) {
  const std::string text = "code,quadrangle\n329,Jackson Summit\n";
  const std::string a = (dir_ / "a.mdb").string();
  const std::string b = (dir_ / "b.mdb").string();
  const std::string csv = write("list.csv", text);
  // The variable is set through env for this child alone. Both runs need the same value, as a time
  // stored in the file could otherwise differ between them. The output names differ, so equal
  // bytes also show that the name is not stored.
  const auto fromStdin = runCommand({"env", "SOURCE_DATE_EPOCH=1700000000", QUADSDB_EXE, "-", a}, &text);
  const auto fromFile = runCommand({"env", "SOURCE_DATE_EPOCH=1700000000", QUADSDB_EXE, csv, b});
  ASSERT_EQ(fromStdin.exitCode, 0) << fromStdin.err;
  ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_EQ(readFile(a), readFile(b));
  // A Jet 4 database is made of whole pages of 4096 bytes.
  EXPECT_EQ(readFile(a).size() % 4096, 0u);
}

TEST_F(QuadsdbCli, SaysWhenTheListBringsCellIdsAndNamesATooLongOne) {
  const std::string good = write("ids.csv", "code,quadrangle,usgs_cell_id\n329,Jackson Summit,41077-H1\n");
  const std::string mdb = (dir_ / "ids.mdb").string();
  const auto r = runCommand({QUADSDB_EXE, good, mdb});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "quadsdb: wrote 1 record to \"" + mdb + "\", with their USGS cell ids\n");

  // The id has 10 characters, two more than the field holds: 41077-H1 is already 8.
  const std::string bad = write("bad.csv", "code,quadrangle,usgs_cell_id\n329,Jackson Summit,41077-H1-X\n");
  const auto refused = runCommand({QUADSDB_EXE, bad, (dir_ / "bad.mdb").string()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "quadsdb: " + bad +
                             ":2: the usgs_cell_id has 10 characters; a Text (8) field holds at most 8 (a cell id is "
                             "like 42080-B1)\nquadsdb: 1 bad line; nothing was written\n");
  EXPECT_FALSE(fs::exists(dir_ / "bad.mdb"));
}

TEST_F(QuadsdbCli, AStatedCornerThatIsNotTheCodesIsWarnedOfAndTheListWritten) {
  const std::string csv = write("corners.csv",
                                "code,quadrangle,se_lat,se_lon_west\n"
                                "329,Jackson Summit,41.875,77.000\n"
                                "330,Wrong Code,41.875,77.000\n");
  const std::string mdb = (dir_ / "corners.mdb").string();
  const auto r = runCommand({QUADSDB_EXE, csv, mdb});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "quadsdb: " + csv +
                       ":3: warning: the list puts the south-east corner of quad 330 at 41.875 N, 77.000 W, but the "
                       "grid has it at 41.875 N, 76.875 W; check the code\n");
  EXPECT_EQ(r.out, "quadsdb: wrote 2 records to \"" + mdb + "\"\n");
}

// The region's list states every quad's corner and cell id; each must be
// its code's.
TEST_F(QuadsdbCli, TheRegionListsCornersAndCellIdsAreItsCodes) {
  const std::string mdb = (dir_ / "region.mdb").string();
  const auto r = runCommand({QUADSDB_EXE, QUADS_REGION_CSV, mdb});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // A wrong corner or cell id would only warn and still exit with 0, so the empty standard error
  // is the real check here.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "quadsdb: wrote 1089 records to \"" + mdb + "\", with their USGS cell ids\n");
}

TEST_F(QuadsdbCli, UnwritableFolderIsReportedAndLeavesNothing) {
  const std::string csv = write("one.csv", "code,quadrangle\n329,Jackson Summit\n");
  // The list is good and only the output's folder is missing, so the failure comes from creating
  // the file, not from reading the CSV.
  const std::string mdb = (dir_ / "no-such-folder" / "out.mdb").string();
  const auto r = runCommand({QUADSDB_EXE, csv, mdb});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot create a file in"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(mdb));
}

}  // namespace
