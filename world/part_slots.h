// The four sub-slots of units and equipment parts: mounting a part and finding one.
#pragma once

class CGameObject;

// Mounts the part (counted) in the slot, or with -1 in the first empty one; the owner becomes its
// parent when it has none. 0 when the slot is taken, out of 0..3 or none is free.
int AttachToPartSlot(CGameObject* (&slots)[4], CGameObject* owner, CGameObject* part, int slot);
// The slot that holds the part: the given one when it does, or with -1 wherever it is; -1 none.
int FindPartSlot(CGameObject* const (&slots)[4], const CGameObject* part, int slot);
