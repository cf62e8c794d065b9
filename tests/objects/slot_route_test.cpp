// The air route step of hovering units on small worlds with hills and obstacle heights: take-off
// slots, climbs before rising ground, the end slot, the plan's reach, wind, the breadth-first
// fallback around a wall with its budget, the give-way request from a crowded cell, releasing a
// waiting unit, landing, and hovering units crossing a hill and each other through their update.
// After every scenario the height masks hold exactly the spans of the live units' bands.
#include <gtest/gtest.h>

#include <tuple>

#include "objects/movement/height_slots.h"
#include "objects/movement/route_search.h"
#include "objects/movement/route_word.h"
#include "tests/objects/units_fixture.h"
#include "world/grid_moves.h"

namespace {

constexpr uint32_t kLandingFlag = 1u << 21;
constexpr uint16_t kNoFinalHeading = 0x10;
constexpr int kGround = 100;  // the ground word: 200 in z
constexpr int kEast = 1;
constexpr int kLeft = 16, kTop = 16, kRight = 80, kBottom = 80;  // the land of the tests

int SlotZ(int cellX, int cellY, int slot) { return 2 * (TerrainClassMap[cellY][cellX] & 0xFFF) + 64 * slot; }
int Byte(uint64_t band, int k) { return static_cast<int>((band >> (8 * k)) & 0xFF); }

class SlotRoute : public vt_test::UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    world->area = {16, 16, 240, 240};
    ResetSlotRoutePlan();
    ResetRouteSearchBudget();
    for (int cy = kTop; cy < kBottom; ++cy) {
      for (int cx = kLeft; cx < kRight; ++cx) SetGround(cx, cy, kGround);
    }
  }
  void TearDown() override {
    ExpectMasksHoldTheBands();
    for (CUnit* unit : units) unit->RemoveFromWorld(0);
    for (int cy = kTop; cy < kBottom; ++cy) {
      for (int cx = kLeft; cx < kRight; ++cx) ASSERT_EQ(CellOccupancyBits[cy][cx], 0) << "after removal " << cx << "," << cy;
    }
    UnitsTest::TearDown();
  }

  static void SetGround(int cellX, int cellY, int ground) {
    TerrainClassMap[cellY][cellX] = static_cast<uint16_t>(ground);
    TerrainHeights[cellY][cellX] = static_cast<int16_t>(2 * (ground & 0xFFF));
  }
  static void SetObstacle(int cellX, int cellY, int slots) {
    uint8_t& pair = HalfCellLight[cellY][cellX / 2];
    pair = static_cast<uint8_t>((cellX & 1) ? (pair & 0xF0) | slots : (pair & 0x0F) | slots << 4);
  }

  // Every cell's mask is the union of the spans the live units' bands hold: the first byte in the
  // unit's cell, each further byte in the cell its route reaches there.
  void ExpectMasksHoldTheBands() {
    static uint16_t expected[256][256];
    for (auto& row : expected) std::fill(std::begin(row), std::end(row), 0);
    for (CUnit* unit : units) {
      if (!(unit->GetFlags() & kObjectOnMap)) continue;
      int cx = unit->x >> 8, cy = unit->y >> 8;
      for (int k = 0; k < 8; ++k) {
        int pair = Byte(unit->heightBand, k);
        if (k > 0) {
          if (!pair) break;
          int d = static_cast<int>((unit->routeQueue >> (3 * (k - 1))) & 7);
          cx += kMoveDx[d];
          cy += kMoveDy[d];
        }
        if (pair) expected[cy][cx] |= HeightSlotSpan((pair & 15) - 1, (pair >> 4) - 1, unit->GetHeightClearance());
      }
    }
    int wrong = 0;
    for (int cy = kTop; cy < kBottom; ++cy) {
      for (int cx = kLeft; cx < kRight; ++cx) {
        if (CellOccupancyBits[cy][cx] != expected[cy][cx] && wrong++ < 5)
          ADD_FAILURE() << "cell " << cx << "," << cy << " mask " << CellOccupancyBits[cy][cx] << " bands " << expected[cy][cx];
      }
    }
  }

  CUnit* Landed(int cellX, int cellY) {
    auto* unit = New<CUnit>("HOVERER", &groups[1]);
    EXPECT_EQ(unit->PlaceAtCell(cellX, cellY, 0, 0, 1), 1);
    units.push_back(unit);
    return unit;
  }
  // Hovering at rest in the slot over the cell, its span reserved.
  CUnit* Airborne(int cellX, int cellY, int slot) {
    CUnit* unit = Landed(cellX, cellY);
    WriteLayerKind(cellX, cellY, 0, 0);
    unit->SetFlags((unit->GetFlags() & ~kUnitOnGround) | kUnitMoving);
    unit->z = unit->stepTargetZ = static_cast<uint16_t>(SlotZ(cellX, cellY, slot));
    unit->rotorSpeed = unit->targetFrame = 132;
    unit->heightBand = static_cast<uint64_t>((slot + 1) * 0x11);
    unit->WriteHeightSlots(1);
    return unit;
  }
  static void Target(CUnit* unit, int cellX, int cellY, int level) {
    unit->targetSquareX = static_cast<uint8_t>(cellX);
    unit->targetSquareY = static_cast<uint8_t>(cellY);
    unit->targetOptions = static_cast<uint16_t>(level | kNoFinalHeading | kTargetNoRetries);
  }
  struct CAnswer {
    int32_t step;
    int wantedZ, nextZ;
  };
  static CAnswer Ask(CUnit* unit, int advance = 0) {
    CAnswer answer{};
    answer.step = unit->NextSlotStep(unit->x >> 8, unit->y >> 8, &answer.wantedZ, &answer.nextZ, advance);
    return answer;
  }

  std::vector<CUnit*> units;
};

