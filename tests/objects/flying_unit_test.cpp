// Flying units: the edge kill, waking and climbing with the airborne cell bit, banked turns, the
// station ahead of the helicopter, the attack run, ramming and aiming, the remains' drift, the
// animation, the placement hooks and the stored form.
#include "objects/units/flying_unit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "objects/effects/debris.h"
#include "tests/objects/units_fixture.h"
#include "world/unit_hooks.h"
#include "world/unit_search.h"

namespace {

using vt_test::CTestHelicopter;

// The hook's lambda captures nothing, so it reaches the list of the running test through this
// pointer. SetUp and TearDown keep it in step with the fixture's lifetime.
std::vector<std::string>* g_targets = nullptr;

// The height at which the climb ends and level flight begins.
constexpr int kCruise = 3000;

class FlyingUnits : public vt_test::UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    g_targets = &targets;
    UnitHooks().setWeaponTargetObject = [](CGameObject* weapon, CGameObject* object, int mode, int selector) {
      g_targets->push_back(object ? object->record->GetName() : "none");
    };
  }
  void TearDown() override {
    g_targets = nullptr;
    UnitsTest::TearDown();
  }

  // A woken flying unit of the mode placed at the cell, in the state (at cruise altitude when
  // flying), with a weapon in slot 0.
  CFlyingUnit* Flyer(int cellX, int cellY, int32_t mode, int32_t state = eFlightFly) {
    auto* unit = New<CFlyingUnit>("HARRIER", &groups[1]);
    EXPECT_EQ(unit->PlaceAtCell(cellX, cellY, 0, 0, 1), 1);
    unit->SetActivationBits(1);
    unit->behaviourMode = mode;
    unit->flightState = state;
    // The state is set without flying through the climb, so the height that the climb would have
    // reached is set by hand.
    if (state == eFlightFly) unit->z = kCruise;
    vt_test::CTestPart* weapon = MakePart("GUN", kClassIdWeapon);
    // The slot needs a reference of its own next to the one MakePart accounts for. The weapon is
    // there so that aiming goes through the hook and is logged.
    weapon->AddRef();
    unit->equipment[0] = weapon;
    return unit;
  }
  CTestHelicopter* Helicopter(int x, int y, uint8_t angle, int slot = 0) {
    auto* helicopter = New<CTestHelicopter>("CRAWLER");
    // These are map units, not cells as in Flyer, so a caller multiplies a cell number by 256.
    helicopter->x = static_cast<uint16_t>(x);
    helicopter->y = static_cast<uint16_t>(y);
    helicopter->z = kCruise;
    helicopter->heading = angle;
    helicopter->Activate();
    arcade.helicopters[slot] = helicopter;
    return helicopter;
  }
  // The grid is indexed by y first, and shifting a coordinate right by 8 gives its cell.
  static bool Airborne(const CGameObject* unit) { return CellOccupancyBits[unit->y >> 8][unit->x >> 8] & kAirborneCellBit; }

  std::vector<std::string> targets;
};

TEST_F(FlyingUnits, AUnitWithinTwoCellsOfTheAreaEdgeIsKilledAtItsNextStep) {
  // The area is 16..240: cells must lie strictly between 18 and 238.
  struct Case {
    int cellX, cellY;
    bool killed;
  };
  for (const Case& c : {Case{18, 100, true}, Case{19, 100, false}, Case{237, 100, false}, Case{238, 100, true},
                        Case{100, 18, true}, Case{100, 237, false}}) {
    // Placement accepts these edge cells, and the kill comes with the first step even though the
    // unit is still waking.
    CFlyingUnit* unit = Flyer(c.cellX, c.cellY, 0, eFlightWake);
    unit->MoveStep();
    EXPECT_EQ(!unit->IsAlive(), c.killed) << c.cellX << "," << c.cellY;
  }
}

