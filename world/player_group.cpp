// The player group's side and world.
#include "world/player_group.h"

#include "world/game_flow_state.h"

int SideNumberFromMask(uint16_t mask) {
  for (int n = 0; n < 16; ++n) {
    if (mask & (1u << n)) return n;
  }
  return 0;
}

void CPlayerGroup::SetSideBit(uint16_t sideBit) {
  m_sideBit = sideBit;
  m_playerNumber = SideNumberFromMask(sideBit);
}

void CPlayerGroup::SetWorld(CWorld* world) {
  m_world = world;
  m_worldSlot = -1;
  for (int i = 0; i < 4; ++i) {
    if (world && WorldSlots.slots[i] == world) {
      m_worldSlot = i;
      break;
    }
  }
}
