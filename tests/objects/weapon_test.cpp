// Weapons: the search rhythm, engagements with their re-checks, giving up and dropped targets,
// waiting for ammunition, range, order refusals by kind, interception, sectors, kinds and damage
// rates, ammunition meshes, muzzle flashes, salvos at hostile units, the unit's weapon orders and
// the stored form mid-engagement.
#include "objects/weapons/weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "objects/effects/explosion.h"
#include "objects/objects_setup.h"
#include "objects/weapons/projectile.h"
#include "tests/world/world_fixture.h"
#include "world/class_registry.h"
#include "world/level_grid.h"
#include "world/player.h"
#include "world/resource_cache.h"
#include "world/unit_base.h"
#include "world/unit_hooks.h"
#include "world/unit_search.h"
#include "world/world_setup.h"

namespace {

using vt_test::CTestMapObject;
using vt_test::WorldTest;

// Each record is there for one contrast between weapons. SHELLS, LOBS and POPUPS differ in cell
// 20, which decides the kind a weapon reports and how near a projectile counts. RACKED is the one
// ammunition that names a mesh type, ROUND, in cell 23, and TURRET is equipment that carries a gun
// without being one.
const char kFixedTypes[] = R"(
type 1
record TANK
  cell 0 0x101
  cell 1 "hull"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 23 1 1 0 0
record BLOCK
  cell 0 0x1
  cell 1 "hull"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
record ROUND
  cell 0 0x201
  cell 1 "hull"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
record TURRET
  cell 0 0x2
  cell 1 "hull"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 4
type 3
record SHELLS
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 2
  cell 23 "" -1
  cell 26 256
  cell 27 2
  cell 28 8
  cell 32 5 1
  cell 34 "" -1
record LOBS
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 3 1
  cell 23 "" -1
  cell 26 256
  cell 28 8
  cell 34 "" -1
record POPUPS
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 4
  cell 23 "" -1
  cell 26 256
  cell 28 8
  cell 34 "" -1
record RACKED
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 2
  cell 23 "ROUND" -1
  cell 26 256
  cell 28 8
  cell 34 "" -1
type 4
record FLASH
  cell 0 0x20401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 3
)";

// A weapon record: kind 8 turns and elevates not, so it engages at once. The cells given replace
// or add to the common ones.
std::string Weapon(const std::string& name, int kind, std::map<int, std::string> cells,
                   const std::string& ammunition = "SHELLS") {
  // Keyed by cell number, so a cell given by the caller replaces the common one instead of
  // appearing twice, and the record is written in ascending cell order. FLASHING, for example,
  // passes cell 41 and so loses the empty flash entry, while GUN keeps that entry and gains cells
  // 38 and 39.
  std::map<int, std::string> all = {
      {0, "0x102"}, {1, "\"gun\""}, {8, "\"\" -1 \"\" -1 \"\" -1 \"\" -1"}, {17, "4"}, {20, "4 3"}, {26, "1"},
      {27, "\"" + ammunition + "\" -1"}, {29, std::to_string(kind)}, {30, "1"}, {31, "2"}, {33, "3 2"}, {36, "3"},
      {41, "\"\" -1"}};
  for (const auto& [cell, value] : cells) all[cell] = value;
  std::string text = "record " + name + "\n";
  for (const auto& [cell, value] : all) text += "  cell " + std::to_string(cell) + " " + value + "\n";
  return text;
}

std::string WeaponTypes() {
  std::string text = kFixedTypes;
  // The fixed text ends inside its type 4 section. Without this header the weapon records would be
  // read as further records beside FLASH.
  text += "type 3\n";
  text += Weapon("GUN", 8, {{38, "5"}, {39, "2"}});       // regenerates a round every 6 ticks
  text += Weapon("SUPPLIED", 8, {{37, "1"}, {39, "1"}});  // one round, no regeneration
  text += Weapon("IDLE", 8, {{38, "50"}, {39, "0"}});     // never has a round
  text += Weapon("RACK", 8, {{37, "1"}, {39, "10"}}, "RACKED");
  text += Weapon("BARE", 8, {{26, "0"}, {39, "10"}});  // no muzzle
  text += Weapon("FLASHING", 8, {{39, "10"}, {41, "\"FLASH\" -1"}});
  text += Weapon("LOBBER", 3, {{39, "10"}}, "LOBS");
  // Cell 30 is 3 here in place of the common 1, which is why KIND8 accepts an aircraft that GUN
  // refuses. Ten rounds in cell 39 keep ammunition from deciding these tests.
  for (int kind = 1; kind <= 9; ++kind) text += Weapon("KIND" + std::to_string(kind), kind, {{39, "10"}, {30, "3"}});
  return text;
}

// Gives the centre of the cell: cell 40 becomes 40 x 256 + 128 = 10368, and cell 44 lies 1024
// further on. A z with 0x2000 added stands on level 1.
CPosition At(int cellX, int cellY, int z = 100) {
  return {static_cast<uint16_t>(cellX * 256 + 128), static_cast<uint16_t>(cellY * 256 + 128),
          static_cast<uint16_t>(z)};
}

