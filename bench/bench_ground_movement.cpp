// Ground movement: 500 and 2,000 units walking back and forth across a 256 x 256 world with a
// scripted route step; the whole movement update per unit tick, the interpolation alone (units
// in a long straight step) and the planning alone (a unit at a centre planning its turn); and for
// 2,000 hovering units the interpolation of a long climbing step and the planning of a step out of
// the cell.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_world.h"
#include "core/math_tables.h"
#include "core/random.h"
#include "objects/units/unit.h"
#include "world/level_grid.h"
#include "world/param_database.h"
#include "world/player_group.h"

namespace {

constexpr int32_t kWalkerType = 0 << 16;

const char kTypes[] = R"(identity 6a7e2c10-3b41-4f0e-9d2a-b7a0c5e1fffd
type 1
record WALKER
  cell 0 0x1100101
  cell 1 "walker"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 27 64 64 64 64 64 64 64
  cell 34 0x1000
record HOVERER
  cell 0 0x1100101
  cell 1 "walker"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 27 64 0 0 0 0 0 64
  cell 34 0x1A
)";

// Walks east to cell 230, then west to cell 26, and so on.
class CWalker : public CUnit {
 public:
  int32_t NextGroundStep(int cellX, int cellY, int level, int crossing) override {
    if (cellX >= 230) direction = 3;
    if (cellX <= 26) direction = 1;
    routeQueue = static_cast<uint64_t>(direction);
    return direction;
  }
  // Hovering: on east at the altitude it has.
  int32_t NextSlotStep(int cellX, int cellY, int* wantedZ, int* nextZ, int crossing) override {
    *wantedZ = *nextZ = z & 0x1FFF;
    routeQueue = 1;
    return 1;
  }
  int direction = 1;
};

std::vector<CWalker*> PlaceWalkers(int count, CPlayerGroup* group, int32_t type) {
  std::vector<CWalker*> walkers;
  CRandom random(11);
  while (static_cast<int>(walkers.size()) < count) {
    int cellX = 26 + random.Next() % 204, cellY = 16 + random.Next() % 224;
    if (LayerKindOf(CellWordTable[cellY][cellX], 0)) continue;
    auto* walker = new CWalker;
    walker->Init(type);
    walker->SetPlayer(group);
    walker->PlaceAtCell(cellX, cellY, 0, 64, 1);
    walkers.push_back(walker);
  }
  return walkers;
}

// The world, the walkers on it and their group for one benchmark; all gone with it.
class CWalkerWorld {
 public:
  explicit CWalkerWorld(int count, const char* type = nullptr) {
    BuildMathTables();
    vt_bench::EnterWorld(&world, {0, 0, kGridCells, kGridCells}, kTypes);
    walkers = PlaceWalkers(count, &group, type ? FindParamType(type) : kWalkerType);
  }
  ~CWalkerWorld() {
    for (CWalker* walker : walkers) {
      walker->RemoveFromWorld(0);
      ReleasePersistentRef(walker);
    }
    vt_bench::LeaveWorld();
  }
  CWorld world;
  CPlayerGroup group;
  std::vector<CWalker*> walkers;
};

void BM_GroundMovementUpdate(benchmark::State& state) {
  CWalkerWorld walked(static_cast<int>(state.range(0)));
  std::vector<CWalker*>& walkers = walked.walkers;
  for (auto _ : state) {
    for (CWalker* walker : walkers) benchmark::DoNotOptimize(walker->StepAlongRoute());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(walkers.size()));
}
BENCHMARK(BM_GroundMovementUpdate)->Arg(500)->Arg(2000);

void BM_GroundInterpolation(benchmark::State& state) {
  CWalkerWorld walked(2000);
  std::vector<CWalker*>& walkers = walked.walkers;
  for (CWalker* walker : walkers) {
    walker->curveCode = 255;
    walker->stepTargetX = static_cast<int16_t>(walker->x + 200);
    walker->stepTargetY = static_cast<int16_t>(walker->y);
    walker->stepDx = 200;
    walker->stepDuration = 60000;
  }
  for (auto _ : state) {
    for (CWalker* walker : walkers) {
      walker->stepCountdown = 30000;  // never ends
      benchmark::DoNotOptimize(walker->InterpolateGroundStep());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(walkers.size()));
}
BENCHMARK(BM_GroundInterpolation);

void BM_GroundPlanning(benchmark::State& state) {
  CWalkerWorld walked(2000);
  std::vector<CWalker*>& walkers = walked.walkers;
  for (auto _ : state) {
    for (CWalker* walker : walkers) {
      walker->heading = 0;  // at the centre, facing away from its next direction: a turn
      benchmark::DoNotOptimize(walker->PlanGroundStep());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(walkers.size()));
}
BENCHMARK(BM_GroundPlanning);

void BM_HoverInterpolation(benchmark::State& state) {
  CWalkerWorld hovered(2000, "HOVERER");
  std::vector<CWalker*>& hovering = hovered.walkers;
  for (CWalker* unit : hovering) {
    unit->heightBand = 0x22;
    unit->curveCode = 255;
    unit->stepTargetX = static_cast<int16_t>(unit->x + 200);
    unit->stepTargetY = static_cast<int16_t>(unit->y);
    unit->stepTargetZ = static_cast<uint16_t>(unit->z + 64);
    unit->stepDx = 200;
    unit->stepDz = 64;
    unit->targetFrame = 132;
    unit->dFrame = 6;
    unit->stepDuration = 60000;
  }
  for (auto _ : state) {
    for (CWalker* unit : hovering) {
      unit->stepCountdown = 30000;  // never ends
      benchmark::DoNotOptimize(unit->InterpolateHoverStep());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(hovering.size()));
}
BENCHMARK(BM_HoverInterpolation);

void BM_HoverPlanning(benchmark::State& state) {
  CWalkerWorld hovered(2000, "HOVERER");
  std::vector<CWalker*>& hovering = hovered.walkers;
  for (CWalker* unit : hovering) {
    WriteLayerKind(unit->x >> 8, unit->y >> 8, 0, 0);  // in the air over its cell
    unit->SetFlags((unit->GetFlags() & ~kUnitOnGround) | kUnitMoving);
    unit->heightBand = 0x22;
    unit->WriteHeightSlots(1);
  }
  for (auto _ : state) {
    for (CWalker* unit : hovering) {
      unit->heading = 0;  // at the centre facing north, leaving east on a curve
      benchmark::DoNotOptimize(unit->PlanHoverStep());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(hovering.size()));
}
BENCHMARK(BM_HoverPlanning);

}  // namespace
