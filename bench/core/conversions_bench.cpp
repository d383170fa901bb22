// Time per call of each conversion, from the field texts as typed to the
// result texts the windows show.
#include <benchmark/benchmark.h>

#include "LatLongToOffsets.hpp"
#include "MapCodeConversion.hpp"
#include "OffsetsToLatLong.hpp"

namespace {

void convertZemCodeBench(benchmark::State& state) {
  for (auto _ : state) {
    auto o = quadloc::convertZemCode("4512");
    benchmark::DoNotOptimize(o);
  }
}
BENCHMARK(convertZemCodeBench)->Name("convertZemCode");

void convertWqNumberBench(benchmark::State& state) {
  for (auto _ : state) {
    auto o = quadloc::convertWqNumber("22074");
    benchmark::DoNotOptimize(o);
  }
}
BENCHMARK(convertWqNumberBench)->Name("convertWqNumber");

void feetToLatLongBench(benchmark::State& state) {
  for (auto _ : state) {
    auto o = quadloc::feetToLatLong("1015", "5", "1000", "2000");
    benchmark::DoNotOptimize(o);
  }
}
BENCHMARK(feetToLatLongBench)->Name("feetToLatLong");

void inchesToLatLongBench(benchmark::State& state) {
  for (auto _ : state) {
    auto o = quadloc::inchesToLatLong("1015", "5", "0.5", "1");
    benchmark::DoNotOptimize(o);
  }
}
BENCHMARK(inchesToLatLongBench)->Name("inchesToLatLong");

void latLongToOffsetsBench(benchmark::State& state) {
  for (auto _ : state) {
    auto o = quadloc::latLongToOffsets("41", "52", "40", "77", "4", "50");
    benchmark::DoNotOptimize(o);
  }
}
BENCHMARK(latLongToOffsetsBench)->Name("latLongToOffsets");

}  // namespace

BENCHMARK_MAIN();
