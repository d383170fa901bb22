#pragma once
// Helpers shared by the lookup tests: where the shared fixtures are, a
// temporary folder, whole-file reads and writes, and engine settings that
// point at the reader built beside the tests.

#include "JetDatabase.hpp"
#include "ReaderProcess.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quadloc::test {

namespace fs = std::filesystem;

/// The Access-made and damaged Jet files in the tree (tests/fixtures).
inline fs::path accessMadeDir() { return fs::path(QUADLOC_TEST_FIXTURES_DIR) / "access-made"; }
inline fs::path damagedDir() { return fs::path(QUADLOC_TEST_FIXTURES_DIR) / "damaged"; }
/// The region's quad list in the tree.
inline fs::path regionCsv() { return fs::path(QUADLOC_REGION_CSV); }

/// The run of a reader process that must start: a failed expectation, and
/// an empty run, when it could not be.
inline db::ReaderRun startedRun(Outcome<db::ReaderRun> run) {
  EXPECT_TRUE(run.ok()) << refusalText(run.refusal());
  if (!run.ok()) return {};
  return std::move(run.value());
}

/// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "quadloc-quads-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) {
      // chmod 000 files must be readable again to be removed by non-root.
      for (const auto& e : fs::recursive_directory_iterator(path_, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
      fs::remove_all(path_, ec);
    }
  }
  [[nodiscard]] const fs::path& path() const { return path_; }
  [[nodiscard]] fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::vector<unsigned char> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& p, const std::vector<unsigned char>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// FNV-1a over a file's bytes, to show a file is unchanged.
inline std::uint64_t fileHash(const fs::path& p) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : readBytes(p)) h = (h ^ c) * 1099511628211ull;
  return h;
}

/// Settings with the real reader of this build and a given time limit.
inline db::EngineSettings engineWith(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  db::EngineSettings s;
  s.readerPath = QUADLOC_READER;
  s.limits.timeLimit = limit;
  return s;
}

}  // namespace quadloc::test
