// Helpers shared by the tests of quadsdb and quadconv: running a program,
// reading files and the records a CSV list should produce.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quads_csv.hpp"

namespace quadloc::testing {

struct CommandResult {
  int exitCode = -1;  ///< -1 when the program could not be run or was killed
  std::string out;
  std::string err;
};

/// Runs argv[0] (searched on PATH) with the arguments, no shell between;
/// `input`, if given, is fed to its standard input.
CommandResult runCommand(const std::vector<std::string>& argv, const std::string* input = nullptr);

/// The whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

/// True when an executable of that name is found on PATH (or the path is executable).
bool haveProgram(const std::string& name);

std::string toUtf8(const std::u16string& s);

/// One record as a reader should give it back.
struct Record {
  std::optional<std::int32_t> code;
  std::string name;      // UTF-8
  std::string cellId{};  // UTF-8; empty: none (or no such field)
  bool operator==(const Record&) const = default;
};

/// Records of a CSV file, read with quadsdb's own CSV reader (whose parsing
/// the CSV tests pin down); fails the calling test on a problem.
/// \p hasCellId, when given, is set to whether the list has usgs_cell_id.
std::vector<Record> recordsOfCsv(const std::string& path, bool* hasCellId = nullptr);

std::string describe(const Record& r);

}  // namespace quadloc::testing