TEST_F(SlotRoute, ALandedUnitTakesOffToAnySlotItsColumnLeavesFree) {
  struct {
    int takenSlot;  // over the unit's cell, -1 none
    uint64_t band;
  } cases[] = {
      // Wanted slot 14 two cells on: climb 0 -> 12 in place, then 13 and 14.
      {-1, 0xFFEED1},
      // Slot 9 taken: take-off slots 0..7 only; the route levels out at 8 and 9.
      {9, 0xAA9981},
  };
  int cellY = 30;
  for (const auto& c : cases) {
    CUnit* unit = Landed(30, cellY += 4);
    if (c.takenSlot >= 0) CellOccupancyBits[cellY][30] = static_cast<uint16_t>(1 << c.takenSlot);
    Target(unit, 32, cellY, 3);
    CAnswer answer = Ask(unit);
    EXPECT_EQ(answer.step, kEast) << c.takenSlot;
    EXPECT_EQ(unit->heightBand, c.band) << std::hex << unit->heightBand;
    EXPECT_TRUE(unit->GetFlags() & kUnitNextReserved);
    int departure = Byte(c.band, 0) >> 4, arrival = Byte(c.band, 1) & 15;
    EXPECT_EQ(answer.wantedZ, SlotZ(30, cellY, departure - 1));
    EXPECT_EQ(answer.nextZ, SlotZ(31, cellY, arrival - 1));
    EXPECT_EQ(Ask(unit).step, kEast) << "the reserved step is answered again";
    CellOccupancyBits[cellY][30] &= static_cast<uint16_t>(~(c.takenSlot >= 0 ? 1 << c.takenSlot : 0));
  }
}

TEST_F(SlotRoute, RisingGroundStartsTheClimbAsManyCellsAheadAsItRisesInSlots) {
  struct {
    int rise;  // slots of ground rise at the third cell
    uint64_t bytes1to3;
  } cases[] = {
      {0, 0x111111},
      {3, 0x113322},   // one slot per cell: 1 and 2 before the rise, 0 over the high cell
      {-3, 0x331111},  // sinking ground: one slot lower in altitude, two over the low cell
  };
  int cellY = 30;
  for (const auto& c : cases) {
    cellY += 4;
    SetGround(33, cellY, kGround + 32 * c.rise);
    CUnit* unit = Airborne(30, cellY, 0);
    Target(unit, 33, cellY, 1);  // wanted: slot 0 at the end
    EXPECT_EQ(Ask(unit).step, kEast);
    EXPECT_EQ(unit->heightBand >> 8, c.bytes1to3) << c.rise << " " << std::hex << unit->heightBand;
  }
}

TEST_F(SlotRoute, WithTheWantedEndSlotTakenTheNearestFreeSlotAboveWins) {
  struct {
    uint16_t takenAtEnd;
    uint64_t bytes1to2;
  } cases[] = {
      {1 << 4, 0x7766},             // 3 and 5 cannot hold a span beside 4: 6 wins over 2
      {1 << 4 | 1 << 7, 0x3344},    // 6 is taken too: down to 2
  };
  int cellY = 30;
  for (const auto& c : cases) {
    cellY += 4;
    CUnit* unit = Airborne(30, cellY, 4);
    Target(unit, 32, cellY, 0);
    CellOccupancyBits[cellY][32] = c.takenAtEnd;
    EXPECT_EQ(Ask(unit).step, kEast);
    EXPECT_EQ(unit->heightBand >> 8, c.bytes1to2) << std::hex << unit->heightBand;
    CellOccupancyBits[cellY][32] &= static_cast<uint16_t>(~c.takenAtEnd);
  }
}

