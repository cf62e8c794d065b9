// The sub-slot helpers of units and equipment parts.
#include "world/part_slots.h"

#include "world/game_object.h"

// Manages arrays of four part slots in which null means empty: mounting takes a reference on the
// part, while finding only compares pointers.
int AttachToPartSlot(CGameObject* (&slots)[4], CGameObject* owner, CGameObject* part, int slot) {
  if (!part) return 0;
  if (slot == -1) {
    for (int n = 0; n < 4 && slot == -1; ++n) {
      if (!slots[n]) slot = n;
    }
    if (slot == -1) return 0;
  }
  if (slot < 0 || slot > 3 || slots[slot]) return 0;
  part->AddRef();
  slots[slot] = part;
  // A part that already has a parent keeps it, even when another owner mounts it.
  if (!part->parent) part->parent = owner;
  return 1;
}

int FindPartSlot(CGameObject* const (&slots)[4], const CGameObject* part, int slot) {
  if (!part) return -1;
  if (slot == -1) {
    for (int n = 0; n < 4; ++n) {
      if (slots[n] == part) return n;
    }
    return -1;
  }
  return slot >= 0 && slot < 4 && slots[slot] == part ? slot : -1;
}
