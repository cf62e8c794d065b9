// The beam effects: lasers from the carrier to its target and the zigzag strips of the electrical
// cannon and the lightning bolt. Not drawn yet.
#include "graphics/effect/effect_routines.h"

void DrawLaser(CEffectObject&, CPersistentObject*, int) {}
void DrawLaserWall(CEffectObject&, CPersistentObject*, int) {}
void DrawElectricalCannon(CEffectObject&, CPersistentObject*, int) {}
void DrawLightning(CEffectObject&, CPersistentObject*, int) {}
