// The scene's answers to the world: the terrain's environment file and the terrain drawing's
// part of a grid rebuild.
#pragma once

// Installs the scene's services in the world, and takes them out again.
void InstallSceneServices();
void RemoveSceneServices();
