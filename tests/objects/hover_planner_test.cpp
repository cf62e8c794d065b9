// The hover planner with scripted air route steps: spinning up and taking off, lifting to turn
// on the ground, landing slot by slot, crossing into a cell, the freely turning class, the rotor
// targets, and a take-off and landing ordered through the unit's update; after each scenario the
// height masks hold exactly the slots of the units' bands.
#include <gtest/gtest.h>

#include "objects/movement/height_slots.h"
#include "objects/movement/unit_movement_tables.h"
#include "tests/objects/units_fixture.h"

namespace {

struct CSlotAnswer {
  int32_t step;
  int wantedZ, nextZ;
};

// A hovering unit whose air route step gives the answers in turn (then the unit's own form) and
// logs each question; crossing a boundary consumes the band's first byte as the route step does.
// Requests to give way are logged and answered with a wait of 33 ticks.
class CScriptedHoverer : public CUnit {
 public:
  int32_t NextSlotStep(int cellX, int cellY, int* wantedZ, int* nextZ, int crossing) override {
    asked.push_back(pal::StrPrintf("%d,%d %s", cellX, cellY, crossing ? "crossing" : "centre"));
    if (crossing) heightBand >>= 8;
    if (answers.empty()) return CUnit::NextSlotStep(cellX, cellY, wantedZ, nextZ, crossing);
    CSlotAnswer answer = answers.front();
    answers.erase(answers.begin());
    *wantedZ = answer.wantedZ;
    *nextZ = answer.nextZ;
    return answer.step;
  }
  int AskToGiveWay(int cellX, int cellY, int level, int link, int depth, uint32_t lo, uint32_t hi) override {
    asked.push_back(pal::StrPrintf("ask %d,%d %d %d", cellX, cellY, level, link));
    return -33;
  }
  // Runs the step out and plans the next: the new step's duration.
  int Step() {
    while (InterpolateHoverStep()) {
    }
    PlanHoverStep();
    return stepDuration;
  }
  bool Has(uint32_t flag) const { return (GetFlags() & flag) != 0; }
  std::vector<CSlotAnswer> answers;
  std::vector<std::string> asked;
};

constexpr uint32_t kLeavingGround = 1u << 20;
constexpr uint32_t kLandingFlag = 1u << 21;
constexpr int kGround = 200;  // ground word 100 in half units
constexpr int SlotZ(int slot) { return kGround + 64 * slot; }

class HoverPlanner : public vt_test::UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    for (int cy = 44; cy < 60; ++cy) {
      for (int cx = 32; cx < 52; ++cx) {
        TerrainHeights[cy][cx] = kGround;
        TerrainClassMap[cy][cx] = kGround / 2;
      }
    }
  }
  // After every scenario the masks hold the union of the live units' own spans, and nothing else.
  void TearDown() override {
    for (int cy = 44; cy < 60; ++cy) {
      for (int cx = 32; cx < 52; ++cx) {
        uint16_t expected = 0;
        for (CScriptedHoverer* unit : units) {
          uint64_t band = unit->heightBand & 0xFF;
          if (band && (unit->x >> 8) == cx && (unit->y >> 8) == cy)
            expected |= HeightSlotSpan(static_cast<int>(band & 15) - 1, static_cast<int>(band >> 4) - 1, 1);
        }
        EXPECT_EQ(CellOccupancyBits[cy][cx], expected) << cx << "," << cy;
      }
    }
    for (CScriptedHoverer* unit : units) unit->RemoveFromWorld(0);
    UnitsTest::TearDown();
  }
  // A unit standing on the ground at the centre of the cell, heading 0.
  CScriptedHoverer* Landed(const char* type, int cellX, int cellY) {
    auto* unit = New<CScriptedHoverer>(type, &groups[1]);
    EXPECT_EQ(unit->PlaceAtCell(cellX, cellY, 0, 0, 1), 1);
    units.push_back(unit);
    return unit;
  }
  // A unit under way in the air in the slot, its band's slots written, the ground cell free.
  CScriptedHoverer* Airborne(const char* type, int cellX, int cellY, int slot) {
    CScriptedHoverer* unit = Landed(type, cellX, cellY);
    WriteLayerKind(cellX, cellY, 0, 0);
    unit->SetFlags((unit->GetFlags() & ~kUnitOnGround) | kUnitMoving);
    unit->z = static_cast<uint16_t>(SlotZ(slot));
    unit->stepTargetZ = unit->z;
    unit->rotorSpeed = unit->targetFrame = 132;
    unit->heightBand = static_cast<uint64_t>((slot + 1) * 0x11);
    unit->WriteHeightSlots(1);
    return unit;
  }
  std::vector<CScriptedHoverer*> units;
};