// A unit base that records what its weapons tell it and answers their searches from its lists.
class CRecordingCarrier : public CUnitBase {
 public:
  // Answers from a field so that one class can pose as a building or as a plain unit base. The
  // weapon picks its search rhythm and its way of searching by this id.
  uint32_t GetClassId() const override { return classId; }
  int OnWeaponStatus(CGameObject* weapon, int code) override {
    statuses.push_back(code);
    return 0;
  }
  // A value other than 0 makes the weapon pass over the candidate it has just found.
  int OnWeaponTargetFound(CGameObject* weapon, CGameObject* candidate) override { return veto; }
  // The path of a weapon on anything but a building. It logs the tick that Run has just set, so
  // the log shows when the weapon searched, whether or not a target came back.
  CGameObject* FindNearestTarget(int classFlags, int range, SearchRule) override {
    searches.push_back(tick);
    return nearest;
  }
  // The path of a building's weapon. Candidates go into the shared list with rising keys, in the
  // order of the vector, so a test decides which one is tried first.
  void CollectTargets(int classFlags, int sideSelection, int kindFilter, int range, SearchRule) override {
    searches.push_back(tick);
    int key = 0;
    for (CGameObject* candidate : candidates) GetCandidateList().AppendObject(candidate, key++);
  }

  uint32_t classId = kClassIdUnitBase;
  std::vector<int> statuses;
  std::vector<int> searches;
  int tick = 0;
  int veto = 0;
  CGameObject* nearest = nullptr;
  std::vector<CGameObject*> candidates;
};

class Weapons : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    fakes->models.Add("hull");
    fakes->models.Add("gun");
    fakes->models.Add("shell");
    LoadTypes(WeaponTypes(), 3);
    ClearClassRegistry();
    RegisterWorldClasses();
    RegisterObjectClasses();
    savedHooks = UnitHooks();
    // Lets the side use whatever ammunition a weapon's record names. A weapon asks for it during
    // Init2, so a test that wants another answer must change the hook before it mounts the weapon.
    UnitHooks().sideAmmunitionType = [](const CPlayerGroup*, int32_t type) { return type; };
    // Makes targets in player slot 1 hostile and those in slot 2 not, a difference the salvo and
    // hand-over tests depend on.
    player.SetEnemy(1, 1);
    groups[0].SetPlayer(&player);
    groups[0].SetSideBit(1);
    // Comes last because the carrier needs the loaded types and takes groups[0] as its player.
    carrier = Carrier(kClassIdUnitBase);
  }
  // Releasing the carriers also lets go of the weapons mounted on them, as Mount leaves each
  // weapon to its carrier. The hooks are global, so the saved ones go back before another test can
  // run.
  void TearDown() override {
    for (CUnitBase* unit : carriers) ReleasePersistentRef(unit);
    UnitHooks() = savedHooks;
    ClearLevelGrid();
    WorldTest::TearDown();
  }

  CRecordingCarrier* Carrier(uint32_t classId, const CPosition& at = At(40, 40)) {
    auto* unit = new CRecordingCarrier;
    unit->classId = classId;
    EXPECT_EQ(unit->Init(Type("TANK")), 1);
    unit->player = &groups[0];
    unit->SetPositionRaw(at, {});
    carriers.push_back(unit);
    return unit;
  }
  // A weapon of the type mounted in the carrier's slot, set up; the carrier holds it.
  CWeapon* Mount(const char* type, CUnitBase* on = nullptr, int slot = 0) {
    // The weapon is attached before Init2 because its set-up looks at the carrier: the side behind
    // it supplies the ammunition, and a building's weapon takes its fire mode there. After the
    // release the carrier alone holds the weapon, so the returned pointer is good for as long as
    // it stays mounted.
    on = on ? on : carrier;
    auto* weapon = new CWeapon;
    EXPECT_EQ(weapon->Init(Type(type)), 1) << type;
    on->AttachEquipment(weapon, slot, 0);
    weapon->Init2(-1);
    ReleasePersistentRef(weapon);
    return weapon;
  }
  // A target on the map of the class, held by the test.
  CTestMapObject* Target(const CPosition& at, uint32_t classId = kClassIdUnit, int playerSlot = 1) {
    // Slot 1, the default, makes the target an enemy. Class and player are set before the object
    // goes on the map, so it is complete once a search or a check can meet it.
    auto* object = new CTestMapObject;
    object->classId = classId;
    object->player = &groups[playerSlot];
    EXPECT_EQ(object->Init(Type("BLOCK")), 1);
    object->singleCell = 1;
    object->SetPosition(at, {}, 1);
    made.push_back(object);
    return object;
  }
  // Ticks 1 to n (continuing the count), recording the states.
  std::vector<int> Run(CWeapon* weapon, int ticks, CRecordingCarrier* on = nullptr) {
    // The count lives in the carrier, so several calls run on as one: 5, 6 and 1 ticks end at tick
    // 12. A weapon on another carrier needs that carrier passed in, or its searches would be
    // logged against a count that stands still.
    on = on ? on : carrier;
    std::vector<int> states;
    for (int i = 0; i < ticks; ++i) {
      on->tick++;
      weapon->Tick(on->tick);
      states.push_back(weapon->state);
    }
    return states;
  }
  // Looks through the one square of 1024 units, or 4 x 4 cells, that holds the point; cell 40
  // falls in square 10, which covers cells 40 to 43. Run ticks the weapon and not its projectiles,
  // so shots stay where they were launched and can be counted later. Returning false keeps the
  // walk going.
  static int ProjectilesNear(const CPosition& point) {
    int count = 0;
    WalkSquareList(point.x >> 10, point.y >> 10, [&](CGameObject* entry) {
      if (dynamic_cast<CProjectile*>(entry)) ++count;
      return false;
    });
    return count;
  }
  // Counts by class, so empty sub-slots and parts that are not passive objects are left out.
  static int Meshes(const CWeapon* weapon) {
    int count = 0;
    for (CGameObject* sub : weapon->subParts) count += sub && IsKindOf(sub->GetClassId(), kClassIdPassiveObject);
    return count;
  }

  CUnitHooks savedHooks;
  CPlayer player;
  CRecordingCarrier* carrier = nullptr;
  std::vector<CUnitBase*> carriers;
};

