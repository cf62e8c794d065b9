// The sprite effects: camera-facing explosions and smoke, flat explosions, the trail nodes' sprite
// and the wake of a node on the water, each one textured quad of two triangles.
#include "graphics/camera.h"
#include "graphics/effect/effect_routines.h"
#include "graphics/mesh_object.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"

namespace {

// The plane the rectangle lies in, in the model transform's frame.
enum class SpritePlane {
  kFacing,  // local (0, x, y) after the camera-facing turn, depth-biased
  kFlat,    // local (x, y, depth), no bias
  kWake,    // local (x, y, 0), depth-biased
};

enum class SpriteColour { kPlain, kLitTint, kWaterTint };

struct SpriteStyle {
  SpritePlane plane;
  SpriteColour colour;
  bool alphaByLifetime;  // honour the effect's alphaByLifetime
  int fogOff;
};

void Corner(const CEffectObject& e, SpritePlane plane, float x, float y, float out[3]) {
  float local[3] = {};
  switch (plane) {
    case SpritePlane::kFacing: local[0] = 0.0f, local[1] = x, local[2] = y; break;
    case SpritePlane::kFlat: local[0] = x, local[1] = y, local[2] = e.depth; break;
    case SpritePlane::kWake: local[0] = x, local[1] = y, local[2] = 0.0f; break;
  }
  float world[3];
  LocalToWorld(local, world);
  float bias = plane == SpritePlane::kFlat ? 0.0f : e.depth * currentCamera.depthScale;
  ProjectEffectPoint(world, bias, out);
}

void SpriteColourOf(const CEffectObject& e, const SpriteStyle& style, const EffectClock& clock, float phase,
                    float rgba[4]) {
  switch (style.colour) {
    case SpriteColour::kPlain: PlainColour(e, rgba); break;
    case SpriteColour::kLitTint: LitTintColour(e, rgba); break;
    case SpriteColour::kWaterTint:
      for (int c = 0; c < 3; ++c) rgba[c] = WaterTint[c];
      break;
  }
  rgba[3] = style.alphaByLifetime ? EffectAlpha(e, clock, phase) : PhaseAlpha(e, phase);
}

// Corners c1 = (L, B), c2 = (L, T), c3 = (R, B), c4 = (R, T); triangles (c1, c3, c2), (c2, c3, c4).
void DrawQuad(const CEffectObject& e, SpritePlane plane, float phase, const EffectCell& cell,
              const float rgba[4], float fog) {
  float r[4];
  EffectRect(e, phase, r);
  float c1[3], c2[3], c3[3], c4[3];
  Corner(e, plane, r[0], r[3], c1);
  Corner(e, plane, r[0], r[1], c2);
  Corner(e, plane, r[2], r[3], c3);
  Corner(e, plane, r[2], r[1], c4);
  RendererOps.RenderTriangleRgbaFog(c1, rgba, cell.uA, cell.vB, fog, c3, rgba, cell.uB, cell.vB, fog,  //
                                    c2, rgba, cell.uA, cell.vA, fog);
  RendererOps.RenderTriangleRgbaFog(c2, rgba, cell.uA, cell.vA, fog, c3, rgba, cell.uB, cell.vB, fog,  //
                                    c4, rgba, cell.uB, cell.vA, fog);
}

// From the timing on: the texture is bound and the frame turned as the type needs.
void DrawSprite(const CEffectObject& e, const EffectClock& clock, const SpriteStyle& style) {
  EffectTiming timing = TimingOf(e, clock);
  EffectCell cell;
  if (!timing.visible || !GetFrameCell(e, timing.frame, &cell)) return;
  float rgba[4];
  SpriteColourOf(e, style, clock, timing.phase, rgba);
  float fog = BeginEffectFog(e, style.fogOff);
  RendererOps.RenderSetDepthWrite(0);
  DrawQuad(e, style.plane, timing.phase, cell, rgba, fog);
  RendererOps.RenderSetDepthWrite(1);
  if (e.additive) RendererOps.RenderBlendOff();
}

void BindWithFrame(const CEffectObject& e) {
  BindEffectTexture(e, static_cast<uint32_t>(RendererOps.textureFrame));
}

}  // namespace

void DrawExplosion(CEffectObject& e, CPersistentObject* carrier, int fogOff) {
  FaceCamera();
  BindWithFrame(e);
  DrawSprite(e, ClockOf(carrier), {SpritePlane::kFacing, SpriteColour::kPlain, true, fogOff});
}

void DrawFlatExplosion(CEffectObject& e, CPersistentObject* carrier, int fogOff) {
  BindWithFrame(e);
  DrawSprite(e, ClockOf(carrier), {SpritePlane::kFlat, SpriteColour::kPlain, true, fogOff});
}

void DrawSmoke(CEffectObject& e, CPersistentObject* carrier, int fogOff) {
  FaceCamera();
  BindWithFrame(e);
  DrawSprite(e, ClockOf(carrier), {SpritePlane::kFacing, SpriteColour::kLitTint, true, fogOff});
}

void DrawKilwater(CEffectObject& e, const CEffectTrailNode& node) {
  BindWithFrame(e);
  DrawSprite(e, ClockOf(node), {SpritePlane::kWake, SpriteColour::kWaterTint, false, 0});
}

void DrawEffectGeneric(CEffectObject* effect, const CEffectTrailNode& node) {
  if (!effect) return;
  if (effect->type == eEffectKilwater) {
    DrawKilwater(*effect, node);
    return;
  }
  FaceCamera();
  BindWithFrame(*effect);
  DrawSprite(*effect, ClockOf(node), {SpritePlane::kFacing, SpriteColour::kLitTint, false, 0});
}
