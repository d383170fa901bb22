#pragma once
// Helpers shared by the lookup tests: where the shared fixtures are,
// whole-file reads and writes, and engine settings that point at the reader
// built beside the tests (their temporary folders are TempDir's).

#include "JetDatabase.hpp"
#include "ReaderProcess.hpp"
#include "TempDir.hpp"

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