TEST_F(FlyingUnits, WakingClearsThePlacementMarksThenTheRotorSpinsUpAndTheUnitClimbs) {
  CFlyingUnit* unit = Flyer(100, 100, 0, eFlightWake);
  EXPECT_EQ(unit->IsLanded(), 1);
  // The heights are written after placement, so the 300 found later shows that waking copied the
  // terrain height back over the raised surface.
  LevelHeights[0][100][100] = 900;
  TerrainHeights[100][100] = 300;
  ASSERT_EQ(LayerKindOf(CellWordTable[100][100], 0), 2);
  unit->MoveStep();
  EXPECT_EQ(unit->flightState, eFlightSpinUp);
  EXPECT_EQ(LevelHeights[0][100][100], 300);
  EXPECT_EQ(LayerKindOf(CellWordTable[100][100], 0), 0);
  EXPECT_EQ(unit->startPosition, unit->GetPosition());
  EXPECT_EQ(unit->IsLanded(), 0);
  // The rotor gains 40 a step; 120 is the first value above 96 and starts the climb.
  for (int spin : {40, 80, 120}) {
    unit->MoveStep();
    EXPECT_EQ(unit->spinSpeed, spin);
  }
  EXPECT_EQ(unit->flightState, eFlightClimb) << "above 96";
  // Starting near the top saves most of the climb. It gains 200 a step, so 2700 becomes 2900, and
  // the next step would give 3100 but is held at 3000. The rotor now gains just 1 a step.
  unit->z = 2700;
  unit->MoveStep();
  EXPECT_EQ(unit->z, 2900);
  EXPECT_EQ(unit->spinSpeed, 121);
  EXPECT_TRUE(Airborne(unit)) << "the climb holds the cell bit";
  EXPECT_EQ(unit->HoldsOccupancyBit(15), 1);
  unit->MoveStep();
  unit->MoveStep();
  EXPECT_EQ(unit->z, kCruise);
  EXPECT_EQ(unit->flightState, eFlightFly);
  EXPECT_FALSE(Airborne(unit)) << "cleared when the climb ends";
}

TEST_F(FlyingUnits, TheAirborneBitMovesWithEveryMove) {
  CFlyingUnit* unit = Flyer(100, 100, eFlyChase);
  unit->heading = 64;  // toward +x
  // One cell per move, and also the top speed, so a single move must change the cell.
  unit->flightSpeed = 256;
  // The unit did not climb, so its bit is set by hand. The extra 0x1 stands for another user of
  // the cell, whose bit must survive the move.
  CellOccupancyBits[100][100] = kAirborneCellBit | 0x1;
  unit->MoveForward();
  EXPECT_EQ(unit->x >> 8, 101);
  EXPECT_EQ(CellOccupancyBits[100][100], 0x1) << "cleared at the old cell, other bits kept";
  EXPECT_TRUE(Airborne(unit));
  EXPECT_EQ(unit->flightSpeed, 256) << "at top speed no more acceleration";
  // The expression is -256, which wraps to 0 in a byte.
  EXPECT_EQ(unit->pitch, static_cast<uint8_t>(-(128 * 2)));
}

TEST_F(FlyingUnits, TurnsWithinTheToleranceDifferOnTheTwoSides) {
  // Tolerance T = 8; a point straight ahead of heading 100 has bearing 100.
  CFlyingUnit* unit = Flyer(100, 100, 0);
  auto pointAt = [&](uint8_t bearing) {
    // Bearing 64 points toward +x, so it is subtracted before the 256 units of the circle are
    // turned into radians. The radius of 4000 keeps rounding to whole units small; the assertions
    // below confirm the bearing.
    double angle = (bearing - 64) * 3.14159265358979 / 128;
    return vt_test::At(unit->x + static_cast<int>(4000 * std::cos(angle)), unit->y + static_cast<int>(4000 * std::sin(angle)));
  };
  unit->heading = 100;
  unit->roll = 3;
  CPosition above = pointAt(105);
  ASSERT_EQ(BearingByte(above.x - unit->x, above.y - unit->y), 105);
  // Five above the heading changes nothing. Five below, further down, takes the heading straight
  // to 95 and lets the bank shrink from 3 to 2.
  unit->TurnToward(above);
  EXPECT_EQ(unit->heading, 100);
  EXPECT_EQ(unit->roll, 3);
  CPosition below = pointAt(95);
  ASSERT_EQ(BearingByte(below.x - unit->x, below.y - unit->y), 95);
  unit->TurnToward(below);
  EXPECT_EQ(unit->heading, 95);
  EXPECT_EQ(unit->roll, 2);
  // Outside the tolerance the bank grows and the heading turns by a quarter of it.
  unit->heading = 100;
  unit->roll = 8;
  unit->TurnToward(pointAt(140));
  // 100 + 8 / 4 = 102.
  EXPECT_EQ(unit->heading, 102);
  EXPECT_EQ(unit->roll, 8) << "the bank stops at T";
  // As a signed byte 250 is -6. Turning down takes the bank to -7, or 249, and a quarter of that,
  // cut toward zero, is -1, so the heading goes from 102 to 101.
  unit->roll = 250;
  unit->TurnToward(pointAt(60));
  EXPECT_EQ(unit->heading, 101);
  EXPECT_EQ(unit->roll, 249);
}