TEST_F(SlotRoute, ThePlanNeverDescribesMoreThanTheNextSixCells) {
  CUnit* unit = Airborne(30, 40, 4);
  Target(unit, 42, 40, 0);
  EXPECT_EQ(Ask(unit).step, kEast);
  EXPECT_EQ(CRouteWord(unit->routeQueue).Count(), 12);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(Byte(unit->heightBand, k), 0x55) << k;
  EXPECT_EQ(Byte(unit->heightBand, 7), 0);
  for (int cx = 31; cx <= 36; ++cx) EXPECT_EQ(CellOccupancyBits[40][cx], HeightSlotSpan(4, 4, 1)) << cx;
  for (int cx = 37; cx <= 42; ++cx) EXPECT_EQ(CellOccupancyBits[40][cx], 0) << cx;
}

TEST_F(SlotRoute, WindAbove11KeepsALandedUnitOnTheGround) {
  for (auto [wind, expected] : {std::tuple{11, kEast}, std::tuple{12, -200}}) {
    world->wind[2] = wind;
    CUnit* unit = Landed(30, 30 + 4 * wind);
    Target(unit, 33, unit->y >> 8, 0);
    EXPECT_EQ(Ask(unit).step, expected) << wind;
    if (expected < 0) {
      EXPECT_EQ(unit->heightBand, 0u);
    }
  }
  world->wind[2] = 0;
}

TEST_F(SlotRoute, FlyingInOverACrowdedTargetTheUnitMovesItsTargetToTheCellBeside) {
  struct {
    int obstacle;  // over the target cell
    bool moves;
  } cases[] = {{0, false}, {10, true}};
  int cellX = 26;
  for (const auto& c : cases) {
    cellX += 4;
    SetObstacle(cellX, 40, c.obstacle);
    CUnit* unit = Airborne(cellX, 40, 11);  // band 0xCC: the one candidate is direction 12 % 9
    Target(unit, cellX, 40, 0);
    unit->stepDx = 64;  // still coming in from the edge
    CAnswer answer = Ask(unit);
    int way = 12 % 9;
    if (!c.moves) {
      EXPECT_EQ(answer.step, kRouteEnd);
      EXPECT_EQ(unit->targetSquareX, cellX);
      continue;
    }
    EXPECT_EQ(answer.step, way);
    EXPECT_EQ(unit->targetSquareX, cellX + kMoveDx[way]);
    EXPECT_EQ(unit->targetSquareY, 40 + kMoveDy[way]);
    EXPECT_EQ(unit->targetOptions, 0xFFFF);
    EXPECT_EQ(Byte(unit->heightBand, 1), 0xDD) << "toward slot 14 at the route's end";
    SetObstacle(cellX, 40, 0);
  }
}

TEST_F(SlotRoute, AReloadedUnitHoldsItsPlannedSlotsAgainAndClaimsNoCellCode) {
  CUnit* unit = Airborne(30, 40, 4);
  Target(unit, 40, 40, 0);
  unit->SetMoveState(eMoveRouting);
  ASSERT_EQ(Ask(unit).step, kEast);
  const uint64_t band = unit->heightBand;
  for (int cx = 30; cx <= 40; ++cx) CellOccupancyBits[40][cx] = 0;  // a loaded world starts with clear masks
  unit->RestoreAfterLoad();
  EXPECT_EQ(unit->heightBand, band);
  EXPECT_EQ(CRouteWord(unit->routeQueue).Count(), 1) << "cut to the step under way";
  EXPECT_EQ(CellOccupancyBits[40][36], HeightSlotSpan(4, 4, 1)) << "the sixth cell ahead";
  EXPECT_EQ(LayerKindOf(CellWordTable[40][31], 0), 0) << "the next cell's code is a ground unit's";
  ExpectMasksHoldTheBands();
}

