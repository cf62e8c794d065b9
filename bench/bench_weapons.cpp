// Weapons on a crowded map: 400 units of two hostile sides, each with one searching weapon,
// finding, re-checking and firing at each other (aim: under 5 us per weapon per tick).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_world.h"
#include "core/random.h"
#include "objects/objects_setup.h"
#include "objects/weapons/weapon.h"
#include "world/class_registry.h"
#include "world/player.h"
#include "world/player_group.h"
#include "world/unit_base.h"
#include "world/unit_hooks.h"
#include "world/world_setup.h"

namespace {

// The stream is read without the name index, so the records go by their place in their type.
constexpr int32_t kTankType = 0;
constexpr int32_t kGunType = 1;
constexpr int32_t kShellType = 2;
constexpr int kUnitsPerSide = 200;

// Instant shells of no damage: they strike at once and leave, so nothing piles up.
const char kTypes[] = R"(identity 6a7e2c10-3b41-4f0e-9d2a-b7a0c5e1fffd
type 1
record TANK
  cell 0 0x101
  cell 1 "tank"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 23 1 0 0 0
record GUN
  cell 0 0x102
  cell 1 "gun"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 17 6
  cell 26 1
  cell 27 "" 2
  cell 29 8
  cell 30 1
  cell 36 10
  cell 38 20
  cell 39 3
record SHELLS
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 1
  cell 28 12
  cell 34 "" -1
)";

// The group points at the player beside it and the units point at the group, so a CSide must stay
// in place until the units are released.
struct CSide {
  CPlayer player;
  CPlayerGroup group;
};

void BM_WeaponsEngaging(benchmark::State& state) {
  CWorld world;
  vt_bench::EnterWorld(&world, {0, 0, 128, 128}, kTypes);
  // Registration starts from an empty registry, so classes left by an earlier run are not entered
  // twice.
  ClearClassRegistry();
  RegisterWorldClasses();
  RegisterObjectClasses();
  UnitHooks().sideAmmunitionType = [](const CPlayerGroup*, int32_t type) { return type; };
  CSide sides[2];
  for (int s = 0; s < 2; ++s) {
    // Hostility is set in both directions: s = 0 marks player 1 and s = 1 marks player 0. The side
    // bits are 1 and 2, and each friends mask holds just its own bit.
    sides[s].player.SetEnemy(1 - s, 1);
    sides[s].group.SetPlayer(&sides[s].player);
    sides[s].group.SetSideBit(static_cast<uint16_t>(1u << s));
    sides[s].group.SetFriends(static_cast<uint16_t>(1u << s));
    sides[s].group.SetWorld(&world);
  }
  CRandom random;
  std::vector<CUnitBase*> units;
  for (int i = 0; i < 2 * kUnitsPerSide; ++i) {
    auto* unit = new CUnitBase;
    auto* gun = new CWeapon;
    if (!unit->Init(kTankType) || !gun->Init(kGunType)) state.SkipWithError("no types");
    unit->player = &sides[i % 2].group;
    // Cells run from 8 to 119, at least 8 inside the 128-cell area, and + 128 means the middle of
    // the cell: a remainder of 50 gives cell 58 and 58 * 256 + 128 = 14976.
    unit->SetPosition({static_cast<uint16_t>((8 + random.Next() % 112) * 256 + 128),
                       static_cast<uint16_t>((8 + random.Next() % 112) * 256 + 128), 100},
                      {static_cast<uint8_t>(random.Next())}, 1);
    unit->AttachEquipment(gun, 0, 0);
    gun->Init2(-1);
    gun->ammoType = kShellType;
    gun->SetFireMode(1);
    // The loops below reach the gun through its slot on the unit, so the creation reference can go
    // once the gun is attached.
    ReleasePersistentRef(gun);
    units.push_back(unit);
  }
  int step = 0;
  for (auto _ : state) {
    ++step;
    for (CUnitBase* unit : units) unit->GetEquipment(0)->Tick(step);
  }
  // Iterations times 400 weapons as an inverted rate gives seconds per weapon tick: 800 us per
  // iteration comes out as 2 us.
  state.counters["ns per weapon"] = benchmark::Counter(static_cast<double>(state.iterations() * units.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  int engaged = 0;
  for (CUnitBase* unit : units) {
    const auto* gun = static_cast<const CWeapon*>(unit->GetEquipment(0));
    engaged += gun->state == eWeaponEngaging || gun->state == eWeaponTurning;
  }
  state.counters["engaged at the end"] = engaged;
  for (CUnitBase* unit : units) {
    unit->ReleaseLinks(0);
    unit->RemoveFromWorld(0);
    ReleasePersistentRef(unit);
  }
  // LeaveWorld resets neither the unit hooks nor the class registry, so both are put back here.
  UnitHooks() = CUnitHooks();
  ClearClassRegistry();
  vt_bench::LeaveWorld();
}

BENCHMARK(BM_WeaponsEngaging)->Unit(benchmark::kMicrosecond);

}  // namespace
