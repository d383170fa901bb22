// The one copy of the database file that the reader works on.  (A file
// changed during the read is shown through the whole lookup, in damage_test.)

#include "Snapshot.hpp"
#include "test_support.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>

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
  EXPECT_TRUE(std::ranges::equal(fresh.bytes.span(), std::vector<unsigned char>(5000, 7)));

  EXPECT_EQ(takeSnapshot((dir / "absent.mdb").string()).problem, SnapshotProblem::Missing);
  EXPECT_EQ(takeSnapshot((dir / "absent" / "x.mdb").string()).problem, SnapshotProblem::Missing);
  EXPECT_EQ(takeSnapshot(dir.path().string()).problem, SnapshotProblem::NotRegular);
  SnapshotLimits small;
  small.maxBytes = 4999;
  EXPECT_EQ(takeSnapshot(file.string(), small).problem, SnapshotProblem::TooLarge);
  small.maxBytes = 5000;
  EXPECT_EQ(takeSnapshot(file.string(), small).problem, SnapshotProblem::None);
}

TEST(Snapshot, aChangeTooRecentToTrustIsReportedAndFileTimesAreNotTrusted) {
  TempDir dir;
  const auto file = dir / "Quads2.Mdb";
  test::writeBytes(file, std::vector<unsigned char>(4096, 3));
  // Just written, and no time left to wait for it to settle: still changing.
  SnapshotLimits once;
  once.attempts = 1;
  once.settle = std::chrono::hours(1);
  EXPECT_EQ(takeSnapshot(file.string(), once).problem, SnapshotProblem::Changing);

  // A modification time in the future (a copy from a machine whose clock
  // was ahead) says nothing about changes: the file reads once settled.
  const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 86400, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  const Snapshot later = takeSnapshot(file.string());
  EXPECT_EQ(later.problem, SnapshotProblem::None);
  EXPECT_EQ(later.bytes.size(), 4096u);
}

}  // namespace
}  // namespace quadloc::reader
