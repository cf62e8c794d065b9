// The hovering unit's height band: the slots it covers, the slots it writes and releases in the
// height masks, and finding the unit by a slot of its cell through the installed hook.
#include <gtest/gtest.h>

#include <climits>

#include "objects/movement/height_slots.h"
#include "tests/objects/units_fixture.h"
#include "world/map_hooks.h"
#include "world/map_object.h"

namespace {

class HoverBand : public vt_test::UnitsTest {};

TEST_F(HoverBand, CoversTheSlotsOfItsPairOrFromTheGroundForOneNibble) {
  auto* hover = New<CUnit>("LIFTER");
  auto* ground = New<CUnit>("ROVER");
  // Each nibble holds a slot number plus one, and a pair gets one slot of clearance at both ends:
  // 0x21 is slots 0 and 1, so -1 to 2 are covered. A band that is one nibble in all runs from slot
  // 0 without clearance, so 0x5 covers 0 to 4. In 0x4403 the higher byte makes the low byte a pair
  // again, slots 2 and -1, hence -2 to 3.
  struct {
    uint64_t band;
    int lowest, highest;  // the covered slots; lowest > highest for none
  } cases[] = {
      {0x21, -1, 2}, {0x12, -1, 2}, {0x55, 3, 5}, {0x5, 0, 4}, {0xF, 0, 14}, {0x0, 1, 0}, {0x3 | 0x4400, -2, 3},
  };
  for (const auto& c : cases) {
    hover->heightBand = c.band;
    ground->heightBand = c.band;
    for (int slot = -3; slot <= 16; ++slot) {
      int inside = slot >= c.lowest && slot <= c.highest ? 1 : 0;
      EXPECT_EQ(hover->IsInHeightBand(slot), inside) << std::hex << c.band << std::dec << " slot " << slot;
      // The same band covers nothing on the ground unit, so the answer depends on the unit's type
      // too.
      EXPECT_EQ(ground->IsInHeightBand(slot), 0);
    }
  }
}

TEST_F(HoverBand, TheHookFindsTheUnitBySlotAndRemovalClearsItsSlots) {
  auto* hover = New<CUnit>("LIFTER", &groups[1]);
  CellWordTable[52][40] = 0;
  ASSERT_EQ(hover->PlaceAtCellForced(40, 52, 0, 0x35, 1, 1), 1);
  hover->heightBand = 0x33;
  // Band 0x33 is slot 2 twice; with its clearance that is slots 1 to 3, mask 0x000E.
  hover->WriteHeightSlots(1);
  EXPECT_EQ(CellOccupancyBits[52][40], 0x000E);
  CRefPtr<CMapObject> found;
  for (int bit : {1, 2, 3}) {
    EXPECT_EQ(FindUnitByOccupancyBit(40, 52, bit, &found), 1) << bit;
    EXPECT_EQ(found.GetHeldObject(), hover);
  }
  // A set mask bit is not enough for the hook: slot 6 lies outside the unit's band, so the lookup
  // fails, and removal must leave the bit standing.
  CellOccupancyBits[52][40] |= 1 << 6;  // another unit's slot
  EXPECT_EQ(FindUnitByOccupancyBit(40, 52, 6, &found), 0);
  hover->RemoveFromWorld(0);
  EXPECT_EQ(CellOccupancyBits[52][40], 1 << 6);
}

TEST_F(HoverBand, ReleasingTheRouteClearsItsCellsAndKeepsTheOwnPair) {
  auto* hover = New<CUnit>("LIFTER");
  // One byte per cell, lowest first: slot 2 here, slot 3 in the next cell, slots 5 and 6 in the
  // last. The route holds three bits per step, so the cells are (10, 10), (11, 10) and (11, 11),
  // and the masks written below match these pairs.
  hover->heightBand = 0x33 | 0x4400 | 0x760000;
  hover->routeQueue = 1 | (2 << 3);  // right, then down
  WriteHeightSlots(1, 10, 10, 2, 2, 1);
  WriteHeightSlots(1, 11, 10, 3, 3, 1);
  WriteHeightSlots(1, 11, 11, 5, 6, 1);
  CellOccupancyBits[11][11] |= 1 << 12;  // kept: not the unit's
  hover->ReleaseRouteHeightSlots(10, 10, 1);
  EXPECT_EQ(hover->heightBand, 0x33u);
  EXPECT_EQ(CellOccupancyBits[10][10], 0x000E);
  EXPECT_EQ(CellOccupancyBits[10][11], 0);
  EXPECT_EQ(CellOccupancyBits[11][11], 1 << 12);
}

// A searching unit whose band's candidate direction is 1 (right), in a world of cells 8 to 19
// across; the row y = 10 is crowded where a test fills it.
class FreeNeighbour : public vt_test::UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    world->SetAreaRect(CGridRect{8, 8, 20, 20});
    // The hooks outlive the test, so the previous one is kept here and put back in TearDown.
    savedArea = MapHooks().worldArea;
    MapHooks().worldArea = GetWorldArea;
    unit = New<CUnit>("LIFTER", &groups[1]);
    unit->heightBand = 0x11;
  }
  void TearDown() override {
    MapHooks().worldArea = savedArea;
    UnitsTest::TearDown();
  }
  // Fills all 15 slots, leaving no free height in the cell.
  void Crowd(int cellX) { CellOccupancyBits[10][cellX] = 0x7FFF; }
  int Search(int depth, int* cellX, int* cellY) { return unit->FindFreeHeightNeighbour(depth, 0, 0, cellX, cellY, 0); }
  CUnit* unit = nullptr;
  decltype(MapHooks().worldArea) savedArea = nullptr;
};

