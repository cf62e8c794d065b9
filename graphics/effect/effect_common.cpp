// The steps the effect types share: the animation timing, the frame cell, colour and alpha, the
// terrain fog, the camera-facing turn and the projection of the effect's own corners.
#include <algorithm>
#include <cmath>

#include "core/math_tables.h"
#include "graphics/camera.h"
#include "graphics/effect/effect_routines.h"
#include "graphics/mesh/mesh_walk.h"
#include "graphics/mesh_object.h"
#include "graphics/model_object_access.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"

namespace {

// Borrowed, never owned: the counter is read afresh at each call, so it must outlive every draw.
// While null the step reads as 0, which holds a looping effect on its first frame.
const uint32_t* g_stepSource = nullptr;

// The timing's 32-bit arithmetic wraps as the machine's does.
int32_t Times(int32_t a, int32_t b) {
  // Signed overflow is undefined in C++, so the product is formed in unsigned and cast back.
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t Plus(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t Minus(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// L x perMille / 1000 with the product in 32 bits.
int32_t PerMilleOf(int32_t lifetime, int32_t perMille) { return Times(lifetime, perMille) / 1000; }

}  // namespace

void SetGameStepSource(const uint32_t* counter) { g_stepSource = counter; }
uint32_t GameStepCounter() { return g_stepSource ? *g_stepSource : 0; }

// A one-shot effect counts g steps from the opening of its window. With lifetime 200, timeStart
// 100 and timeEndMargin 300, opens is 20 and length 200 - 80 = 120; at timeLeft 120, g is 60, so
// the phase is 0.5 and 8 frames give frameFirst + 4.
EffectTiming ComputeEffectTiming(const CEffectObject& e, int32_t lifetime, int32_t timeLeft, bool withCarrier,
                                 uint32_t step) {
  const EffectTiming hidden{false, 0, 0.0f};
  int32_t opens = PerMilleOf(lifetime, e.timeStart);
  // Start and margin are added before the one truncating division. For lifetime 15 and 100 + 100
  // per mille this takes off 3, where two separate divisions would take off 1 + 1.
  int32_t length = Minus(lifetime, PerMilleOf(lifetime, Plus(e.timeStart, e.timeEndMargin)));
  if (e.framePeriod > 0) {
    if (e.frameCount < 1) return hidden;
    // Looping effects measure their window on the time left.
    int32_t left = Minus(timeLeft, opens);
    // Both ends count as visible: opens 20 and length 120 show the effect from timeLeft 140 down
    // to 20. Without a carrier the window is ignored.
    if (withCarrier && (left < 0 || left > length)) return hidden;
    // The frame follows the global step, so effects with equal period and count run in unison.
    // Period 3, count 4 and step 29 give 9 % 4 = 1 and phase 0.25; the phase stays below 1.
    uint32_t k = step / static_cast<uint32_t>(e.framePeriod) % static_cast<uint32_t>(e.frameCount);
    return {true, Plus(e.frameFirst, static_cast<int32_t>(k)),
            static_cast<float>(k) / static_cast<float>(e.frameCount)};
  }
  int32_t g = Minus(Minus(lifetime, opens), timeLeft);
  if (g < 0) return hidden;
  if (g == 0) g = 1;
  // As g is at least 1 here, passing this test means length is positive, which the two divisions
  // below rely on.
  if (g > length) return hidden;  // also every window of length 0 or less
  int32_t frame = Plus(Times(e.frameCount, g) / length, e.frameFirst);
  return {true, frame, static_cast<float>(g) / static_cast<float>(length)};
}

EffectClock ClockOf(CPersistentObject* carrier) {
  if (!carrier) return {1, 1, false};
  CModelObjectAccess& access = ModelObjectAccess();
  return {access.GetLifetime(carrier), access.GetTimeLeft(carrier), true};
}

// A trail node sets withCarrier too, so looping effects on it keep to their time window.
EffectClock ClockOf(const CEffectTrailNode& node) { return {node.lifetime, node.timeLeft, true}; }

EffectTiming TimingOf(const CEffectObject& effect, const EffectClock& clock) {
  return ComputeEffectTiming(effect, clock.lifetime, clock.timeLeft, clock.withCarrier, GameStepCounter());
}

// Cells are numbered row by row: frame 5 with 4 across is column 1, row 1. On false the cell is
// left unwritten.
bool GetFrameCell(const CEffectObject& e, int32_t frame, EffectCell* cell) {
  if (e.framesAcross < 1) return false;
  float column = static_cast<float>(frame % e.framesAcross);
  float row = static_cast<float>(frame / e.framesAcross);
  float scale = RendererOps.texCoordScale;
  cell->uA = column * scale * e.cellU;
  cell->vA = row * scale * e.cellV;
  cell->uB = cell->uA + scale * e.cellU;
  cell->vB = cell->vA + scale * e.cellV;
  return true;
}

// Writes three entries only; the caller fills rgba[3].
void PlainColour(const CEffectObject& e, float rgba[4]) {
  for (int c = 0; c < 3; ++c) rgba[c] = e.color[c] * RendererOps.colourScale;
}

void LitTintColour(const CEffectObject& e, float rgba[4]) {
  for (int c = 0; c < 3; ++c) {
    float tint = std::min(1.0f, RendererOps.sunColour[c] * e.colorAlpha);
    rgba[c] = e.color[c] * tint * RendererOps.colourScale;
  }
}

float PhaseAlpha(const CEffectObject& e, float phase) {
  return (e.alphaStart * (1.0f - phase) + e.alphaEnd * phase) * RendererOps.colourScale;
}

// A lifetime below 1 counts as 1, and no steps gone as one.
float LifetimeAlpha(const CEffectObject& e, const EffectClock& clock) {
  int32_t lifetime = clock.lifetime < 1 ? 1 : clock.lifetime;
  int32_t gone = Minus(lifetime, clock.timeLeft);
  if (gone == 0) gone = 1;
  return PhaseAlpha(e, static_cast<float>(gone) / static_cast<float>(lifetime));
}

// The two choices differ in their origin: lifetime alpha counts from the start of life, phase from
// the opening of the window. With the lifetime 200 example at timeLeft 120 they blend at 80 / 200
// = 0.4 and at 0.5.
float EffectAlpha(const CEffectObject& e, const EffectClock& clock, float phase) {
  return e.alphaByLifetime ? LifetimeAlpha(e, clock) : PhaseAlpha(e, phase);
}

// An empty rectangle, or vertex states too few for the clamped vertex, give no fog.
float GetTerrainFog(int x, int y) {
  const CVisibleRect& r = VisibleRect;
  // Must precede the clamps, since std::clamp is undefined when the low bound exceeds the high
  // one.
  if (r.y0 == -1 || r.x1 < r.x0 || r.y1 < r.y0) return 255.0f;
  x = std::clamp(x, r.x0, r.x1);
  y = std::clamp(y, r.y0, r.y1);
  // The records start at the rectangle's corner, not the map's: with x0 10, y0 20 and stride 65,
  // point (13, 22) is record 2 * 65 + 3 = 133.
  int64_t index = int64_t{y - r.y0} * TerrainVertexState.rowStride + (x - r.x0);
  if (index < 0 || index >= TerrainVertexState.records.GetSize()) return 255.0f;
  return TerrainVertexState.records[static_cast<int>(index)].fog;
}

// Needs the model translation set beforehand. The caller must end an additive draw with
// RenderBlendOff.
float BeginEffectFog(const CEffectObject& e, int fogOff) {
  if (e.additive) RendererOps.RenderBlendAdditive();
  if (e.additive || fogOff) return 255.0f;
  return GetTerrainFog(TruncToInt(modelMatrix[3][0]), TruncToInt(modelMatrix[3][1]));
}

int TruncToInt(float v) {
  // The negated test also catches NaN, which fails every comparison; casting NaN or an
  // out-of-range float to int is undefined.
  if (!(v > -2147483648.0f)) return v < 0 ? INT32_MIN : 0;
  if (v >= 2147483648.0f) return INT32_MAX;
  return static_cast<int>(v);
}

void EffectRect(const CEffectObject& e, float phase, float r[4]) {
  for (int i = 0; i < 4; ++i) r[i] = e.size[i] * (1.0f - phase) + e.size2[i] * phase;
}

// Points are row vectors: matrix rows 0 to 2 are the local axes and row 3 the translation. q and w
// must not overlap, because q is still read after w[0] is written.
void LocalToWorld(const float q[3], float w[3]) {
  for (int c = 0; c < 3; ++c)
    w[c] = q[0] * modelMatrix[0][c] + q[1] * modelMatrix[1][c] + q[2] * modelMatrix[2][c] + modelMatrix[3][c];
}

void ProjectEffectPoint(const float world[3], float depthBias, float out[3]) {
  CProjectedPoint p = ProjectWorldPoint(world);
  out[0] = p.sx;
  out[1] = p.sy;
  out[2] = p.Z - depthBias;
}

// Overwrites any rotation or scale already in the model matrix, so it has to run before the
// corners are transformed.
void FaceCamera() {
  const float rows[3][3] = {{SinTable[0], -CosTable[0], 0}, {CosTable[0], SinTable[0], 0}, {0, 0, 1}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) modelMatrix[r][c] = rows[r][c];
    modelMatrix[r][3] = 0.0f;
  }
  drawHeading = 0;
  mesh_walk::TurnToViewer(0);
}

void BindEffectTexture(const CEffectObject& e, uint32_t key) { BindTexture(e.texture, key, 4096); }

CarrierWords CarrierPosition(CPersistentObject* carrier) {
  CModelObjectAccess& access = ModelObjectAccess();
  CarrierWords words{};
  access.GetPosition(carrier, &words.x, &words.y);
  // Drops the bits above the height, leaving 0 to 8191: 0x2100 becomes 0x100.
  words.z = access.GetHeightWord(carrier) & 0x1FFF;
  return words;
}
