// The game flow's counters, world slots and game-mode object that world objects read; the game
// flow advances and fills them.
#pragma once

#include <cstdint>

#include "core/object_base.h"
#include "core/str.h"
#include "world/class_ids.h"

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

// The name of the current player profile; a kind-1 player without a name takes it.
extern CWideStr CurrentProfileName;

// The simulation's steps per second as the frame loop runs them, read through the source the
// start-up installs; 30 (the loop's default) without one.
extern int (*StepsPerSecondSource)();
int GetSimulationStepsPerSecond();

// The game-mode object that drives a side in a world; the game flow derives its controllers
// from it. Player groups know theirs and store it with themselves.
class CGameController : public CFlagObject {
 public:
  uint32_t GetClassId() const override { return kClassIdGameController; }
};
