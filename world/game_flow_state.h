// The game flow's counters, world slots and game-mode object that world objects read; the game
// flow advances and fills them.
#pragma once

#include <cstdint>

#include "core/object_base.h"
#include "core/str.h"
#include "world/class_ids.h"

class CMapObject;
class CStream;
class CWorld;

// The game's state: 5 nothing loaded, 4 front end, 3 level editor, 0 mission running; below 4 a
// mission or the editor runs.
constexpr int kGameStateNothingLoaded = 5;
constexpr int kGameStateFrontEnd = 4;
constexpr int kGameStateEditor = 3;
constexpr int kGameStateMission = 0;
extern int GameState;

// The campaign's divisor of artefact re-creation delays: -1 never re-creates, a positive one
// shortens the delays. 1 until a campaign sets it.
extern int32_t ArtefactRecreationDivisor;
// While a mission or the editor runs, the low two bits name the screen edge windows do not slide
// from (0 top, 1 bottom, 2 left, 3 right).
extern uint32_t GameFlags;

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
// One arcade player's slot of the game mode; the arcade mode fills it.
struct CArcadePlayerSlot {
  CMapObject* helicopter = nullptr;  // null while the slot is empty
  int playerIndex = 0;               // 0 or 1
  uint32_t powerUpMask = 0;          // bits 0..3
  int32_t powerUpTime[4] = {};       // what remains of each power-up
  float heading = 0.0f;              // radians
};
constexpr int kArcadePlayerSlots = 2;

class CGameController : public CFlagObject {
 public:
  uint32_t GetClassId() const override { return kClassIdGameController; }
  // Every field below; a slot count outside 0..2 or a cut-off form is refused (0).
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  // The game mode's animation time; the plain controller has none.
  virtual int GetAnimationTime() const { return 0; }

  // The corners of the rectangle the player drags on the map, in cells.
  void SetDragRectCorners(int x1, int y1, int x2, int y2);
  // The dragged rectangle as left, top, right, bottom (inclusive), clipped to the current
  // world's area; left above right (or top above bottom) when nothing of it lies there.
  void GetDragRect(int32_t rect[4]) const;

  // The viewing player: its side bit word and the mask of its allies.
  uint32_t viewingSideBits = 0;
  uint32_t viewingAllyMask = 0;
  CArcadePlayerSlot playerSlots[kArcadePlayerSlots];
  int playerSlotCount = 0;
  int32_t dragCorners[4] = {-1, -1, -2, -2};  // x1, y1, x2, y2: none yet
  // Set while the mission-end sequence waits for its answer at the next interface step.
  int32_t missionEnding = 0;
};

// The current game-mode object, or null: the player table's own (world/game_flow_players.h).
CGameController* GameModeObject();
// Deletes the game-mode object when the running game ends.
void DeleteGameModeObject();