// The searches fall on multiples of the period. In 100 ticks a period of 31 gives 31, 62 and 93,
// and one of 41 gives 41 and 82, as 123 is past the end.
TEST_F(Weapons, ABuildingSearchesEvery31TicksAnythingElseEvery41) {
  const struct {
    uint32_t classId;
    std::vector<int> searches;
  } cases[] = {{kClassIdBuilding, {31, 62, 93}}, {kClassIdUnitBase, {41, 82}}};
  for (const auto& c : cases) {
    CRecordingCarrier* on = Carrier(c.classId);
    CWeapon* weapon = Mount("GUN", on);
    weapon->SetFireMode(1);  // a building has taken it in its set-up already
    EXPECT_EQ(weapon->state, eWeaponSearching);
    Run(weapon, 100, on);
    EXPECT_EQ(on->searches, c.searches) << std::hex << c.classId;
  }
}

TEST_F(Weapons, ABuildingTakesTheFirstCandidateItCanHitAndEmptiesTheList) {
  CRecordingCarrier* depot = Carrier(kClassIdBuilding);
  CWeapon* weapon = Mount("GUN", depot);
  CTestMapObject* far = Target(At(60, 40));  // beyond 10 cells
  CTestMapObject* near = Target(At(44, 40));
  // The far target comes first on purpose: at 20 cells, or 5120 units, it is beyond reach, so the
  // weapon has to move on to the second, 1024 units away.
  depot->candidates = {far, near};
  // Tick 31 is a building's first search, so a single search must find the target and leave the
  // shared list empty for the next searcher.
  Run(weapon, 31, depot);
  EXPECT_EQ(weapon->target, near);
  EXPECT_EQ(GetCandidateList().GetSize(), 0);
}

TEST_F(Weapons, AUnitTakesTheNearestTargetUnlessItVetoes) {
  for (int veto : {0, 1}) {
    CRecordingCarrier* on = Carrier(kClassIdUnitBase);
    CWeapon* weapon = Mount("GUN", on);
    weapon->SetFireMode(1);
    on->nearest = Target(At(44, 40));
    on->veto = veto;
    Run(weapon, 41, on);
    EXPECT_EQ(weapon->target, veto ? nullptr : on->nearest) << veto;
  }
}

TEST_F(Weapons, ARegeneratingWeaponNeverWaitsForAmmunition) {
  CWeapon* weapon = Mount("GUN");
  // The arguments are cell x, cell y, level, shots and selector. With -1 for the shots the
  // engagement has no shot limit, which is why no release is reported in 300 ticks.
  weapon->SetTargetPoint(44, 40, 0, -1, 0);
  std::vector<int> states = Run(weapon, 300);
  // With a round back every 6 ticks and a re-check every 11, a round is there again at each
  // re-check. The checks fall on 12, 23 and so on to 298, 27 in all, so the 25 projectiles asked
  // for leave a little room.
  for (int state : states) ASSERT_NE(state, eWeaponWaitingForAmmo);
  EXPECT_GE(ProjectilesNear(carrier->GetPosition()), 25);  // a salvo at every re-check from tick 12
  EXPECT_TRUE(carrier->statuses.empty());
}

