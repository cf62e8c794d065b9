// The game flow's counters and world slots that world objects read.
#include "world/game_flow_state.h"

#include "world/game_flow_players.h"

int GameState = kGameStateNothingLoaded;
uint32_t GameFlags = 0;
uint32_t GameTick = 0;
CWorldSlots WorldSlots;
uint32_t DayClock = 0;
uint16_t ViewingSide = 0;
CWideStr CurrentProfileName;
int (*StepsPerSecondSource)() = nullptr;

int GetSimulationStepsPerSecond() { return StepsPerSecondSource ? StepsPerSecondSource() : 30; }

CGameController* GameModeObject() { return PlayerTable.gameMode; }
