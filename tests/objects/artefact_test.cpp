// Artefacts (hovering, power-ups in their order, mission artefacts, re-creation), collapsing
// constructions (standing, remains, sinking while shaking, leaving) and animated touch objects,
// with their stored forms.
#include "objects/constructions/artefact.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/constructions/collapsing_construction.h"
#include "objects/objects_setup.h"
#include "tests/world/world_fixture.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/unit_base.h"
#include "world/world_setup.h"

namespace {

using vt_test::WorldTest;

// Types for all the tests. In WALL, cell 8 names FALL, which times the collapse, and RUBBLE, which
// stays behind. FALL's cell 16 gives 20 ticks of standing and 10 of sinking. The artefacts' cell
// 26 holds the bits of what is granted, an amount and a come-back time: 1000 returns the artefact
// after that many ticks, divided by ArtefactRecreationDivisor, and 0 means it never leaves.
const char kArtefactTypes[] = R"(
type 1
record BLOCK
  cell 0 0x1
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
record HELI
  cell 0 0x2200101
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
record WALL
  cell 0 0x40201
  cell 1 "wall"
  cell 8 "" -1 "" -1 "FALL" -1 "RUBBLE" -1
  cell 16 100
  cell 20 0x400
  cell 21 "" -1 0 "" -1
record RUBBLE
  cell 0 0x201
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 20 0x400
  cell 21 "" -1 0 "" -1
type 5
record MEDKIT
  cell 0 0x1020201
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 0x400
  cell 21 "" -1 0 "" -1
  cell 26 0x10000 25 -1
record EVERYTHING
  cell 0 0x1020201
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 0x400
  cell 21 "" -1 0 "" -1
  cell 26 0xFFF0031 7 1000
record FOUNTAIN
  cell 0 0x1020201
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 0x400
  cell 21 "" -1 0 "" -1
  cell 26 0x10000 25 0
record BEACON
  cell 0 0x1020201
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 0x400
  cell 21 "" -1 0 "" -1
  cell 26 0x8000 0 -1
record SPINNER
  cell 0 0x2020201
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 0x400
  cell 21 "" -1 0 "" -1
type 4
record FALL
  cell 0 0x10004
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 1 20 10
  cell 19 "" -1 0 0 0
)";

// A helicopter whose receivers log their calls and answer as told.
class CHelicopter : public CUnitBase {
 public:
  uint32_t GetClassId() const override { return kClassIdArcadePlayer; }
  // The answer tells the artefact whether the gift changed anything: with 0 it stays on the map,
  // with 1 it is used up.
  int Receive(const char* what) {
    calls += std::string(what) + " ";
    return answer;
  }
  int AddHealth(int amount) override { return Receive("health"); }
  int AddFuel(int amount) override { return Receive("fuel"); }
  int AddShield(int amount) override { return Receive("shield"); }
  int AddLife(int amount) override { return Receive("life"); }
  int AddScore(int amount) override { return Receive("score"); }
  int GiveWeapon(int amount) override { return Receive("weapon"); }
  int StartInvisibility(int amount, int flag) override { return Receive("invisible"); }
  int StartInvulnerability(int amount, int flag) override { return Receive("invulnerable"); }
  int StartSpeed(int amount, int flag) override { return Receive("speed"); }
  int UpgradePrimaryWeapon(int amount, int flag) override { return Receive("primary"); }
  int StartDoublePoints(int amount, int flag) override { return Receive("double"); }
  int ToggleSpecialEffect(int amount, int flag) override { return Receive("special"); }
  std::string calls;
  int answer = 0;
};

class CAnsweringHost : public CMissionHostBase {
 public:
  // Keeps the reported value and returns 1, on which the artefact is taken.
  int OnPlayerEvent(int32_t value, int32_t n) override {
    events.push_back(value);
    return answer;
  }
  std::vector<int32_t> events;
  int answer = 1;
};

