// --quads: the quadrangle's name after a latlong conversion, read from a
// database made in-process by the writer of quadsdb.

#include "run_support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#if QUADCONV_HAVE_QUADS && QUADCONV_HAVE_JETWRITER
#include "jet_writer.hpp"
#endif

using quadconv_test::RunResult;
using quadconv_test::runInProcess;

namespace {

#if QUADCONV_HAVE_QUADS

TEST(QuadsOption, MissingOrForeignDatabaseIsUnusable) {
  // The conversion arguments are valid, so only the database can cause the failure.
  const RunResult missing = runInProcess({"--quads", "/nonexistent/Quads2.Mdb", "latlong", "41", "52", "40", "77", "4", "50"});
  EXPECT_EQ(missing.exit, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "quadconv: The quadrangle database /nonexistent/Quads2.Mdb could not be read: there is no such file.\n");

  // mkstemp replaces the X characters in place, so this must be a writable array. Afterwards it
  // holds the real file name.
  char path[] = "/tmp/quadconv-notjet-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // The file exists and can be read, so the complaint has to be about its content.
  const std::string junk(4096, 'x');
  ASSERT_EQ(write(fd, junk.data(), junk.size()), static_cast<ssize_t>(junk.size()));
  close(fd);
  const RunResult foreign = runInProcess({"--quads", path, "--csv"}, "h\nzem,4512\n");
  std::remove(path);
  EXPECT_EQ(foreign.exit, 2);
  EXPECT_EQ(foreign.out, "");  // nothing converted when the names cannot be had
  // Only the fixed part of the message is searched for, because this kind of error also passes on
  // a detail from the reader.
  EXPECT_NE(foreign.err.find("it is not a Jet (Access) database file, or it is damaged"), std::string::npos) << foreign.err;
}

#if QUADCONV_HAVE_JETWRITER

// Gives each test a freshly built database file of its own and removes it afterwards.
class QuadsDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    using quadloc::jet::QuadRow;
    // The rows cover the special cases of loading: a code that occurs twice, a record without a
    // code, which is skipped, and a name whose comma forces quotes in CSV output.
    const std::vector<QuadRow> rows = {
        {329, u"Jackson Summit"},
        {1843, u"Older name"},
        {std::nullopt, u"No code"},
        {1843, u"Newer name"},  // same code: the last in index order is shown
        {2029, u"Comma, Town"},
    };
    const auto built = quadloc::jet::buildQuadsDatabase(rows, quadloc::jet::BuildOptions{45658.0});
    ASSERT_TRUE(built.ok) << built.error;
    char name[] = "/tmp/quadconv-quads-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    // Only the unique name is wanted from mkstemp; the stream below opens the file again by that
    // name.
    close(fd);
    path_ = name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the test body reads it.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(built.bytes.data()), static_cast<std::streamsize>(built.bytes.size()));
  }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string path_;
};

// The name is the last tab-separated column. A code without a record is not an error: the exit
// status stays 0, the column is empty but its tab remains, and the warning goes to the error
// stream.
TEST_F(QuadsDatabase, SingleLatLongAddsTheName) {
  struct Case {
    const char* label;
    std::vector<std::string> fields;
    std::string out;
    std::string err;
  };
  // The second output column is the ZEM code that is looked up: 329 has one record, 1843 has two
  // and 429 has none.
  const std::vector<Case> cases = {
      {"found", {"41", "52", "40", "77", "4", "50"}, "1151\t329\t8\t14171\t10591\tJackson Summit\n", ""},
      {"two records, the last shown", {"40", "4", "20", "75", "21", "40"}, "8222\t1843\t4\t4047\t7772\tNewer name\n", ""},
      {"no record: empty name and a warning", {"41", "52", "30", "77", "3", "0"}, "1152\t429\t2\t0\t2269\t\n",
       "quadconv: warning: Not a Valid KV Quad! (no record with ZEM map code 429)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = {"--quads", path_, "latlong"};
    args.insert(args.end(), c.fields.begin(), c.fields.end());
    const RunResult r = runInProcess(args);
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// Unlike the tests above, this passes the database as --quads=PATH in a single argument and goes
// through runProcess.
TEST_F(QuadsDatabase, BatchHasAQuadrangleColumn) {
  const std::string input =
      "conversion,a,b,c,d,e,f\n"
      "latlong,39,45,1,77,3,0\n"
      "zem,4512\n"
      "latlong,41,52,30,77,3,0\n"
      "latlong,41,52,40,77,4,50\n";
  const RunResult r = quadconv_test::runProcess({"--quads=" + path_, "--csv"}, input);
  EXPECT_EQ(r.exit, 0) << r.err;
  const std::string header =
      "conversion,field1,field2,field3,field4,field5,field6,status,message,"
      "lat_deg,lat_min,lat_sec,lon_deg,lon_min,lon_sec,wq,zem,section,feet_south,feet_west,quadrangle\n";
  // The zem row leaves its quadrangle empty without a warning, although 4512 is not in the
  // database either: names are looked up for latlong rows only. The name Comma, Town must come out
  // quoted to stay one field.
  EXPECT_EQ(r.out, header +
                       "latlong,39,45,1,77,3,0,ok,,,,,,,,9152,2029,8,15076,2342,\"Comma, Town\"\n"
                       "zem,4512,,,,,,ok,,,,,,,,22074,4512,,,,\n"
                       "latlong,41,52,30,77,3,0,ok,,,,,,,,1152,429,2,0,2269,\n"
                       "latlong,41,52,40,77,4,50,ok,,,,,,,,1151,329,8,14171,10591,Jackson Summit\n");
  EXPECT_EQ(r.err, "quadconv: warning: line 4: Not a Valid KV Quad! (no record with ZEM map code 429)\n");
}

#endif  // QUADCONV_HAVE_JETWRITER

#else  // !QUADCONV_HAVE_QUADS

// The refusal must name the build as the reason, not a missing file, so the database named here
// need not exist.
TEST(QuadsOption, RefusedInABuildWithoutTheLookup) {
  const RunResult r = runInProcess({"--quads", "Quads2.Mdb", "latlong", "41", "52", "40", "77", "4", "50"});
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quadconv: --quads is not available in this build: it was built without the quadrangle lookup\n");
}

#endif

}  // namespace
