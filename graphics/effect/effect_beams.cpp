// The beam effects: the straight band of the lasers from the carrier to its target, and the
// zigzag strips of the electrical cannon and the lightning bolt, reseeded every draw so that one
// game step shows the same zigzag in every frame.
#include <algorithm>
#include <cstdlib>

#include "core/math_tables.h"
#include "core/random.h"
#include "graphics/effect/effect_routines.h"
#include "graphics/mesh_object.h"
#include "graphics/model_object_access.h"
#include "graphics/renderer_ops.h"

namespace {

constexpr int kMaxStripVertices = 31;

struct Vec3 {
  float x, y, z;
};

// A world point of raw position words: x and y in 1/256 units, the height in z's low 13 bits.
Vec3 WorldPoint(int x, int y, int z) {
  return {static_cast<float>(x) / 256.0f, static_cast<float>(y) / 256.0f,
          static_cast<float>(z & 0x1FFF) / 256.0f};
}

// The carrier's and the target's words and world points. The target words are preset to 0: a
// carrier without a target aims at the map point (0, 0, 0).
struct BeamEnds {
  CarrierWords from;
  uint16_t to[3];
  Vec3 p0, p1;
};

BeamEnds EndsOf(CPersistentObject* carrier) {
  BeamEnds ends{CarrierPosition(carrier), {0, 0, 0}, {}, {}};
  ModelObjectAccess().GetTargetPoint(carrier, ends.to);
  ends.p0 = WorldPoint(ends.from.x, ends.from.y, ends.from.z);
  ends.p1 = WorldPoint(ends.to[0], ends.to[1], ends.to[2]);
  return ends;
}

Vec3 WidthVector(const CEffectObject& e, int heading) {
  return {CosTable[heading & 255] * e.halfWidth, SinTable[heading & 255] * e.halfWidth, 0.0f};
}

// What every beam draws with once it is visible.
struct BeamStyle {
  EffectCell cell;
  float rgba[4];
  float fog;
};

// Timing and cell, bind, colour, alpha and fog (with additive blending on); false when hidden.
bool BeginBeam(const CEffectObject& e, CPersistentObject* carrier, int fogOff, BeamStyle* style) {
  EffectClock clock = ClockOf(carrier);
  EffectTiming timing = TimingOf(e, clock);
  if (!timing.visible || !GetFrameCell(e, timing.frame, &style->cell)) return false;
  BindEffectTexture(e, static_cast<uint32_t>(RendererOps.textureFrame));
  PlainColour(e, style->rgba);
  style->rgba[3] = EffectAlpha(e, clock, timing.phase);
  style->fog = BeginEffectFog(e, fogOff);
  RendererOps.RenderSetDepthWrite(0);
  return true;
}

void EndBeam(const CEffectObject& e) {
  if (e.additive) RendererOps.RenderBlendOff();
  RendererOps.RenderSetDepthWrite(1);
}

void Project(const Vec3& w, float out[3]) {
  const float p[3] = {w.x, w.y, w.z};
  ProjectEffectPoint(p, 0.0f, out);
}

// One band segment from the pair (a0, b0) to (a1, b1), the whole cell along it.
void DrawSegment(const BeamStyle& s, const float* a0, const float* b0, const float* a1, const float* b1) {
  const EffectCell& c = s.cell;
  const float* rgba = s.rgba;
  RendererOps.RenderTriangleRgbaFog(a0, rgba, c.uA, c.vB, s.fog, a1, rgba, c.uA, c.vA, s.fog,  //
                                    b0, rgba, c.uB, c.vB, s.fog);
  RendererOps.RenderTriangleRgbaFog(b0, rgba, c.uB, c.vB, s.fog, a1, rgba, c.uA, c.vA, s.fog,  //
                                    b1, rgba, c.uB, c.vA, s.fog);
}

Vec3 Plus(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// A strip of `count` vertices along the centres with a seeded sideways walk along `step` that
// returns to the centre line at both ends.
void DrawZigzag(const BeamStyle& s, const Vec3* centres, int count, const Vec3& width, const Vec3& step,
                uint32_t seed) {
  RuntimeSrand(seed);
  int half = (count - 1) / 2;
  Vec3 walk[kMaxStripVertices] = {};
  for (int k = 1; k <= half; ++k) {
    float f = static_cast<float>((RuntimeRand() & 63) - 16) * 0.0625f;
    walk[k] = {walk[k - 1].x + f * step.x, walk[k - 1].y + f * step.y, 0.0f};
  }
  float a[kMaxStripVertices][3], b[kMaxStripVertices][3];
  for (int k = 0; k < count; ++k) {
    Vec3 offset = k == 0 || k == count - 1 ? Vec3{} : walk[k <= half ? k : count - 1 - k];
    Vec3 centre = Plus(centres[k], offset);
    Project(Plus(centre, width), a[k]);
    Project(Minus(centre, width), b[k]);
  }
  for (int k = 0; k + 1 < count; ++k) DrawSegment(s, a[k], b[k], a[k + 1], b[k + 1]);
}

// The model transform of the bolt: the camera's heading with the carrier's pitch and roll, at
// the carrier.
void SetBoltTransform(int heading, int pitch, int roll, const Vec3& at) {
  float sH = SinTable[heading], cH = CosTable[heading];
  float sP = SinTable[pitch], cP = CosTable[pitch];
  float sR = SinTable[roll], cR = CosTable[roll];
  const float rows[4][4] = {
      {cP * sH, -cP * cH, -sP, 0.0f},
      {cR * cH - sP * sH * sR, cR * sH + sP * cH * sR, -sR * cP, 0.0f},
      {sR * cH + cR * sP * sH, sR * sH - cR * sP * cH, cR * cP, 0.0f},
      {at.x, at.y, at.z, 1.0f},
  };
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) modelMatrix[r][c] = rows[r][c];
}

uint32_t Product(uint32_t a, uint32_t b, uint32_t c) { return a * b * c; }

}  // namespace

