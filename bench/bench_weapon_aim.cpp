// The shot check of a weapon: uncached with a 20-cell traced line of fire, and answered from its
// cache.
#include <benchmark/benchmark.h>

#include "bench/bench_world.h"
#include "objects/weapons/weapon.h"
#include "world/unit_base.h"

namespace {

// The stream is read without the name index, so the records go by their place in their type.
constexpr int32_t kTankType = 0;
constexpr int32_t kGunType = 1;
constexpr int32_t kShellType = 2;

const char kTypes[] = R"(identity 6a7e2c10-3b41-4f0e-9d2a-b7a0c5e1fffe
type 1
record TANK
  cell 0 0x101
  cell 1 "tank"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
record GUN
  cell 0 0x102
  cell 1 "gun"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 29 1
record SHELLS
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 28 30
)";

void BM_ShotCheck(benchmark::State& state) {
  CWorld world;
  vt_bench::EnterWorld(&world, {0, 0, kGridCells, kGridCells}, kTypes);
  auto* tank = new CUnitBase;
  auto* gun = new CWeapon;
  if (!tank->Init(kTankType) || !gun->Init(kGunType)) state.SkipWithError("no types");
  gun->ammoType = kShellType;
  gun->carrier = tank;
  const CPosition origin{100 * 256 + 128, 100 * 256 + 128, 100};
  const CPosition aim{120 * 256 + 128, 100 * 256 + 128, 100};
  const bool cached = state.range(0) != 0;
  uint8_t heading = 0;
  for (auto _ : state) {
    if (!cached) ++heading;  // a new heading each time: the check runs again
    benchmark::DoNotOptimize(gun->CheckShot(nullptr, aim, aim, origin, heading));
  }
  ReleasePersistentRef(gun);
  ReleasePersistentRef(tank);
  vt_bench::LeaveWorld();
}

BENCHMARK(BM_ShotCheck)->Arg(0)->Arg(1)->ArgNames({"cached"})->Unit(benchmark::kNanosecond);

}  // namespace
