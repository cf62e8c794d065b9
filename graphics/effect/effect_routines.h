// The steps every effect type shares (its clock, frame cell, colour, alpha, fog, projection and
// sprite quad) and the type routines the dispatch calls.
#pragma once

#include <cstdint>

#include "graphics/effect_drawing.h"
#include "graphics/effect_object.h"

class CPersistentObject;

// What the timing reads of a carrier or trail node; 1 and 1 without either.
struct EffectClock {
  int32_t lifetime;
  int32_t timeLeft;
  bool withCarrier;
};
EffectClock ClockOf(CPersistentObject* carrier);
EffectClock ClockOf(const CEffectTrailNode& node);
EffectTiming TimingOf(const CEffectObject& effect, const EffectClock& clock);

// Texture coordinates of one cell of the image.
struct EffectCell {
  float uA, vA, uB, vB;
};
// The cell of the frame; false for an effect without cells across.
bool GetFrameCell(const CEffectObject& effect, int32_t frame, EffectCell* cell);

// color x colourScale.
void PlainColour(const CEffectObject& effect, float rgba[4]);
// color x min(1, sun x colorAlpha) x colourScale.
void LitTintColour(const CEffectObject& effect, float rgba[4]);
float PhaseAlpha(const CEffectObject& effect, float phase);
// By lifetime when the effect asks for it, else by phase.
float EffectAlpha(const CEffectObject& effect, const EffectClock& clock, float phase);

// The fog of the terrain under the model transform's translation; 255 with the fogOff flag or for
// an additive effect, which also switches additive blending on.
float BeginEffectFog(const CEffectObject& effect, int fogOff);

// v truncated toward zero, saturated to the int range (NaN gives 0).
int TruncToInt(float v);
// size x (1 - phase) + size2 x phase: left, top, right, bottom.
void EffectRect(const CEffectObject& effect, float phase, float r[4]);
// A local point of the effect through the model transform.
void LocalToWorld(const float local[3], float world[3]);
// Screen x, y and view depth of a world point, the depth pulled toward the viewer by the bias.
void ProjectEffectPoint(const float world[3], float depthBias, float out[3]);
// The model rotation of heading 0 turned to face the camera; the translation is kept.
void FaceCamera();
void BindEffectTexture(const CEffectObject& effect, uint32_t key);

// The carrier's position words: x and y in 1/256 map units, z with the height in its low 13 bits.
struct CarrierWords {
  int32_t x, y, z;
};
CarrierWords CarrierPosition(CPersistentObject* carrier);

// The type routines.
void DrawExplosion(CEffectObject& effect, CPersistentObject* carrier, int fogOff);
void DrawFlatExplosion(CEffectObject& effect, CPersistentObject* carrier, int fogOff);
void DrawSmoke(CEffectObject& effect, CPersistentObject* carrier, int fogOff);
void DrawKilwater(CEffectObject& effect, const CEffectTrailNode& node);
void DrawTrack(CEffectObject& effect, CPersistentObject* carrier);
void DrawMappedExplosion(CEffectObject& effect, CPersistentObject* carrier);
void DrawScaleableObject(CEffectObject& effect, CPersistentObject* carrier);
// Laser and LaserWall: one band from the carrier to its target.
void DrawStraightBeam(CEffectObject& effect, CPersistentObject* carrier, int fogOff);
void DrawElectricalCannon(CEffectObject& effect, CPersistentObject* carrier, int fogOff);
void DrawLightning(CEffectObject& effect, CPersistentObject* carrier, int fogOff);

// The light an effect gives at this point of the carrier's life, by its light type.
float GetLightFactor(const CEffectObject& effect, CPersistentObject* carrier);
// The effect's light times its factor around the carrier, 256 units above it.
void LightAroundCarrier(const CEffectObject& effect, CPersistentObject* carrier);