TEST_F(HoverPlanner, ATakeOffSpinsUpThenReservesTheLowestSlotsAndFreesTheCellAfterTheFirstStep) {
  CScriptedHoverer* unit = Landed("HOVERER", 40, 52);
  unit->rotorSpeed = unit->targetFrame = 100;
  unit->SetMoveTarget(-1, -1, 2, 255, 0xFF, -1);  // take off where it stands
  unit->answers = {{kRouteEnd, SlotZ(0), SlotZ(0)}, {kRouteEnd, SlotZ(0), SlotZ(0)},
                   {kRouteStop, SlotZ(2), SlotZ(2)}};
  EXPECT_EQ(unit->Step(), (126 - 100) / 6 + 1) << "spin-up";
  EXPECT_EQ(unit->targetFrame, 126);
  EXPECT_TRUE(unit->Has(kUnitMoving));
  EXPECT_EQ(LayerKindOf(CellWordTable[52][40], 0), 1) << "the cell is active";
  EXPECT_EQ(unit->heightBand, 0u);

  // Climb in place into slot 0: base 3 x 8 x 8 / 64.
  EXPECT_EQ(unit->Step(), 3);
  EXPECT_EQ(unit->rotorSpeed, 126) << "the spin-up reached its target";
  EXPECT_EQ(unit->heightBand, 0x11u);
  EXPECT_EQ(unit->targetFrame, 127);
  EXPECT_EQ(CellOccupancyBits[52][40], 0x0003) << "slot 0 and its clearance";
  EXPECT_TRUE(unit->Has(kLeavingGround));
  EXPECT_EQ(LayerKindOf(CellWordTable[52][40], 0), 1) << "still claimed during the first step";

  // The first step done, the landed cell is given back; a climb of two slots takes
  // 24 x ((128 x 8 + 504) / 64 + 1) / 64 ticks.
  EXPECT_EQ(unit->Step(), 9);
  EXPECT_EQ(LayerKindOf(CellWordTable[52][40], 0), 0);
  EXPECT_FALSE(unit->Has(kUnitOnGround | kLeavingGround));
  EXPECT_EQ(unit->stepTargetZ, SlotZ(2));
  EXPECT_EQ(unit->targetFrame, 128) << "the rotor closes on 132 from 127";

  // At the route's end in the air the unit stops there, its rotor to idle.
  EXPECT_EQ(unit->Step(), 0);
  EXPECT_EQ(unit->z, SlotZ(2));
  EXPECT_FALSE(unit->Has(kUnitMoving));
  EXPECT_EQ(unit->targetFrame, 126);
  EXPECT_EQ(unit->asked.size(), 4u);
}

TEST_F(HoverPlanner, ATakeOffBelowATakenSlotAsksForWayAndWaitsAsAMovingUnit) {
  CScriptedHoverer* unit = Landed("HOVERER", 40, 52);
  unit->rotorSpeed = unit->targetFrame = 130;
  unit->SetMoveTarget(-1, -1, 3, 255, 0xFF, -1);
  CellOccupancyBits[52][40] = 1 << 1;  // the clearance of slot 0, held by no unit of the test
  EXPECT_EQ(unit->Step(), 33);
  EXPECT_EQ(unit->asked.back(), "ask 40,52 0 9");
  EXPECT_TRUE(unit->Has(kUnitMoving));
  EXPECT_EQ(unit->heightBand, 0u);
  EXPECT_EQ(unit->targetFrame, 130) << "a wait keeps the rotor";
  CellOccupancyBits[52][40] = 0;
  EXPECT_EQ(unit->Step(), 3);
  EXPECT_EQ(unit->heightBand, 0x11u);
}

