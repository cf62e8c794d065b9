// Rain drops and snowflakes falling over the visible terrain of a surface view: particles of the
// current preset's cell blocks, as many per cell as the cloud over it asks for, drifting with the
// world's wind and drawn as one untextured triangle each.
#pragma once

#include <cstdint>

// 1 while particles move and appear; the world frame clears it while the game is paused.
extern int32_t WeatherAnimation;

// Rain: thin streaks from each drop back along its motion. Draws only once the terrain textures
// are loaded, with render switch 0 set, while the current world rains and a visible rectangle
// exists.
void DrawRainDrops();
// Snow: small triangles sized by their distance; the same with switch 1 and the world's snow.
void DrawSnowflakes();

