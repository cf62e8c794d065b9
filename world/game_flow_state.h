// The game flow's counters and world slots that world objects read; the game flow advances and
// fills them.
#pragma once

#include <cstdint>

class CWorld;

// Raised by one per game step; objects time their sound requests with it.
extern uint32_t GameTick;

// The four worlds of a game and the current one, which operations naming no world act on.
struct CWorldSlots {
  CWorld* slots[4] = {};
  CWorld* current = nullptr;
};
extern CWorldSlots WorldSlots;

// The time of day: 64 counts per phase, 256 phases per day.
extern uint32_t DayClock;

// The side bits of the player whose view is shown.
extern uint16_t ViewingSide;
