// The game flow's stand-ins for the scene, the sound system and the input layer, until the game
// flow and interface exist: they keep what they are given and answer as with nothing loaded.
#pragma once

// Installs them in the scene's, the sound system's and the input layer's neighbours.
void InstallGameFlowStandIns();
