// Passive pieces placed as a level load places them: 3,000 pieces with a 2 x 2 footprint, each
// marking its cells and rebuilding the grid around it; and the same with the rebuilds deferred,
// so the difference is the rebuilds' share.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/random.h"
#include "objects/constructions/passive_object.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/object_services.h"
#include "world/world.h"

namespace {

constexpr int kPieces = 3000;

class CBlockModels : public CModelServices {
 public:
  CObjectModel* GetObjectModel(const char* name) override { return nullptr; }
  void ReleaseObjectModel(CObjectModel* model) override {}
  int RotateAttachPoint(const CObjectModel* model, int index, uint8_t heading, CPosition* out) override {
    return 0;
  }
  int GetLoopFrameCount(const CObjectModel* model) override { return 1; }
  int GetChannelFrameCount(const CObjectModel* model, int channel) override { return 0; }
  // Two bits are set in each of two neighbouring hex digits, four in all, which gives the 2 x 2
  // footprint.
  uint32_t GetFootprint(const CObjectModel* model, int sector) override { return 0x0000CC00; }
  uint64_t GetLinkMask(const CObjectModel* model, int sector) override { return 0; }
  void GetBaseExtents(const CObjectModel* model, uint16_t extents[4]) override {}
  int GetModelHeight(const CObjectModel* model) override { return 64; }
};

void PlacePieces(benchmark::State& state, bool deferred) {
  static CBlockModels models;
  // Only the address of this byte is used, as a non-null model; CBlockModels never reads through
  // it.
  static char modelHandle;
  SetModelServices(&models);
  CWorld world;
  world.area = {0, 0, kGridCells, kGridCells};
  MapHooks().worldArea = [](const CWorld* w, CGridRect* area) {
    *area = w->area;
    return 1;
  };
  WorldSlots.current = &world;
  if (deferred) {
    world.worldFlags |= kWorldRebuildDeferred;
  } else {
    world.worldFlags &= ~kWorldRebuildDeferred;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // An empty grid and a fixed seed give every pass the same pieces in the same cells.
    ClearLevelGrid();
    std::vector<CPassiveObject*> pieces;
    CRandom random(7);
    state.ResumeTiming();
    for (int i = 0; i < kPieces; ++i) {
      auto* piece = new CPassiveObject;
      piece->model = reinterpret_cast<CObjectModel*>(&modelHandle);
      piece->PlaceAtCell(random.Next() & 0xFF, random.Next() & 0xFF, 0, static_cast<uint8_t>(random.Next()), 1);
      pieces.push_back(piece);
    }
    state.PauseTiming();
    for (CPassiveObject* piece : pieces) {
      // The handle points at no real model, so it is cleared before the piece is released.
      piece->model = nullptr;
      ReleasePersistentRef(piece);
    }
    ClearLevelGrid();
    state.ResumeTiming();
  }
  // The world is a local, so the global slots must drop their pointer to it before the function
  // returns.
  WorldSlots = CWorldSlots();
  MapHooks() = CMapHooks();
  SetModelServices(nullptr);
}

void BM_PlacePieces(benchmark::State& state) { PlacePieces(state, false); }
void BM_PlacePiecesRebuildsDeferred(benchmark::State& state) { PlacePieces(state, true); }

BENCHMARK(BM_PlacePieces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacePiecesRebuildsDeferred)->Unit(benchmark::kMillisecond);

}  // namespace
