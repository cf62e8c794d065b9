// What the lava, underground and tunnel-wall passes share about the cells of the visible
// rectangle: indices, tunnel vertices, projected corners and the arrows and symbol overlays.
#pragma once

#include <cstdint>

class CTexture;


// The visible rectangle as the passes walk it; false without one or with arrays shorter than it.
struct CCellRect {
  int x0, x1, y0, y1, width;
  int Index(int x, int y) const { return (y - y0) * width + (x - x0); }
};
bool GetCellRect(CCellRect* out);

// 1 when the cell word of (x, y) carries the tunnel-vertex bit; 0 outside the grid.
int IsTunnelVertex(int x, int y);
// The cell word of (x, y); 0 outside the grid.
uint32_t CellWordAt(int x, int y);
// 1 when a corner of cell (x, y) has the visited bit.
int CellHasVisited(int x, int y, uint8_t bit);

// The four corners of a cell in the order (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1): screen
// position and depth, colour and fog.
struct CCellCorners {
  float pos[4][3];
  const float* colour[4];
  float fog[4];
};
// Screen x, y and depth of the map point (x, y, height).
void ProjectMapPoint(float x, float y, float height, float* out);

// 1 when picking is on and the cursor lies in one of the cell's two triangles with a three-vertex
// depth sum below the best; the pick then takes the cell and the kind.
int PickCell(const CCellCorners& c, int x, int y, int kind, bool boxFirst);

// Binds the frame and draws the cell's two triangles with RenderTriangleFog, texture coordinates
// from `inset` to 1 - `inset` of the range, turned by 180 degrees when asked.
void DrawCellTexture(const CCellCorners& c, CTexture* texture, uint32_t frame, uint32_t priority, float inset,
                     bool turned);
// The two arrows masks of the cell (the second turned) and its symbol frame, over the cell.
void DrawCellArrows(const CCellCorners& c, int x, int y, uint32_t priority);
void DrawCellSymbol(const CCellCorners& c, int x, int y, uint32_t priority);

// 4096, one less while render switch 13 is set.
uint32_t TerrainBindPriority();
