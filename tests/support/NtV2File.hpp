#pragma once
/// \file NtV2File.hpp
/// \brief Writes a one-grid NTv2 (.gsb) file with the same shift at every
/// node, for tests that make PROJ read a grid of known content.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc::testing {

/// A grid's extent in degrees (longitudes west-positive, as NTv2 has them),
/// its spacing, and the shift at each node in seconds of arc (the
/// longitude shift west-positive).
struct NtV2Grid {
  double south, north, east, west, step;
  float latShiftSeconds, lonShiftSeconds;
};

/// Writes \p g to \p path in the documented layout: the overview header (11
/// records of 8-byte name and 8-byte value), one sub-file header (11
/// records), the nodes (latitude shift, longitude shift and their two
/// accuracies, float32, seconds of arc; rows south to north, each row east
/// to west), and the END record.  Host byte order: PROJ reads either.
inline bool writeNtV2(const std::string& path, const NtV2Grid& g) {
  std::vector<char> bytes;
  const auto name = [&](std::string_view n) {
    char field[8];
    std::memset(field, ' ', 8);
    std::memcpy(field, n.data(), n.size() < 8 ? n.size() : 8);
    bytes.insert(bytes.end(), field, field + 8);
  };
  const auto text = [&](std::string_view key, std::string_view value) {
    name(key);
    name(value);
  };
  const auto integer = [&](std::string_view key, std::int32_t v) {
    name(key);
    char field[8] = {};
    std::memcpy(field, &v, 4);
    bytes.insert(bytes.end(), field, field + 8);
  };
  const auto real = [&](std::string_view key, double v) {
    name(key);
    char field[8];
    std::memcpy(field, &v, 8);
    bytes.insert(bytes.end(), field, field + 8);
  };
  const auto single = [&](float v) {
    char field[4];
    std::memcpy(field, &v, 4);
    bytes.insert(bytes.end(), field, field + 4);
  };
  const int rows = static_cast<int>((g.north - g.south) / g.step + 0.5) + 1;
  const int cols = static_cast<int>((g.west - g.east) / g.step + 0.5) + 1;
  integer("NUM_OREC", 11);
  integer("NUM_SREC", 11);
  integer("NUM_FILE", 1);
  text("GS_TYPE", "SECONDS");
  text("VERSION", "NTv2.0");
  text("SYSTEM_F", "NAD27");
  text("SYSTEM_T", "NAD83");
  real("MAJOR_F", 6378206.4);
  real("MINOR_F", 6356583.8);
  real("MAJOR_T", 6378137.0);
  real("MINOR_T", 6356752.314140);
  text("SUB_NAME", "TEST");
  text("PARENT", "NONE");
  text("CREATED", "20261220");
  text("UPDATED", "20261220");
  real("S_LAT", g.south * 3600);
  real("N_LAT", g.north * 3600);
  real("E_LONG", g.east * 3600);
  real("W_LONG", g.west * 3600);
  real("LAT_INC", g.step * 3600);
  real("LONG_INC", g.step * 3600);
  integer("GS_COUNT", rows * cols);
  for (int i = 0; i < rows * cols; ++i) {
    single(g.latShiftSeconds);
    single(g.lonShiftSeconds);
    single(0.01f);
    single(0.01f);
  }
  real("END", 0);
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace quadloc::testing
