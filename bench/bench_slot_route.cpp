// The air route step of hovering units on a full 256 x 256 level: one decision that falls back
// to the breadth-first search (a wall of towers across the straight line, the target far beyond
// it), and a decision in flight that lays the straight route again and plans its slots.
#include <benchmark/benchmark.h>

#include "bench/bench_world.h"
#include "core/math_tables.h"
#include "objects/movement/height_slots.h"
#include "objects/movement/route_search.h"
#include "objects/units/unit.h"
#include "world/level_grid.h"
#include "world/path_search.h"
#include "world/player_group.h"

namespace {

constexpr char kHoverTypes[] = R"(identity 6a7e2c10-3b41-4f0e-9d2a-b7a0c5e1fffd
type 1
record HOVERER
  cell 0 0x1100101
  cell 1 "hoverer"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 27 5 5 5 5 5 5 8
  cell 34 0x1A
)";

constexpr int kGround = 100;
constexpr uint16_t kNoFinalHeading = 0x10;

struct CHoverLevel {
  CWorld world;
  CPlayerGroup group;
  CUnit* unit = nullptr;

  CHoverLevel() {
    BuildMathTables();
    vt_bench::EnterWorld(&world, CGridRect{0, 0, kGridCells, kGridCells}, kHoverTypes);
    group.SetWorld(&world);
    for (int cy = 0; cy < kGridCells; ++cy) {
      for (int cx = 0; cx < kGridCells; ++cx) {
        // Class 1 land, as a level's smoothed heights give, a little uneven.
        TerrainClassMap[cy][cx] = static_cast<uint16_t>(0x1000 | (kGround + ((cx * 7 + cy * 3) & 15)));
        TerrainHeights[cy][cx] = static_cast<int16_t>(2 * (TerrainClassMap[cy][cx] & 0xFFF));
      }
    }
    unit = new CUnit;
    unit->Init(0);
    unit->SetPlayer(&group);
  }
  ~CHoverLevel() {
    unit->RemoveFromWorld(0);
    ReleasePersistentRef(unit);
    group.ReleaseLists();
    group.SetWorld(nullptr);
    vt_bench::LeaveWorld();
  }
  // Hovering in the slot over the cell with the target set, its own slots reserved.
  void Hover(int cellX, int cellY, int slot, int targetX, int targetY) {
    if (!(unit->GetFlags() & kObjectOnMap)) {
      unit->PlaceAtCell(cellX, cellY, 0, 64, 1);
      WriteLayerKind(cellX, cellY, 0, 0);
    }
    unit->ReleaseRouteHeightSlots(cellX, cellY, unit->GetHeightClearance());
    unit->WriteHeightSlots(0);
    unit->routeQueue = 0;
    unit->SetFlags((unit->GetFlags() & ~(kUnitOnGround | kUnitNextReserved)) | kUnitMoving);
    unit->z = static_cast<uint16_t>(2 * (TerrainClassMap[cellY][cellX] & 0xFFF) + 64 * slot);
    unit->heightBand = static_cast<uint64_t>((slot + 1) * 0x11);
    unit->WriteHeightSlots(1);
    unit->targetSquareX = static_cast<uint8_t>(targetX);
    unit->targetSquareY = static_cast<uint8_t>(targetY);
    unit->targetOptions = kNoFinalHeading | kTargetNoRetries;
  }
};

// The unit stands before a wall of towers 200 cells long with its target 200 cells beyond; the
// decision tries two straight lines, then searches breadth-first around the wall's end.
void BM_BreadthFirstFallback(benchmark::State& state) {
  CHoverLevel level;
  for (int cy = 20; cy < 220; ++cy) {
    HalfCellLight[cy][101 / 2] = static_cast<uint8_t>((HalfCellLight[cy][101 / 2] & 0xF0) | 15);
    TerrainClassMap[cy][101] = static_cast<uint16_t>(0x9000 | kGround);  // a class step the search does not take
  }
  int wantedZ = 0, nextZ = 0;
  int64_t routes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetRouteSearchBudget();
    level.Hover(100, 128, 4, 250, 128);
    state.ResumeTiming();
    int32_t step = level.unit->NextSlotStep(100, 128, &wantedZ, &nextZ, 0);
    routes += step >= 0 && step < 8 ? 1 : 0;
  }
  state.counters["routed"] = static_cast<double>(routes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BreadthFirstFallback)->Unit(benchmark::kMillisecond);

// In flight: the reserved step done, the next decision lays the straight line again and plans
// the slots of its next cells.
void BM_PlannedSlotStep(benchmark::State& state) {
  CHoverLevel level;
  level.Hover(40, 40, 4, 200, 60);
  int wantedZ = 0, nextZ = 0;
  for (auto _ : state) {
    level.unit->SetFlags(level.unit->GetFlags() & ~kUnitNextReserved);
    benchmark::DoNotOptimize(level.unit->NextSlotStep(40, 40, &wantedZ, &nextZ, 0));
  }
  int planned = 0;
  for (int k = 1; k < 8; ++k) planned += (level.unit->heightBand >> (8 * k)) & 0xFF ? 1 : 0;
  state.counters["planned_cells"] = planned;
}
BENCHMARK(BM_PlannedSlotStep)->Unit(benchmark::kMicrosecond);

}  // namespace
