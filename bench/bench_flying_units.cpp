// Flying units: one flight step of 50 units in mixed behaviour modes around a helicopter over a
// 128 x 128 area; a unit that ends (at the area's edge) is replaced by a new one.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_world.h"
#include "core/math_tables.h"
#include "core/random.h"
#include "objects/units/flying_unit.h"
#include "world/track_network.h"

namespace {

// Times MoveStep for 50 flying units around one fixed helicopter. The units find the helicopter
// through the installed arcade services, and the world, its track network and those services must
// be in place before the first unit is made. Each iteration steps every unit once and then
// advances GameTick. A unit that is no longer alive is replaced at the same index, so the load
// stays constant.
constexpr int kUnits = 50;
constexpr int32_t kFlyerType = 0 << 16;
// Dealt out by index modulo 6: of the 50 units the first two modes get 9 each and the others 8. A
// replacement takes the mode of the unit before it.
constexpr int32_t kModes[] = {eFlyChase, eFlyLeash, eFlyAttackRun, eFlyHover, eFlyStation, eFlyApproach};

const char kTypes[] = R"(identity 6a7e2c10-3b41-4f0e-9d2a-b7a0c5e1fffe
type 1
record HARRIER
  cell 0 0x11100101
  cell 1 "harrier"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 80
  cell 45 0 40 2 200 3000 16 8 3072 4000 40 2 8192
)";

// One helicopter in slot 0 that the units fly around and never touch.
class CBenchArcade : public CArcadeServices {
 public:
  void PreloadArcadeHudResources() override {}
  CGameObject* GetHelicopter(int player) override { return player == 0 ? &helicopter : nullptr; }
  void GetPlayerPosition(int player, CPosition* position, uint8_t* heading) override {
    *position = helicopter.GetPosition();
    *heading = helicopter.heading;
  }

  CUnitBase helicopter;
};

uint16_t Around(CRandom& random, int spread) {
  // The centre is cell 128 at 256 units per cell. A spread of 12000 gives 20768 to 44767, which is
  // cells 81 to 174, inside the area's 64 to 192.
  return static_cast<uint16_t>(128 * 256 + random.Next() % (2 * spread) - spread);
}

CFlyingUnit* NewFlyer(int index, CRandom& random) {
  auto* unit = new CFlyingUnit;
  if (!unit->Init(kFlyerType)) return unit;
  unit->SetPosition({Around(random, 12000), Around(random, 12000), 3000}, {static_cast<uint8_t>(random.Next()), 0, 0},
                    1);
  // The flight state is set by hand, so the unit flies from its first step. The start position is
  // copied only after SetPosition has placed the unit.
  unit->behaviourMode = kModes[index % 6];
  unit->SetFlags(kFlightLeash, 1);
  unit->startPosition = unit->GetPosition();  // as it woke there
  unit->flightState = eFlightFly;
  unit->SetActivationBits(1);
  return unit;
}

void BM_FlyingUnitsAroundAHelicopter(benchmark::State& state) {
  BuildMathTables();
  CWorld world;
  vt_bench::EnterWorld(&world, {64, 64, 192, 192}, kTypes);
  CTrackNetwork network;
  world.trackNetwork = &network;
  CBenchArcade arcade;
  arcade.helicopter.SetPositionRaw({128 * 256, 128 * 256, 3000}, {32, 0, 0});
  SetArcadeServices(&arcade);
  // The fixed seed starts each run with the same units.
  CRandom random(7);
  std::vector<CFlyingUnit*> units;
  for (int i = 0; i < kUnits; ++i) units.push_back(NewFlyer(i, random));
  int replaced = 0;
  for (auto _ : state) {
    for (int i = 0; i < kUnits; ++i) {
      units[i]->MoveStep();
      // Replacing a unit happens inside the timed loop, so its cost is part of the result; the
      // counter tells how often it occurred.
      if (units[i]->IsAlive()) continue;
      ReleasePersistentRef(units[i]);
      units[i] = NewFlyer(i, random);
      ++replaced;
    }
    ++GameTick;
  }
  state.SetItemsProcessed(state.iterations() * kUnits);
  state.counters["replaced"] = replaced;
  for (CFlyingUnit* unit : units) {
    unit->RemoveFromWorld(0);
    ReleasePersistentRef(unit);
  }
  SetArcadeServices(nullptr);
  // The network is declared after the world and so destroyed before it; the world must not keep
  // the pointer.
  world.trackNetwork = nullptr;
  vt_bench::LeaveWorld();
}

BENCHMARK(BM_FlyingUnitsAroundAHelicopter);

}  // namespace
