// The effects drawn on the ground (tracks and mapped explosions, through the terrain decal
// operations) and the scaled mesh, all animated by texture image instead of by cell.
#include <algorithm>

#include "graphics/effect/effect_routines.h"
#include "graphics/mesh_object.h"
#include "graphics/model_object_access.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"

namespace {

// The decal operation's arguments after the texture and frame.
struct DecalPlacement {
  int x0, y0, x1, y1;
  float originX, originY;
  int angle;
  float spanX0, spanY0, spanX1, spanY1;
};

// The ground corners T x M0 + L x M1 + t ... (x and y only), the cells they cover, and the spans
// of the start rectangle.
DecalPlacement PlaceDecal(const CEffectObject& e, float phase, uint8_t heading) {
  float r[4];
  EffectRect(e, phase, r);
  const float along[4] = {r[1], r[3], r[1], r[3]};   // T, B, T, B
  const float across[4] = {r[0], r[0], r[2], r[2]};  // L, L, R, R
  float px[4], py[4];
  for (int i = 0; i < 4; ++i) {
    px[i] = along[i] * modelMatrix[0][0] + across[i] * modelMatrix[1][0] + modelMatrix[3][0];
    py[i] = along[i] * modelMatrix[0][1] + across[i] * modelMatrix[1][1] + modelMatrix[3][1];
  }
  auto [minX, maxX] = std::minmax({px[0], px[1], px[2], px[3]});
  auto [minY, maxY] = std::minmax({py[0], py[1], py[2], py[3]});
  return {.x0 = TruncToInt(minX),
          .y0 = TruncToInt(minY),
          .x1 = TruncToInt(maxX + 1.0f),
          .y1 = TruncToInt(maxY + 1.0f),
          .originX = px[0],
          .originY = py[0],
          .angle = (64 - heading) & 255,
          .spanX0 = e.size[3],
          .spanY0 = -e.size[0],
          .spanX1 = e.size[1],
          .spanY1 = -e.size[2]};
}

// A decal needs a carrier for its heading; with none nothing is drawn.
void DrawDecal(CEffectObject& e, CPersistentObject* carrier, bool coloured) {
  if (!carrier) return;
  EffectClock clock = ClockOf(carrier);
  EffectTiming timing = TimingOf(e, clock);
  if (!timing.visible || timing.frame < 0) return;
  BindEffectTexture(e, static_cast<uint32_t>(timing.frame));
  if (e.additive) RendererOps.RenderBlendAdditive();
  RendererOps.RenderSetDepthWrite(0);
  DecalPlacement d = PlaceDecal(e, timing.phase, ModelObjectAccess().GetHeading(carrier));
  float rgba[4];
  PlainColour(e, rgba);
  rgba[3] = EffectAlpha(e, clock, timing.phase);
  int fog = e.additive ? 0 : 1;
  // Texture 0: the image is bound already, so the operation draws at once.
  if (coloured)
    RendererOps.RenderTerrainDecalColored(nullptr, 0, d.x0, d.y0, d.x1, d.y1, d.originX, d.originY, d.angle,
                                          d.spanX0, d.spanY0, d.spanX1, d.spanY1, rgba, fog);
  else
    RendererOps.RenderTerrainDecalEx(nullptr, 0, d.x0, d.y0, d.x1, d.y1, d.originX, d.originY, d.angle,
                                     d.spanX0, d.spanY0, d.spanX1, d.spanY1, rgba[3], fog);
  RendererOps.RenderSetDepthWrite(1);
  if (e.additive) RendererOps.RenderBlendOff();
}

void ScaleModelRotation(float s) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) modelMatrix[r][c] *= s;
}

}  // namespace

void DrawTrack(CEffectObject& e, CPersistentObject* carrier) { DrawDecal(e, carrier, false); }

void DrawMappedExplosion(CEffectObject& e, CPersistentObject* carrier) { DrawDecal(e, carrier, true); }

// The mesh is looked up until one is found; without any model nothing is drawn.
void DrawScaleableObject(CEffectObject& e, CPersistentObject* carrier) {
  if (!e.meshModel) e.meshModel = GetObjectModel(e.meshName.c_str());
  auto* mesh = dynamic_cast<CMeshObject*>(e.meshModel);
  if (!mesh) return;
  int32_t savedFrame = RendererOps.textureFrame;
  EffectClock clock = ClockOf(carrier);
  EffectTiming timing = TimingOf(e, clock);
  if (!timing.visible || timing.frame < 0) return;
  RendererOps.textureFrame = timing.frame;
  BindEffectTexture(e, static_cast<uint32_t>(timing.frame));
  float s = e.scaleStart * (1.0f - timing.phase) + e.scaleEnd * timing.phase;
  float rgba[4];
  PlainColour(e, rgba);
  rgba[3] = EffectAlpha(e, clock, timing.phase);
  ScaleModelRotation(s);
  RendererOps.RenderSetTextureWrap(0);
  RendererOps.RenderSetDepthWrite(0);
  float alphaOverride = -1.0f;  // the vertices take the terrain's fog
  if (e.additive) {
    RendererOps.RenderBlendAdditive();
    alphaOverride = 255.0f;
  }
  TextureBindLock = 1;
  RendererOps.RenderTransformEffect(&mesh->root, rgba, alphaOverride);
  RendererOps.RenderMeshTriangles(e.texture, &mesh->root.triangles, 1);
  if (e.additive) RendererOps.RenderBlendOff();
  RendererOps.RenderSetDepthWrite(1);
  RendererOps.RenderSetTextureWrap(1);
  TextureBindLock = 0;
  RendererOps.textureFrame = savedFrame;
}
