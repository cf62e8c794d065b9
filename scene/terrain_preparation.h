// The preparation of each view's visible terrain: the fill that finds the visible vertices, the
// rectangle and its arrays, sun shadows, light and brightness, and the fog and eye distances.
#pragma once

// 1 when the terrain arrays are ready for the view; 0 before the first level's textures or when
// no vertex is visible (the view then draws no terrain and no objects).
int PrepareTerrainFrame();
// The fog and eye distance of every vertex of the rectangle; lowers the view distance to what
// the rectangle needs. Right after a successful PrepareTerrainFrame.
void ComputeTerrainFog();
// Picking on with nothing picked yet; picking off.
void BeginTerrainPick();
void EndTerrainPick();

// The fills from a start vertex: 1 when that fill found a visible vertex.
int FindVisibleVertices(int x, int y);
int FindVisibleVerticesUnderground(int x, int y);
