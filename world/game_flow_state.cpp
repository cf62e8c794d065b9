// The game flow's counters and world slots that world objects read.
#include "world/game_flow_state.h"

#include "world/game_flow_players.h"
#include "world/world.h"

int GameState = kGameStateNothingLoaded;
int32_t ArtefactRecreationDivisor = 1;
uint32_t GameFlags = 0;
uint32_t GameTick = 0;
CWorldSlots WorldSlots;
uint32_t DayClock = 0;
uint16_t ViewingSide = 0;
CWideStr CurrentProfileName;
int (*StepsPerSecondSource)() = nullptr;

int GetSimulationStepsPerSecond() { return StepsPerSecondSource ? StepsPerSecondSource() : 30; }

CGameController* GameModeObject() { return PlayerTable.gameMode; }

void CGameController::SetDragRectCorners(int x1, int y1, int x2, int y2) {
  dragCorners[0] = x1, dragCorners[1] = y1, dragCorners[2] = x2, dragCorners[3] = y2;
}

void CGameController::GetDragRect(int32_t rect[4]) const {
  const int32_t* c = dragCorners;
  rect[0] = c[0] < c[2] ? c[0] : c[2];
  rect[1] = c[1] < c[3] ? c[1] : c[3];
  rect[2] = c[0] < c[2] ? c[2] : c[0];
  rect[3] = c[1] < c[3] ? c[3] : c[1];
  CGridRect area = WorldSlots.current ? WorldSlots.current->GetArea() : CGridRect{0, 0, 0, 0};
  if (rect[0] < area.left) rect[0] = area.left;
  if (rect[1] < area.top) rect[1] = area.top;
  if (rect[2] > area.right - 1) rect[2] = area.right - 1;
  if (rect[3] > area.bottom - 1) rect[3] = area.bottom - 1;
}
