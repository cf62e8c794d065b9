// The frame's own console entries, the game options set by name, and two small services of the
// frame for the game flow and the editor.
#pragma once

#include <cstdint>

// Registers "Q_plenty_rush", "interface.SetOption" and "Quit" with the program's console, in
// that order; 1 when all three were registered. A start-up step, after CreateConsole.
int RegisterFrameConsoleEntries();

// Applies one option, "name value" (names without regard to case), through the option sinks
// (core/option_sinks.h); 1 when the option was recognised and applied, else 0.
int32_t SetGameOption(const char* text);

// When a campaign begins: the cheat-mode flag is cleared, the scene's fog mode becomes 1 when
// it was never set, and the per-campaign switches of the scene and the world are cleared.
void ResetSessionGlobals();

// 1 when the camera record of the current player of the world in the slot (0..2, -1 the current
// world) has its flag clear; 0 for any other slot, an empty one, or no current world.
int CheckWorldCameraFlag(int slot);

// 1 once the hidden command ran, until a campaign begins; nothing in the game reads it.
int32_t GetCheatModeFlag();
