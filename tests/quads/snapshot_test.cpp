// The one copy of the database file that the reader works on.  (A file
// changed during the read is shown through the whole lookup, in damage_test.)

#include "Snapshot.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>


namespace quadloc::reader {
namespace {

using test::TempDir;

TEST(Snapshot, eachWayOfNotGettingACopyIsTold) {
  TempDir dir;
  const auto file = dir / "Quads2.Mdb";
  test::writeBytes(file, std::vector<unsigned char>(5000, 7));

  // A file written a moment ago is taken once its last change has settled.
  const Snapshot fresh = takeSnapshot(file.string());
  EXPECT_EQ(fresh.problem, SnapshotProblem::None);
  EXPECT_EQ(fresh.bytes, std::vector<unsigned char>(5000, 7));

  EXPECT_EQ(takeSnapshot((dir / "absent.mdb").string()).problem, SnapshotProblem::Missing);
  EXPECT_EQ(takeSnapshot((dir / "absent" / "x.mdb").string()).problem, SnapshotProblem::Missing);
  EXPECT_EQ(takeSnapshot(dir.path().string()).problem, SnapshotProblem::NotRegular);
  SnapshotLimits small;
  small.maxBytes = 4999;
  EXPECT_EQ(takeSnapshot(file.string(), small).problem, SnapshotProblem::TooLarge);
  small.maxBytes = 5000;
  EXPECT_EQ(takeSnapshot(file.string(), small).problem, SnapshotProblem::None);
}

}  // namespace
}  // namespace quadloc::reader
