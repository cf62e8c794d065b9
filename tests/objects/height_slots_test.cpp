// The height slot helpers on hand-made masks: the span a pair occupies, writing it into a cell,
// the spread and the reach through free slots with and without clearance, and the interval pick.
#include "objects/movement/height_slots.h"

#include <gtest/gtest.h>

#include "world/level_grid.h"

namespace {

TEST(HeightSlots, SpanCoversThePairWithItsClearanceClippedToTheSlots) {
  struct {
    int from, to, clearance;
    uint16_t bits;
  } cases[] = {
      {14, 14, 1, 0x6000},  // the top slot and the one under it only
      {0, 0, 1, 0x0003},
      {0, 1, 1, 0x0007},  // a climb from slot 0 to slot 1 (band 0x21)
      {7, 3, 0, 0x00F8},
      {5, 2, 2, 0x00FF},
      {-1, -1, 0, 0x0000},
      {0, 14, 3, 0x7FFF},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HeightSlotSpan(c.from, c.to, c.clearance), c.bits) << c.from << " " << c.to << " " << c.clearance;
}

TEST(HeightSlots, WriteSetsAndClearsOnlyTheSpanAndIgnoresCellsOffTheGrid) {
  uint16_t& mask = CellOccupancyBits[3][2];
  mask = 0x8001;
  WriteHeightSlots(1, 2, 3, 14, 14, 1);
  EXPECT_EQ(mask, 0xE001);
  WriteHeightSlots(0, 2, 3, 13, 13, 0);
  EXPECT_EQ(mask, 0xC001);
  WriteHeightSlots(0, 2, 3, 0, 14, 0);
  EXPECT_EQ(mask, 0x8000);  // bit 15 is no slot
  mask = 0;
  WriteHeightSlots(1, -1, 3, 0, 14, 0);
  WriteHeightSlots(1, 2, kGridCells, 0, 14, 0);
  EXPECT_EQ(CellOccupancyBits[3][kGridCells - 1], 0);
  EXPECT_EQ(CellOccupancyBits[kGridCells - 1][2], 0);
}

TEST(HeightSlots, SpreadRunsUpThenDownThroughSlotsWithFreeClearance) {
  struct {
    uint16_t reach, blocked;
    int clearance;
    uint16_t result;
    int changed;
  } cases[] = {
      {1 << 5, 0x0204, 0, 0x01F8, 1},  // stops at the blocked slots 2 and 9
      {1 << 5, 0x0204, 1, 0x00F0, 1},  // slots next to a blocked one lack their clearance
      {1 << 12, 0x0000, 1, 0x7FFF, 1},  // past both ends counts as free
      {1 << 5, 0x0050, 0, 0x0020, 0},  // boxed in: nothing added
      {1 << 5, 0x0050, 1, 0x0020, 0},
  };
  for (const auto& c : cases) {
    int changed = 0;
    EXPECT_EQ(SpreadReachableSlots(c.reach, c.blocked, &changed, c.clearance), c.result)
        << std::hex << c.reach << " " << c.blocked << " " << c.clearance;
    EXPECT_EQ(changed, c.changed);
  }
}

TEST(HeightSlots, ReachInTheNextCellShiftsByTheOffsetWithinTheClimb) {
  struct {
    uint16_t reach, blocked;
    int offset, clearance, climb;
    uint16_t result;
  } cases[] = {
      {1 << 5, 0x0000, 0, 0, 1, 0x0070},
      {1 << 5, 0x0000, 2, 0, 1, 0x001C},
      {1 << 5, 0x0008, 2, 0, 1, 0x0014},
      {1 << 5, 0x0008, 2, 1, 1, 0x0000},  // slots 2 and 4 touch the blocked slot 3
      {1 << 0, 0x0000, 0, 1, 0, 0x0001},  // below slot 0 counts as free
      {1 << 14, 0x0000, 0, 1, 0, 0x4000},  // and above slot 14
      {1 << 14, 0x0000, 1, 1, 0, 0x2000},
      {0, 0x0000, 0, 0, 2, 0x0000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReachSlotsInNextSquare(c.reach, c.blocked, c.offset, c.clearance, c.climb), c.result)
        << std::hex << c.reach << " " << c.blocked << " " << c.offset << " " << c.clearance << " " << c.climb;
}

TEST(HeightSlots, IntervalPicksTheShortestFreeJoinAndKeepsTheEarlierOnTies) {
  struct {
    uint16_t from, free, target, result;
  } cases[] = {
      {1 << 2, 0x07F8, (1 << 6) | (1 << 9), 0x007C},
      {1 << 5, 0x7FDF, (1 << 3) | (1 << 7), 0x00E0},  // a tie: the upward pair stays
      {1 << 5, 0x7FDF, (1 << 4) | (1 << 8), 0x0030},  // the downward pass is closer
      {1 << 0, 0x01EE, 1 << 7, 0x0000},               // slot 4 is neither free nor a start
      {(1 << 2) | (1 << 4), 0x7FFF, 1 << 4, 0x0000},  // a start slot is never a target
      {(1 << 2) | (1 << 4), 0x7FFF, (1 << 4) | (1 << 6), 0x0070},
      {0, 0x7FFF, 0x7FFF, 0x0000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PickSlotInterval(c.from, c.free, c.target), c.result)
        << std::hex << c.from << " " << c.free << " " << c.target;
}

}  // namespace
