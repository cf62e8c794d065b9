// The player group shell: the player number its side bit gives and the world slot it records.
#include "world/player_group.h"

#include <gtest/gtest.h>

#include "world/game_flow_state.h"

namespace {

TEST(PlayerGroup, TheSideBitGivesThePlayerNumber) {
  struct Case {
    uint16_t mask;
    int number;
  } cases[] = {{0x0001, 0}, {0x0008, 3}, {0x8000, 15}, {0x0006, 1}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SideNumberFromMask(c.mask), c.number) << c.mask;
    CPlayerGroup group;
    group.SetSideBit(c.mask);
    EXPECT_EQ(group.GetSideBit(), c.mask);
    EXPECT_EQ(group.GetPlayerNumber(), c.number);
  }
}

TEST(PlayerGroup, TheWorldIsRecordedWithTheFirstSlotHoldingIt) {
  static char worlds[2];
  auto* first = reinterpret_cast<CWorld*>(&worlds[0]);
  auto* second = reinterpret_cast<CWorld*>(&worlds[1]);
  WorldSlots.slots[1] = second;
  WorldSlots.slots[2] = second;
  CPlayerGroup group;
  group.SetWorld(second);
  EXPECT_EQ(group.GetWorld(), second);
  EXPECT_EQ(group.GetWorldSlot(), 1);
  group.SetWorld(first);  // in no slot
  EXPECT_EQ(group.GetWorld(), first);
  EXPECT_EQ(group.GetWorldSlot(), -1);
  group.SetWorld(nullptr);
  EXPECT_EQ(group.GetWorldSlot(), -1);
  group.SetFriends(0x0005);
  EXPECT_EQ(group.GetFriends(), 0x0005);
  WorldSlots = CWorldSlots();
}

}  // namespace
