// The game step on the demo level with two sides fighting: the demo mission grown to about the
// given number of live objects (half of them units of both sides sent at each other, a tenth
// buildings with guns, the rest the shells, explosions and debris of the fight), stepped after a
// warm-up. Each step is timed alone: the counters give the median and the 99th percentile per
// step, the live objects (the 64 x 64 level holds about 1,100 at most, so the larger sizes fall
// short of their names), the time per live object, and the heap allocations per step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "game/game_flow.h"
#include "tools/worldrun/world_run.h"
#include "world/class_ids.h"
#include "world/class_registry.h"
#include "world/game_object.h"
#include "world/placement_lines.h"
#include "world/world.h"
#include "world/game_flow_state.h"

namespace {

constexpr int kWarmUpSteps = 200;
constexpr int kMeasuredSteps = 400;
constexpr int kLevelCells = 64;

int CountLive(uint32_t classId) {
  int count = 0;
  ForEachWorldObject(WorldSlots.slots[0]->area, [&](CGameObject* object) {
    count += classId == kClassIdGameObject || IsKindOf(*object, classId);
  });
  return count;
}

// Places objects of the line's form (x and y first, `%d` for the player) on free cells of each
// side's half, `spacing` apart, until `wanted` stand; answers how many were placed.
int Populate(const char* form, int spacing, int wanted) {
  int placed = 0;
  for (int y = 2; y < kLevelCells - 2 && placed < wanted; y += spacing) {
    for (int x = 2; x < kLevelCells - 2 && placed < wanted; x += spacing) {
      int player = x < kLevelCells / 2 ? 1 : 2;
      char line[160];
      std::snprintf(line, sizeof line, form, x, y, player);
      placed += ParseWorldObjectLine(line, 0) != nullptr;
    }
  }
  return placed;
}

// The mission grown toward the size: buildings first (they need 2 x 2 cells), then units.
void Grow(int objects) {
  CWorld* was = WorldSlots.current;
  WorldSlots.current = WorldSlots.slots[0];  // the lines place into the current world
  int buildings = objects / 10 - CountLive(kClassIdBuilding);
  int units = objects / 2 - CountLive(kClassIdUnit);
  if (buildings > 0) Populate("%d, %d, 0, 0, %d, 100, 0, 0, -1, -1, -1, -1, -1 SIGNAL_DEPOT", 5, buildings);
  const char* tank = "%d, %d, 0, 64, %d, 100, 0, 0, -1 HARROW_TANK # AUTOCANNON";
  if (units > 0) units -= Populate(tank, 2, units);
  if (units > 0) Populate(tank, 1, units);  // a full level: every free cell
  WorldSlots.current = was;
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[at];
}

void BM_GameStep(benchmark::State& state) {
  CDemoGame game(DEMO_DATA);
  std::string error;
  if (!game.Loaded() || !game.StartMission(&error)) {
    state.SkipWithError(error.empty() ? "the demo data cannot be read" : error.c_str());
    return;
  }
  Grow(static_cast<int>(state.range(0)));
  game.OrderToAttack();  // the grown sides too
  game.Step(kWarmUpSteps);
  std::vector<double> micros;
  micros.reserve(kMeasuredSteps);
  long allocations = 0;
  double liveSum = 0;
  for (auto _ : state) {
    long before = AllocationCount();
    auto start = std::chrono::steady_clock::now();
    game.Step(1);
    auto end = std::chrono::steady_clock::now();
    allocations += AllocationCount() - before;
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    state.PauseTiming();
    liveSum += CountLive(kClassIdGameObject);
    state.ResumeTiming();
  }
  double steps = static_cast<double>(micros.size());
  double live = steps ? liveSum / steps : 0;
  double median = Percentile(micros, 0.5);
  state.counters["median_us"] = median;
  state.counters["p99_us"] = Percentile(micros, 0.99);
  state.counters["live_objects"] = live;
  state.counters["us_per_object"] = live ? median / live : 0;
  state.counters["allocations_per_step"] = steps ? static_cast<double>(allocations) / steps : 0;
  state.counters["units_left"] = CountLive(kClassIdUnit);
}

BENCHMARK(BM_GameStep)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