TEST_F(Weapons, ASuppliedWeaponWaitsForAmmunitionUntilItIsLoaded) {
  CWeapon* weapon = Mount("SUPPLIED");
  EXPECT_EQ(weapon->rounds, 1);
  weapon->SetTargetPoint(44, 40, 0, -1, 0);
  std::vector<int> states = Run(weapon, 200);
  EXPECT_EQ(ProjectilesNear(carrier->GetPosition()), 1);
  // Out of rounds with the point not reached; then the empty engagement is dropped.
  EXPECT_EQ(carrier->statuses, (std::vector<int>{eWeaponOutOfRounds, eWeaponTargetReleased}));
  EXPECT_EQ(states.back(), eWeaponWaitingForAmmo);
  // The engagement has already been dropped, so loading has nothing to resume and the weapon goes
  // idle. The second half of the test shows the other outcome.
  weapon->LoadAmmunition(Type("SHELLS"), 1);
  EXPECT_EQ(weapon->state, eWeaponIdle);
  EXPECT_EQ(weapon->rounds, 1);

  // Without the ammunition among the side's types it starts waiting; a target to hit resumes.
  UnitHooks().sideAmmunitionType = [](const CPlayerGroup*, int32_t) -> int32_t { return -1; };
  // Mounted after the hook has changed, because Init2 is where the weapon learns that its side has
  // no such ammunition.
  CWeapon* empty = Mount("SUPPLIED", Carrier(kClassIdUnitBase));
  EXPECT_EQ(empty->state, eWeaponWaitingForAmmo);
  EXPECT_EQ(empty->rounds, 0);
  // The order is accepted although the weapon cannot fire: the state stays at waiting, but the
  // target is remembered, and so loading leads straight to engaging.
  empty->SetTargetObject(Target(At(44, 40)), -1, 0);
  EXPECT_EQ(empty->state, eWeaponWaitingForAmmo);
  empty->LoadAmmunition(Type("SHELLS"), 5);
  EXPECT_EQ(empty->rounds, 1);  // the record's maximum
  EXPECT_EQ(empty->state, eWeaponEngaging);
}

TEST_F(Weapons, AnEngagementIsRecheckedEvery11thTickAndGivenUp) {
  // IDLE never has a round; cell 38 is 50.
  const struct {
    // Both ticks are re-checks, which start at 12 and come every 11: 254 = 12 + 22 x 11 and 155 =
    // 12 + 13 x 11. Fire mode 1 therefore gives up nine checks sooner.
    int mode;
    int gaveUpAt;
  } cases[] = {{0, 254}, {1, 155}};
  for (const auto& c : cases) {
    CRecordingCarrier* on = Carrier(kClassIdUnitBase);
    CWeapon* weapon = Mount("IDLE", on);
    weapon->SetFireMode(c.mode);
    weapon->SetTargetObject(Target(At(44, 40)), -1, 0);
    int at = 0;
    // Runs one tick at a time and stops at the first status, so the tick is exact and no later
    // status can join the list.
    for (int tick = 1; tick <= 300 && !at; ++tick) {
      Run(weapon, 1, on);
      if (!on->statuses.empty()) at = tick;
    }
    EXPECT_EQ(at, c.gaveUpAt) << c.mode;
    EXPECT_EQ(on->statuses, std::vector<int>{eWeaponGaveUp});
    EXPECT_EQ(weapon->state, eWeaponReturning);
    EXPECT_EQ(weapon->target, nullptr);
  }
}

TEST_F(Weapons, ATargetThatDiesTurnsInvisibleOrLeavesIsDroppedAtTheNextCheck) {
  const char* changes[] = {"dies", "invisible", "leaves", "flies"};
  for (const char* change : changes) {
    CRecordingCarrier* on = Carrier(kClassIdUnitBase);
    CWeapon* weapon = Mount("IDLE", on);
    CTestMapObject* target = Target(At(44, 40));
    weapon->SetTargetObject(target, -1, 0);
    Run(weapon, 5, on);
    std::string what = change;
    // The object itself stays, held by the test, and just loses its alive bit. The weapon has to
    // notice the state of a target that still exists.
    if (what == "dies") target->SetFlags(target->GetFlags() & ~kObjectAlive);
    if (what == "invisible") target->visible = 0;
    if (what == "leaves") target->RemoveFromWorld(1);
    if (what == "flies") target->aircraft = 1;  // the weapon hits ground targets only
    // Ticks 6 to 11 must pass in silence, since the weapon looks at its target at the re-check and
    // not when the change happens.
    Run(weapon, 6, on);
    EXPECT_TRUE(on->statuses.empty()) << change;
    Run(weapon, 1, on);  // tick 12
    EXPECT_EQ(on->statuses, std::vector<int>{eWeaponTargetReleased}) << change;
    EXPECT_EQ(weapon->state, eWeaponHolding) << change;
    EXPECT_EQ(weapon->engageCounter, 40);
  }
}

TEST_F(Weapons, TheRangeEndsAtRangeAndBonusPlus128) {
  // Range 8 of the ammunition and bonus 2: 2560, plus 128.
  for (int beyond : {128, 129}) {
    CRecordingCarrier* on = Carrier(kClassIdUnitBase);
    CWeapon* weapon = Mount("IDLE", on);
    CPosition at = on->GetPosition();
    // Measured in units, not cells: 2560 + 128 = 2688 is still in range and 2689 is not. One tick
    // is enough, as inRange is worked out on the first.
    at.x = static_cast<uint16_t>(at.x + 2560 + beyond);
    weapon->SetTargetObject(Target(at), -1, 0);
    Run(weapon, 1, on);
    EXPECT_EQ(weapon->inRange, beyond == 128 ? 1 : 0) << beyond;
  }
}