TEST_F(HoverPlanner, ALandedUnitLiftsToTurnThenSetsDownAndHolds) {
  CScriptedHoverer* unit = Landed("HOVERER", 40, 52);
  unit->rotorSpeed = unit->targetFrame = 130;
  unit->SetMoveTarget(-1, -1, 0, 64, 0, -1);  // stay, final heading 64, hold at the end
  std::vector<int> durations;
  for (int step = 0; step < 5; ++step) {
    durations.push_back(unit->Step());
    if (step == 0) {
      EXPECT_EQ(unit->stepTargetZ, kGround + 64) << "lifted 64 over the stand height";
      EXPECT_TRUE(unit->Has(kUnitOnGroundLow) && !unit->Has(kUnitOnGround));
    }
  }
  // Lift 64: 24 x ((64 x 8 + 504) / 64 + 1) / 64; two turns of 32; the set-down; the stop.
  EXPECT_EQ(durations, (std::vector<int>{6, 3, 3, 6, 0}));
  EXPECT_EQ(unit->heading, 64);
  EXPECT_EQ(unit->z, kGround);
  EXPECT_TRUE(unit->Has(kUnitOnGround));
  EXPECT_FALSE(unit->Has(kUnitOnGroundLow | kUnitMoving));
  EXPECT_EQ(LayerKindOf(CellWordTable[52][40], 0), 3) << "standing and holding";
  EXPECT_EQ(unit->targetFrame, 0) << "the rotor winds down on the ground";
  EXPECT_EQ(unit->heightBand, 0u);
}

TEST_F(HoverPlanner, ALandingDescendsOneSlotPerStepThenSetsDown) {
  struct {
    int options;
    int code;  // the standing code after the stop
  } cases[] = {{0, 3}, {2, 2}};  // options bit 1: no hold at the end
  int cellX = 36;
  for (const auto& c : cases) {
    CScriptedHoverer* unit = Airborne("HOVERER", cellX += 2, 52, 2);
    unit->SetMoveTarget(-1, -1, 1, 255, c.options, -1);  // land where it is
    std::vector<int> durations, slots;
    for (int step = 0; step < 4; ++step) {
      durations.push_back(unit->Step());
      slots.push_back(static_cast<int>(unit->heightBand & 15) - 1);
    }
    // Two descents of 64, the set-down in place, the stop.
    EXPECT_EQ(durations, (std::vector<int>{6, 6, 3, 0})) << c.options;
    EXPECT_EQ(slots, (std::vector<int>{1, 0, 0, -1})) << "the slots are given up on the next plan";
    EXPECT_EQ(unit->z, kGround);
    EXPECT_TRUE(unit->Has(kUnitOnGround));
    EXPECT_FALSE(unit->Has(kUnitMoving));
    EXPECT_EQ(LayerKindOf(CellWordTable[52][cellX], 0), c.code) << c.options;
  }
}

TEST_F(HoverPlanner, UnderTheLandingFlagTheRouteStepLandsTheUnitAndItMovesUntilOneNibbleIsLeft) {
  CScriptedHoverer* unit = Airborne("HOVERER", 40, 52, 2);
  unit->SetFlags(unit->GetFlags() | kLandingFlag);
  unit->SetMoveTarget(-1, -1, 1, 255, 0, -1);
  unit->answers = {{kRouteEnd, SlotZ(1), SlotZ(1)}, {kRouteEnd, SlotZ(1), SlotZ(1)}, {kRouteEnd, 0, 0}};
  EXPECT_EQ(unit->Step(), 6) << "down 64 in place";
  EXPECT_EQ(unit->stepTargetZ, SlotZ(1));
  EXPECT_EQ(unit->heightBand, 0x33u) << "no landing decision of its own";
  EXPECT_EQ(unit->Step(), 0);
  EXPECT_TRUE(unit->Has(kUnitMoving)) << "a stop keeps moving while the band has a pair";
  unit->WriteHeightSlots(0);
  unit->heightBand = 1;  // what the route step leaves when the unit is down
  unit->WriteHeightSlots(1);
  EXPECT_EQ(unit->Step(), 0);
  EXPECT_FALSE(unit->Has(kUnitMoving));
  EXPECT_EQ(unit->targetFrame, 126);
  EXPECT_EQ(unit->asked.size(), 3u);
}

