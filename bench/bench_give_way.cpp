// Giving way: a unit at the edge of a 30 x 30 block of units at rest asks the one in front to
// give way; the evaluation weighs every unit it reaches once. Reports the units weighed and the
// time per request (the evaluation; carrying the way out is left out, as it would change the
// block for the next request).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_walkers.h"
#include "bench/bench_world.h"
#include "core/math_tables.h"
#include "objects/units/unit.h"
#include "world/level_grid.h"
#include "world/path_search.h"
#include "world/player_group.h"

namespace {

constexpr int kSide = 30;
constexpr int kLeft = 100, kTop = 100;

void BM_GiveWayRequest(benchmark::State& state) {
  BuildMathTables();
  CWorld world;
  CPlayerGroup group;
  vt_bench::EnterWorld(&world, {0, 0, kGridCells, kGridCells}, vt_bench::kWalkerTypes);
  group.SetWorld(&world);
  for (auto& row : CellWordTable) {
    for (uint32_t& word : row) word |= 0xF0;  // every move on level 0 open
  }
  std::vector<CUnit*> units;
  auto place = [&](int cellX, int cellY) {
    auto* unit = new CUnit;
    unit->Init(0);
    unit->SetPlayer(&group);
    unit->PlaceAtCell(cellX, cellY, 0, 64, 1);
    units.push_back(unit);
    return unit;
  };
  for (int cy = 0; cy < kSide; ++cy) {
    for (int cx = 0; cx < kSide; ++cx) place(kLeft + cx, kTop + cy);
  }
  CUnit* blocker = units[kSide / 2 * kSide];
  CUnit* asker = place(kLeft - 1, kTop + kSide / 2);
  int weighed = 0;
  for (auto _ : state) {
    asker->giveWayStamp = static_cast<int16_t>(NextRouteStamp());
    asker->giveWayCost = -1;
    benchmark::DoNotOptimize(blocker->EvaluateGiveWay(0, 0, 0, 2));
  }
  auto stamp = static_cast<int16_t>(CurrentRouteStamp());
  for (CUnit* unit : units) weighed += unit != asker && unit->giveWayStamp == stamp;
  state.counters["units_weighed"] = weighed;
  for (CUnit* unit : units) {
    unit->RemoveFromWorld(0);
    ReleasePersistentRef(unit);
  }
  group.ReleaseLists();
  group.SetWorld(nullptr);
  vt_bench::LeaveWorld();
}
BENCHMARK(BM_GiveWayRequest)->Unit(benchmark::kMicrosecond);

}  // namespace
