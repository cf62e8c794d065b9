// The lava surface of a view: animated frames of the lava texture over every visible cell with
// lava, drawn right after the terrain.
#pragma once

#include <cstdint>

// Draws nothing in a water level, before the terrain textures or without a rectangle. Raises the
// dynamic light of vertices under lava for everything drawn later in the view.
void DrawLavaSurface();
// The frame of "Terrains\Lava.tex" of cell (x, y) at the game tick: four looks of four phases.
int LavaFrame(int x, int y, uint32_t tick);
// Frees the lava colours.
void FreeLavaColours();
