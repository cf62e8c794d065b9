// Trains on a busy map: 50 trains of 5 cars on their own rail rows, running off the level and
// back in over and over, ticked by the world with the 12,800 rail pieces; the items are car ticks.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_world.h"
#include "objects/trains/train.h"
#include "world/world_hooks.h"

namespace {

constexpr int kTrains = 50;
constexpr int kCarsPerTrain = 5;
// The stream is read without the name index, so the types go by their place in it.
constexpr int32_t kRailType = 0, kLocoType = 1, kWagonType = 2;

const char kTypes[] = R"(identity 6a7e2c10-3b41-4f0e-9d2a-b7a0c5e1fffd
type 6
record RAIL
  cell 0 0x201
  cell 1 "rail"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x1400400
record LOCO
  cell 0 0x100201
  cell 1 "car"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 500
  cell 20 0x480
  cell 21 "" -1 0 "" -1
  cell 26 40
  cell 27 "" -1
record WAGON
  cell 0 0x100201
  cell 1 "car"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 500
  cell 20 0x500
  cell 21 "" -1 0 "" -1
  cell 26 40
  cell 27 "" -1
)";

void BM_TickTrains(benchmark::State& state) {
  CWorld world;
  vt_bench::EnterWorld(&world, {0, 0, kGridCells, kGridCells}, kTypes);
  world.margin = 8;
  WorldSlots.slots[0] = &world;
  InstallTrainHooks();
  std::vector<CPassiveObject*> pieces;
  for (int t = 0; t < kTrains; ++t) {
    int row = 3 + t * 5;
    for (int x = 0; x < kGridCells; ++x) {
      auto* rail = new CPassiveObject;
      rail->Init(kRailType);
      rail->PlaceRailroad(x, row, 0, 0, 64, 0, 0);
      pieces.push_back(rail);
    }
    for (int c = 0; c < kCarsPerTrain; ++c) {
      auto* car = new CTrain;
      car->Init(c == 0 ? kLocoType : kWagonType);
      car->PlaceAtCell(100 - c + t, row, 0, 64, 1);
      pieces.push_back(car);
    }
    auto* loco = static_cast<CTrain*>(pieces[pieces.size() - kCarsPerTrain]);
    loco->Start(-1, -1, CTrain::eModeLeaveRunning, 0);
  }
  for (int warm = 0; warm < 100; ++warm) world.Tick(1);
  for (auto _ : state) world.Tick(1);
  state.SetItemsProcessed(state.iterations() * kTrains * kCarsPerTrain);
  int moving = 0;
  for (CPassiveObject* piece : pieces) {
    auto* car = dynamic_cast<CTrain*>(piece);
    moving += car && car->state != CTrain::eStopped ? 1 : 0;
  }
  state.counters["cars_not_stopped"] = moving;
  for (CPassiveObject* piece : pieces) {
    piece->RemoveFromWorld(0);
    ReleasePersistentRef(piece);
  }
  world.trains.SetSize(0, -1, 1);
  WorldSlots.slots[0] = nullptr;
  WorldHooks() = CWorldHooks();
  vt_bench::LeaveWorld();
}

BENCHMARK(BM_TickTrains)->Unit(benchmark::kMicrosecond);

}  // namespace
