// Attached effects with their trails: 2,000 looping effects of about 20 nodes each, ticked
// together; the items are effect ticks, and the counter shows heap allocations per tick once the
// pools are warm (the goal is none).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_world.h"
#include "objects/effects/attached_effect.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/world.h"

namespace {

constexpr int kEffects = 2000;
// The stream is read without the name index, so the type goes by its place in it.
constexpr int32_t kTrailType = 0 << 16;

const char kTypes[] = R"(identity 6a7e2c10-3b41-4f0e-9d2a-b7a0c5e1fffe
type 4
record SMOKE
  cell 0 0x80401
  cell 1 "smoke"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 "a" "b" "c" 20 20 20 1 5 1000 5 2 128
)";

void BM_TickTrailingEffects(benchmark::State& state) {
  static vt_bench::CPlainModels models;
  SetModelServices(&models);
  vt_bench::LoadParText(kTypes);
  CWorld world;
  world.area = {0, 0, kGridCells, kGridCells};
  world.wind[0] = 1;
  WorldSlots.current = &world;
  ClearLevelGrid();
  std::vector<CAttachedEffect*> effects;
  for (int i = 0; i < kEffects; ++i) {
    auto* effect = new CAttachedEffect;
    effect->Init(kTrailType);
    effect->SetFollow();
    effect->SetPosition({static_cast<uint16_t>((i % 200) * 300), static_cast<uint16_t>((i / 200) * 3000), 0}, {}, 1);
    effects.push_back(effect);
  }
  for (int warm = 0; warm < 40; ++warm) {
    for (CAttachedEffect* effect : effects) effect->Tick(0);
  }
  long before = AllocationCount();
  for (auto _ : state) {
    for (CAttachedEffect* effect : effects) effect->Tick(0);
  }
  state.SetItemsProcessed(state.iterations() * kEffects);
  state.counters["allocations_per_tick"] =
      static_cast<double>(AllocationCount() - before) / (static_cast<double>(state.iterations()) * kEffects);
  state.counters["nodes_per_effect"] = effects[0]->GetTrailLength();
  for (CAttachedEffect* effect : effects) ReleasePersistentRef(effect);
  ClearLevelGrid();
  WorldSlots = CWorldSlots();
  FreeParameterDatabase();
  SetModelServices(nullptr);
}

BENCHMARK(BM_TickTrailingEffects)->Unit(benchmark::kMicrosecond);

}  // namespace