TEST_F(Weapons, OrdersAreRefusedByKindSelectorAndClass) {
  CTestMapObject* ground = Target(At(44, 40));
  CTestMapObject* flyer = Target(At(44, 41));
  flyer->aircraft = 1;
  const struct {
    const char* type;
    CGameObject* object;
    int selector;
    bool taken;
  } cases[] = {
      {"KIND4", ground, -2, false}, {"KIND4", ground, -1, true}, {"KIND5", ground, 0, false},
      {"KIND6", ground, -1, false}, {"KIND8", ground, -2, true}, {"GUN", flyer, 0, false},
      {"KIND8", flyer, 0, true},  // hits aircraft too
      {"KIND8", nullptr, 0, false},
  };
  // Each row uses two fresh weapons on carriers of their own, so an order taken by one cannot
  // colour the answer of the other. The point order is compared for the ground rows alone, because
  // a point has no flyer or null object to be refused for.
  for (const auto& c : cases) {
    CWeapon* weapon = Mount(c.type, Carrier(kClassIdUnitBase));
    weapon->SetTargetObject(c.object, -1, c.selector);
    EXPECT_EQ(weapon->target != nullptr, c.taken) << c.type << " " << c.selector;
    CWeapon* pointed = Mount(c.type, Carrier(kClassIdUnitBase));
    pointed->SetTargetPoint(44, 40, 0, -1, c.selector);
    if (c.object == ground) EXPECT_EQ(pointed->targetIsPoint, c.taken ? 1 : 0) << c.type << " " << c.selector;
  }
  CWeapon* weapon = Mount("KIND8", carrier);
  // A weapon does not accept its own carrier as a target, even with a kind and selector that take
  // other objects.
  weapon->SetTargetObject(carrier, -1, 0);
  EXPECT_EQ(weapon->target, nullptr);
}

TEST_F(Weapons, KindFourDoesNotFireFromTheLowerLevel) {
  CRecordingCarrier* below = Carrier(kClassIdUnitBase, At(40, 40, 0x2000 + 100));
  CWeapon* weapon = Mount("KIND4", below);
  // The point is on the carrier's own level, 1, so a difference in level is not what stops the
  // shot. The weapon above gets the same cell on level 0 and fires, where Fire returns 0 for
  // success.
  weapon->SetTargetPoint(40, 37, 1, -1, 0);
  Run(weapon, 40, below);
  EXPECT_EQ(below->statuses, (std::vector<int>{eWeaponGaveUp, eWeaponTargetReleased}));
  EXPECT_EQ(weapon->state, eWeaponHolding);
  EXPECT_EQ(ProjectilesNear(below->GetPosition()), 0);
  CWeapon* above = Mount("KIND4");
  above->SetTargetPoint(40, 37, 0, -1, 0);
  EXPECT_EQ(above->Fire(), 0);
}

TEST_F(Weapons, PointDefenceTakesOnlyTheProjectilesOfferedToIt) {
  // Range 2560; a pop-up missile counts 4096 nearer.
  const struct {
    const char* weapon;
    const char* projectile;
    int bits;
    int distance;
    int result;
  } cases[] = {
      {"KIND5", "SHELLS", 1, 2000, 2}, {"KIND5", "SHELLS", 2, 2000, 0}, {"KIND5", "SHELLS", 1, 3000, 1},
      {"KIND5", "POPUPS", 1, 6000, 2}, {"KIND6", "SHELLS", 2, 2000, 2}, {"KIND6", "SHELLS", 1, 2000, 0},
  };
  // Result 2 means taken as target, 1 offered but too far, and 0 not for this kind: KIND5 answers
  // to bit 1, KIND6 to bit 2. SHELLS at 3000 lie beyond 2560, while POPUPS at 6000 count as 6000 -
  // 4096 = 1904 and are taken.
  for (const auto& c : cases) {
    CWeapon* weapon = Mount(c.weapon, Carrier(kClassIdUnitBase));
    auto* incoming = new CProjectile;
    ASSERT_EQ(incoming->Init(Type(c.projectile)), 1);
    // Measured from the fixture's carrier, which stands in the same cell as the one carrying this
    // weapon.
    CPosition at = carrier->GetPosition();
    at.x = static_cast<uint16_t>(at.x + c.distance);
    incoming->SetPositionRaw(at, {});
    EXPECT_EQ(weapon->OnIncomingProjectile(incoming, c.bits), c.result) << c.weapon << " " << c.distance;
    EXPECT_EQ(weapon->target == incoming, c.result == 2);
    if (c.result == 2) EXPECT_EQ(weapon->shotsLeft == -1, std::string(c.weapon) == "KIND5");
    // Drops the weapon's hold on the projectile before the test gives up its own.
    weapon->ClearTarget();
    ReleasePersistentRef(incoming);
  }
}

