// Ground route stepping: 500 units crossing a 256 x 256 map crowded with objects (one cell in
// eight), each sent on to a new random cell when it arrives; one world step ticks every unit
// through the movement update and advances the search budget. Reports the step time and the time
// per ground route step decision.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/bench_walkers.h"
#include "bench/bench_world.h"
#include "core/math_tables.h"
#include "core/random.h"
#include "objects/movement/route_search.h"
#include "objects/units/unit.h"
#include "world/grid_regions.h"
#include "world/level_grid.h"
#include "world/player_group.h"

namespace {

// Times its route step decisions.
class CTimedWalker : public CUnit {
 public:
  int32_t NextGroundStep(int cellX, int cellY, int level, int advance) override {
    auto start = std::chrono::steady_clock::now();
    int32_t step = CUnit::NextGroundStep(cellX, cellY, level, advance);
    nanoseconds += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    ++decisions;
    return step;
  }
  static double nanoseconds;
  static int64_t decisions;
};
double CTimedWalker::nanoseconds = 0;
int64_t CTimedWalker::decisions = 0;

void BM_GroundRouteWorldStep(benchmark::State& state) {
  BuildMathTables();
  CWorld world;
  CPlayerGroup group;
  const CGridRect area{0, 0, kGridCells, kGridCells};
  vt_bench::EnterWorld(&world, area, vt_bench::kWalkerTypes);
  group.SetWorld(&world);
  CRandom random(7);
  for (auto& row : CellWordTable) {
    for (uint32_t& word : row) word = 0xF0;  // land, every move open
  }
  world.RebuildRegions(area, 0);
  for (int k = 0; k < kGridCells * kGridCells / 8; ++k)
    WriteLayerKind(random.Next() % kGridCells, random.Next() % kGridCells, 0, 4);
  ResetRouteSearchBudget();
  std::vector<CTimedWalker*> units;
  while (units.size() < 500) {
    int cx = random.Next() % kGridCells, cy = random.Next() % kGridCells;
    if (LayerKindOf(CellWordTable[cy][cx], 0)) continue;
    auto* unit = new CTimedWalker;
    unit->Init(0);
    unit->SetPlayer(&group);
    unit->PlaceAtCell(cx, cy, 0, 64, 1);
    units.push_back(unit);
  }
  auto sendOn = [&](CUnit* unit) {
    unit->SetMoveTarget(random.Next() % kGridCells, random.Next() % kGridCells, 0, 255, 2, -1);
    unit->SetMoveState(eMoveRouting);
  };
  for (CUnit* unit : units) sendOn(unit);
  CTimedWalker::nanoseconds = 0;
  CTimedWalker::decisions = 0;
  for (auto _ : state) {
    for (CTimedWalker* unit : units) {
      unit->MoveStep();
      if (unit->GetMoveState() == eMoveIdle) sendOn(unit);
    }
    AdvanceRouteSearchBudget();
  }
  state.counters["ns_per_decision"] = CTimedWalker::decisions ? CTimedWalker::nanoseconds / CTimedWalker::decisions : 0;
  state.counters["decisions_per_step"] =
      static_cast<double>(CTimedWalker::decisions) / static_cast<double>(state.iterations());
  for (CUnit* unit : units) {
    unit->RemoveFromWorld(0);
    ReleasePersistentRef(unit);
  }
  ReleaseRegionLists();
  group.ReleaseLists();
  group.SetWorld(nullptr);
  vt_bench::LeaveWorld();
}
BENCHMARK(BM_GroundRouteWorldStep)->Unit(benchmark::kMillisecond);

}  // namespace
