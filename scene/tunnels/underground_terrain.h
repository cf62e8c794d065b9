// The underground view's terrain: every visible cell drawn flat at the tunnel floor with the
// tunnel textures, lights, overlays and opaque walls.
#pragma once

// Called instead of the terrain operation in an underground view, after PrepareTerrainFrame and
// ComputeTerrainFog. With render switch 5 clear only the quad codes are computed.
void DrawUndergroundTerrain();
