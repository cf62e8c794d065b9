// The game flow's part in putting worlds into slots and taking them out.
#include "world/world_slots.h"

#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/world.h"

// Worlds live in four slots that own them: adding one syncs its flags and brings the players in,
// and removing one undoes this and deletes it. Removal runs with the leaving world current,
// through the scoped holder below.
constexpr int kWorldSlots = 4;

CCurrentWorld::CCurrentWorld(CWorld* world) : m_previous(WorldSlots.current) { WorldSlots.current = world; }
CCurrentWorld::~CCurrentWorld() { WorldSlots.current = m_previous; }

int FindWorldSlot(const CWorld* world) {
  // The null test keeps a null world from matching an empty slot.
  for (int slot = 0; world && slot < kWorldSlots; ++slot) {
    if (WorldSlots.slots[slot] == world) return slot;
  }
  return -1;
}

CWorld* FindWorldAt(int cellX, int cellY) {
  for (CWorld* world : WorldSlots.slots) {
    if (world && world->area.Contains(cellX, cellY)) return world;
  }
  return nullptr;
}

int AddWorldToSlot(CWorld* world) {
  // With every slot taken the search ends at 4, which the overload refuses with -1.
  int slot = 0;
  while (slot < kWorldSlots && WorldSlots.slots[slot]) ++slot;
  return AddWorldToSlot(world, slot);
}

int AddWorldToSlot(CWorld* world, int slot) {
  // Refusing a world that already has a slot keeps two slots from deleting it.
  if (!world || FindWorldSlot(world) >= 0 || slot < 0 || slot >= kWorldSlots || WorldSlots.slots[slot]) return -1;
  WorldSlots.slots[slot] = world;
  world->SyncFlagsFromGameMode();
  AddPlayersToWorld(world);
  return slot;
}

int RemoveWorldFromSlot(int slot) {
  if (slot < 0 || slot >= kWorldSlots || !WorldSlots.slots[slot]) return 0;
  CWorld* world = WorldSlots.slots[slot];
  bool wasCurrent = WorldSlots.current == world;
  {
    CCurrentWorld current(world);
    world->EndMission();
    for (CWorld* other : WorldSlots.slots) {
      if (other && other != world) other->CallOnObjects(world);
    }
    world->Deactivate();
    // The players find their part by the slot, and their units let go of the world first.
    RemovePlayersFromWorld(world);
    WorldSlots.slots[slot] = nullptr;
    delete world;
  }
  // The holder has just restored the pointer to the deleted world, so it is cleared after the
  // block.
  if (wasCurrent) WorldSlots.current = nullptr;
  return 1;
}

void RemoveAllWorlds() {
  for (int slot = kWorldSlots - 1; slot >= 0; --slot) RemoveWorldFromSlot(slot);
}
