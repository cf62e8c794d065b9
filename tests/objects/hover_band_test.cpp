// The hovering unit's height band: the slots it covers, the slots it writes and releases in the
// height masks, and finding the unit by a slot of its cell through the installed hook.
#include <gtest/gtest.h>

#include "objects/movement/height_slots.h"
#include "tests/objects/units_fixture.h"
#include "world/map_object.h"

namespace {

class HoverBand : public vt_test::UnitsTest {};

TEST_F(HoverBand, CoversTheSlotsOfItsPairOrFromTheGroundForOneNibble) {
  auto* hover = New<CUnit>("LIFTER");
  auto* ground = New<CUnit>("ROVER");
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
      EXPECT_EQ(ground->IsInHeightBand(slot), 0);
    }
  }
}

TEST_F(HoverBand, TheHookFindsTheUnitBySlotAndRemovalClearsItsSlots) {
  auto* hover = New<CUnit>("LIFTER", &groups[1]);
  CellWordTable[52][40] = 0;
  ASSERT_EQ(hover->PlaceAtCellForced(40, 52, 0, 0x35, 1, 1), 1);
  hover->heightBand = 0x33;
  hover->WriteHeightSlots(1);
  EXPECT_EQ(CellOccupancyBits[52][40], 0x000E);
  CRefPtr<CMapObject> found;
  for (int bit : {1, 2, 3}) {
    EXPECT_EQ(FindUnitByOccupancyBit(40, 52, bit, &found), 1) << bit;
    EXPECT_EQ(found.GetHeldObject(), hover);
  }
  CellOccupancyBits[52][40] |= 1 << 6;  // another unit's slot
  EXPECT_EQ(FindUnitByOccupancyBit(40, 52, 6, &found), 0);
  hover->RemoveFromWorld(0);
  EXPECT_EQ(CellOccupancyBits[52][40], 1 << 6);
}

TEST_F(HoverBand, ReleasingTheRouteClearsItsCellsAndKeepsTheOwnPair) {
  auto* hover = New<CUnit>("LIFTER");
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

}  // namespace