TEST_F(HoverPlanner, CrossingIntoACellFreesThePreviousSlotsAndFliesThroughOrToTheCentre) {
  struct {
    const char* type;
    int wantedZ;
    int kind;  // 6 through the cell, 5 to its centre
    int targetZ;
    uint8_t pitch;
  } cases[] = {
      {"HOVERER", 300, 6, 300 + 2 * (600 - 300) / 3, static_cast<uint8_t>(-16)},
      {"HOVERER", 360, 5, 300 + 40 / 2, 0},  // too far from the altitude passing the edge
      {"SPINNER", 300, 6, 500, 0},
  };
  int cellY = 44;
  for (const auto& c : cases) {
    // Entering (41, cellY) from the west at z 300 after a step that climbed 40.
    CScriptedHoverer* unit = Airborne(c.type, 40, cellY += 3, 4);
    unit->WriteHeightSlots(0);
    unit->x = static_cast<uint16_t>(41 * 256);
    unit->y = static_cast<uint16_t>(cellY * 256 + 0x80);
    unit->z = unit->stepTargetZ = 300;
    unit->stepDz = 40;
    unit->routeQueue = 1;
    unit->heightBand = 0x5555;  // here, then the next cell's pair
    WriteHeightSlots(1, 40, cellY, 4, 4, 1);
    WriteHeightSlots(1, 41, cellY, 4, 4, 1);
    unit->answers = {{1, c.wantedZ, 600}};
    unit->PlanHoverStep();
    EXPECT_EQ(unit->asked.front(), pal::StrPrintf("41,%d crossing", cellY)) << c.type;
    EXPECT_EQ(CellOccupancyBits[cellY][40], 0) << "the previous cell's slots are given up";
    EXPECT_EQ(unit->stepTargetZ, c.targetZ) << c.type << " " << c.wantedZ;
    EXPECT_EQ(unit->targetPitch, c.pitch) << c.type;
    if (c.kind == 6) {
      EXPECT_EQ(unit->stepTargetX, 42 * 256) << "the west edge of the next cell";
      EXPECT_EQ(unit->curveCode, kCurveEdgeToEdge);
      // Base 8 x 8, straight 8, climbing 200: x ((200 + 63) / 128 + 1).
      EXPECT_EQ(unit->stepDuration, 8 * 8 * 8 * 3 / 64);
    } else {
      EXPECT_EQ(unit->stepTargetX, 41 * 256 + 0x80) << "the centre";
      EXPECT_EQ(unit->curveRate, -48);
    }
  }
}

TEST_F(HoverPlanner, TheFreelyTurningClassNeverTurnsInPlaceAndKeepsItsHeading) {
  CScriptedHoverer* spinner = Airborne("SPINNER", 40, 52, 3);
  CScriptedHoverer* hoverer = Airborne("HOVERER", 44, 52, 3);
  for (CScriptedHoverer* unit : {spinner, hoverer}) unit->answers = {{2, SlotZ(3), SlotZ(3)}};  // south
  hoverer->PlanHoverStep();
  EXPECT_EQ(hoverer->targetHeading, static_cast<uint8_t>(-32)) << "turns first";
  EXPECT_EQ(hoverer->stepDx | hoverer->stepDy, 0);
  spinner->heading = 77;
  spinner->routeQueue = 2;
  spinner->targetSquareX = 40;  // bound for the cell below
  spinner->targetSquareY = 53;
  spinner->heightBand = 0x4444;  // the cell below reserved as the route step would have
  WriteHeightSlots(1, 40, 53, 3, 3, 1);
  spinner->PlanHoverStep();
  EXPECT_EQ(spinner->stepTargetY, 53 * 256) << "straight to the north edge of the cell below";
  EXPECT_EQ(spinner->curveCode, kCurveEdgeToEdge);
  EXPECT_EQ(spinner->targetPitch, 0);
  int ticks = 0;
  while (spinner->InterpolateHoverStep()) {
    EXPECT_EQ(spinner->heading, 77);
    ++ticks;
  }
  EXPECT_EQ(spinner->heading, 77);
  EXPECT_EQ(ticks + 1, 8 * 8 * 8 / 64);
  spinner->PlanHoverStep();
  EXPECT_EQ(spinner->asked.back(), "40,53 crossing");
  EXPECT_EQ(spinner->stepTargetY, 53 * 256 + 0x80) << "on to the centre, straight";
  EXPECT_EQ(spinner->curveCode, kCurveEdgeToEdge);
}