void DrawStraightBeam(CEffectObject& e, CPersistentObject* carrier, int fogOff) {
  if (!carrier) return;
  BeamStyle style;
  if (!BeginBeam(e, carrier, fogOff, &style)) return;
  BeamEnds ends = EndsOf(carrier);
  Vec3 w = WidthVector(e, ModelObjectAccess().GetHeading(carrier));
  float a0[3], b0[3], a1[3], b1[3];
  Project(Plus(ends.p0, w), a0);
  Project(Minus(ends.p0, w), b0);
  Project(Plus(ends.p1, w), a1);
  Project(Minus(ends.p1, w), b1);
  DrawSegment(style, a0, b0, a1, b1);
  EndBeam(e);
}

void DrawElectricalCannon(CEffectObject& e, CPersistentObject* carrier, int fogOff) {
  if (!carrier) return;
  BeamStyle style;
  if (!BeginBeam(e, carrier, fogOff, &style)) return;
  BeamEnds ends = EndsOf(carrier);
  const CarrierWords& from = ends.from;
  int n = std::clamp(std::abs(from.x - ends.to[0]) / 64 + std::abs(from.y - ends.to[1]) / 64, 5, 15);
  int count = 2 * n + 1;
  const Vec3& p0 = ends.p0;
  Vec3 span = Minus(ends.p1, p0);
  float v = static_cast<float>(count);
  Vec3 step = {span.y * 0.5f / v, -span.x * 0.5f / v, 0.0f};
  // The last segment is twice as long as the others.
  Vec3 centres[kMaxStripVertices];
  for (int k = 0; k + 1 < count; ++k) {
    float t = static_cast<float>(k);
    centres[k] = {p0.x + span.x * t / v, p0.y + span.y * t / v, p0.z + span.z * t / v};
  }
  centres[count - 1] = ends.p1;
  uint32_t seed = Product(static_cast<uint32_t>(from.x), static_cast<uint32_t>(from.y), GameStepCounter());
  DrawZigzag(style, centres, count, WidthVector(e, ModelObjectAccess().GetHeading(carrier)), step, seed);
  EndBeam(e);
}

void DrawLightning(CEffectObject& e, CPersistentObject* carrier, int fogOff) {
  if (!carrier) return;
  CModelObjectAccess& access = ModelObjectAccess();
  BeamEnds ends = EndsOf(carrier);
  int heading = ViewHeading() & 255;
  SetBoltTransform(heading, (256 - access.GetPitch(carrier)) & 255, access.GetRoll(carrier), ends.p0);
  BeamStyle style;
  if (!BeginBeam(e, carrier, fogOff, &style)) return;
  const Vec3& target = ends.p1;
  float top = target.z + 12.0f;
  Vec3 centres[kMaxStripVertices];
  for (int k = 0; k + 1 < kMaxStripVertices; ++k)
    centres[k] = {target.x, target.y, top - static_cast<float>(12 * k) * 0.032258064f};
  centres[kMaxStripVertices - 1] = target;
  Vec3 w = WidthVector(e, heading);
  uint32_t seed = Product(ends.to[0], ends.to[1], GameStepCounter());
  DrawZigzag(style, centres, kMaxStripVertices, w, w, seed);
  EndBeam(e);
}
