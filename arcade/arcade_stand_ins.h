// The arcade mode's stand-ins for the scene, until the arcade mode exists: no HUD, targets,
// weapons or reloading enemies.
#pragma once

// Installs them in the scene's neighbours.
void InstallArcadeStandIns();