// A wall of towers across the straight line: every slot of its cells is blocked.
class SlotRouteWall : public SlotRoute {
 protected:
  // Land of class 1, so the breadth-first search counts its steps.
  void SetUp() override {
    SlotRoute::SetUp();
    for (int cy = kTop; cy < kBottom; ++cy) {
      for (int cx = kLeft; cx < kRight; ++cx) SetGround(cx, cy, 0x1000 | kGround);
    }
  }
  void BuildWall(int classBits) {
    for (int cy = 34; cy <= 46; ++cy) {
      SetGround(35, cy, classBits | kGround);
      SetObstacle(35, cy, 15);
    }
  }
  void TearDown() override {
    for (int cy = 34; cy <= 46; ++cy) SetObstacle(35, cy, 0);
    SlotRoute::TearDown();
  }
};

TEST_F(SlotRouteWall, TheBreadthFirstSearchLeadsAroundOncePerStepAndFourTimesIn20) {
  BuildWall(0x9000);  // a class step the breadth-first search does not cross
  CUnit* unit = Airborne(30, 40, 2);
  unit->SetCommandAtPointWithValue(2, 40, 40, 0, 255);
  int ticks = 0, wideSearches = 0;
  for (; ticks < 3000 && unit->GetMoveState() != eMoveIdle; ++ticks) {
    unit->PreMoveTick();
    unit->MoveStep();
    ASSERT_LE(wideSearchBudget.samples[0], 1) << ticks;
    ASSERT_LE(wideSearchBudget.windowSum, 4) << ticks;
    wideSearches += wideSearchBudget.samples[0];
    int cx = unit->x >> 8, cy = unit->y >> 8;
    ASSERT_FALSE(cx == 35 && cy >= 34 && cy <= 46) << "over the wall at tick " << ticks;
    AdvanceRouteSearchBudget();
    if (ticks % 50 == 0) ExpectMasksHoldTheBands();
  }
  EXPECT_LT(ticks, 3000);
  EXPECT_EQ(unit->x >> 8, 40);
  EXPECT_EQ(unit->y >> 8, 40);
  EXPECT_GE(wideSearches, 2) << "the way around the wall came from the wide search";
}

TEST_F(SlotRouteWall, WithoutASlotAheadTheUnitGivesUpItsPlanAndWaits) {
  struct {
    int classBits;  // the land's: the breadth-first search leads through the wall and fails again
    bool budgetLeft;
    int32_t result;
  } cases[] = {
      {0x9000, false, -20},  // the wide search already ran in this step
      {0x1000, true, -40},
  };
  for (const auto& c : cases) {
    BuildWall(c.classBits);
    ResetRouteSearchBudget();
    if (!c.budgetLeft) wideSearchBudget.Take();
    CUnit* unit = Airborne(34, 40, 2);
    unit->WriteHeightSlots(0);
    unit->heightBand = 0x53;  // climbing from 2 to 4 over its cell
    unit->WriteHeightSlots(1);
    unit->z = 0x2000 | static_cast<uint16_t>(SlotZ(34, 40, 2));  // all 16 bits are answered
    Target(unit, 40, 40, 0);
    CAnswer answer = Ask(unit);
    EXPECT_EQ(answer.step, c.result) << c.classBits;
    EXPECT_EQ(answer.wantedZ, unit->z);
    EXPECT_EQ(answer.nextZ, unit->z);
    EXPECT_EQ(unit->heightBand, 0x33u) << "departure = arrival";
    EXPECT_EQ(CRouteWord(unit->routeQueue).Count(), 0);
    EXPECT_EQ(wideSearchBudget.samples[0], 1) << "one wide search in the step";
    unit->RemoveFromWorld(0);
  }
}

TEST_F(SlotRoute, ALandedUnitUnderATakenSlotAsksTheUnitAboveToMakeRoom) {
  for (bool budgetLeft : {true, false}) {
    ResetRouteSearchBudget();
    if (!budgetLeft) {
      for (int i = 0; i < 5; ++i) routeSearchBudget.Take();
    }
    int cellY = budgetLeft ? 30 : 36;
    CUnit* above = Airborne(30, cellY, 1);  // slots 0 to 2
    above->SetFlags(above->GetFlags() & ~kUnitMoving);
    CUnit* unit = Landed(30, cellY);
    Target(unit, 33, cellY, 0);
    int32_t answer = Ask(unit).step;
    if (!budgetLeft) {
      EXPECT_EQ(answer, -40);
      EXPECT_EQ(above->heightBand, 0x22u);
      continue;
    }
    // The unit above lifts three slots (its span grows to 0..5) and the asker waits for it.
    EXPECT_EQ(answer, -10);
    EXPECT_EQ(routeSearchBudget.samples[0], 1);
    EXPECT_TRUE(unit->GetFlags() & kUnitWaitsForBlocker);
    EXPECT_EQ(above->heightBand, 0x52u);
    EXPECT_EQ(above->GetFlags() & (kUnitGivingWay | kUnitNextReserved), kUnitGivingWay | kUnitNextReserved);
    EXPECT_EQ(Ask(unit).step, -32767) << "waiting";
  }
}