class Artefacts : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The records name these two models, so both are added before the types are loaded.
    for (const char* name : {"post", "wall"}) fakes->models.Add(name);
    LoadTypes(kArtefactTypes, 3);
    // Emptied first, so that both sets of classes are registered afresh whatever an earlier test
    // left behind.
    ClearClassRegistry();
    RegisterWorldClasses();
    RegisterObjectClasses();
    ArtefactRecreationDivisor = 1;
  }
  void TearDown() override {
    // The grid lets go of its objects before the tests' own references are released, and the base
    // takes the world down last.
    ClearLevelGrid();
    for (CGameObject* object : held) ReleasePersistentRef(object);
    ArtefactRecreationDivisor = 1;
    WorldTest::TearDown();
  }
  CArtefact* Artefact(const char* type, int cellX = 40, int cellY = 40) {
    auto* artefact = new CArtefact;
    EXPECT_EQ(artefact->Init(Type(type)), 1);
    artefact->PlaceAtCell(cellX, cellY, 0, 0, 1);
    // Keeps a reference until TearDown, so a test can still look at an artefact that has been
    // taken off the map.
    held.push_back(artefact);
    return artefact;
  }
  CHelicopter* Helicopter(int cellX = 40, int cellY = 40) {
    auto* heli = new CHelicopter;
    EXPECT_EQ(heli->Init(Type("HELI")), 1);
    // A cell is 256 units wide and 128 is its middle: cell 40 gives 40 * 256 + 128 = 10368.
    heli->SetPosition({static_cast<uint16_t>(cellX * 256 + 128), static_cast<uint16_t>(cellY * 256 + 128), 0}, {}, 1);
    held.push_back(heli);
    return heli;
  }
  static bool OnMap(const CGameObject* object) { return (object->GetFlags() & kObjectOnMap) != 0; }

  std::vector<CGameObject*> held;
};

TEST_F(Artefacts, AnArtefactHoversUpToItsHeight) {
  CArtefact* artefact = Artefact("MEDKIT");
  EXPECT_EQ(artefact->z, kArtefactHeight);
  // Placing put the artefact at its full height, so it is set on the ground to watch it rise. The
  // steps shrink as it climbs: 160, 150, 140, 131.
  artefact->z = 0;
  std::string heights;
  for (int tick = 0; tick < 4; ++tick) {
    artefact->Tick(tick);
    heights += std::to_string(artefact->z) + " ";
  }
  EXPECT_EQ(heights, "160 310 450 581 ");
  for (int tick = 0; tick < 200; ++tick) artefact->Tick(tick);
  EXPECT_LE(artefact->z, kArtefactHeight);
}

TEST_F(Artefacts, APowerUpThatChangesNothingStaysAndOneThatDoesIsTaken) {
  CArtefact* medkit = Artefact("MEDKIT");
  CHelicopter* heli = Helicopter();
  // Touched returns 1 while the artefact stays and 0 once it is taken. The receiver is called both
  // times, since its answer is what decides.
  EXPECT_EQ(medkit->Touched(heli), 1);  // full health
  EXPECT_TRUE(OnMap(medkit));
  heli->answer = 1;
  EXPECT_EQ(medkit->Touched(heli), 0);
  EXPECT_FALSE(OnMap(medkit));
  EXPECT_EQ(heli->calls, "health health ");

  CArtefact* other = Artefact("MEDKIT", 44, 44);
  // A map object that is not a unit, and null, are both turned away with the artefact left in
  // place.
  auto* block = new vt_test::CTestMapObject;
  block->Init(Type("BLOCK"));
  held.push_back(block);
  EXPECT_EQ(other->Touched(block), 1);  // not a unit
  EXPECT_EQ(other->Touched(nullptr), 1);
  EXPECT_TRUE(OnMap(other));
}

