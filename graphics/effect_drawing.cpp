// The effect's drawing and terrain-light slots: the routine of each type, the nested parts placed
// along their offsets, and the light by type and light type.
#include "graphics/effect_drawing.h"

#include <algorithm>

#include "core/random.h"
#include "graphics/effect/effect_routines.h"
#include "graphics/effect_object.h"
#include "graphics/mesh/mesh_walk.h"
#include "graphics/mesh_object.h"
#include "graphics/model_object_access.h"
#include "graphics/scene_services.h"

namespace {

// Draws an effect and lights the terrain for it, walking the tree of nested parts in both cases.
// Draw runs the routine for the type and then draws the parts with the same carrier, so the whole
// tree reads one clock. LightTerrainB walks the tree separately and, by type, sends light around
// the carrier or along the line to its target. Draw accepts a null carrier, while the light needs
// one whose life has started.
void DrawOwnType(CEffectObject& e, CPersistentObject* carrier, int fogOff) {
  switch (e.type) {
    case eEffectExplosion: DrawExplosion(e, carrier, fogOff); break;
    case eEffectTrack: DrawTrack(e, carrier); break;
    case eEffectScaleableObject: DrawScaleableObject(e, carrier); break;
    case eEffectMappedExplosion: DrawMappedExplosion(e, carrier); break;
    case eEffectFlatExplosion: DrawFlatExplosion(e, carrier, fogOff); break;
    case eEffectLaser:
    case eEffectLaserWall: DrawStraightBeam(e, carrier, fogOff); break;
    case eEffectElectricalCannon: DrawElectricalCannon(e, carrier, fogOff); break;
    case eEffectLighting: DrawLightning(e, carrier, fogOff); break;
    case eEffectSmoke: DrawSmoke(e, carrier, fogOff); break;
    default: break;  // 0, Shockwave, line, Kilwater outside a trail: only the parts
  }
}

// Each part at position x (1 - q) + position2 x q in the frame the type routine left; an effect
// outside its window places its parts at phase 0.
void DrawParts(CEffectObject& e, CPersistentObject* carrier, int passThrough, int fogOff) {
  EffectTiming timing = TimingOf(e, ClockOf(carrier));
  float q = timing.visible ? timing.phase : 0.0f;
  for (int i = 0; i < e.parts.GetSize(); ++i) {
    CEffectObject* part = e.parts[i];
    // Push and pop keep one part's offset from reaching its siblings. Offsets of deeper levels add
    // up, because a part draws its own parts inside this frame. At phase 0.25 an x going from 0 to
    // 8 gives 2.
    PushModelMatrix();
    float offset[3];
    for (int c = 0; c < 3; ++c) offset[c] = part->position[c] * (1.0f - q) + part->position2[c] * q;
    mesh_walk::TranslateModelMatrix(offset);
    part->Draw(carrier, passThrough, fogOff);
    PopModelMatrix();
  }
}

void ScaledLight(const CEffectObject& e, float k, float out[3]) {
  for (int c = 0; c < 3; ++c) out[c] = e.light[c] * k;
}

// The line from the carrier to its target (words preset to 0).
void LightAlongBeam(const CEffectObject& e, CPersistentObject* carrier, float k) {
  uint16_t target[3] = {0, 0, 0};
  ModelObjectAccess().GetTargetPoint(carrier, target);
  CarrierWords from = CarrierPosition(carrier);
  float colour[3];
  ScaledLight(e, k, colour);
  GraphicsSceneServices().LightTerrainLine(from.x, from.y, target[0], target[1], colour);
}

}  // namespace

int CEffectObject::Draw(CPersistentObject* carrier, int passThrough, int fogOff) {
  if (carrier && !ModelObjectAccess().IsLifeStarted(carrier)) return 0;
  DrawOwnType(*this, carrier, fogOff);
  if (parts.GetSize()) DrawParts(*this, carrier, passThrough, fogOff);
  return 0;
}

// A lifetime below 1 counts as 1.
float GetLightFactor(const CEffectObject& e, CPersistentObject* carrier) {
  EffectClock clock = ClockOf(carrier);
  int64_t lifetime = std::max(clock.lifetime, 1);
  // The distance to the nearer end of the life. With lifetime 100 and 20 left, m is 20: type 2
  // gives 0.4 and type 3 gives 0.6. Time left below 0 or above the lifetime makes both negative,
  // and 64 bits keep 3 * m from overflowing.
  int64_t m = std::min<int64_t>(clock.timeLeft, lifetime - clock.timeLeft);
  switch (e.lightType) {
    case 0: return 0.0f;
    case 2: return static_cast<float>(std::min(2 * m, lifetime)) / static_cast<float>(lifetime);
    case 3: return static_cast<float>(std::min(3 * m, lifetime)) / static_cast<float>(lifetime);
    // Drawn anew at each call, from 0.8 to just under 1.2, so the light flickers.
    case 4: return static_cast<float>(RuntimeRand() % 4000) * 0.0001f + 0.8f;
    default: return 1.0f;
  }
}

void LightAroundCarrier(const CEffectObject& e, CPersistentObject* carrier) {
  float k = GetLightFactor(e, carrier);
  // A negative factor means the time left lies outside the life; 0 still goes on, with a black
  // colour.
  if (k < 0.0f) return;
  CarrierWords at = CarrierPosition(carrier);
  float colour[3];
  ScaledLight(e, k, colour);
  GraphicsSceneServices().LightTerrainAround(at.x, at.y, at.z + 256, colour);
}

void CEffectObject::LightTerrainB(CPersistentObject* carrier) {
  if (!carrier || !ModelObjectAccess().IsLifeStarted(carrier)) return;
  switch (type) {
    case eEffectExplosion:
    case eEffectMappedExplosion:
    case eEffectFlatExplosion:
    case eEffectScaleableObject: LightAroundCarrier(*this, carrier); break;
    case eEffectLaser:
    case eEffectLighting: {
      float k = GetLightFactor(*this, carrier);
      if (k >= 0.0f) LightAlongBeam(*this, carrier, k);
      break;
    }
    case eEffectLaserWall: LightAlongBeam(*this, carrier, 1.0f); break;
    default: break;
  }
  // Parts are lit from the carrier's position: their offsets and time windows play no role here.
  for (int i = 0; i < parts.GetSize(); ++i) parts[i]->LightTerrainB(carrier);
}