TEST_F(FreeNeighbour, AnUncrowdedCellWillDoAndACrowdedOneLeadsAlongTheCandidateDirection) {
  int cellX = 10, cellY = 10;
  EXPECT_EQ(Search(0, &cellX, &cellY), 0);
  Crowd(10);
  EXPECT_EQ(Search(0, &cellX, &cellY), 1);
  EXPECT_EQ(cellX, 11);
  // A successful search moves the coordinates to the cell it found, so the start is set again
  // before the next one.
  cellX = 10;
  Crowd(11);
  EXPECT_EQ(Search(0, &cellX, &cellY), 2) << "the cell found further on";
  EXPECT_EQ(cellX, 12);
  EXPECT_EQ(cellY, 10);
}

// A failed search returns INT_MAX and leaves the caller's coordinates as they were.
TEST_F(FreeNeighbour, NoCellBeyondTheDepthTheAreaTheGridOrABarredCellIsFound) {
  struct {
    int depth, cellX;
    const char* why;
  } cases[] = {{-6, 10, "too deep"}, {0, 19, "the area's edge"}, {-4, 14, "past depth -5"}, {0, 12, "barred"}};
  // The row is full up to the area's last column, 19, so a search along it has no free cell to end
  // on.
  for (int cx = 10; cx < 20; ++cx) Crowd(cx);
  TerrainClassMap[10][13] = 0xF123;
  for (const auto& c : cases) {
    int cellX = c.cellX, cellY = 10;
    EXPECT_EQ(Search(c.depth, &cellX, &cellY), INT_MAX) << c.why;
    EXPECT_EQ(cellX, c.cellX) << c.why;
    EXPECT_EQ(cellY, 10) << c.why;
  }
  // The area now reaches as far as the grid, so the step right from the last column would leave
  // the tables themselves.
  world->SetAreaRect(CGridRect{0, 0, kGridCells, kGridCells});
  CellOccupancyBits[10][kGridCells - 1] = 0x7FFF;
  int cellX = kGridCells - 1, cellY = 10;
  EXPECT_EQ(Search(0, &cellX, &cellY), INT_MAX) << "the grid's edge";
  EXPECT_EQ(cellX, kGridCells - 1);
}

TEST_F(FreeNeighbour, AtDepthOneASingleHoveringUnitAtTheCentreLeavesTheCellUsable) {
  CellWordTable[10][10] = 0;
  ASSERT_EQ(unit->PlaceAtCellForced(10, 10, 0, 0, 1, 1), 1);
  unit->heightBand = 0x11;
  Crowd(10);
  int cellX = 10, cellY = 10;
  // The cell's mask is full, yet it is accepted because the only unit there is a single hovering
  // one; the second unit placed below ends that.
  EXPECT_EQ(unit->FindFreeHeightNeighbour(1, 0, 0, &cellX, &cellY, 1), 0);
  auto* other = New<CUnit>("LIFTER", &groups[1]);
  CellWordTable[10][10] = 0;
  ASSERT_EQ(other->PlaceAtCellForced(10, 10, 0, 0, 1, 1), 1);
  other->heightBand = 0x22;
  EXPECT_EQ(unit->FindFreeHeightNeighbour(1, 0, 0, &cellX, &cellY, 1), 1) << "strict: two are too many";
  EXPECT_EQ(cellX, 11);
  // These bands were set by hand with no matching WriteHeightSlots call; at zero they name no
  // slots.
  for (CUnit* u : {unit, other}) u->heightBand = 0;
}

}  // namespace

