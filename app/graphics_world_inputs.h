// The world model's tables handed to the back ends as their world inputs.
#pragma once

class CWorldInputs;

// The inputs over world/level_grid.h, world/player.h and world/game_flow_state.h.
CWorldInputs& ProgramWorldInputs();
void InstallGraphicsWorldInputs();
void RemoveGraphicsWorldInputs();
