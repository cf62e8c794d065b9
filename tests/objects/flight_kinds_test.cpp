// Flight kinds: the first ticks of each kind, how each flight ends, the collision test codes,
// friendly passes, kind switches, saved flights and projectiles that do not move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/weapons/flight_collision.h"
#include "objects/objects_setup.h"
#include "objects/weapons/projectile.h"
#include "platform/str_printf.h"
#include "tests/world/world_fixture.h"
#include "world/class_registry.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/world_setup.h"

namespace {

using vt_test::CTestMapObject;
using vt_test::WorldTest;

// Cell 20 selects the flight kind and cell 26 the distance per tick. HOMING and TOPOINT share kind
// 3 and differ in cell 21. STILL and STILLPOP repeat kinds 2 and 4 without cell 26, which leaves
// them without speed.
const char kFlightTypes[] = R"(
type 1
record BLOCK
  cell 0 0x1
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
record PIECE
  cell 0 0x201
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 1
type 3
record STRAIGHT
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 2
  cell 26 256
  cell 34 "" -1
record HOMING
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 3
  cell 21 2
  cell 26 128
  cell 34 "" -1
record TOPOINT
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 3
  cell 21 1
  cell 26 128
  cell 34 "" -1
record POPUP
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 4
  cell 26 256
  cell 34 "" -1
record TRACKER
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 5
  cell 26 128
  cell 34 "" -1
record FLARE
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 6
  cell 26 64
  cell 34 "" -1
record LOB
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 7
  cell 26 128
  cell 34 "" -1
record BOMB
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 8
  cell 26 64
  cell 34 "" -1
record BEAM
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 9
  cell 27 20
  cell 34 "" -1
record BULLET
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 10
  cell 26 256
  cell 34 "" -1
record STILL
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 2
  cell 34 "" -1
record STILLPOP
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 4
  cell 34 "" -1
)";

// A hittable object that counts its hits and may fly.
class CTarget : public CTestMapObject {
 public:
  int OnHit(CGameObject* source, const CPosition& from, int pointIndex, int damage, int spare, uint32_t flags,
            int* out, int notify) override {
    // The hit is recorded and nothing else happens, so the target survives and can be hit again,
    // as the beam test needs. The out value is written only when the caller passes a place for it.
    hits.push_back(damage);
    if (out) *out = 0;
    return 0;
  }
  int IsLanded() const override { return landed; }
  std::vector<int> hits;
  int landed = 0;
};

CPosition At(int cellX, int cellY, int z = 0) {
  // A cell is 256 units wide and the point is its centre: cell 20 gives 20 * 256 + 128 = 5248.
  return {static_cast<uint16_t>(cellX * 256 + 128), static_cast<uint16_t>(cellY * 256 + 128),
          static_cast<uint16_t>(z)};
}

std::string Where(const CProjectile& p) {
  // Leaving the map is how the end of a flight shows, so " off" marks the tick on which the
  // projectile ended.
  return pal::StrPrintf("%d,%d,%d h%d p%d%s", p.x, p.y, p.z, p.heading, p.pitch,
                        p.GetFlags() & kObjectOnMap ? "" : " off");
}

