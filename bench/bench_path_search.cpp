// Grid regions and path searches on a generated 256 x 256 level: the full region rebuild, the
// class search across the area and the link search inside three prepared regions, with the
// open list's high-water mark.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/random.h"
#include "world/game_flow_state.h"
#include "world/grid_regions.h"
#include "world/level_grid.h"
#include "world/path_search.h"
#include "world/world.h"

namespace {

// Times three steps on one shared level: rebuilding the regions, a search by class over the whole
// grid, and a heap search limited to three regions. Level fills the global cell and terrain tables
// on its first call, so each benchmark calls it before anything else. The heap search also needs a
// region rebuild first, as it takes its regions from RegionLists.
const CGridRect kArea{0, 0, kGridCells, kGridCells};

// Mostly open ground whose kinds and classes come in 8 x 8 patches, with scattered closed
// cells.
struct CLevel {
  CWorld world;

  CLevel() {
    ClearLevelGrid();
    world.area = kArea;
    WorldSlots.current = &world;
    CRandom random(7);
    int patchKinds[32][32], patchClasses[32][32];
    for (int py = 0; py < 32; ++py) {
      for (int px = 0; px < 32; ++px) {
        patchKinds[py][px] = random.Next() % 11;
        patchClasses[py][px] = random.Next() % 4;
      }
    }
    for (int y = 0; y < kGridCells; ++y) {
      for (int x = 0; x < kGridCells; ++x) {
        // About one cell in 32 is a wall. It gets kind 11 without the 0xF0 bits, and class 15; an
        // open cell of kind 5 and class 3 gets 0xF5 and 0x3000.
        bool wall = random.Next() % 32 == 0;
        int kind = wall ? 11 : patchKinds[y / 8][x / 8];
        CellWordTable[y][x] = static_cast<uint32_t>(kind) | (wall ? 0 : 0xF0u);
        TerrainClassMap[y][x] = static_cast<uint16_t>((wall ? 15 : patchClasses[y / 8][x / 8]) << 12);
      }
    }
  }
  // Runs before the world member is destroyed, so the current slot never points at a dead world.
  ~CLevel() {
    ReleaseRegionLists();
    WorldSlots.current = nullptr;
  }
};

CLevel& Level() {
  static CLevel level;
  return level;
}

void ReportHighWater(benchmark::State& state) {
  state.counters["open_list_high_water"] = PathOpenListHighWater;
}

void BM_RebuildRegionsFullArea(benchmark::State& state) {
  CLevel& level = Level();
  for (auto _ : state) level.world.RebuildRegions(kArea, 0);
  ReportHighWater(state);
}
BENCHMARK(BM_RebuildRegionsFullArea)->Unit(benchmark::kMillisecond);

void BM_SearchPathByClassAcrossTheArea(benchmark::State& state) {
  Level();
  uint16_t cost = 0;
  for (auto _ : state) cost = SearchPathByClass(250, 250, 5, 5);
  int reached = 0;
  for (auto& row : PathCostMap) {
    // Counts the cells the last search left with a cost below kPathWall.
    for (uint16_t value : row) reached += value < kPathWall;
  }
  state.counters["cost"] = cost;
  state.counters["cells_reached"] = reached;
  // Inverting the rate gives time per reached cell: a 3 ms search that reaches 60,000 cells shows
  // 50 ns.
  state.counters["per_cell"] =
      benchmark::Counter(reached, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  ReportHighWater(state);
}
BENCHMARK(BM_SearchPathByClassAcrossTheArea)->Unit(benchmark::kMillisecond);

void BM_SearchPathHeapInThreeRegions(benchmark::State& state) {
  CLevel& level = Level();
  // Fills RegionLists before the pointers are taken from it, outside the timed loop.
  level.world.RebuildRegions(kArea, 0);
  CGridRegion* regions[3] = {RegionLists[0][8][6][0], RegionLists[0][8][7][0], RegionLists[0][8][8][0]};
  static const uint16_t terrain[16] = {4, 5, 3, 3, 3, 3, 5, 5, 6, 6, 5, 0, 0, 0, 0, 0};
  static const uint16_t kinds[8] = {};
  uint16_t cost = 0;
  for (auto _ : state) {
    // Preparing the area is repeated and timed with each search, which runs from the first
    // region's anchor to the third's.
    PrepareSearchArea(regions[0], regions[1], regions[2]);
    cost = SearchPathHeap(regions[0]->anchorX, regions[0]->anchorY, regions[2]->anchorX, regions[2]->anchorY, 0,
                          terrain, kinds);
  }
  state.counters["cost"] = cost;
  ReportHighWater(state);
}
BENCHMARK(BM_SearchPathHeapInThreeRegions)->Unit(benchmark::kMicrosecond);

}  // namespace
