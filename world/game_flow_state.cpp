// The game flow's counters that world objects read.
#include "world/game_flow_state.h"

uint32_t GameTick = 0;
