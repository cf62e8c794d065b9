// Unit searches on a crowded map: 4,000 units of eight sides spread over the 256 x 256 grid;
// nearest-enemy searches and target collection at range 31, and the candidate sort.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_crowd.h"
#include "core/random.h"
#include "world/unit_base.h"
#include "world/unit_search.h"

namespace {

constexpr int kUnits = 4000;

struct CCrowd : vt_bench::CCrowd<CUnitBase> {
  CCrowd() : vt_bench::CCrowd<CUnitBase>(kUnits) {}
};

// Each pass searches from the next unit and wraps at the end, so the time is an average over the
// crowd, not the cost at one spot.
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
    // Collecting, sorting and clearing are timed together; the clear keeps one unit's candidates
    // out of the next unit's list.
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
    // Refilling is not timed. Fresh random keys each pass keep the sort from meeting the order it
    // has just produced.
    state.PauseTiming();
    list.Release(0);
    for (int i = 0; i < 1000; ++i) list.AppendObject(crowd.units[i], random.Next());
    state.ResumeTiming();
    list.Sort();
  }
  // Lets go of the units before `crowd` is destroyed at the end of the function.
  list.Release(1);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SortThousandCandidates);

}  // namespace
