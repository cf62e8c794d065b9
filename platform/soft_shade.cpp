// Pixel colour of the software rasterizer: combine stages, specular add, fog and blending.
#include "platform/soft_shade.h"

#include <algorithm>
#include <cmath>

namespace pal {

namespace {

// Computes pixel colours from packed 0xAARRGGBB values, one 8-bit channel at a time. CombineStages
// folds the texture stages into one colour, each stage reading the result of the one before;
// TableFogAmount yields a weight in the form ApplyFog takes, and Blend mixes a source colour with
// one already in the target. The functions keep no state between calls. Products of two bytes go
// through Mul255, where 255 acts as exactly one.
uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

uint32_t Argument(StageArg arg, uint32_t current, const StageInputs& in) {
  switch (arg) {
    case StageArg::kTexture: return in.texture;
    case StageArg::kCurrent: return current;
    case StageArg::kDiffuse: return in.diffuse;
    case StageArg::kSpecular: return in.specular;
    case StageArg::kTextureFactor: return in.factor;
  }
  return current;
}

uint32_t DotProduct3(uint32_t a, uint32_t b) {
  // Sum of (2a - 255)(2b - 255) over red, green, blue is 255^2 x 4 x sum((a' - 0.5)(b' - 0.5)).
  int32_t sum = 0;
  // Each byte is spread to -255..255 in odd steps. With a = b = 0x8080FF the terms are 65025, 1
  // and 1; the sum 65027 is clamped to 65025 and comes out as 255.
  for (int shift = 0; shift <= 16; shift += 8)
    sum += (2 * static_cast<int32_t>(Channel(a, shift)) - 255) *
           (2 * static_cast<int32_t>(Channel(b, shift)) - 255);
  sum = std::clamp(sum, 0, 255 * 255);
  uint32_t d = (static_cast<uint32_t>(sum) + 127) / 255;
  // Copies the byte into all four channels; CombineStages takes its alpha from the top one.
  return d * 0x01010101u;
}

// Colour op on red, green and blue (alpha of the result is meaningless except for DOT3).
uint32_t ColorOp(StageOp op, uint32_t a, uint32_t b) {
  switch (op) {
    case StageOp::kSelectArg1: return a;
    case StageOp::kModulate: {
      uint32_t out = 0;
      for (int shift = 0; shift <= 16; shift += 8)
        out |= Mul255(Channel(a, shift), Channel(b, shift)) << shift;
      return out;
    }
    case StageOp::kDotProduct3: return DotProduct3(a, b);
    case StageOp::kDisable: break;
  }
  return a;
}

uint32_t AlphaOp(StageOp op, uint32_t a, uint32_t b, uint32_t current) {
  switch (op) {
    case StageOp::kSelectArg1: return Channel(a, 24);
    case StageOp::kModulate: return Mul255(Channel(a, 24), Channel(b, 24));
    case StageOp::kDotProduct3: return DotProduct3(a, b) >> 24;
    case StageOp::kDisable: break;
  }
  return Channel(current, 24);
}

uint32_t Factor(BlendFactor f, uint32_t channelSrc, uint32_t alphaSrc, uint32_t channelDst) {
  switch (f) {
    case BlendFactor::kZero: return 0;
    case BlendFactor::kOne: return 255;
    case BlendFactor::kSrcColor: return channelSrc;
    case BlendFactor::kSrcAlpha: return alphaSrc;
    case BlendFactor::kInvSrcAlpha: return 255 - alphaSrc;
    case BlendFactor::kDestColor: return channelDst;
  }
  return 0;
}

}  // namespace

uint32_t CombineStages(const StageState* stages, int count, const StageInputs& in) {
  uint32_t current = in.diffuse;
  for (int i = 0; i < count; ++i) {
    const StageState& s = stages[i];
    if (s.colorOp == StageOp::kDisable) break;
    uint32_t rgb = ColorOp(s.colorOp, Argument(s.colorArg1, current, in), Argument(s.colorArg2, current, in));
    // Both ops read `current` before it is replaced, so the alpha arguments see the previous
    // stage's colour, not the rgb just computed.
    uint32_t alpha = s.colorOp == StageOp::kDotProduct3
                         ? rgb >> 24
                         : AlphaOp(s.alphaOp, Argument(s.alphaArg1, current, in),
                                   Argument(s.alphaArg2, current, in), current);
    current = (rgb & 0x00FFFFFFu) | alpha << 24;
  }
  return current;
}

uint32_t AddSpecular(uint32_t color, uint32_t specular) {
  uint32_t out = color & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= std::min(Channel(color, shift) + Channel(specular, shift), 255u) << shift;
  return out;
}

uint32_t ApplyFog(uint32_t color, uint32_t fogColor, uint32_t amount) {
  uint32_t out = color & 0xFF000000u;
  // The two weights add up to 255, which keeps the sum within a byte. An amount above 255 would
  // wrap the subtraction.
  for (int shift = 0; shift <= 16; shift += 8)
    out |= (Mul255(Channel(color, shift), 255 - amount) + Mul255(Channel(fogColor, shift), amount)) << shift;
  return out;
}

uint32_t TableFogAmount(const FogTable& table, double coordinate) {
  if (table.count <= 0 || !table.rule) return 0;
  int count = std::min(table.count, 256);
  double position = table.rule(coordinate, count);
  // The negated test also sends a NaN position to the first entry.
  if (!(position > 0)) return table.entries[0];
  // Stopping at the last entry keeps entries[i + 1] below within the table.
  if (position >= count - 1) return table.entries[count - 1];
  int i = static_cast<int>(position);
  // The fraction in 1/256 steps: position 2.25 gives f = 64, so entries 100 and 200 yield (19200 +
  // 12800 + 128) >> 8 = 125. f may round up to 256, which selects the next entry outright.
  uint32_t f = static_cast<uint32_t>((position - i) * 256.0 + 0.5);
  return (table.entries[i] * (256 - f) + table.entries[i + 1] * f + 128) >> 8;
}

uint32_t Blend(const BlendState& blend, uint32_t src, uint32_t dst) {
  if (!blend.enabled) return src;
  uint32_t srcAlpha = Channel(src, 24);
  uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    BlendFactor sf = shift == 24 ? blend.srcAlpha : blend.srcColor;
    BlendFactor df = shift == 24 ? blend.dstAlpha : blend.dstColor;
    uint32_t s = Channel(src, shift), d = Channel(dst, shift);
    // With kSrcAlpha and kInvSrcAlpha at source alpha 128, a source 255 adds 128 and a destination
    // 255 adds 127. Other factor pairs can reach 510, hence the clamp.
    uint32_t sum = Mul255(s, Factor(sf, s, srcAlpha, d)) + Mul255(d, Factor(df, s, srcAlpha, d));
    out |= std::min(sum, 255u) << shift;
  }
  return out;
}

}  // namespace pal
