// Map objects on the level grid: 5,000 objects moving around the 256 x 256 grid, one step each
// per iteration, single-cell objects and objects with a 2 x 2 footprint that keep markers.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/random.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/object_services.h"

namespace {

constexpr int kObjects = 5000;

// One model whose footprint is 2 x 2 cells in every heading sector.
class CBlockModels : public CModelServices {
 public:
  CObjectModel* GetObjectModel(const char* name) override { return nullptr; }
  void ReleaseObjectModel(CObjectModel* model) override {}
  int RotateAttachPoint(const CObjectModel* model, int index, uint8_t heading, CPosition* out) override {
    return 0;
  }
  int GetLoopFrameCount(const CObjectModel* model) override { return 1; }
  int GetChannelFrameCount(const CObjectModel* model, int channel) override { return 0; }
  uint32_t GetFootprint(const CObjectModel* model, int sector) override { return 0x0000CC00; }
  uint64_t GetLinkMask(const CObjectModel* model, int sector) override { return 0; }
  void GetBaseExtents(const CObjectModel* model, uint16_t extents[4]) override {
    for (int i = 0; i < 4; ++i) extents[i] = 128;
  }
  int GetModelHeight(const CObjectModel* model) override { return 64; }
};

// The objects, placed at random on the grid, each with a heading and a speed of its own.
struct CMovers {
  std::vector<CMapObject*> objects;
  std::vector<int> dx, dy;

  explicit CMovers(bool footprint) {
    static CBlockModels models;
    static char modelHandle;
    SetModelServices(&models);
    ClearLevelGrid();
    CRandom random(7);
    for (int i = 0; i < kObjects; ++i) {
      auto* object = new CMapObject;
      object->Init(-1);
      object->singleCell = footprint ? 0 : 1;
      if (footprint) object->model = reinterpret_cast<CObjectModel*>(&modelHandle);
      object->PlaceAtCell(random.Next() & 0xFF, random.Next() & 0xFF, 0, static_cast<uint8_t>(random.Next()), 1);
      objects.push_back(object);
      // From a tenth of a cell to a cell and a half per step.
      dx.push_back(random.Next() % 385 - 192);
      dy.push_back(random.Next() % 385 - 192);
    }
  }
  ~CMovers() {
    for (CMapObject* object : objects) {
      object->SetPosition(object->GetPosition(), object->GetAngles(), 2);
      object->model = nullptr;
      ReleasePersistentRef(object);
    }
    ClearLevelGrid();
    SetModelServices(nullptr);
  }

  // Every object one step on; positions wrap round the grid as 16-bit values do.
  void Step() {
    for (size_t i = 0; i < objects.size(); ++i) {
      CMapObject* object = objects[i];
      CPosition position = object->GetPosition();
      position.x = static_cast<uint16_t>(position.x + dx[i]);
      position.y = static_cast<uint16_t>(position.y + dy[i]);
      object->SetPosition(position, object->GetAngles(), 3);
    }
  }
};

void BM_MoveSingleCellObjects(benchmark::State& state) {
  CMovers movers(false);
  for (auto _ : state) movers.Step();
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_MoveSingleCellObjects);

void BM_MoveFootprintObjects(benchmark::State& state) {
  CMovers movers(true);
  for (auto _ : state) movers.Step();
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_MoveFootprintObjects);

}  // namespace
