#pragma once
// Small Jet files for the campaign's tests, written in-process, and the
// shared material's Access-made files when they are there.

#include "jet_writer.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace campaign_test {

/// A "Quads" file of \p n rows over several data pages and index leaves:
/// codes 1..n (row 7 without one), names "Quad <code>" with every 50th
/// empty and every 97th 255 characters long.
inline quadloc::jet::BuildOutcome quadsFile(std::size_t n) {
  std::vector<quadloc::jet::QuadRow> rows;
  for (std::size_t i = 0; i < n; ++i) {
    quadloc::jet::QuadRow r;
    if (i != 7) r.code = static_cast<std::int32_t>(i + 1);
    std::string name = i % 50 == 3 ? "" : "Quad " + std::to_string(i + 1);
    if (i % 97 == 5) name.resize(255, 'x');
    r.name.assign(name.begin(), name.end());
    rows.push_back(std::move(r));
  }
  return quadloc::jet::buildQuadsDatabase(rows, {45000.0});
}

/// The file \p b holds; none when it could not be made (which the tests
/// that need one assert first).
inline std::vector<unsigned char> bytesOf(const quadloc::jet::BuildOutcome& b) {
  if (!b.ok()) return {};
  return {b.value().bytes.begin(), b.value().bytes.end()};
}

inline std::vector<unsigned char> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// The Access-made file \p name of the shared material, or nothing.
inline std::optional<std::vector<unsigned char>> accessMade(const std::string& name) {
  const std::string path = std::string(QUADLOC_ACCESS_MADE_DIR) + "/" + name;
  if (!std::filesystem::exists(path)) return std::nullopt;
  return readBytes(path);
}

}  // namespace campaign_test
