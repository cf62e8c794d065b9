// The game flow's stand-ins for the scene, the sound system, the input layer and the GUI, until
// the game flow exists: they keep what they are given and answer as with nothing loaded; the
// interface's calls go to the front end.
#pragma once

// Installs them in the scene's, the sound system's, the input layer's and the GUI's neighbours.
void InstallGameFlowStandIns();