TEST_F(HoverPlanner, TheRotorClosesOnTheTargetOfTheStepKind) {
  constexpr int kWait = -20;
  struct {
    const char* type;
    int rotor;
    CSlotAnswer answer;
    int target;
    const char* what;
  } cases[] = {
      {"HOVERER", 60, {kWait, SlotZ(3), SlotZ(3)}, 60, "a wait keeps it"},
      {"HOVERER", 60, {kRouteStop, SlotZ(3), SlotZ(3)}, 126, "a stop in the air idles"},
      {"HOVERER", 60, {kRouteStop, SlotZ(4), SlotZ(4)}, 126, "a climb below lift-off speed spins up"},
      {"SPINNER", 60, {kRouteStop, SlotZ(4), SlotZ(4)}, 60 + 72 / 12 + 1, "a climb closes on 132"},
      {"HOVERER", 131, {0, SlotZ(3), SlotZ(3)}, 132, "from just below"},
      {"HOVERER", 140, {0, SlotZ(3), SlotZ(3)}, 140 - 8 / 12 - 1, "from above"},
      {"HOVERER", 132, {2, SlotZ(3), SlotZ(3)}, 132, "a turn at speed"},
  };
  int cellX = 32;
  for (const auto& c : cases) {
    CScriptedHoverer* unit = Airborne(c.type, cellX += 2, 52, 3);
    unit->rotorSpeed = static_cast<uint8_t>(c.rotor);
    unit->answers = {c.answer};
    unit->PlanHoverStep();
    EXPECT_EQ(unit->targetFrame, c.target) << c.what;
    EXPECT_EQ(static_cast<int8_t>(unit->dFrame), c.target - c.rotor) << c.what;
  }
}

TEST_F(HoverPlanner, AnOrderedTakeOffAndLandingRunThroughTheUnitsUpdate) {
  CScriptedHoverer* unit = Landed("HOVERER", 40, 52);
  unit->rotorSpeed = unit->targetFrame = 110;
  auto run = [&](int code) {
    unit->SetCommandAtPoint(code, 40, 52, 0);
    int ticks = 0;
    do {
      unit->PreMoveTick();
      unit->MoveStep();
    } while (unit->GetMoveState() != eMoveIdle && ++ticks < 200);
    return ticks;
  };
  EXPECT_LT(run(6), 200) << "take off to the lowest slot and stop there";
  EXPECT_EQ(unit->heightBand, 0x11u);
  EXPECT_FALSE(unit->Has(kUnitOnGround | kUnitMoving));
  EXPECT_EQ(LayerKindOf(CellWordTable[52][40], 0), 0);
  EXPECT_EQ(CellOccupancyBits[52][40], 0x0003);
  EXPECT_LT(run(13), 200) << "land again";
  EXPECT_EQ(unit->heightBand, 0u);
  EXPECT_TRUE(unit->Has(kUnitOnGround));
  EXPECT_EQ(LayerKindOf(CellWordTable[52][40], 0), 2);
  for (int tick = 0; tick < 200; ++tick) unit->MoveStep();
  EXPECT_EQ(unit->rotorSpeed, 0) << "the rotor runs down on the ground";
  for (const std::string& question : unit->asked) EXPECT_EQ(question, "40,52 centre");
}

}  // namespace
