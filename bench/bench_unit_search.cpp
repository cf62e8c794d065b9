// Unit searches on a crowded map: 4,000 units of eight sides spread over the 256 x 256 grid;
// nearest-enemy searches and target collection at range 31, and the candidate sort.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/random.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/player_group.h"
#include "world/unit_base.h"
#include "world/unit_search.h"

namespace {

constexpr int kUnits = 4000;
constexpr int kSides = 8;

// Units placed at random; sides 0-3 are friends, as are sides 4-7.
struct CCrowd {
  CPlayerGroup groups[kSides];
  std::vector<CUnitBase*> units;

  CCrowd() {
    ClearLevelGrid();
    static char world;
    WorldSlots.current = reinterpret_cast<CWorld*>(&world);
    MapHooks().worldArea = [](const CWorld*, CGridRect* area) {
      *area = {0, 0, kGridCells, kGridCells};
      return 1;
    };
    for (int n = 0; n < kSides; ++n) {
      groups[n].SetSideBit(static_cast<uint16_t>(1u << n));
      groups[n].SetFriends(n < 4 ? 0x0F : 0xF0);
      groups[n].SetWorld(WorldSlots.current);
    }
    CRandom random(11);
    for (int i = 0; i < kUnits; ++i) {
      auto* unit = new CUnitBase;
      unit->Init(-1);
      unit->SetPlayer(&groups[i % kSides]);
      unit->PlaceAtCell(random.Next() & 0xFF, random.Next() & 0xFF, 0, 0, 1);
      units.push_back(unit);
    }
  }
  ~CCrowd() {
    FreeCandidateList();
    ClearLevelGrid();
    for (CUnitBase* unit : units) ReleasePersistentRef(unit);
    MapHooks() = CMapHooks();
    WorldSlots = CWorldSlots();
  }
};

void BM_FindNearestEnemyRange31(benchmark::State& state) {
  CCrowd crowd;
  size_t next = 0, found = 0;
  for (auto _ : state) {
    CUnitBase* unit = crowd.units[next++ % crowd.units.size()];
    found += unit->FindNearestEnemy(31) != nullptr;
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindNearestEnemyRange31);

void BM_CollectAndSortTargetsRange31(benchmark::State& state) {
  CCrowd crowd;
  size_t next = 0;
  for (auto _ : state) {
    CUnitBase* unit = crowd.units[next++ % crowd.units.size()];
    unit->CollectTargets(15, 1, 15, 31);
    unit->SortCandidates();
    unit->ClearCandidates();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CollectAndSortTargetsRange31);

void BM_SortThousandCandidates(benchmark::State& state) {
  CCrowd crowd;
  CCandidateList& list = GetCandidateList();
  CRandom random(3);
  for (auto _ : state) {
    state.PauseTiming();
    list.Release(0);
    for (int i = 0; i < 1000; ++i) list.AppendObject(crowd.units[i], random.Next());
    state.ResumeTiming();
    list.Sort();
  }
  list.Release(1);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SortThousandCandidates);

}  // namespace
