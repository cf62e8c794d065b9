// Cost of reading the clock and of one calibration at start-up.
#include <benchmark/benchmark.h>

#include "core/clock.h"

namespace {

void ReadTheClock(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadClock());
}
BENCHMARK(ReadTheClock);

void Calibrate(benchmark::State& state) {
  for (auto _ : state) CalibrateClock();
}
BENCHMARK(Calibrate)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