TEST_F(SlotRoute, AUnitThatGaveWayReleasesTheUnitWaitingForIt) {
  // From the ground: a lift link (9) over a low slot releases the unit standing in the cell.
  CUnit* giver = Airborne(30, 30, 3);
  giver->SetFlags(giver->GetFlags() | kUnitGivingWay);
  giver->linkByte = 9 << 4 | 11;
  Target(giver, 30, 30, 0);
  CUnit* waiter = Landed(30, 30);
  waiter->SetFlags(waiter->GetFlags() | kUnitWaitsForBlocker);
  EXPECT_EQ(Ask(giver).step, kRouteEnd);
  EXPECT_FALSE(giver->GetFlags() & kUnitGivingWay);
  EXPECT_EQ(waiter->heightBand, 0x11u);
  EXPECT_EQ(waiter->GetFlags() & (kUnitWaitsForBlocker | kUnitNextReserved | kUnitGivingWay | kUnitLeavingGround),
            kUnitNextReserved | kUnitGivingWay | kUnitLeavingGround);
  EXPECT_EQ(waiter->stepCountdown, 1);
  EXPECT_EQ(CellOccupancyBits[30][30] & 3, 3);

  // In the air: a sideways link names the unit three slots above the giver's.
  struct {
    bool present;
    int16_t waiterDx;  // not at rest when moving
    int32_t result;
  } cases[] = {{true, 0, kRouteEnd}, {true, 5, -20}, {false, 0, -20}};
  int cellX = 30;
  for (const auto& c : cases) {
    cellX += 4;
    CUnit* high = Airborne(cellX, 40, 2);
    high->SetFlags(high->GetFlags() | kUnitGivingWay);
    high->linkByte = 3 << 4 | 1;
    Target(high, cellX, 40, 0);
    CUnit* above = c.present ? Airborne(cellX, 40, 5) : nullptr;
    if (above) {
      above->SetFlags(above->GetFlags() | kUnitWaitsForBlocker);
      above->stepDx = c.waiterDx;
    }
    EXPECT_EQ(Ask(high).step, c.result) << c.present << c.waiterDx;
    EXPECT_EQ((high->GetFlags() & kUnitGivingWay) != 0, c.result != kRouteEnd) << "the flag stays while waiting";
    if (above && c.result == kRouteEnd) {
      EXPECT_EQ(above->GetFlags() & (kUnitWaitsForBlocker | kUnitNextReserved | kUnitGivingWay), kUnitNextReserved | kUnitGivingWay);
      EXPECT_EQ(above->heightBand, 0x66u);
    }
  }
  // A waiting unit that gave up (link 15) leaves nothing to release.
  CUnit* alone = Airborne(50, 40, 2);
  alone->SetFlags(alone->GetFlags() | kUnitGivingWay);
  alone->linkByte = 0xF1;
  Target(alone, 50, 40, 0);
  EXPECT_EQ(Ask(alone).step, kRouteEnd);
  EXPECT_FALSE(alone->GetFlags() & kUnitGivingWay);
}

