// What the rest of the program calls of the effect drawing: the trail nodes, the game step
// source, and the timing and fog rules that every effect type shares.
#pragma once

#include <cstdint>

class CEffectObject;
class CObjectModel;

// One node of an attached effect's trail, as the scene hands it over.
struct CEffectTrailNode {
  uint16_t timeLeft;
  uint16_t lifetime;
  CObjectModel* model;  // the effect that draws it; no reference
};

// Draws one trail node in the model transform the caller set: type 13 as a wake on the water,
// every other type as a camera-facing sprite; no nested parts.
void DrawEffectGeneric(CEffectObject* effect, const CEffectTrailNode& node);

// The game step counter the looping animations and the zigzag beams read; 0 without a source.
void SetGameStepSource(const uint32_t* counter);
uint32_t GameStepCounter();

// The frame and phase of an effect at a carrier's lifetime and time left (1 and 1 without a
// carrier); not visible outside the effect's window.
struct EffectTiming {
  bool visible;
  int32_t frame;
  float phase;  // 0..1
};
EffectTiming ComputeEffectTiming(const CEffectObject& effect, int32_t lifetime, int32_t timeLeft,
                                 bool withCarrier, uint32_t step);

// The fog value (0 full fog ... 255 clear) of the visible terrain vertex nearest (x, y), clamped
// into the visible rectangle; 255 while nothing is visible.
float GetTerrainFog(int x, int y);
