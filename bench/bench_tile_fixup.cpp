// The tile fix-up with the region rebuild on a generated 256 x 256 level: a full grid rebuild
// (a load-time cost) and an 8 x 8 brush rectangle (the editor's interactive cost).
#include <benchmark/benchmark.h>

#include "core/random.h"
#include "world/game_flow_state.h"
#include "world/grid_regions.h"
#include "world/level_grid.h"
#include "world/terrain_file.h"
#include "world/tile_fixup.h"
#include "world/world.h"
#include "world/world_hooks.h"

namespace {

const CGridRect kArea{0, 0, kGridCells, kGridCells};
constexpr int kKinds[5] = {0, 1, 2, 3, 5};

// One tile for every corner combination of the kinds.
void FillTileLibrary() {
  TerrainTileLibrary.Clear();
  int number = 0;
  for (int a : kKinds)
    for (int b : kKinds)
      for (int c : kKinds)
        for (int d : kKinds) {
          uint16_t key = static_cast<uint16_t>(a << 9 | b << 6 | c << 3 | d);
          int transform = CanonicalTileKey(&key);
          if (!TerrainTileLibrary.Find(key)) TerrainTileLibrary.Add(key, static_cast<uint16_t>(number++ | transform << 9));
        }
}

// Rolling heights, kinds in 8 x 8 patches and a lake.
struct CLevel {
  CWorld world;

  CLevel() {
    ClearLevelGrid();
    FillTileLibrary();
    world.area = kArea;
    world.margin = 8;
    world.worldFlags &= ~kWorldRebuildDeferred;
    WorldSlots.current = &world;
    CRandom random(5);
    for (int y = 0; y < kGridCells; ++y) {
      for (int x = 0; x < kGridCells; ++x) {
        TerrainHeights[y][x] = static_cast<uint16_t>(2048 + ((x * 7 + y * 3) % 64) * 2 + random.Next() % 8);
        TerrainKindMap[y][x] = static_cast<uint8_t>(kKinds[((x / 8) * 3 + (y / 8) * 5) % 5]);
        bool lake = (x - 128) * (x - 128) + (y - 128) * (y - 128) < 400;
        LiquidLevelMap[y][x] = lake ? 2300 : 0;
      }
    }
    WorldHooks().fixUpTiles = FixTerrainTiles;
    WorldHooks().rebuildRegions = [](CWorld* w, const CGridRect& rect, int level) { w->RebuildRegions(rect, level); };
    WorldHooks().clearBlockRegions = ClearBlockRegions;
  }
};

CLevel& Level() {
  static CLevel level;
  return level;
}

void BM_RebuildGridFullArea(benchmark::State& state) {
  CLevel& level = Level();
  for (auto _ : state) level.world.RebuildGrid(kArea, 0, 0);
}
BENCHMARK(BM_RebuildGridFullArea)->Unit(benchmark::kMillisecond);

void BM_RebuildGridBrush8x8(benchmark::State& state) {
  CLevel& level = Level();
  level.world.RebuildGrid(kArea, 0, 0);
  for (auto _ : state) level.world.RebuildGrid(CGridRect{100, 100, 108, 108}, 0, 0);
}
BENCHMARK(BM_RebuildGridBrush8x8)->Unit(benchmark::kMillisecond);

}  // namespace
