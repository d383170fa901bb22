// Every test of this suite leaves the database files it may read exactly as
// they were: the Access-made and damaged fixtures are hashed before each
// test process starts its tests and compared after the last one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <system_error>

#include "test_support.hpp"

namespace {

namespace fs = std::filesystem;

class FilesUnchanged : public ::testing::Environment {
 public:
  void SetUp() override { before_ = hashes(); }
  void TearDown() override {
    const auto after = hashes();
    for (const auto& [path, hash] : before_) {
      const auto it = after.find(path);
      EXPECT_TRUE(it != after.end() && it->second == hash) << path << ": a database file changed or vanished";
    }
  }

 private:
  static std::map<std::string, std::uint64_t> hashes() {
    std::map<std::string, std::uint64_t> out;
    for (const fs::path& dir : {quadloc::test::accessMadeDir(), quadloc::test::damagedDir()}) {
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".mdb") out[entry.path().string()] = quadloc::test::fileHash(entry.path());
      }
    }
    return out;
  }
  std::map<std::string, std::uint64_t> before_;
};

[[maybe_unused]] ::testing::Environment* const kFilesUnchanged =
    ::testing::AddGlobalTestEnvironment(new FilesUnchanged);

}  // namespace
