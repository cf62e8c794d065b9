// A test tool of the game flow until its mission start exists: "Game.ShowLevel <name> [under]"
// shows a level of the data in world slot 0 through camera preset 0, paused.
#pragma once

// The camera the level is shown with.
constexpr float kShowLevelDistance = 20.0f;
constexpr float kShowLevelHeading = 2.35619449f;  // toward the lower-right corner
constexpr float kShowLevelPitch = 0.95f;

// Loads "Levels\<name>.lnd" into a new world in slot 0 (ending the world there) with its preview
// texture, makes it current and points preset 0's camera at the level's centre over the whole screen, with the
// underground view when asked; pauses the simulation and enters the mission state. 0 with a
// console line when the level cannot be loaded.
int ShowLevel(const char* name, int underground);
// Shows the level the last "Game.ShowLevel" asked for, once; the interface step calls it.
void RunPendingShowLevel();
// Registers "Game.ShowLevel".
void RegisterShowLevelCommand();
