// The run checks as the placement cursor calls them while dragging: a 200-cell drag across a
// wide river, one cell wide and two cells wide.
#include <benchmark/benchmark.h>

#include "bench/bench_world.h"
#include "objects/constructions/construction_rules.h"

namespace {

// The stream is read without the name index, so the type goes by its place in it.
constexpr int32_t kSpanType = 0 << 16;
const char kTypes[] = R"(identity 6a7e2c10-3b41-4f0e-9d2a-b7a0c5e1fffe
type 1
record SPAN
  cell 0 0x201
  cell 18 1000
  cell 20 0x1
)";

// Land at both ends of column 20..21, water on rows 21 to 219 between them.
void BuildRiver() {
  for (int y = 0; y < kGridCells; ++y) {
    for (int x = 0; x < kGridCells; ++x) {
      bool water = y > 20 && y < 220;
      CellWordTable[y][x] = water ? 9 : 0;
      TerrainHeights[y][x] = water ? 600 : 1000;
    }
  }
}

template <int (*Check)(const CArrayPoint&, const CArrayPoint&, int32_t, CPointArray&, int*, int*)>
void RunCheck(benchmark::State& state) {
  CWorld world;
  vt_bench::EnterWorld(&world, {0, 0, kGridCells, kGridCells}, kTypes);
  BuildRiver();
  CPointArray run;
  int deck = 0, top = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Check({20, 20, 0}, {20, 220, 0}, kSpanType, run, &deck, &top));
  }
  if (run.GetSize() < 200) state.SkipWithError("the drag is shorter than 200 cells");
  vt_bench::LeaveWorld();
}

void BM_JoinedRun200(benchmark::State& state) { RunCheck<CheckJoinedConstructionRun>(state); }
void BM_StraightRun200(benchmark::State& state) { RunCheck<CheckStraightConstructionRun>(state); }

BENCHMARK(BM_JoinedRun200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StraightRun200)->Unit(benchmark::kMicrosecond);

}  // namespace
