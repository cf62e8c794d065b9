// The scene's answers to the world (the terrain's environment file and slope factors) and to the
// graphics layer (the terrain light of meshes and effects).
#pragma once

// Installs the scene's services in the world and the graphics layer, and takes them out again.
void InstallSceneServices();
void RemoveSceneServices();
