// Time per call of each conversion, from the field texts as typed to the
// result texts, three ways:
//   windows   the windows' whole handling without the widgets: the core's
//             field-text entry, then the results window's texts made by
//             ui/ResultTexts (labelled lines, the window's order), as Form4
//             does it for Form15 (built with the windows only),
//   bare      the same entry's values written with writeNumberText and
//             writeSecondsText into a buffer, as quadconv does,
//   floor     the same arithmetic between std::from_chars and std::to_chars
//             (bench/floor/Floor.hpp).
// After the usual table, one line per conversion sets the three side by
// side: medians of nine repetitions run in random order, unless the command
// line asks otherwise.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Floor.hpp"
#include "LatLongToOffsets.hpp"
#include "MapCodeConversion.hpp"
#include "Numbers.hpp"
#include "OffsetsToLatLong.hpp"
#ifdef QUADLOC_BENCH_WINDOWS
#include "ResultTexts.hpp"
#endif

namespace {

using quadloc::kNumberTextMax;

// The worked examples of the windows.
constexpr std::string_view kFeet[] = {"1015", "5", "1000", "2000"};
constexpr std::string_view kInches[] = {"1015", "5", "0.5", "1"};
constexpr std::string_view kLatLong[] = {"41", "52", "40", "77", "4", "50"};
constexpr std::string_view kZem[] = {"4512"};
constexpr std::string_view kWq[] = {"22074"};

/// The texts, hidden from the optimiser so that no call is folded away.
template <std::size_t N>
std::array<std::string_view, N> opaque(const std::string_view (&texts)[N]) {
  std::array<std::string_view, N> t;
  for (std::size_t i = 0; i < N; ++i) {
    t[i] = texts[i];
    benchmark::DoNotOptimize(t[i]);
  }
  return t;
}

char* writePoint(char* p, const quadloc::LatLongPoint& pt) {
  p = quadloc::writeNumberText(p, pt.latitude.degrees);
  p = quadloc::writeNumberText(p, pt.latitude.minutes);
  p = quadloc::writeSecondsText(p, pt.latitude.seconds);
  p = quadloc::writeNumberText(p, pt.longitude.degrees);
  p = quadloc::writeNumberText(p, pt.longitude.minutes);
  return quadloc::writeSecondsText(p, pt.longitude.seconds);
}

// windows: the results window's texts, as the windows make them

#ifdef QUADLOC_BENCH_WINDOWS
template <quadloc::Outcome<quadloc::LatLongValues> (*Convert)(std::string_view, std::string_view, std::string_view,
                                                              std::string_view) noexcept>
void windowsLatLongOf(benchmark::State& state, const std::string_view (&texts)[4]) {
  const auto t = opaque(texts);
  for (auto _ : state) {
    const auto o = Convert(t[0], t[1], t[2], t[3]);
    if (o.ok()) {
      const quadloc::ui::LatLongTexts shown(o.value().point);
      benchmark::DoNotOptimize(shown.texts().data());
    }
    benchmark::ClobberMemory();
  }
}

void windowsFeet(benchmark::State& s) { windowsLatLongOf<quadloc::feetToLatLong>(s, kFeet); }
void windowsInches(benchmark::State& s) { windowsLatLongOf<quadloc::inchesToLatLong>(s, kInches); }
BENCHMARK(windowsFeet)->Name("feetToLatLong/windows");
BENCHMARK(windowsInches)->Name("inchesToLatLong/windows");

/// Form4 to Form15: six texts in, the five lines and the hidden code out.
void windowsLatLong(benchmark::State& state) {
  const auto t = opaque(kLatLong);
  for (auto _ : state) {
    const auto o = quadloc::latLongToOffsets(t[0], t[1], t[2], t[3], t[4], t[5]);
    if (o.ok()) {
      const quadloc::ui::OffsetsTexts shown(o.value());
      benchmark::DoNotOptimize(shown.lines().data());
      benchmark::DoNotOptimize(shown.zemCode().data());
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(windowsLatLong)->Name("latLongToOffsets/windows");

/// Form7 and Form6: the one line, its typed half as typed.
template <bool FromZem>
void windowsMapCode(benchmark::State& state, const std::string_view (&texts)[1]) {
  const auto t = opaque(texts);
  for (auto _ : state) {
    const auto o = FromZem ? quadloc::convertZemCode(t[0]) : quadloc::convertWqNumber(t[0]);
    if (o.ok()) {
      const std::string computed = quadloc::numberText(FromZem ? o.value().wq : o.value().zem);
      const std::string line =
          FromZem ? quadloc::ui::mapCodeLine(computed, t[0]) : quadloc::ui::mapCodeLine(t[0], computed);
      benchmark::DoNotOptimize(line.data());
    }
    benchmark::ClobberMemory();
  }
}

void windowsZem(benchmark::State& s) { windowsMapCode<true>(s, kZem); }
void windowsWq(benchmark::State& s) { windowsMapCode<false>(s, kWq); }
BENCHMARK(windowsZem)->Name("convertZemCode/windows");
BENCHMARK(windowsWq)->Name("convertWqNumber/windows");
#endif

// bare

template <quadloc::Outcome<quadloc::LatLongValues> (*Convert)(std::string_view, std::string_view, std::string_view,
                                                              std::string_view) noexcept>
void bareLatLongOf(benchmark::State& state, const std::string_view (&texts)[4]) {
  const auto t = opaque(texts);
  std::array<char, 6 * kNumberTextMax> room;
  for (auto _ : state) {
    const auto v = Convert(t[0], t[1], t[2], t[3]);
    char* end = v.ok() ? writePoint(room.data(), v.value().point) : room.data();
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
}

void bareFeet(benchmark::State& s) { bareLatLongOf<quadloc::feetToLatLong>(s, kFeet); }
void bareInches(benchmark::State& s) { bareLatLongOf<quadloc::inchesToLatLong>(s, kInches); }
BENCHMARK(bareFeet)->Name("feetToLatLong/bare");
BENCHMARK(bareInches)->Name("inchesToLatLong/bare");

void bareLatLong(benchmark::State& state) {
  const auto t = opaque(kLatLong);
  std::array<char, 5 * kNumberTextMax> room;
  for (auto _ : state) {
    const auto v = quadloc::latLongToOffsets(t[0], t[1], t[2], t[3], t[4], t[5]);
    char* p = room.data();
    if (v.ok()) {
      const quadloc::LatLongOffsets& o = v.value();
      p = quadloc::writeNumberText(p, o.wqNumber);
      p = quadloc::writeNumberText(p, o.zemCode);
      p = quadloc::writeNumberText(p, o.section);
      if (o.feetSouth) p = quadloc::writeNumberText(p, *o.feetSouth);
      p = quadloc::writeNumberText(p, o.feetWest);
    }
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(bareLatLong)->Name("latLongToOffsets/bare");

/// A map-code conversion: the one number it writes (the other half of the
/// result is the typed text).
template <quadloc::Outcome<quadloc::MapCodeValues> (*Convert)(std::string_view) noexcept,
          double quadloc::MapCodeValues::*Written>
void bareMapCode(benchmark::State& state, const std::string_view (&texts)[1]) {
  const auto t = opaque(texts);
  std::array<char, kNumberTextMax> room;
  for (auto _ : state) {
    const auto v = Convert(t[0]);
    char* end = v.ok() ? quadloc::writeNumberText(room.data(), v.value().*Written) : room.data();
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
}

void bareZem(benchmark::State& s) { bareMapCode<quadloc::convertZemCode, &quadloc::MapCodeValues::wq>(s, kZem); }
void bareWq(benchmark::State& s) { bareMapCode<quadloc::convertWqNumber, &quadloc::MapCodeValues::zem>(s, kWq); }
BENCHMARK(bareZem)->Name("convertZemCode/bare");
BENCHMARK(bareWq)->Name("convertWqNumber/bare");

// floor

template <bool (*Convert)(const std::string_view*, char*, floorbench::Cells&), std::size_t N>
void floorOf(benchmark::State& state, const std::string_view (&texts)[N]) {
  const auto t = opaque(texts);
  std::array<char, floorbench::kRoom> room;
  floorbench::Cells cells;
  for (auto _ : state) {
    const bool ok = Convert(t.data(), room.data(), cells);
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
  }
}

void floorFeet(benchmark::State& s) { floorOf<floorbench::feet>(s, kFeet); }
void floorInches(benchmark::State& s) { floorOf<floorbench::inches>(s, kInches); }
void floorLatLong(benchmark::State& s) { floorOf<floorbench::latLong>(s, kLatLong); }
void floorZem(benchmark::State& s) { floorOf<floorbench::zem>(s, kZem); }
void floorWq(benchmark::State& s) { floorOf<floorbench::wq>(s, kWq); }
BENCHMARK(floorFeet)->Name("feetToLatLong/floor");
BENCHMARK(floorInches)->Name("inchesToLatLong/floor");
BENCHMARK(floorLatLong)->Name("latLongToOffsets/floor");
BENCHMARK(floorZem)->Name("convertZemCode/floor");
BENCHMARK(floorWq)->Name("convertWqNumber/floor");

/// The console table, then the three ways of each conversion side by side.
class SideBySide : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // Single runs, or the median of repetitions.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      if (r.run_type == Run::RT_Iteration && r.repetitions > 1) continue;
      const std::string name = r.run_name.function_name;
      const std::size_t slash = name.find('/');
      if (slash == std::string::npos) continue;
      times_[name.substr(0, slash)][name.substr(slash + 1)] = r.GetAdjustedCPUTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-18s %12s %12s %12s %16s %16s\n", "CPU ns per call", "windows", "bare", "floor", "windows/floor",
                "bare/floor");
    for (const auto& [conversion, t] : times_) {
      const auto get = [&t](const char* way) {
        const auto it = t.find(way);
        return it == t.end() ? 0.0 : it->second;
      };
      const double windows = get("windows"), bare = get("bare"), floor = get("floor");
      std::printf("%-18s %12.1f %12.1f %12.1f %16.2f %16.2f\n", conversion.c_str(), windows, bare, floor,
                  floor > 0 ? windows / floor : 0.0, floor > 0 ? bare / floor : 0.0);
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // On a shared machine the three ways must meet the same load: by default
  // nine repetitions in random order, medians reported.  Flags given on the
  // command line come later and win.
  std::vector<char*> args(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=9";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SideBySide reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
