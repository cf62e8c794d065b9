// Blast waves over a crowded map: a radius-16 blast collecting and sorting 2,000 objects in
// range, then the wave running out over them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "core/random.h"
#include "objects/projectile.h"
#include "tools/parc/par_source.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/param_records.h"
#include "world/world.h"

namespace {

constexpr int kObjects = 2000;
// The stream is read without the name index, so the types go by their place in it.
constexpr int32_t kBlockType = 0 << 16;
constexpr int32_t kBombType = 1 << 16;

class CPlainModels : public CModelServices {
 public:
  CObjectModel* GetObjectModel(const char* name) override { return reinterpret_cast<CObjectModel*>(&m_handle); }
  void ReleaseObjectModel(CObjectModel* model) override {}
  int RotateAttachPoint(const CObjectModel* model, int index, uint8_t heading, CPosition* out) override {
    return 0;
  }
  int GetLoopFrameCount(const CObjectModel* model) override { return 1; }
  uint32_t GetFootprint(const CObjectModel* model, int sector) override { return 0; }
  uint64_t GetLinkMask(const CObjectModel* model, int sector) override { return 0; }
  void GetBaseExtents(const CObjectModel* model, uint16_t extents[4]) override {}
  int GetModelHeight(const CObjectModel* model) override { return 0; }

 private:
  char m_handle = 0;
};

const char kTypes[] = R"(identity 6a7e2c10-3b41-4f0e-9d2a-b7a0c5e1ffff
type 1
record BLOCK
  cell 0 0x1
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 30000
  cell 17 100                       # armour: the crowd takes no damage and stays
type 3
record BOMB
  cell 0 0x10401
  cell 1 "bomb"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 8
  cell 23 "" -1
  cell 26 64
  cell 29 1 16
  cell 32 100 40
  cell 34 "" -1
)";

void LoadTypes() {
  CParFile file;
  std::string error;
  if (!ParseParText(kTypes, &file, &error)) abort();
  std::string bytes = EncodePar(file);
  uint8_t* data = static_cast<uint8_t*>(malloc(bytes.size()));
  memcpy(data, bytes.data(), bytes.size());
  int32_t count = static_cast<int32_t>(bytes.size());
  CMemoryStream stream;
  stream.Open(&data, &count, eStreamRead);
  CreateParamHashTables(17, 17);
  if (!ReadParamStream(stream)) abort();
  stream.Close();
  free(data);
}

void BM_BlastOverACrowd(benchmark::State& state) {
  static CPlainModels models;
  SetModelServices(&models);
  LoadTypes();
  CWorld world;
  world.area = {0, 0, kGridCells, kGridCells};
  MapHooks().worldArea = [](const CWorld* w, CGridRect* area) {
    *area = w->area;
    return 1;
  };
  WorldSlots.current = &world;
  ClearLevelGrid();
  std::vector<CMapObject*> crowd;
  CRandom random(3);
  for (int i = 0; i < kObjects; ++i) {
    auto* object = new CMapObject;
    if (!object->Init(kBlockType)) state.SkipWithError("no BLOCK type");
    object->singleCell = 1;
    CPosition at{static_cast<uint16_t>(128 * 256 + random.Next() % 4000 - 2000),
                 static_cast<uint16_t>(128 * 256 + random.Next() % 4000 - 2000), 0};
    object->SetPosition(at, {}, 1);
    crowd.push_back(object);
  }
  for (auto _ : state) {
    auto* bomb = new CProjectile;
    if (!bomb->Init(kBombType)) state.SkipWithError("no BOMB type");
    bomb->SetPosition({128 * 256, 128 * 256, 0}, {}, 1);
    bomb->BlastAt(bomb->GetPosition(), {});
    state.counters["collected"] = bomb->targets.GetSize();
    while (bomb->GetFlags() & kObjectOnMap) bomb->Tick(0);
    ReleasePersistentRef(bomb);
  }
  for (CMapObject* object : crowd) ReleasePersistentRef(object);
  ClearLevelGrid();
  WorldSlots = CWorldSlots();
  MapHooks() = CMapHooks();
  FreeParameterDatabase();
  SetModelServices(nullptr);
}

BENCHMARK(BM_BlastOverACrowd)->Unit(benchmark::kMillisecond);

}  // namespace
