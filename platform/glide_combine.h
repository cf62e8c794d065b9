// Colour, alpha and texture combines and blend factors of the 3-D board, as rasterizer stages.
#pragma once

#include "platform/glide_state.h"
#include "platform/soft_shade.h"

namespace pal::glide {

// The colour (red, green, blue) or alpha part of stage 0 for a combine; false for a combine
// this board does not offer (the stage is left alone).
bool ColorStage(const Combine& combine, StageState* stage);
bool AlphaStage(const Combine& combine, StageState* stage);

// What a texture unit hands on.
enum class TexturePath {
  kLocal,           // its own texel
  kScaleOtherLocal  // unit 0's texel times unit 1's, on a two-unit board
};

// False for a texture combine this board does not offer on that unit.
bool TexCombinePath(GrChipID_t tmu, const TexCombine& combine, int units, TexturePath* path);

// Blend factors (red, green and blue source and destination, then alpha's); false for a
// factor the board does not offer.
bool BlendOf(const uint32_t factors[4], BlendState* blend);

}  // namespace pal::glide