TEST_F(SlotRoute, UnderTheLandingFlagTheUnitLandsOnTheSlotAboveWhatStandsThere) {
  struct {
    uint64_t band;
    int finalHeading;  // -1 none
    int32_t result;
    uint64_t bandAfter;
    int z;  // -1: the landing height
  } cases[] = {
      {0x44, -1, kRouteEnd, 0x4, -1},       // on the landing slot: one nibble, the landing height
      {0x44, 64, kRouteEnd, 0x44, 200 + 3 * 64},  // a turn is still due: hold the slot
      {0x66, -1, kRouteEnd, 0x55, 200 + 4 * 64},  // higher: one slot down
      {0x4, -1, kRouteEnd, 0x4, -1},        // landed on it
  };
  int cellX = 28;
  for (const auto& c : cases) {
    cellX += 4;
    SetObstacle(cellX, 30, 2);  // slots 0 and 1 blocked: land on 3
    CUnit* unit = Airborne(cellX, 30, 3);
    unit->WriteHeightSlots(0);
    unit->heightBand = c.band;
    unit->WriteHeightSlots(1);
    unit->SetFlags(unit->GetFlags() | kLandingFlag);
    unit->landingHeight = 777;
    Target(unit, cellX + 5, 30, 0);  // the flag lands it where it is
    if (c.finalHeading >= 0) unit->targetOptions = static_cast<uint16_t>((c.finalHeading / 32) << 5 | kTargetNoRetries);
    CAnswer answer = Ask(unit);
    EXPECT_EQ(answer.step, c.result) << std::hex << c.band;
    EXPECT_EQ(unit->heightBand, c.bandAfter) << std::hex << c.band;
    int z = c.z < 0 ? 777 : c.z;
    EXPECT_EQ(answer.wantedZ, z) << std::hex << c.band;
    EXPECT_EQ(answer.nextZ, z) << std::hex << c.band;
  }
  ExpectMasksHoldTheBands();
  for (int cx = 32; cx <= cellX; cx += 4) SetObstacle(cx, 30, 0);
}

// Hovering units ordered through their update across a hill and each other's paths, landing on
// their targets; one is taken out of the game on the way.
class SlotRouteTraffic : public SlotRoute {
 protected:
  void SetUp() override {
    SlotRoute::SetUp();
    // A hill of four slots, its sides rising under one slot per cell.
    for (int cy = 30; cy <= 50; ++cy) {
      for (int cx = 20; cx <= 40; ++cx) {
        int d = std::max(std::abs(cx - 30), std::abs(cy - 40));
        SetGround(cx, cy, kGround + std::max(0, 128 - 24 * d));
      }
    }
  }
  struct CTrip {
    int fromX, fromY, toX, toY;
  };
  // The positions of every unit after every tick.
  std::vector<std::tuple<int, int, int>> Fly(const std::vector<CTrip>& trips, int removeAt) {
    std::vector<std::tuple<int, int, int>> track;
    std::vector<CUnit*> flying;
    for (const CTrip& trip : trips) {
      CUnit* unit = Landed(trip.fromX, trip.fromY);
      unit->rotorSpeed = unit->targetFrame = 110;
      unit->SetCommandAtPointWithValue(4, trip.toX, trip.toY, 0, 255);  // fly there and land
      flying.push_back(unit);
    }
    for (int tick = 0; tick < 4000; ++tick) {
      bool busy = false;
      for (CUnit* unit : flying) {
        if (!(unit->GetFlags() & kObjectOnMap)) continue;
        unit->PreMoveTick();
        unit->MoveStep();
        busy |= unit->GetMoveState() != eMoveIdle;
        track.emplace_back(unit->x, unit->y, unit->z);
      }
      AdvanceRouteSearchBudget();
      if (tick == removeAt) flying.back()->RemoveFromWorld(0);
      ExpectMasksHoldTheBands();
      if (HasFailure() || !busy) break;
    }
    return track;
  }
};

TEST_F(SlotRouteTraffic, HoveringUnitsCrossAHillAndEachOthersPathsAndLandOnTheirTargets) {
  const std::vector<CTrip> trips = {
      {22, 40, 38, 40}, {38, 41, 22, 39}, {30, 32, 30, 48}, {31, 48, 29, 32}, {24, 34, 36, 46},
  };
  std::vector<std::tuple<int, int, int>> first = Fly(trips, 60);
  for (size_t i = 0; i + 1 < trips.size(); ++i) {
    CUnit* unit = units[i];
    EXPECT_EQ(unit->x >> 8, trips[i].toX) << i;
    EXPECT_EQ(unit->y >> 8, trips[i].toY) << i;
    EXPECT_EQ(unit->heightBand, 0u) << i << " landed";
    EXPECT_TRUE(unit->GetFlags() & kUnitOnGround) << i;
    EXPECT_EQ(unit->z, TerrainHeights[trips[i].toY][trips[i].toX]) << i;
  }
  EXPECT_FALSE(units.back()->GetFlags() & kObjectOnMap);
  for (CUnit* unit : units) unit->RemoveFromWorld(0);
  units.clear();
  ResetRouteSearchBudget();
  std::vector<std::tuple<int, int, int>> second = Fly(trips, 60);
  size_t same = 0;
  while (same < first.size() && same < second.size() && first[same] == second[same]) ++same;
  EXPECT_EQ(same, first.size()) << "two runs part at entry " << same;
  EXPECT_EQ(second.size(), first.size());
}

}  // namespace