namespace {

// Records the give-way requests of a landing and answers them with a wait of 33 ticks.
class CAskingUnit : public CUnit {
 public:
  // The negative result is a wait, which DescendToLand hands back unchanged; the log shows which
  // of the two requests was made.
  int AskToGiveWay(int cellX, int cellY, int level, int link, int depth, uint32_t lo, uint32_t hi) override {
    log.push_back(pal::StrPrintf("ask %d,%d %d %d", cellX, cellY, level, link));
    return -33;
  }
  int AskToGiveWayFrom(int cellX, int cellY, int level, int link, int from, int depth, uint32_t lo,
                       uint32_t hi) override {
    log.push_back(pal::StrPrintf("ask from %d,%d %d %d %d", cellX, cellY, level, link, from));
    return -33;
  }
  std::vector<std::string> log;
};

class Landing : public vt_test::UnitsTest {
 protected:
  // A hovering unit over cell (40, 52), ground 100, in slot `slot`.
  CAskingUnit* Hovering(int slot) {
    auto* unit = New<CAskingUnit>("HOVERER", &groups[1]);
    CellWordTable[52][40] = 0;
    EXPECT_EQ(unit->PlaceAtCellForced(40, 52, 0, 0, 1, 1), 1);
    // Frees the ground cell again after the placement, so that the unit only hangs over it and a
    // landing can claim it.
    CellWordTable[52][40] = 0;
    TerrainClassMap[52][40] = 100;
    unit->targetOptions = 0;
    // Both nibbles are the slot plus one, so slot 2 gives 0x33 and zero stays free to mean no
    // slot. The band must be set before its slots are written.
    unit->heightBand = static_cast<uint64_t>((slot + 1) * 0x11);
    unit->WriteHeightSlots(1);
    return unit;
  }
};

// A step down returns 0 and moves both the band and its mask bits; the wanted height is twice the
// ground word plus 64 per slot, so slot 1 gives 264. From slot 0 the height stays at 200 and the
// result 8 reports the landing.
TEST_F(Landing, DescendsOneSlotPerStepThenLandsOnTheFreeCell) {
  CAskingUnit* unit = Hovering(2);
  int wanted = -1;
  EXPECT_EQ(unit->DescendToLand(40, 52, &wanted), 0);
  EXPECT_EQ(unit->heightBand, 0x22u);
  EXPECT_EQ(wanted, 2 * 100 + 64);
  EXPECT_EQ(CellOccupancyBits[52][40], 0x0007);
  EXPECT_EQ(unit->DescendToLand(40, 52, &wanted), 0);
  EXPECT_EQ(unit->heightBand, 0x11u);
  EXPECT_EQ(wanted, 2 * 100);
  EXPECT_EQ(CellOccupancyBits[52][40], 0x0003);
  EXPECT_EQ(unit->DescendToLand(40, 52, &wanted), 8);
  EXPECT_EQ(wanted, 2 * 100);
  EXPECT_EQ(LayerKindOf(CellWordTable[52][40], 0), 1) << "the cell is claimed";
  EXPECT_TRUE(unit->log.empty());
}

TEST_F(Landing, ATakenSlotBelowOrCellAsksForWayOrStops) {
  CAskingUnit* unit = Hovering(2);
  // Slot 1 would need slots 0 to 2. The unit's own bits 1 to 3 do not stand in its way, but bit 0
  // does, so band, mask and wanted height stay those of slot 2.
  CellOccupancyBits[52][40] |= 1;  // a foreign slot 0 leaves slot 1 without its clearance
  int wanted = -1;
  EXPECT_EQ(unit->DescendToLand(40, 52, &wanted), -33);
  EXPECT_EQ(unit->heightBand, 0x33u);
  EXPECT_EQ(wanted, 2 * 100 + 128);
  EXPECT_EQ(CellOccupancyBits[52][40], 0x000F);
  // With this option the blocked descent returns a wait of its own and asks nobody, so the log
  // still has one entry.
  unit->targetOptions |= kTargetStopShort;
  EXPECT_EQ(unit->DescendToLand(40, 52, &wanted), -20);
  ASSERT_EQ(unit->log.size(), 1u);
  EXPECT_EQ(unit->log[0], "ask from 40,52 0 9 2");

  // From slot 0 there is no slot left below, so the layer kind of the ground cell decides: kind 4
  // stops the route, while kind 2 leads to a request for way, this time without a slot to come
  // from.
  CAskingUnit* low = Hovering(0);
  WriteLayerKind(40, 52, 0, 4);
  EXPECT_EQ(low->DescendToLand(40, 52, &wanted), kRouteStop);
  WriteLayerKind(40, 52, 0, 2);
  EXPECT_EQ(low->DescendToLand(40, 52, &wanted), -33);
  EXPECT_EQ(low->log.back(), "ask 40,52 0 8");
}

}  // namespace
