// The walls of the tunnels: the sides of each tunnel vertex that face ground without a tunnel,
// built from the cross-sections of the tunnel file and drawn opaque or translucent.
#pragma once

#include "scene/tunnels/tunnel_file.h"

// One corner of a wall: map position, texture coordinates, colour (in the renderer's colour
// range) and alpha.
struct TunnelWallCorner {
  float pos[3];
  float u, v;
  float rgb[3];
  float alpha;
};

// One side: the cross-section at both ends, ordered so that the wall faces into the tunnel.
struct TunnelWallSide {
  TunnelWallCorner ends[2][kTunnelPointCount];
};

// The wall sides of tunnel vertex (x, y) of the visible rectangle, at most four; 0 for a vertex
// that is no tunnel vertex or whose tunnel number is above 63. Colours come from the vertex
// colours of the rectangle.
int BuildTunnelWallSides(int x, int y, TunnelWallSide* sides);

// The opaque walls of tunnel vertex (x, y) with "Textures\TunnelWall.tex".
void DrawOpaqueTunnelWalls(int x, int y);
// At the end of an underground view: the quad codes; with switch 5 and switch 6 or 8 set, alpha
// blending once a tunnel vertex of a visible cell is met, and with switch 8 its walls.
void DrawTranslucentTunnelWalls();
