// Pixel colour of the software rasterizer: combine stages, specular add, fog and blending.
#pragma once

#include <cstdint>

namespace pal {

// Colours are 0xAARRGGBB throughout.

enum class StageOp {
  kDisable,  // this stage and the later ones pass the current colour on
  kSelectArg1,
  kModulate,     // arg1 x arg2
  kDotProduct3,  // channels expanded to -1..1, dot product of red, green and blue, clamped at 0,
                 // replicated into all four channels (alpha included, whatever the alpha op)
};

enum class StageArg {
  kTexture,  // the texel; opaque white when no texture is set
  kCurrent,  // the previous stage's result; the diffuse colour at stage 0
  kDiffuse,
  kSpecular,
  kTextureFactor,  // the constant colour of the state
};

struct StageState {
  StageOp colorOp = StageOp::kDisable;
  StageArg colorArg1 = StageArg::kTexture;
  StageArg colorArg2 = StageArg::kCurrent;
  StageOp alphaOp = StageOp::kDisable;
  StageArg alphaArg1 = StageArg::kTexture;
  StageArg alphaArg2 = StageArg::kCurrent;
};

constexpr int kMaxStages = 3;

struct StageInputs {
  uint32_t texture = 0xFFFFFFFFu;
  uint32_t diffuse = 0;
  uint32_t specular = 0;
  uint32_t factor = 0;
};

// Runs the stages in order up to the first whose colour op is kDisable. An alpha op of
// kDisable passes the current alpha on. No stage enabled gives the diffuse colour.
uint32_t CombineStages(const StageState* stages, int count, const StageInputs& in);

// Red, green and blue of the specular colour added with saturation; alpha kept.
uint32_t AddSpecular(uint32_t color, uint32_t specular);

// Red, green and blue moved towards the fog colour by amount (0 none .. 255 all fog); alpha kept.
uint32_t ApplyFog(uint32_t color, uint32_t fogColor, uint32_t amount);

// Table fog: the caller's rule turns a per-pixel fog coordinate into a position in a table of
// `count` entries (fractions fall between two entries); each entry is a fog amount 0..255.
using FogTableRule = double (*)(double coordinate, int count);

struct FogTable {
  uint8_t entries[256] = {};
  int count = 0;  // 0: no fog
  FogTableRule rule = nullptr;
};

uint32_t TableFogAmount(const FogTable& table, double coordinate);

enum class BlendFactor { kZero, kOne, kSrcColor, kSrcAlpha, kInvSrcAlpha, kDestColor };

// Red, green and blue use the colour factors, alpha the alpha factors (read per channel, so
// kSrcColor and kDestColor read alpha there).
struct BlendState {
  bool enabled = false;
  BlendFactor srcColor = BlendFactor::kOne;
  BlendFactor dstColor = BlendFactor::kZero;
  BlendFactor srcAlpha = BlendFactor::kOne;
  BlendFactor dstAlpha = BlendFactor::kZero;
};

// src x srcFactor + dst x dstFactor per channel, saturated; src unchanged when not enabled.
uint32_t Blend(const BlendState& blend, uint32_t src, uint32_t dst);

// a x b / 255 rounded to nearest, exact for all bytes (255 x b = b).
inline uint32_t Mul255(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

}  // namespace pal
