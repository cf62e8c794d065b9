// The software rasterizer: state, pre-transformed triangles, clears and presentation.
#pragma once

#include <cstdint>

#include "platform/soft_present.h"
#include "platform/soft_sampler.h"
#include "platform/soft_shade.h"
#include "platform/soft_target.h"
#include "platform/soft_texture.h"

namespace pal {

// One pre-transformed vertex. Pixel centres are on integer coordinates.
struct RasterVertex {
  float x = 0, y = 0;  // screen pixels, y down
  float z = 0;         // depth in the depth target's units (clamped to its range per pixel)
  float rhw = 1;       // 1/w, for perspective-correct interpolation (clamped into a finite range)
  uint32_t diffuse = 0xFFFFFFFFu;
  uint32_t specular = 0;  // red, green, blue added when specular is on; alpha read by kSpecular
  // kVertex fog: visibility 0 (all fog) .. 255 (none); kTable fog: the coordinate given to the
  // table's rule.
  float fog = 255;
  float u = 0, v = 0;  // 1.0 across the texture
};

enum class DepthFunc { kLessEqual, kGreaterEqual, kAlways };
enum class FogMode { kNone, kVertex, kTable };

struct RasterState {
  // Depth (with no depth target bound there is no test and no write).
  DepthFunc depthFunc = DepthFunc::kLessEqual;
  bool depthWrite = true;
  // Colour write masks: red, green and blue together, alpha apart.
  bool writeRgb = true;
  bool writeAlpha = true;

  const SoftTexture* texture = nullptr;  // sampled by kTexture at every stage
  SamplerState sampler;
  StageState stages[kMaxStages] = {{StageOp::kModulate, StageArg::kTexture, StageArg::kCurrent,
                                    StageOp::kModulate, StageArg::kTexture, StageArg::kCurrent},
                                   {},
                                   {}};
  uint32_t textureFactor = 0xFFFFFFFFu;

  bool specular = false;  // add the specular colour after the stages
  FogMode fogMode = FogMode::kNone;
  uint32_t fogColor = 0;
  FogTable fogTable;

  BlendState blend;
  bool dither = false;  // accepted and not applied, so images stay exact

  // When set, triangles cover only this part of the colour target (clears take their own rect).
  bool scissor = false;
  RasterRect scissorRect;
};

enum ClearFlags : uint32_t {
  kClearColor = 1,
  kClearDepth = 2,
};

class SoftRaster {
 public:
  // Targets are the caller's and must outlive their binding; the depth target is used only
  // when its size matches the colour target's.
  void SetTargets(ColorTarget* color, DepthTarget* depth);
  ColorTarget* Color() const { return color_; }
  DepthTarget* Depth() const { return depth_; }

  RasterState& State() { return state_; }
  const RasterState& State() const { return state_; }

  // Clears `rect` (null: the whole target) clipped to the targets. With honourMasks the colour
  // write masks and the depth write flag apply, as on boards that clear through them.
  void Clear(const RasterRect* rect, uint32_t flags, uint32_t argb, float z, bool honourMasks);

  // Draws one triangle with the current state. A non-finite x, y or z rejects it.
  void DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);

  // Presentation: the frame goes through the gamma ramp into the presenter.
  Presenter& Presentation() { return presenter_; }
  bool Present(const ColorTarget& target) { return presenter_.Present(target); }

 private:
  struct Triangle;
  static void ShadeSpan(void* context, int y, int x0, int x1);

  ColorTarget* color_ = nullptr;
  DepthTarget* depth_ = nullptr;
  RasterState state_;
  Presenter presenter_;
};

}  // namespace pal
