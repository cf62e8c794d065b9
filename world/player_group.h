// A player's part in one world: its side bit and player number, its friends and its world. The
// player binds it; the group's lists, orders and speech come with the players.
#pragma once

#include <cstdint>

#include "core/object_base.h"
#include "world/class_ids.h"

class CWorld;

// The lowest set bit of a 16-bit side mask, 0 for none.
int SideNumberFromMask(uint16_t mask);

// Counted like every persistent object, its flags and count saved in front of its fields.
class CPlayerGroup : public CPersistentObject {
 public:
  uint32_t GetClassId() const override { return kClassIdPlayerGroup; }

  // The side bit copied from the player, and the player number it gives.
  void SetSideBit(uint16_t sideBit);
  uint16_t GetSideBit() const { return m_sideBit; }
  int GetPlayerNumber() const { return m_playerNumber; }
  // The player's friends mask, refreshed whenever its alliances change.
  void SetFriends(uint16_t friends) { m_friends = friends; }
  uint16_t GetFriends() const { return m_friends; }

  // Stores the world and the first world slot that holds it (-1 when none does).
  void SetWorld(CWorld* world);
  CWorld* GetWorld() const { return m_world; }
  int GetWorldSlot() const { return m_worldSlot; }

 private:
  CWorld* m_world = nullptr;
  int32_t m_worldSlot = 0;
  uint16_t m_sideBit = 0;
  int32_t m_playerNumber = 0;
  uint16_t m_friends = 0;
};
