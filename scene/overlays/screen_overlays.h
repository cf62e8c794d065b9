// Two small screen overlays: the turning compass emblem of the front end and the console's
// screen-quad placement test.
#pragma once

#include <cstdint>

class CTexture;

// The texture's frame 0 over the rectangle, then frame 1 over it turned by the 256-step heading,
// both in the HUD's pulse colour.
void DrawCompass(int x1, int y1, int x2, int y2, int heading, CTexture* texture);
// A yellow quad over the top-left 100 x 100 pixels, then one-texel black and white checkers of
// 32, 32, 64, 64 and 128 texels in a row from (100, 100): the first of each size point-filtered
// with the plain screen-quad adjustments, the second linearly filtered with the blurred ones.
void DrawPlacementPattern();