class FlightKinds : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    fakes->models.Add("shell");
    LoadTypes(kFlightTypes, 3);
    ClearClassRegistry();
    RegisterWorldClasses();
    RegisterObjectClasses();
    world->worldFlags &= ~kWorldRebuildDeferred;
  }
  void TearDown() override {
    // Projectiles are released here because Fire keeps them apart from the targets, which go into
    // made. The grid is global and the tests write heights and bits into it directly, so it must
    // be cleared for the next test.
    for (CProjectile* p : fired) ReleasePersistentRef(p);
    ClearLevelGrid();
    WorldTest::TearDown();
  }

  CTarget* TargetAt(const CPosition& position, uint32_t classId = kClassIdMapObject, const char* type = "BLOCK") {
    auto* target = new CTarget;
    // The class id is set before Init and placement, so that both already run with the id the test
    // asked for.
    target->classId = classId;
    EXPECT_EQ(target->Init(Type(type)), 1);
    target->SetPosition(position, {}, 1);
    made.push_back(target);
    return target;
  }
  CProjectile* Fire(const char* type, const CPosition& from, CGameObject* owner = nullptr, CAngles angles = {}) {
    auto* projectile = new CProjectile;
    EXPECT_EQ(projectile->Init(Type(type)), 1);
    // The first argument is the damage, so a hit by such a shot is logged as 0. The 10 is the
    // range in cells, 10 * 256 = 2560 units, from which the lifetime is worked out.
    projectile->Launch(0, 0, 10, owner, 255, 0);
    // The projectile has a place but no aim yet. The caller follows with RetargetPoint or
    // SetTargetObject before the first tick.
    projectile->SetPosition(from, angles, 1);
    fired.push_back(projectile);
    return projectile;
  }
  // The positions after each of the ticks.
  static std::vector<std::string> Fly(CProjectile* p, int ticks) {
    std::vector<std::string> seen;
    for (int i = 0; i < ticks; ++i) {
      // Tick numbers start at 0 again on every call, and the ticking goes on even after the
      // projectile has left the map.
      p->Tick(i);
      seen.push_back(Where(*p));
    }
    return seen;
  }
  // An object kind on the surface of the cell, raised as standing objects raise it.
  static void Occupy(int x, int y) {
    WriteLayerKind(x, y, 0, 1);
    // The surface is raised to 200, so a shot at height 100 meets the object while one at 500
    // passes over it. The grid is indexed by level, then y, then x.
    LevelHeights[0][y][x] = 200;
  }
  static void Ground(int x0, int y0, int x1, int y1, uint16_t height) {
    // Both corners are included, so equal corners raise a single cell.
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) LevelHeights[0][y][x] = height;
  }

  std::vector<CProjectile*> fired;
};

TEST_F(FlightKinds, StraightShotsBulletsAndBombsStepAsWorkedOutAndEndOnTheGround) {
  // The shot starts at x 5248 and moves 256 a tick, so tick 5 brings it to 6528, in cell 25, at
  // height 0 under the hill's 100. It has already flown through its aim point at 6272: a straight
  // shot does not stop there.
  Ground(25, 20, 25, 20, 100);  // a hill in the straight shot's way
  CProjectile* shot = Fire("STRAIGHT", At(20, 20));
  shot->RetargetPoint(At(24, 20));
  EXPECT_EQ(Fly(shot, 5), (std::vector<std::string>{"5504,5248,0 h64 p0", "5760,5248,0 h64 p0", "6016,5248,0 h64 p0",
                                                      "6272,5248,0 h64 p0", "6528,5248,0 h64 p0 off"}));

  // The bullet ends over cell 26 at height 1000 although the ground there is 800, so it need not
  // be inside the ground to end.
  Ground(26, 30, 26, 30, 800);
  CProjectile* bullet = Fire("BULLET", At(20, 30, 1000));
  bullet->RetargetPoint(At(24, 30, 1000));
  EXPECT_EQ(Fly(bullet, 6), (std::vector<std::string>{"5504,7808,1000 h64 p0", "5760,7808,1000 h64 p0",
                                                       "6016,7808,1000 h64 p0", "6272,7808,1000 h64 p0",
                                                       "6528,7808,1000 h64 p0", "6784,7808,1000 h64 p0 off"}));

  // The bomb falls 64 a tick: 1000 - 7 * 64 = 552. One more step gives 488, under the ground at
  // 500, so unlike the straight shot it ends at its last place above the ground.
  Ground(40, 40, 40, 40, 500);
  CProjectile* bomb = Fire("BOMB", At(40, 40, 1000));
  std::vector<std::string> fall = Fly(bomb, 8);
  EXPECT_EQ(fall[0], "10368,10368,936 h0 p0");
  EXPECT_EQ(fall[6], "10368,10368,552 h0 p0");
  EXPECT_EQ(fall[7], "10368,10368,552 h0 p0 off");  // the next step would be under the ground
}

