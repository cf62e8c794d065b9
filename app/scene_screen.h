// The scene's view of the program's main window, mouse, menu movie and GUI windows.
#pragma once

// Installs it in the scene's neighbours; the removal puts back what was there.
void InstallSceneScreen();
void RemoveSceneScreen();
