// The movie decoder's 8 x 8 inverse DCT.
#pragma once

#include <cstdint>

// Transforms a block of coefficients stored transposed (column * 8 + row) and scaled by 16 into
// samples in natural order (row * 8 + column), in place. Zero in gives zero out.
void InverseDct(int16_t block[64]);