TEST_F(FlightKinds, FlightsEndAtTheirLifetimeAndLeaveTheAreaWithoutExploding) {
  CProjectile* shot = Fire("STRAIGHT", At(30, 30, 1000));
  shot->RetargetPoint(At(34, 30, 1000));
  // The 853 is a third of the range added on top. Thirteen moves of 256 lead from 7808 to 11136,
  // and the fourteenth tick ends the flight without moving it.
  std::vector<std::string> seen = Fly(shot, 14);  // lifetime (2560 + 853) / 256 = 13
  EXPECT_EQ(seen[12], "11136,7808,1000 h64 p0");
  EXPECT_EQ(seen[13], "11136,7808,1000 h64 p0 off");

  // Cell 79 is the last one inside the area. The first tick reaches it at x 20352; the second
  // would lead to 20608, in cell 80.
  CProjectile* leaving = Fire("STRAIGHT", At(78, 30, 1000));
  leaving->RetargetPoint(At(82, 30, 1000));
  seen = Fly(leaving, 2);
  EXPECT_EQ(seen[1], "20352,7808,1000 h64 p0 off");  // cell 79 then out: left where it was
}

TEST_F(FlightKinds, ATestedPointGivesItsCodeOnAFixedLayout) {
  CGameObject* hit = nullptr;
  // From here the cells are laid out far enough apart that no case touches another's neighbours.
  // The aircraft hangs at 500, so the point at 560 lies within its box.
  CTarget* aircraft = TargetAt(At(30, 30, 500));
  aircraft->aircraft = 1;
  CellOccupancyBits[30][30] = 1;
  // The occupied cell is one row below the tested cell (40, 40), which itself stays empty.
  Occupy(40, 41);
  CellWordTable[50][50] = kCellKindPassive;
  Ground(50, 50, 50, 50, 300);
  // Two objects share cell 50, 50, the passive one placed first. The result must be the other one,
  // so the order of placement does not make the passive piece win.
  CTarget* piece = TargetAt(At(50, 50), kClassIdPassiveObject, "PIECE");
  piece->singleCell = 1;
  CTarget* later = TargetAt(At(50, 50));
  later->singleCell = 1;
  CTarget* occupier = TargetAt(At(60, 60));
  occupier->singleCell = 1;
  Occupy(60, 60);
  // One height serves two cases: 900 is inside this ground and counts as a hit without an object,
  // 1050 is 50 above it and only near.
  Ground(70, 70, 70, 70, 1000);
  const struct {
    CPosition point;
    int code;
    CGameObject* hit;
  } cases[] = {
      {At(30, 30, 560), eFlightHit, aircraft},
      {{At(30, 30).x, At(30, 30).y, 700}, eFlightBesideOccupied, nullptr},  // 200 above: outside its box
      {At(40, 40, 500), eFlightBesideOccupied, nullptr},                     // next to an occupied cell
      {At(50, 50, 100), eFlightHit, later},                                 // the piece gives way
      {At(60, 60, 100), eFlightHit, occupier},
      {At(70, 70, 900), eFlightHit, nullptr},  // in the ground
      {At(70, 70, 1050), eFlightNearGround, nullptr},
      {At(20, 20, 500), eFlightFree, nullptr},
      {At(80, 30, 500), eFlightOutside, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TestFlightPoint(c.point, &hit, nullptr, 1), c.code) << c.point.x << "," << c.point.z;
    // The variable is not reset between the cases, so a null here also proves that the call
    // overwrites the object found by the case before.
    EXPECT_EQ(hit, c.hit) << c.point.x << "," << c.point.z;
  }
  // The aircraft passed as the object to ignore is no longer hit, but its cell bit is still set,
  // so the answer falls back to the code for an occupied neighbourhood and not to free.
  EXPECT_EQ(TestFlightPoint(At(30, 30, 560), &hit, aircraft, 1), eFlightBesideOccupied);  // ignored
  EXPECT_EQ(TestFlightPoint(At(70, 70, 1050), &hit, nullptr, 0), eFlightFree);             // no ground check
  // The guided form meets its target on the ground too, whatever the occupancy says.
  CTarget* tank = TargetAt(At(35, 35, 0));
  // The tank stands at 0 in a cell that the test did not mark, and the point is 60 above it. The
  // plain form sees just the ground there, while the guided form tests the target it was given.
  EXPECT_EQ(TestFlightPointGuided(At(35, 35, 60), &hit, tank, nullptr, 1), eFlightHit);
  EXPECT_EQ(hit, tank);
  EXPECT_EQ(TestFlightPoint(At(35, 35, 60), &hit, nullptr, 1), eFlightNearGround);
  EXPECT_EQ(hit, nullptr);
}