TEST_F(FlyingUnits, TheStationLiesWholeCellsAheadOfTheHelicopter) {
  Helicopter(20000, 20000, 32);
  CPosition station;
  uint8_t angle = 0;
  ASSERT_EQ(GetStationPoint(&station, &angle), 1);
  // Five cells ahead on the diagonal are about 3.5 cells on each axis, cut to 3 whole cells: 3 *
  // 256 = 768 added to x and taken from y.
  EXPECT_EQ(station, vt_test::At(20768, 19232));
  EXPECT_EQ(angle, 32);
  arcade.state = 9;
  EXPECT_EQ(GetStationPoint(&station, &angle), 0);
  // Resetting the first condition makes sure that the second one alone causes the refusal below.
  arcade.state = 0;
  network.state = eTrackFinished;
  EXPECT_EQ(GetArcadePlayerObject(), nullptr) << "no helicopter while the track is not running";
  EXPECT_EQ(GetStationPoint(&station, &angle), 0);
}

TEST_F(FlyingUnits, AStationKeeperClosesInFacingTheHelicopter) {
  CTestHelicopter* helicopter = Helicopter(100 * 256, 110 * 256, 0);
  CFlyingUnit* unit = Flyer(100, 104, eFlyStation);
  // The station is 5 cells ahead: (25600, 26880); the unit at (25728, 26752).
  unit->MoveStep();
  // A sixteenth of the way per step: x moves by -128 / 16 = -8 and y by 8. Heading 128 is opposite
  // to the helicopter's 0, so the two face each other.
  EXPECT_EQ(unit->x, 25728 + ((25600 - 25728) >> 4));
  EXPECT_EQ(unit->y, 26752 + ((26880 - 26752) >> 4));
  EXPECT_EQ(unit->heading, 128);
  EXPECT_TRUE(Airborne(unit));
  EXPECT_EQ(targets, std::vector<std::string>{"CRAWLER"});
  // A neighbour closer than the separation pushes it away.
  auto* other = Flyer(100, 105, eFlyStation);
  // The neighbour stands 100 to the left, so the push goes to the right: (512 - 100) / 4 = 103.
  // The pull to the station is -120 >> 4 = -8, since the shift rounds down, and x goes from 25720
  // to 25815.
  other->x = static_cast<uint16_t>(unit->x - 100);
  arcade.nearest = other;
  arcade.nearestDistance = 100;
  int before = unit->x;
  unit->MoveStep();
  EXPECT_EQ(unit->x, before + ((25600 - before) >> 4) + (512 - 100) / 4);
  (void)helicopter;
}

TEST_F(FlyingUnits, AfterItsAttackRunAUnitNeverTurnsBack) {
  Helicopter(100 * 256, 97 * 256, 0)->Deactivate();  // passed close by, never rammed
  CFlyingUnit* unit = Flyer(100, 100, eFlyAttackRun);
  unit->heading = 0;  // toward the helicopter
  unit->flightSpeed = 20;
  unit->MoveStep();
  ASSERT_NE(unit->flightFlags & kFlightRunPassed, 0u) << "closer than the attack distance";
  CPosition helicopter = vt_test::At(100 * 256, 97 * 256);
  int last = 0;
  // The unit can reach the area's edge and be killed there, which is why the loop also ends on its
  // death.
  for (int tick = 0; tick < 400 && unit->IsAlive(); ++tick) {
    unit->MoveStep();
    int d = OctagonalDistance(unit->x - helicopter.x, unit->y - helicopter.y);
    uint8_t toward = BearingByte(helicopter.x - unit->x, helicopter.y - unit->y);
    // The byte subtraction wraps, so 64 to 192 covers the half circle facing away from the
    // helicopter.
    auto off = static_cast<uint8_t>(unit->heading - toward);
    // The first 100 ticks leave time to turn away. From then on the distance may not shrink,
    // compared tick by tick.
    if (tick >= 100) {
      EXPECT_GE(d, last) << "tick " << tick;
      EXPECT_TRUE(off > 64 && off < 192) << "facing away, tick " << tick;
    }
    last = d;
  }
  EXPECT_NE(unit->flightFlags & kFlightRunPassed, 0u);
}

TEST_F(FlyingUnits, AnInvisibleHelicopterIsRammedButNotTargeted) {
  CTestHelicopter* helicopter = Helicopter(100 * 256 + 128, 90 * 256, 0);
  arcade.powerUps = 1;
  CFlyingUnit* unit = Flyer(100, 100, eFlyHover);
  unit->MoveStep();
  EXPECT_TRUE(targets.empty());
  // Making the helicopter visible again shows that the empty list above was due to the power-up
  // and not to the distance.
  arcade.powerUps = 0;
  unit->MoveStep();
  EXPECT_EQ(targets, std::vector<std::string>{"CRAWLER"});

  targets.clear();
  arcade.powerUps = 1;
  helicopter->y = static_cast<uint16_t>(unit->y + 200);  // inside the model radius of 400
  unit->MoveStep();
  // The helicopter takes the damage first and is then killed, and the unit dies with it; the
  // power-up prevents the aiming but not the collision.
  EXPECT_EQ(helicopter->log, (std::vector<std::string>{"damage 80 flags 10", "kill"}));
  EXPECT_FALSE(unit->IsAlive());
  EXPECT_TRUE(targets.empty());
}

