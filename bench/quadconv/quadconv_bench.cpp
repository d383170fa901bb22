// Batch throughput and memory of quadconv: writes a CSV of mixed rows (all
// five conversions in equal share, one row in a hundred refused), runs the
// built program on it as a child process with its output going to a file,
// and reports rows per second and the child's peak resident memory.  A run
// with a tenth of the rows shows whether memory grows with the input.
//
// Beside it, run by turns on the same file, quadconv_floor does the same
// rows with the core's arithmetic and nothing else (from_chars, to_chars,
// a split at commas); the ratio of the medians is quadconv's cost over that
// floor.
//
//   bench_quadconv [--rows N] [--repeat K] [--exe PATH] [--floor PATH] [--dir DIR]

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// A small deterministic generator, so every run converts the same rows.
struct Rng {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<std::uint32_t>(s >> 11);
  }
  int in(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1)); }
};

bool writeRows(const std::string& path, long rows) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::fputs("conversion,field1,field2,field3,field4,field5,field6\n", f);
  Rng r;
  for (long i = 0; i < rows; ++i) {
    if (i % 100 == 99) {  // a refused row: a field that is not a number
      std::fputs("feet,1015,5,abc,0\n", f);
      continue;
    }
    const int code = r.in(1, 20) * 100 + r.in(0, 48);
    switch (i % 5) {
      case 0: std::fprintf(f, "feet,%d,%d,%d,%d\n", code, r.in(1, 9), r.in(0, 5000), r.in(0, 5000)); break;
      case 1:
        std::fprintf(f, "inches,%d,%d,%d.%02d,%d.%02d\n", code, r.in(1, 9), r.in(0, 2), r.in(0, 99), r.in(0, 2),
                     r.in(0, 99));
        break;
      case 2:
        std::fprintf(f, "latlong,%d,%d,%d.%d,%d,%d,%d.%d\n", r.in(39, 42), r.in(0, 59), r.in(0, 59), r.in(0, 9),
                     r.in(75, 80), r.in(0, 59), r.in(0, 59), r.in(0, 9));
        break;
      case 3: std::fprintf(f, "zem,%d\n", code); break;
      default: std::fprintf(f, "wq,%d\n", r.in(1, 20) * 1000 + r.in(1, 24) * 10 + r.in(1, 4)); break;
    }
  }
  return std::fclose(f) == 0;
}

struct Measure {
  bool ok = false;
  int exitStatus = -1;
  double wallSeconds = 0;
  double cpuSeconds = 0;  // user + system of the child
  long peakKiB = 0;       // the child's maximum resident set size
};

Measure runOnce(const std::string& exe, const std::string& input, const std::string& output) {
  Measure m;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open("/dev/null", O_WRONLY);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    execl(exe.c_str(), exe.c_str(), "--csv", input.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return m;
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid) return m;
  const auto end = std::chrono::steady_clock::now();
  m.wallSeconds = std::chrono::duration<double>(end - start).count();
  m.cpuSeconds = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                 static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
  m.peakKiB = use.ru_maxrss;  // kilobytes on Linux
  m.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  m.ok = true;
  return m;
}

/// Lines of the output, and how many of them are refused rows.
bool countOutput(const std::string& path, long& lines, long& refused) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  lines = 0;
  refused = 0;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, f)) {
    if (std::strchr(buf, '\n')) ++lines;
    if (std::strstr(buf, ",refused,")) ++refused;
  }
  std::fclose(f);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  long rows = 1000000;
  int repeat = 3;
  std::string exe = QUADCONV_EXE;
  std::string floorExe = QUADCONV_FLOOR_EXE;
  std::string dir = "/tmp";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--rows") rows = std::atol(argv[i + 1]);
    else if (a == "--repeat") repeat = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--exe") exe = argv[i + 1];
    else if (a == "--floor") floorExe = argv[i + 1];
    else if (a == "--dir") dir = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: bench_quadconv [--rows N] [--repeat K] [--exe PATH] [--floor PATH] [--dir DIR]\n");
      return 2;
    }
  }

  std::printf("quadconv batch benchmark: %s\nfloor: %s\n", exe.c_str(), floorExe.c_str());
  for (const long n : {rows / 10, rows}) {
    const std::string input = dir + "/quadconv-bench-" + std::to_string(getpid()) + ".csv";
    const std::string output = input + ".out";
    if (!writeRows(input, n)) {
      std::fprintf(stderr, "cannot write %s\n", input.c_str());
      return 2;
    }
    // By turns, so that a change in the machine's load falls on both.
    std::vector<Measure> runs[2];
    bool checked[2] = {false, false};
    for (int k = 0; k < repeat; ++k) {
      for (int which = 0; which < 2; ++which) {
        runs[which].push_back(runOnce(which == 0 ? exe : floorExe, input, output));
        if (!checked[which]) {
          long lines = 0, refused = 0;
          if (!countOutput(output, lines, refused) || lines != n + 1 || refused != n / 100) {
            std::fprintf(stderr, "unexpected output of %s: %ld lines (want %ld), %ld refused (want %ld)\n",
                         which == 0 ? "quadconv" : "the floor", lines, n + 1, refused, n / 100);
            return 1;
          }
          checked[which] = true;
        }
      }
    }
    std::remove(input.c_str());
    std::remove(output.c_str());

    double medianCpu[2] = {};
    double medianWall[2] = {};
    for (int which = 0; which < 2; ++which) {
      std::vector<Measure>& r = runs[which];
      for (const Measure& m : r) {
        // 1 when the batch holds its refused rows (one in a hundred), else 0.
        if (!m.ok || m.exitStatus != (n >= 100 ? 1 : 0)) {
          std::fprintf(stderr, "%s did not run as expected (exit status %d)\n", which == 0 ? "quadconv" : "the floor",
                       m.exitStatus);
          return 1;
        }
      }
      long peak = 0;
      for (const Measure& m : r) peak = std::max(peak, m.peakKiB);
      std::sort(r.begin(), r.end(), [](const Measure& a, const Measure& b) { return a.cpuSeconds < b.cpuSeconds; });
      medianCpu[which] = r[r.size() / 2].cpuSeconds;
      const double bestCpu = r.front().cpuSeconds;
      std::sort(r.begin(), r.end(), [](const Measure& a, const Measure& b) { return a.wallSeconds < b.wallSeconds; });
      medianWall[which] = r[r.size() / 2].wallSeconds;
      std::printf(
          "%9ld rows %-8s: median %.3f s CPU (%.0f rows/s), best %.3f s CPU (%.0f rows/s); median %.3f s wall "
          "(%.0f rows/s); peak resident memory %ld KiB (%.2f MiB) over %d runs\n",
          n, which == 0 ? "quadconv" : "floor", medianCpu[which], static_cast<double>(n) / medianCpu[which], bestCpu,
          static_cast<double>(n) / bestCpu, medianWall[which], static_cast<double>(n) / medianWall[which], peak,
          static_cast<double>(peak) / 1024.0, repeat);
    }
    std::printf("%9ld rows: quadconv / floor = %.2f (median CPU), %.2f (median wall)\n", n, medianCpu[0] / medianCpu[1],
                medianWall[0] / medianWall[1]);
  }
  return 0;
}