TEST_F(FlightKinds, AShotFromAFriendlyCellPassesItsSideAndHitsTheNextObjectOrTheGround) {
  // The shot starts in its owner's cell 20 and enters cells 21, 22 and 23 on its three ticks. At
  // height 100 it is below the 200 of the occupied cells, so it passes the friend only because
  // both share a player.
  CTarget* shooter = TargetAt(At(20, 40), kClassIdUnit);
  shooter->player = &groups[1];
  shooter->singleCell = 1;
  Occupy(20, 40);
  CTarget* friendCar = TargetAt(At(21, 40), kClassIdUnit);
  friendCar->player = &groups[1];
  friendCar->singleCell = 1;
  Occupy(21, 40);
  CTarget* enemy = TargetAt(At(23, 40));
  enemy->singleCell = 1;
  Occupy(23, 40);
  CProjectile* shot = Fire("STRAIGHT", At(20, 40, 100), shooter);
  shot->RetargetPoint(At(24, 40, 100));
  Fly(shot, 3);
  EXPECT_TRUE(friendCar->hits.empty());
  // One entry means one hit; its value is the damage of 0 that Fire launches with.
  EXPECT_EQ(enemy->hits, std::vector<int>{0});
  EXPECT_FALSE(shot->GetFlags() & kObjectOnMap);

  // The second shot starts away from the shooter's cell, at height 0. Three ticks take it to x
  // 8576, in cell 33, whose ground is 100.
  Ground(33, 40, 33, 40, 100);
  CProjectile* past = Fire("STRAIGHT", At(30, 40, 0), shooter);
  past->RetargetPoint(At(34, 40));
  std::vector<std::string> seen = Fly(past, 3);
  EXPECT_EQ(seen[2], "8576,10368,0 h64 p0 off");  // into the hill
}

TEST_F(FlightKinds, TurningMissilesTurnTheShorterWayAndHoldAStraightLineWhenNearlyOnIt) {
  CTarget* target = TargetAt(At(40, 20, 0));  // behind and to the right
  // Heading 0 points toward smaller y, so from row 30 a target in row 20 needs no turn.
  CProjectile* missile = Fire("HOMING", At(40, 30, 0), nullptr, {0, 0, 0});
  missile->turnRate = 16 << 16;
  missile->SetTargetObject(target, 0);
  Fly(missile, 1);
  EXPECT_EQ(missile->heading16, 0);  // already pointing at it

  CTarget* behind = TargetAt(At(50, 40, 0));
  CProjectile* turning = Fire("HOMING", At(50, 30, 0));
  // Here headings carry 16 fraction bits, so this is a rate of 16 heading units a tick. Exactly
  // half a turn has no shorter side; the expected result goes down, 0 - 16 = 240.
  turning->turnRate = 16 << 16;
  turning->SetTargetObject(behind, 0);  // heading 0, wanted 128: half a turn, turns negative
  Fly(turning, 1);
  EXPECT_EQ(turning->heading16, 240 << 16);

  // Re-aimed with the pitch 2 steps off the line: flies straight in z; 3 steps off: bends.
  for (int off : {2, 3}) {
    CProjectile* p = Fire("TOPOINT", At(60, 30, 1000), nullptr, {64, static_cast<uint8_t>(off), 0});
    // The aim point is at the same height and straight along heading 64, so the starting pitch is
    // the whole error. The choice is made in this call; no tick is needed to see it.
    p->RetargetPoint(At(64, 30, 1000));
    EXPECT_EQ(p->pitchFixed, off == 2 ? 1 : 0) << off;
    EXPECT_EQ(p->pitchRate != 0, off == 3) << off;
    if (off == 2) EXPECT_EQ(p->pitch16, 0);
  }
}

