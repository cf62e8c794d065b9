// The game flow's stand-ins for the scene, the sound system, the input layer and the GUI, until
// the game flow and interface exist: they keep what they are given and answer as with nothing
// loaded.
#pragma once

// Installs them in the scene's, the sound system's, the input layer's and the GUI's neighbours.
void InstallGameFlowStandIns();

// The interface's start: cursor scale 1.0, the cursor at the screen's centre, wheel 0.
void StandInInitInterface(int width, int height);
// The interface step: the input poll, then the cursor kept inside the screen.
void StandInInterfaceStep();
