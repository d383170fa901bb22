// The floor of the Python module's array call: offsetsOfLatLong on each
// point of two float64 files (latitudes, longitudes, as ndarray.tofile
// writes them), its five values stored into arrays, and nothing else: no
// checks, no statuses, no interpreter.
//   bench_array_floor LAT.f64 LON.f64 [REPEAT]
// Prints: rows, best seconds, rows per second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <vector>

#include "LatLongToOffsets.hpp"
#include "detail/Arithmetic.hpp"

namespace {

std::vector<double> readDoubles(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const auto bytes = static_cast<std::size_t>(in ? static_cast<std::streamoff>(in.tellg()) : 0);
  std::vector<double> v(bytes / sizeof(double));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(v.size() * sizeof(double)));
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_array_floor LAT.f64 LON.f64 [REPEAT]\n");
    return 2;
  }
  const std::vector<double> lat = readDoubles(argv[1]);
  const std::vector<double> lon = readDoubles(argv[2]);
  const int repeat = argc > 3 ? std::atoi(argv[3]) : 3;
  if (lat.size() != lon.size() || lat.empty()) {
    std::fprintf(stderr, "bench_array_floor: the two files hold different numbers of points\n");
    return 2;
  }
  const std::size_t n = lat.size();
  std::vector<double> wq(n), zem(n), section(n), south(n), west(n);
  double best = std::numeric_limits<double>::infinity();
  for (int r = 0; r < repeat; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < n; ++i) {
      const quadloc::LatLongOffsets o = quadloc::detail::offsetsOfLatLong({lat[i], 0, 0}, {lon[i], 0, 0});
      wq[i] = o.wqNumber, zem[i] = o.zemCode, section[i] = o.section;
      south[i] = o.feetSouth ? *o.feetSouth : std::numeric_limits<double>::quiet_NaN();
      west[i] = o.feetWest;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < best) best = s;
  }
  // Read a result so the loop is not optimised away.
  double sum = 0;
  for (std::size_t i = 0; i < n; i += 4096) sum += wq[i] + west[i];
  std::printf("%zu %.6f %.0f %g\n", n, best, static_cast<double>(n) / best, sum);
  return 0;
}