TEST_F(FlightKinds, GuidedFlightsSwitchKindWhenTheyLoseTheirTarget) {
  CTarget* target = TargetAt(At(40, 20, 500));
  CProjectile* homing = Fire("HOMING", At(40, 30, 500));
  homing->SetTargetObject(target, 0);
  Fly(homing, 2);
  target->Kill(0, 0);
  // The loss of the target shows on the tick after the kill. The missile then flies to a point
  // with sub-kind 1, the value TOPOINT has in cell 21.
  Fly(homing, 1);
  EXPECT_EQ(homing->flightKind, eFlightToPoint);
  EXPECT_EQ(homing->subKind, 1);
  EXPECT_EQ(homing->target, nullptr);

  CTarget* second = TargetAt(At(50, 20, 500));
  CProjectile* tracker = Fire("TRACKER", At(50, 30, 500));
  tracker->SetTargetObject(second, 0);
  Fly(tracker, 2);
  second->Kill(0, 0);
  // The place is taken after the kill, so the last check proves that the tracker still moves
  // without a target. None of the records names kind 11; it is reached here through the switch.
  CPosition before = tracker->GetPosition();
  Fly(tracker, 1);
  EXPECT_EQ(tracker->flightKind, 11);  // gliding on
  EXPECT_NE(tracker->GetPosition(), before);
}

TEST_F(FlightKinds, FlaresStayBelowLevelOneAndPopUpsReappearOverTheirApex) {
  // A fixed seed makes random numbers drawn from this generator the same on every run.
  GameGenerator.SetSeed(7);
  CProjectile* flare = Fire("FLARE", At(30, 30, 0x1F00), nullptr, {0, 60, 0});
  flare->RetargetPoint(At(31, 30, 0x1F00));
  for (int i = 0; i < 10 && (flare->GetFlags() & kObjectOnMap); ++i) {
    flare->Tick(i);
    // The limit is 127 above the start at 0x1F00. With pitch 60, close to a quarter turn of 64,
    // and 64 units a tick, a free climb would pass it within a few ticks.
    EXPECT_LE(flare->z, 0x1F7F);
  }

  // Both the start and the hidden height are 0, below this ground of 100, so neither the climb nor
  // the hidden phase may end the flight for being in the ground.
  Ground(34, 34, 48, 46, 100);
  CProjectile* pop = Fire("POPUP", At(40, 40, 0), nullptr, {64, 50, 0});
  pop->RetargetPoint(At(42, 40, 0));  // far closer than the dive run
  // The phases run 4 for the climb, 6 while hidden and 5 for the dive. The limits on ticks turn a
  // flight stuck in one of them into a failure instead of an endless loop.
  int ticks = 0;
  while (pop->phase == 4 && ticks < 100) pop->Tick(ticks++);
  ASSERT_EQ(pop->phase, 6);
  EXPECT_EQ(pop->popDelay, 0);
  // Copied before the next tick, while the projectile itself is hidden, to compare with the place
  // where it reappears.
  CPosition apex = pop->popPoint;
  EXPECT_EQ(pop->z, 0);  // hidden
  pop->Tick(ticks++);
  EXPECT_EQ(pop->phase, 5);
  EXPECT_EQ(pop->GetPosition(), apex);  // back where it climbed to, at once
  while ((pop->GetFlags() & kObjectOnMap) && ticks < 200) pop->Tick(ticks++);
  EXPECT_FALSE(pop->GetFlags() & kObjectOnMap);
  EXPECT_LE(std::abs(pop->x - At(42, 40).x), 256);  // dived near its point
}

TEST_F(FlightKinds, ABeamDealsItsDamageInInstallmentsAndNeverMore) {
  CTarget* target = TargetAt(At(30, 30));
  auto* beam = new CProjectile;
  ASSERT_EQ(beam->Init(Type("BEAM")), 1);
  // Fire would launch with damage 0, so the beam is set up by hand with 100 to deal.
  beam->Launch(100, 0, 0, nullptr, 255, 0);
  beam->SetPosition(At(28, 30), {}, 1);
  fired.push_back(beam);
  beam->SetTargetObject(target, 0);
  // Clearing after the aiming leaves just the hits dealt by ticks to be counted.
  target->hits.clear();
  std::vector<int> dealtAt;
  for (int tick = 1; tick <= 20; ++tick) {
    size_t before = target->hits.size();
    beam->Tick(tick);
    if (target->hits.size() > before) dealtAt.push_back(tick);
  }
  // Installments come 5 ticks apart. The fifth would be due at 21, but the beam ends at 20 and
  // deals it there, so the total is 5 * 20 = 100.
  EXPECT_EQ(dealtAt, (std::vector<int>{1, 6, 11, 16, 20}));
  EXPECT_EQ(target->hits, (std::vector<int>{20, 20, 20, 20, 20}));
  EXPECT_FALSE(beam->GetFlags() & kObjectOnMap);
}