TEST_F(Weapons, SectorsKindsAndDamageRates) {
  CWeapon* weapon = Mount("GUN");
  const CPosition ahead = {carrier->x, static_cast<uint16_t>(carrier->y - 1000), carrier->z};  // heading 0
  // Sectors are 32 wide on a circle of 256, and their borders do not lie evenly about the mount
  // centre. The point bears 0, so it is 15, 14, 47 and -17 off these centres; adding 17 gives 32,
  // 31, 64 and 0, which round down to sectors 32, 0, 64 and 0.
  for (auto [centre, sector] : {std::pair{-15, 32}, {-14, 0}, {-47, 64}, {17, 0}}) {
    weapon->mountCenter = static_cast<int8_t>(centre);
    EXPECT_EQ(weapon->GetSectorOfPoint(uint32_t{ahead.y} << 16 | ahead.x), sector) << centre;
  }
  const struct {
    const char* type;
    const char* ammunition;
    int kind;
  } kinds[] = {{"KIND1", "SHELLS", 0}, {"KIND2", "SHELLS", 1}, {"KIND3", "SHELLS", 3}, {"LOBBER", "LOBS", 2},
               {"KIND3", nullptr, 2},  {"KIND7", "SHELLS", 7}, {"KIND9", "SHELLS", 0}};
  for (const auto& c : kinds) {
    CWeapon* made = Mount(c.type, Carrier(kClassIdUnitBase));
    // Set after mounting, because the kind depends on the ammunition as well as the record: a
    // KIND3 weapon reports 3 with SHELLS but 2 with none, the same as LOBBER with its LOBS.
    made->ammoType = c.ammunition ? Type(c.ammunition) : -1;
    EXPECT_EQ(made->GetKind(), c.kind) << c.type;
  }
  // (3 + 5) x 20 / (reload 3 + 2) and (2 + 1) x 20 / 5.
  EXPECT_EQ(weapon->GetDamageRateA(), 32);
  EXPECT_EQ(weapon->GetDamageRateB(), 12);
  // The carrier has a single weapon, so the sum equals that weapon's rate.
  EXPECT_EQ(carrier->SumDamageRateA(), 32);
  EXPECT_EQ(Mount("SUPPLIED", Carrier(kClassIdUnitBase))->GetDamageRateA(), 8);  // one round: no rate
  EXPECT_EQ(Mount("KIND5", Carrier(kClassIdUnitBase))->GetDamageRateA(), -1);
  weapon->ammoType = -1;
  EXPECT_EQ(weapon->GetDamageRateB(), -1);
}

TEST_F(Weapons, AmmunitionMeshesNeverExceedFour) {
  CWeapon* weapon = Mount("RACK");
  // The record allows ten rounds, but ammunition with a mesh stops at four, one for each mesh
  // shown, and loading ten more changes nothing.
  EXPECT_EQ(weapon->rounds, 4);
  EXPECT_EQ(Meshes(weapon), 4);
  weapon->LoadAmmunition(Type("RACKED"), 10);
  EXPECT_EQ(weapon->rounds, 4);
  EXPECT_EQ(Meshes(weapon), 4);
  weapon->SetTargetPoint(44, 40, 0, -1, 0);
  EXPECT_EQ(weapon->Fire(), 0);
  EXPECT_EQ(Meshes(weapon), 3);  // one round left the rack
  weapon->SetRounds(8);          // two short of the maximum
  // The mesh count is not simply the rounds capped at four: eight rounds are set here, yet one
  // mesh is left.
  EXPECT_EQ(Meshes(weapon), 1);
  // SHELLS name no mesh type, so the meshes go, the mesh type becomes -1 and the full ten rounds
  // fit.
  weapon->LoadAmmunition(Type("SHELLS"), 10);
  EXPECT_EQ(Meshes(weapon), 0);
  EXPECT_EQ(weapon->ammoMeshType, -1);
  EXPECT_EQ(weapon->rounds, 10);
}

TEST_F(Weapons, AMuzzleFlashHangsInItsSubSlotUntilItHasBurnt) {
  CWeapon* weapon = Mount("FLASHING");
  weapon->SetTargetPoint(44, 40, 0, -1, 0);
  ASSERT_EQ(weapon->Fire(), 0);
  ASSERT_NE(dynamic_cast<CExplosion*>(weapon->GetSubPart(0)), nullptr);
  // The flash is a sub-part and is ticked through the weapon, the one object Run ticks. FLASH
  // lives for 3 ticks, so it is still there after two.
  Run(weapon, 2);
  EXPECT_NE(weapon->GetSubPart(0), nullptr);
  Run(weapon, 1);  // its lifetime of 3 has run out
  EXPECT_EQ(weapon->GetSubPart(0), nullptr);
}

