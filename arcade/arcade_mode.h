// The arcade mode in its least form, as the script interface reaches it: the game-mode object
// made for a player, and the mission-end sequence answered at the next interface step as the end
// menu would answer it with no end screen to show.
#pragma once

class CPlayer;

// The game-mode object for the player (its side bit and allies); one already there is taken
// over for the new player, so the player groups' pointers to it stay good. The track of the
// slot's world starts (its first segment's units are woken).
void CreateArcadeMode(CPlayer* player, int slot);
// Starts the mission-end sequence of the current game mode: the result the mission set stays,
// and the next interface step answers it. Nothing without a game mode.
void ArcadeBeginMissionEnd(int spare);
// The answer, when the sequence was started (main thread, each interface step).
void ArcadeInterfaceStep();

// Installs the arcade mode as the script interface's arcade neighbour and its interface step in
// the game flow; the removal puts the stand-ins back.
void InstallArcadeMode();
void RemoveArcadeMode();
