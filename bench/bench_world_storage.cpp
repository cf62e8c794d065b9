// World storage: the saved-game form of a 256 x 256 world holding 5,000 objects, saved and
// loaded through memory streams (a load-time cost), its level on the demo terrain.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/archive.h"
#include "core/memory_stream.h"
#include "core/object_stream.h"
#include "core/random.h"
#include "tests/support/plain_models.h"
#include "tools/levelc/level_source.h"
#include "tools/parc/par_source.h"
#include "tools/sourcetext/tool_file_system.h"
#include "tools/wdpack/wd_pack.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/map_object.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/world.h"
#include "world/world_setup.h"

namespace {

constexpr int kObjects = 5000;

const char kTypes[] = R"(identity 6a7e2c10-3b41-4f0e-9d2a-b7a0c5e1fffd
type 1
record ROCK
  cell 0 0x1
  cell 1 "rock"
  cell 16 100
)";

// The world over the whole grid with its level mounted and the objects in their squares.
struct CStorageBench {
  CToolFileSystem files{"bench_world_storage"};
  vt_test::CPlainModels models;
  CWorld* world = new CWorld;
  bool ready = false;

  CStorageBench() {
    files.Mount(DEMO_DATA "/WDFiles/Terrains.wd");
    ClearClassRegistry();
    RegisterWorldClasses();
    SetModelServices(&models);
    MapHooks().worldArea = GetWorldArea;
    WorldSlots.current = world;
    CLevelSource level;
    level.identity.bytes.fill(0x5b);
    level.name = "Bench";
    level.width = level.height = kGridCells;
    level.features.push_back({CLevelFeature::kHill, {128, 128, 60, 500}});
    level.features.push_back({CLevelFeature::kResources, {10, 10, 200, 200, 50}});
    if (!MakeLevel(level, world) || !world->SaveLevel("Bench", level.identity, 0) || !MountLevelAndTypes()) return;
    CNarrowStrArray parameters;
    parameters.Add(CNarrowStr("Parameters\\bench.par"));
    if (!LoadParameterFiles(parameters)) return;
    const int32_t rock = FindParamType("ROCK");
    world->levelInfo.levelIdentity = level.identity;
    TerrainHeights[40][40] += 7;  // a few terrain changes
    CRandom random(5);
    for (int i = 0; i < kObjects; ++i) {
      auto* object = new CMapObject;
      object->Init(rock);
      object->PlaceAtCell(random.Next() % kGridCells, random.Next() % kGridCells, 0,
                          static_cast<uint8_t>(random.Next()), 1);
      ReleasePersistentRef(object);  // the square lists hold it
    }
    ready = true;
  }
  ~CStorageBench() {
    ClearLevelGrid();
    delete world;
    WorldSlots = CWorldSlots();
    MapHooks() = CMapHooks();
    SetModelServices(nullptr);
    FreeParameterDatabase();
    ClearClassRegistry();
  }
  // The level and a parameter file of the objects' type in one archive.
  bool MountLevelAndTypes() {
    CWdArchive archive;
    archive.identity = FindKnownArchive("Spare4.wd")->identity;
    CWdMember level, types;
    CParFile par;
    std::string error;
    const auto out = files.OutputFolder();
    if (!ParseParText(kTypes, &par, &error) || !WriteParFile(par, false, (out / "bench.par").string()) ||
        !MemberFromFile((out / "bench.par").string(), "Parameters\\bench.par", true, &types, &error) ||
        !MemberFromFile((out / "Levels" / "Bench.lnd").string(), "Levels\\Bench.lnd", false, &level, &error))
      return false;
    archive.members = {level, types};
    if (!WriteArchive(archive, (out / "Spare4.wd").string(), &error)) return false;
    files.Mount((out / "Spare4.wd").string());
    return true;
  }
};

// Made once: the file system, terrain and level stay for both benchmarks.
CStorageBench& Bench() {
  static CStorageBench bench;
  return bench;
}

std::string Save(CWorld* world, bool* good) {
  uint8_t* block = nullptr;
  int32_t count = 0;
  auto* inner = new CMemoryStream;
  inner->Open(&block, &count, eStreamWrite, -1, 1 << 20);
  CObjectStream out(inner);
  out.WriteObjectRef(world);
  *good = out.GetError() == eStreamOk;
  out.Close();
  std::string stored(reinterpret_cast<char*>(block), count);
  free(block);
  return stored;
}

void SaveWorldOf5000Objects(benchmark::State& state) {
  CStorageBench& bench = Bench();
  if (!bench.ready) return state.SkipWithError("the level could not be made and mounted");
  bool good = true;
  size_t size = 0;
  for (auto _ : state) size = Save(bench.world, &good).size();
  if (!good) state.SkipWithError("the world was not saved");
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(SaveWorldOf5000Objects)->Unit(benchmark::kMillisecond);

// Each pass reads into a cleared grid and frees the world it made. The world is stored once, before
// the first clearing takes its objects (so this runs after the save benchmark).
void LoadWorldOf5000Objects(benchmark::State& state) {
  CStorageBench& bench = Bench();
  if (!bench.ready) return state.SkipWithError("the level could not be made and mounted");
  bool good = true;
  static std::string stored = Save(bench.world, &good);
  ClearLevelGrid();
  int objects = 0;
  for (auto _ : state) {
    uint8_t* block = reinterpret_cast<uint8_t*>(stored.data());
    int32_t count = static_cast<int32_t>(stored.size());
    auto* inner = new CMemoryStream;
    inner->Open(&block, &count, eStreamRead);
    CObjectStream in(inner);
    CWorld* loaded = nullptr;
    in.ReadObjectRef(loaded);
    good = good && loaded && in.GetError() == eStreamOk;
    state.PauseTiming();
    objects = 0;
    if (loaded) ForEachWorldObject(loaded->area, [&](CGameObject*) { ++objects; });
    ClearLevelGrid();
    delete loaded;
    state.ResumeTiming();
  }
  state.counters["objects"] = objects;
  if (!good || objects != kObjects) state.SkipWithError("the world was not loaded whole");
}
BENCHMARK(LoadWorldOf5000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