TEST_F(Weapons, NoMuzzleAndPointsOffTheMap) {
  CWeapon* weapon = Mount("BARE");
  // Even without a muzzle a salvo is one shot, and nextMuzzle has nothing to step through, so it
  // stays 0 over both shots.
  EXPECT_EQ(weapon->salvoSize, 1);
  weapon->SetTargetPoint(44, 40, 0, -1, 0);
  EXPECT_EQ(weapon->Fire(), 0);
  EXPECT_EQ(weapon->Fire(), 0);
  EXPECT_EQ(weapon->nextMuzzle, 0);
  EXPECT_EQ(ProjectilesNear(carrier->GetPosition()), 2);

  const CPosition before = weapon->aimPoint;
  // Cells run from 0 to 255, so -1 and 256 are the first ones outside. Such an order leaves the
  // previous aim point as it was.
  for (auto [x, y] : {std::pair{-1, 40}, {256, 40}, {40, -1}, {40, 300}}) {
    weapon->SetTargetPoint(x, y, 0, -1, 0);
    EXPECT_EQ(weapon->aimPoint, before) << x << "," << y;
    EXPECT_EQ(weapon->CanHitPoint(x, y, 0), eShotOutOfRange);
  }
  // On the surface the point is the ground or the liquid above it; below it, 2048.
  TerrainHeights[40][45] = 300;
  // Both maps are indexed by row and then column, so this is cell x 45, y 40. The liquid at 500
  // covers the ground at 300, and the 0x2000 bit stored with it does not reach the aim point.
  LiquidLevelMap[40][45] = 0x2000 | 500;
  weapon->SetTargetPoint(45, 40, 0, -1, 0);
  EXPECT_EQ(weapon->aimPoint, At(45, 40, 500));
  weapon->SetTargetPoint(45, 40, 1, -1, 0);
  EXPECT_EQ(weapon->aimPoint, At(45, 40, 0x2000 + 2048));
}

TEST_F(Weapons, SalvosGoOnAtAHostileUnitUntilItsShotsAreFired) {
  // GUN: two rounds, reload 3; its side is the enemy of side 1 only.
  const struct {
    int playerSlot;
    int shots;
    int fired;
  } cases[] = {{1, 2, 2}, {2, 2, 1}, {1, 1, 1}};
  for (const auto& c : cases) {
    // Gives each case a row in a square of its own, so ProjectilesNear cannot count another case's
    // shots: the rows are 36, 44 and 32, in squares 9, 11 and 8.
    CRecordingCarrier* on = Carrier(kClassIdUnitBase, At(40, 20 + 8 * c.playerSlot + 4 * c.shots));
    CWeapon* weapon = Mount("GUN", on);
    CPosition at = on->GetPosition();
    at.x = static_cast<uint16_t>(at.x + 1024);
    weapon->SetTargetObject(Target(at, kClassIdUnit, c.playerSlot), c.shots, 0);
    Run(weapon, 60, on);
    EXPECT_EQ(ProjectilesNear(on->GetPosition()), c.fired) << c.playerSlot << " " << c.shots;
    // Released after the last shot, and again when the empty engagement is next checked.
    EXPECT_EQ(on->statuses, (std::vector<int>{eWeaponTargetReleased, eWeaponTargetReleased}))
        << c.playerSlot << " " << c.shots;
    EXPECT_EQ(weapon->state, eWeaponHolding);
  }
}

TEST_F(Weapons, ATargetHandedToAHostileUnitIsKeptAnyOtherIsDropped) {
  CWeapon* weapon = Mount("IDLE");
  CTestMapObject* target = Target(At(44, 40));
  weapon->SetTargetObject(target, -1, 0);
  // The second object decides whether the weapon keeps its target: hostile in slot 1, not in slot
  // 2. When it is kept, the weapon stays on the old target and does not switch to the new object.
  weapon->TargetChanged(target, Target(At(45, 40), kClassIdUnit, 1));
  EXPECT_EQ(weapon->target, target);
  weapon->TargetChanged(target, Target(At(45, 41), kClassIdUnit, 2));
  EXPECT_EQ(weapon->target, nullptr);
  EXPECT_EQ(carrier->statuses, std::vector<int>{eWeaponGaveUp});
  EXPECT_EQ(weapon->state, eWeaponHolding);
}

TEST_F(Weapons, TheUnitsWeaponOrdersReachAGunOnATurret) {
  auto* turret = new CEquipment;
  ASSERT_EQ(turret->Init(Type("TURRET")), 1);
  carrier->AttachEquipment(turret, 0, 0);
  turret->Init2(-1);
  auto* onTurret = new CWeapon;
  ASSERT_EQ(onTurret->Init(Type("GUN")), 1);
  turret->AttachEquipment(onTurret, -1, 0);
  onTurret->Init2(-1);
  ReleasePersistentRef(onTurret);
  ReleasePersistentRef(turret);
  CWeapon* second = Mount("GUN", carrier, 1);
  // These indices are not the numbers used in the orders below. There 0 means the carrier's slot
  // 0, and the order passes through the turret to the gun on it; -1 means every weapon.
  EXPECT_EQ(onTurret->slotIndex, 1);
  EXPECT_EQ(second->slotIndex, 2);
  CTestMapObject* target = Target(At(44, 40));
  carrier->SetWeaponsTarget(0, target, -1);
  EXPECT_EQ(onTurret->target, target);
  EXPECT_EQ(second->target, nullptr);
  CTestMapObject* other = Target(At(44, 42));
  carrier->SetWeaponsTarget(-1, other, 3);
  EXPECT_EQ(onTurret->target, other);
  EXPECT_EQ(second->target, other);
  EXPECT_EQ(second->shotsLeft, 3);
  groups[0].SetWorld(world);  // points are taken inside the carrier's world
  carrier->SetWeaponsTargetPoint(-1, 44, 44, 0, 1);
  EXPECT_EQ(second->targetIsPoint, 1);
  carrier->SetWeaponsFireMode(0, 1);
  EXPECT_EQ(onTurret->fireMode, 1);
  EXPECT_EQ(second->fireMode, 0);
  EXPECT_EQ(carrier->CanWeaponHitGround(1), 1);
  EXPECT_EQ(carrier->CanWeaponHitAir(1), 0);
}

