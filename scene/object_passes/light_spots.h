// The light spots of the collected meshes and of the player helicopters, drawn with fog off.
#pragma once

// The object passes of the world frame (the frame's pass functions forward here).
namespace object_passes {

// Nothing while "MeshSpots" is off.
void DrawMeshLightSpots();
void DrawPlayerLightSpots();

}  // namespace object_passes
