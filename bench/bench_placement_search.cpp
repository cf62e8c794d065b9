// The placement search's worst case: every cell of a 256 x 256 world taken but the far corner,
// so the search visits all 65,536 cells before it places the object. The search keeps its
// visited map and queue in static arrays, so a call allocates nothing.
#include <benchmark/benchmark.h>

#include "scriptapi/placement_search.h"
#include "world/map_object.h"
#include "world/world.h"

namespace {

// Stands only on its one free cell, without touching the grid.
class CCornerProbe : public CMapObject {
 public:
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override {
    ++tries;
    if (cellX != 255 || cellY != 255) return 0;
    m_flags |= kObjectOnMap;
    return 1;
  }
  void Lift() { m_flags &= ~kObjectOnMap; }
  int64_t tries = 0;
};

void BM_PlacementSearchWorstCase(benchmark::State& state) {
  auto* world = new CWorld;
  world->area = {0, 0, 256, 256};
  world->margin = 0;
  auto* probe = new CCornerProbe;
  for (auto _ : state) {
    probe->Lift();
    int x = 0, y = 0;
    benchmark::DoNotOptimize(FindPlacementNear(world, probe, 0, &x, &y));
  }
  state.counters["cells per call"] = static_cast<double>(probe->tries) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(probe->tries);
  ReleasePersistentRef(probe);
  delete world;
}
BENCHMARK(BM_PlacementSearchWorstCase)->Unit(benchmark::kMicrosecond);

}  // namespace