TEST_F(Artefacts, ReceiversAreCalledInTheirOrderAndTheDivisorShortensTheComeBack) {
  ArtefactRecreationDivisor = 4;
  CArtefact* all = Artefact("EVERYTHING", 50, 51);
  // The mission values are set so that the test can see them carried over to the re-created
  // artefact.
  all->missionValue = 8;
  all->missionValue2 = 9;
  CHelicopter* heli = Helicopter(50, 51);
  heli->answer = 1;
  EXPECT_EQ(all->Touched(heli), 0);
  EXPECT_EQ(heli->calls,
            "health fuel shield life score invisible invulnerable speed primary double special weapon ");
  ASSERT_EQ(world->respawns.GetSize(), 1);
  // 1000 ticks divided by the divisor 4. The entry also remembers the cell, 50 and 51.
  EXPECT_EQ(world->respawns[0].countdown, 250);
  EXPECT_EQ(world->respawns[0].x, 50);
  EXPECT_EQ(world->respawns[0].y, 51);
  for (int tick = 0; tick < 250; ++tick) world->TickRespawns();
  EXPECT_EQ(world->respawns.GetSize(), 1);  // 250 ticks have passed; it comes on the next
  world->TickRespawns();
  EXPECT_EQ(world->respawns.GetSize(), 0);
  CArtefact* back = nullptr;
  // The list is kept by squares of four cells, so cell (50, 51) lies in square (12, 12). The
  // artefact that was taken is left out of the search, and returning true ends the walk.
  WalkSquareList(12, 12, [&](CGameObject* entry) {
    auto* artefact = dynamic_cast<CArtefact*>(entry);
    if (artefact && artefact != all) back = artefact;
    return back != nullptr;
  });
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->missionValue, 8);
  EXPECT_EQ(back->missionValue2, 9);
  EXPECT_EQ(back->sidePlayer, -1);
}

TEST_F(Artefacts, AFountainGrantsEveryTimeAndNeverGoes) {
  CArtefact* fountain = Artefact("FOUNTAIN");
  CHelicopter* heli = Helicopter();
  heli->answer = 1;
  // It returns 1 although the health was granted, and no come-back is queued, because it never
  // left.
  for (int touch = 0; touch < 3; ++touch) EXPECT_EQ(fountain->Touched(heli), 1);
  EXPECT_EQ(heli->calls, "health health health ");
  EXPECT_TRUE(OnMap(fountain));
  EXPECT_EQ(world->respawns.GetSize(), 0);
}

TEST_F(Artefacts, AMissionArtefactReportsOnlyFromItsOwnCell) {
  auto* host = new CAnsweringHost;
  // The world holds a shared reference to its host, so the old one is released before the new one
  // takes its place, and the new one must come from the heap.
  ReleaseSharedRef(world->missionHost);
  world->missionHost = host;
  CArtefact* beacon = Artefact("BEACON");
  beacon->missionValue = 77;
  // One cell to the side: the touch is ignored and the host hears nothing. From cell (40, 40) the
  // host gets the artefact's missionValue, 77.
  CHelicopter* beside = Helicopter(41, 40);
  EXPECT_EQ(beacon->Touched(beside), 1);
  EXPECT_TRUE(host->events.empty());
  CHelicopter* onIt = Helicopter(40, 40);
  EXPECT_EQ(beacon->Touched(onIt), 0);
  EXPECT_EQ(host->events, (std::vector<int32_t>{77}));
  EXPECT_FALSE(OnMap(beacon));
}

