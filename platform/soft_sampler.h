// Texture sampling of the software rasterizer: addressing, filters and mip selection.
#pragma once

#include <cstdint>

#include "platform/soft_texture.h"

namespace pal {

enum class TexFilter { kPoint, kLinear };
enum class MipFilter { kNone, kNearest, kLinear };
enum class TexAddress { kWrap, kClamp };

struct SamplerState {
  TexFilter minFilter = TexFilter::kPoint;
  TexFilter magFilter = TexFilter::kPoint;
  MipFilter mipFilter = MipFilter::kNone;
  TexAddress addressU = TexAddress::kWrap;
  TexAddress addressV = TexAddress::kWrap;
};

// Level of detail: log2 of the larger screen-axis footprint in texels of level 0, from the
// derivatives of u and v (1.0 across the texture) along screen x and y. Deterministic: no
// library logarithm.
double LevelOfDetail(double dudx, double dvdx, double dudy, double dvdy, int width, int height);

// 0xAARRGGBB at (u, v), 1.0 across the texture, with the texel centres at half texels.
// Addresses never leave the level, whatever u and v hold (NaN reads as 0).
uint32_t SampleLevel(const SoftTexture& texture, int level, TexFilter filter, TexAddress addressU,
                     TexAddress addressV, double u, double v);

// Chooses the level(s) from lod (lod <= 0 magnifies with the mag filter) and samples.
uint32_t Sample(const SoftTexture& texture, const SamplerState& sampler, double u, double v, double lod);

// Log base 2 to within 3e-6 (exact at powers of two), from the exponent bits and a table.
double Log2(double x);

}  // namespace pal
