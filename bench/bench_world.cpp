// The world: one tick of 700 objects on a 128 x 128 area, the grid reset and rebuild of the whole
// 256 x 256 grid (a load), and the rebuild of an 8 x 8 rectangle (an editor's brush stroke).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/random.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/map_object.h"
#include "world/world.h"

namespace {

// A world over the area on a grid of rolling heights, current while it lives.
struct CBenchWorld {
  CWorld world;
  std::vector<CMapObject*> objects;

  CBenchWorld(const CGridRect& area, int objectCount) {
    ClearLevelGrid();
    for (int y = 0; y < kGridCells; ++y) {
      for (int x = 0; x < kGridCells; ++x) {
        TerrainHeights[y][x] = static_cast<uint16_t>(kGroundHeight + (x * 37 + y * 11) % 300);
        LowerLevelMap[y][x] = (x + y) % 17 ? 64 : 10;
      }
    }
    world.area = area;
    MapHooks().worldArea = GetWorldArea;
    WorldSlots.current = &world;
    world.ResetGrids(1, 0);
    CRandom random(3);
    for (int i = 0; i < objectCount; ++i) {
      auto* object = new CMapObject;
      object->Init(-1);
      int x = area.left + random.Next() % (area.right - area.left);
      int y = area.top + random.Next() % (area.bottom - area.top);
      object->PlaceAtCell(x, y, 0, static_cast<uint8_t>(random.Next()), 1);
      objects.push_back(object);
    }
  }
  ~CBenchWorld() {
    for (CMapObject* object : objects) ReleasePersistentRef(object);
    world.Deactivate();
    WorldSlots.current = nullptr;
    MapHooks() = CMapHooks();
    ClearLevelGrid();
  }
};

void BM_WorldTick(benchmark::State& state) {
  CBenchWorld bench({64, 64, 192, 192}, 700);
  for (auto _ : state) bench.world.Tick(1);
}
BENCHMARK(BM_WorldTick);

void BM_ResetAndRebuildWholeGrid(benchmark::State& state) {
  CBenchWorld bench({0, 0, 256, 256}, 0);
  for (auto _ : state) benchmark::DoNotOptimize(bench.world.ResetGrids(1, 0));
}
BENCHMARK(BM_ResetAndRebuildWholeGrid)->Unit(benchmark::kMillisecond);

void BM_RebuildBrushRectangle(benchmark::State& state) {
  CBenchWorld bench({0, 0, 256, 256}, 0);
  for (auto _ : state) benchmark::DoNotOptimize(bench.world.RebuildGrid({120, 120, 128, 128}, 0, 1));
}
BENCHMARK(BM_RebuildBrushRectangle);

}  // namespace