TEST_F(Weapons, SavedMidEngagementAndLoadedItSavesTheSame) {
  // A plain unit base, because loading makes objects by class id from the registry, and the
  // recording carrier is not registered there.
  auto* unit = new CUnitBase;
  ASSERT_EQ(unit->Init(Type("TANK")), 1);
  unit->SetPositionRaw(At(30, 30), {});
  carriers.push_back(unit);
  unit->player = &groups[0];  // for its ammunition; the saved graph leaves the players out
  CWeapon* weapon = Mount("RACK", unit);
  unit->player = nullptr;
  // The target belongs to the saved graph alone, so the counts it is read back with are all held.
  auto* target = new CUnitBase;
  ASSERT_EQ(target->Init(Type("TANK")), 1);
  target->SetPositionRaw(At(33, 30), {});
  target->SetFlags(target->GetFlags() | kObjectOnMap);
  weapon->SetTargetObject(target, 5, 0);
  CPosition origin;
  weapon->FireOrigin(&origin);
  // Fills the shot-check cache, so the saved graph refers to the target twice, and the load must
  // bring both references back to one object.
  weapon->CheckShotAt(target, origin, 0);
  ReleasePersistentRef(target);
  // Stops well before the first re-check at tick 12, so the engagement is still running when it is
  // saved.
  for (int tick = 1; tick <= 7; ++tick) weapon->Tick(tick);
  ASSERT_EQ(weapon->state, eWeaponEngaging);
  // The stored form does not carry this field: set to 0 here, it comes back as 1, and the copy
  // still saves to the same bytes.
  weapon->reloadMode = 0;
  std::string bytes = vt_test::SaveGraph(unit);
  int32_t error = -1;
  CSerializable* copy = vt_test::LoadGraph(bytes, &error);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(error, eStreamOk);
  EXPECT_EQ(vt_test::SaveGraph(copy), bytes);
  auto* loaded = dynamic_cast<CWeapon*>(dynamic_cast<CUnitBase*>(copy)->equipment[0]);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->reloadMode, 1);
  EXPECT_EQ(loaded->ammoMeshType, Type("ROUND"));
  EXPECT_EQ(Meshes(loaded), Meshes(weapon));
  ASSERT_NE(loaded->target, nullptr);
  EXPECT_EQ(loaded->target, loaded->shotCheckTarget);
  DiscardObject(copy);

  error = -1;
  // With its last 20 bytes gone the stream must end in an error, and whatever was built up to then
  // is discarded.
  CSerializable* cut = vt_test::LoadGraph(bytes.substr(0, bytes.size() - 20), &error);
  EXPECT_NE(error, eStreamOk);
  DiscardObject(cut);
}

TEST_F(Weapons, TheWeaponIsMadeByItsClassId) {
  CSerializable* made = CreateObjectById(kClassIdWeapon);
  EXPECT_NE(dynamic_cast<CWeapon*>(made), nullptr);
  DiscardObject(made);
}

// The demo data's weapons go through the resource cache pass: each record's weapon is made
// (its model taken) and dropped again (every model let go, checked when the test ends).
class DemoWeapons : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    std::ifstream in(DEMO_PARAMETERS);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t identity = text.find("identity ");
    ASSERT_NE(identity, std::string::npos);
    // Removes the text up to the line's end and leaves the line break, so the lines around it stay
    // apart.
    text.erase(identity, text.find('\n', identity) - identity);  // the fixture gives its own
    fakes->models.Add("autocannon");
    LoadTypes(text, 6);
    ClearClassRegistry();
    RegisterWorldClasses();
    RegisterObjectClasses();
  }
};

TEST_F(DemoWeapons, TheResourceCachePassMakesAndDropsEveryWeaponRecord) {
  // Clears what loading may have logged, so that the counts below belong to the cache pass alone.
  fakes->log.clear();
  RunResourceCachePass(nullptr);
  // The first record's weapon held, then each record's (the demo's weapons all show the cannon's
  // model), each taking the model for both of its model slots, and letting it go.
  const CParamType* weapons = GetParamType(FindParamType("AUTOCANNON") >> 16);
  ASSERT_NE(weapons, nullptr);
  ASSERT_GE(weapons->GetRecordCount(), 3);
  // With three records this is 2 x (1 + 3) = 8 takes. The same number of releases shows that no
  // model stays held after the pass.
  const long takes = 2 * (1 + weapons->GetRecordCount());
  EXPECT_EQ(std::count(fakes->log.begin(), fakes->log.end(), "model+ autocannon"), takes);
  EXPECT_EQ(std::count(fakes->log.begin(), fakes->log.end(), "model- autocannon"), takes);
}

}  // namespace