TEST_F(Artefacts, AConstructionStandsLeavesItsRemainsSinksShakingAndGoes) {
  auto& wall = fakes->models.Add("wall");
  // The pattern has one solid cell, and the height set for it is how far the construction will
  // sink.
  wall.footprints[0] = vt_test::FootprintWord({"#...", "....", "....", "...."}, 0, 0);
  wall.footprintHeights[3] = 300;  // cell (0, 0) under heading 0
  auto* construction = new CCollapsingConstruction;
  ASSERT_EQ(construction->Init(Type("WALL")), 1);
  construction->PlaceAtCell(60, 60, 0, 0, 1);
  construction->z = 1000;
  held.push_back(construction);
  // Death only starts the collapse: 20 ticks standing plus 10 sinking make the 30 in
  // collapseTicks, and the footprint height becomes the depth.
  construction->Kill(0, 0);
  EXPECT_EQ(construction->collapsing, 1);
  EXPECT_EQ(construction->collapseTicks, 30);
  EXPECT_EQ(construction->sinkDepth, 300);
  construction->Kill(0, 0);  // once collapsing, a second death does nothing
  EXPECT_EQ(construction->collapseTicks, 30);
  auto remainsHere = [] {
    int count = 0;
    // Cell 60 lies in square 15. Returning false walks the whole list, so a second heap of remains
    // would be counted too.
    WalkSquareList(15, 15, [&](CGameObject* entry) {
      count += entry->record && std::string(entry->record->GetName()) == "RUBBLE" ? 1 : 0;
      return false;
    });
    return count;
  };
  std::string heights;
  for (int tick = 1; tick <= 20; ++tick) ASSERT_EQ(construction->Tick(tick), 1);
  EXPECT_EQ(construction->z, 1000);
  EXPECT_EQ(remainsHere(), 0);
  int moved = 0;
  // The remains appear with the first sinking tick, before the construction is gone. It sinks by
  // 300 / 10 = 30 a tick.
  for (int tick = 21; tick <= 30; ++tick) {
    ASSERT_EQ(construction->Tick(tick), 1);
    if (tick == 21) EXPECT_EQ(remainsHere(), 1);
    // At rest x and y end in 0x80, the middle of a cell, so the lower seven bits are zero and a
    // nonzero value there means it was shaken.
    moved += (construction->x & 0x7F) || (construction->y & 0x7F) ? 1 : 0;
  }
  EXPECT_EQ(construction->z, 1000 - 10 * 30);
  EXPECT_EQ(moved, 5);  // shaking on every other tick
  // Tick returns 0 once the collapse is over. The construction has left the map and is back in the
  // middle of its cell.
  EXPECT_EQ(construction->Tick(31), 0);
  EXPECT_FALSE(OnMap(construction));
  EXPECT_EQ(construction->x & 0xFF, 0x80);
}

TEST_F(Artefacts, ASinkingConstructionStopsAtZero) {
  auto& wall = fakes->models.Add("wall");
  wall.footprints[0] = vt_test::FootprintWord({"#...", "....", "....", "...."}, 0, 0);
  // 3000 over 10 ticks is 300 a tick: 500 becomes 200 on tick 21, and tick 22 would reach -100 but
  // stops at 0.
  wall.footprintHeights[3] = 3000;
  auto* construction = new CCollapsingConstruction;
  ASSERT_EQ(construction->Init(Type("WALL")), 1);
  construction->PlaceAtCell(60, 60, 0, 0, 1);
  construction->z = 500;
  held.push_back(construction);
  construction->Kill(0, 0);
  for (int tick = 1; tick <= 22; ++tick) construction->Tick(tick);
  EXPECT_EQ(construction->z, 0);
}

TEST_F(Artefacts, StoredFormsReadBackToTheSameBytes) {
  auto* artefact = new CArtefact;
  ASSERT_EQ(artefact->Init(Type("MEDKIT")), 1);
  artefact->z = 310;  // mid-hover
  artefact->missionValue = 3;
  auto* construction = new CCollapsingConstruction;
  ASSERT_EQ(construction->Init(Type("WALL")), 1);
  // A collapse caught halfway, with values unlike those of a fresh object and a negative depth, so
  // that a lost field or sign would show.
  construction->collapsing = 1;
  construction->collapseTicks = 12;
  construction->sinkTicks = 10;
  construction->sinkDepth = -10;
  construction->deathArg1 = 5;
  auto* spinner = new CAnimatedTouchObject;
  ASSERT_EQ(spinner->Init(Type("SPINNER")), 1);
  for (CPassiveObject* object : std::initializer_list<CPassiveObject*>{artefact, construction, spinner}) {
    std::string bytes = vt_test::SaveGraph(object);
    // Preset to a value other than eStreamOk, so the check proves that LoadGraph reported success.
    int32_t error = -1;
    CSerializable* copy = vt_test::LoadGraph(bytes, &error);
    ASSERT_NE(copy, nullptr) << std::hex << object->GetClassId();
    EXPECT_EQ(error, eStreamOk);
    EXPECT_EQ(copy->GetClassId(), object->GetClassId());
    // Comparing the bytes of a second save covers all that is stored without listing the fields of
    // each class.
    EXPECT_EQ(vt_test::SaveGraph(copy), bytes);
    DiscardObject(copy);
    ReleasePersistentRef(object);
  }
}

}  // namespace