TEST_F(FlyingUnits, TheRemainsTakeTheLastMove) {
  struct Case {
    int move;
    int headingTurn, rollTurn;
  };
  // The units and their remains stay in the world, so the next case takes the next cell.
  int cellX = 100;
  for (const Case& c : {Case{0, 10, 0}, Case{60, 0, 6}, Case{40, 2, 2}}) {
    CFlyingUnit* unit = Flyer(cellX++, 100, 0);
    unit->spinAngle = 77;
    // The drift is the difference between the present and the previous position. Remains of a
    // standing unit turn in heading alone, those of a fast one roll alone, and at 40 they do both.
    unit->previousPosition = vt_test::At(unit->x - c.move, unit->y, unit->z);
    CGameObject* remains = unit->SpawnRemains(0, 0);
    auto* debris = dynamic_cast<CDebris*>(remains);
    ASSERT_NE(debris, nullptr);
    EXPECT_EQ(debris->driftX, c.move);
    EXPECT_EQ(debris->driftY, 0);
    EXPECT_EQ(debris->headingTurn, c.headingTurn) << c.move;
    EXPECT_EQ(debris->rollTurn, c.rollTurn) << c.move;
    EXPECT_EQ(debris->spinStep, 77);
  }
}

TEST_F(FlyingUnits, TheRotorSpeedSelectsTheFrameOfChannelOne) {
  auto* unit = New<CFlyingUnit>("HARRIER");
  EXPECT_EQ(unit->animFrames[1], 16);
  EXPECT_EQ(unit->m_awake, 0);
  // Below 85 the frame is 0; 85, 97 and 109 lie 12 apart and give frames 8 apart.
  const int speeds[] = {84, 85, 97, 109};
  const int frames[] = {0, 8, 16, 24};
  for (int i = 0; i < 4; ++i) {
    unit->spinSpeed = static_cast<uint8_t>(speeds[i]);
    unit->PreMoveTick();
    EXPECT_EQ(unit->animFrames[1], frames[i]) << speeds[i];
  }
  unit->SetActivationBits(1);
  unit->SetActivationBits(0);
  EXPECT_EQ(unit->m_awake, 1) << "a woken unit stays awake";
}

TEST_F(FlyingUnits, APlacementLineSetsModeAndFlagsAndAStoredUnitStartsAgain) {
  auto* unit = New<CFlyingUnit>("HARRIER");
  PlacementHooks().setFlyingNumber(unit, eFlyLeash);
  PlacementHooks().setFlyingFlags(unit, 0x16, 1);
  // Clearing 0x10 from 0x16 leaves 0x6, so a call changes the named bits and keeps the others.
  PlacementHooks().setFlyingFlags(unit, 0x10, 0);
  int32_t number = 0;
  uint32_t flags = 0;
  PlacementHooks().getFlyingState(unit, &number, &flags);
  EXPECT_EQ(number, eFlyLeash);
  EXPECT_EQ(flags, 0x6u);
  // These values differ from those of a new unit, so the copy shows which of them are stored.
  unit->flightState = eFlightFly;
  unit->spinSpeed = 120;
  // Bits are set in both 32-bit halves, so storing just one half would be noticed.
  unit->routeQueue = 0x0800000000000003ull;

  std::string bytes = vt_test::SaveGraph(unit);
  int32_t error = -1;
  CSerializable* read = vt_test::LoadGraph(bytes, &error);
  auto* copy = dynamic_cast<CFlyingUnit*>(read);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(error, eStreamOk);
  EXPECT_EQ(copy->flightState, eFlightWake);
  EXPECT_EQ(copy->behaviourMode, 0);
  EXPECT_EQ(copy->flightFlags, 0u);
  EXPECT_EQ(copy->spinSpeed, 0);
  EXPECT_EQ(copy->routeQueue, unit->routeQueue);
  // The bytes match although the copy's flags and rotor speed differ from the saved unit's, so
  // these fields are not part of the stored form.
  EXPECT_EQ(vt_test::SaveGraph(copy), bytes);
  DiscardObject(read);
}

}  // namespace
