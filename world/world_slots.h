// The game flow's part in the worlds' lives until the game flow is built: putting a loaded world
// into a free world slot, taking it out again, and making a world current for a while.
#pragma once

class CWorld;

// Makes the world current for the holder's lifetime, then restores the world that was current.
class CCurrentWorld {
 public:
  explicit CCurrentWorld(CWorld* world);
  ~CCurrentWorld();
  CCurrentWorld(const CCurrentWorld&) = delete;
  CCurrentWorld& operator=(const CCurrentWorld&) = delete;

 private:
  CWorld* m_previous;
};

// The slot that holds the world, or -1.
int FindWorldSlot(const CWorld* world);
// The slot's world whose area holds the cell, or null.
CWorld* FindWorldAt(int cellX, int cellY);
// Puts the world into the first free slot, which owns it from then on, brings its display flags
// in line with the game mode and lets every player take part in it. The slot, or -1 (nothing done) when the world is null,
// already in a slot, or every slot is taken.
int AddWorldToSlot(CWorld* world);
// The same into the given slot: -1 also when it is out of range or taken.
int AddWorldToSlot(CWorld* world, int slot);
// Ends the slot's world: its mission ends with the world current, the other worlds' objects let
// go of it, it is deactivated, the players leave it, then it is deleted and the slot emptied. A current world that goes
// leaves no current world. 0 when the slot was empty or out of range.
int RemoveWorldFromSlot(int slot);
// Every slot's world removed, from the last slot to the first.
void RemoveAllWorlds();