TEST_F(FlightKinds, ProjectilesWithoutSpeedAndDivesOnTheirPointEndWhereTheyAre) {
  // A lifetime worked out as distance divided by speed has no value at speed 0. Such a shot keeps
  // its place for one tick and leaves the map on the second.
  CProjectile* still = Fire("STILL", At(30, 30, 500));
  still->RetargetPoint(At(34, 30, 500));
  EXPECT_EQ(Fly(still, 2), (std::vector<std::string>{"7808,7808,500 h64 p0", "7808,7808,500 h64 p0 off"}));

  CProjectile* pop = Fire("STILLPOP", At(40, 40, 500), nullptr, {0, 50, 0});
  pop->RetargetPoint(At(44, 40, 500));
  EXPECT_EQ(pop->velX, 0);
  EXPECT_EQ(pop->velZ, 0);

  // The dive starting on its own aim point ends there.
  CProjectile* dive = Fire("POPUP", At(50, 50, 500));
  // The fields are set by hand to the moment before the dive, phase 6 with no delay left. With the
  // apex on the aim point the dive has no length and so no direction, and the flight must end on
  // this tick.
  dive->aimPoint = At(50, 50, 500);
  dive->popPoint = At(50, 50, 500);
  dive->flightKind = eFlightPopUp;
  dive->phase = 6;
  dive->popDelay = 0;
  dive->Tick(0);
  EXPECT_FALSE(dive->GetFlags() & kObjectOnMap);
  EXPECT_EQ(dive->GetPosition(), At(50, 50, 500));
}

TEST_F(FlightKinds, ASavedFlightContinuesAsTheOriginalDoes) {
  const struct {
    const char* type;
    bool atObject;
  } cases[] = {{"STRAIGHT", false}, {"HOMING", true}, {"TOPOINT", false}, {"POPUP", false}, {"TRACKER", true},
               {"FLARE", false},    {"LOB", false},   {"BOMB", false},    {"BULLET", false}};
  for (const auto& c : cases) {
    CTarget* target = TargetAt(At(40, 40, 500));
    CProjectile* p = Fire(c.type, At(30, 30, 1500), nullptr, {0, 40, 0});
    if (c.atObject) {
      p->SetTargetObject(target, 0);
    } else {
      p->RetargetPoint(At(40, 40, 500));
    }
    // Three ticks put the flight in progress before it is saved, so values that change on the way
    // must be stored too, not just those from the launch.
    Fly(p, 3);
    int32_t error = -1;
    auto* copy = dynamic_cast<CProjectile*>(vt_test::LoadGraph(vt_test::SaveGraph(p), &error));
    ASSERT_NE(copy, nullptr) << c.type;
    // The copy came back with the saved counts (the test's, the map's); only the test and the
    // copy hold the copied objects.
    for (CPersistentObject* object : {static_cast<CPersistentObject*>(copy), static_cast<CPersistentObject*>(copy->target)})
      while (object && object->GetRefCount() > 1) ReleasePersistentRef(object);
    fired.push_back(copy);
    for (int i = 0; i < 6; ++i) {
      // Both get the same tick number, so a difference can come only from the stored state. A
      // guided copy follows its own copy of the target, which stands at the same place.
      p->Tick(i);
      copy->Tick(i);
      EXPECT_EQ(copy->GetPosition(), p->GetPosition()) << c.type << " tick " << i;
      EXPECT_EQ(copy->GetAngles(), p->GetAngles()) << c.type << " tick " << i;
    }
  }
}

TEST_F(FlightKinds, AProjectileMadeByClassIdFliesItsStraightSteps) {
  auto* made = dynamic_cast<CProjectile*>(CreateObjectById(kClassIdProjectile));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->Init(Type("STRAIGHT")), 1);
  fired.push_back(made);
  made->Launch(0, 0, 10, nullptr, 255, 0);
  made->SetPosition(At(20, 50, 1000), {}, 1);
  made->RetargetPoint(At(20, 54, 1000));
  // Heading 128 points toward larger y: 12928 + 256 = 13184, then 13440. An object made through
  // the registry must fly just like one made with new.
  EXPECT_EQ(Fly(made, 2), (std::vector<std::string>{"5248,13184,1000 h128 p0", "5248,13440,1000 h128 p0"}));
}

}  // namespace
