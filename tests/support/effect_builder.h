// Builds small effect models for tests and benchmarks without a file reader.
#pragma once

#include <cstring>
#include <memory>

#include "graphics/effect_object.h"

namespace vt_test {

// One cell, the rectangle left -1, top 2, right 3, bottom -4 throughout, white and opaque,
// looping over one frame (at step 0: frame 0, phase 0). Effects are made zeroed by their
// allocation, so they are made with new.
inline std::unique_ptr<CEffectObject> NewEffect(int type) {
  std::unique_ptr<CEffectObject> e(new CEffectObject);
  e->type = type;
  e->lightType = 1;
  e->framePeriod = 1;
  e->frameCount = 1;
  e->framesAcross = 1;
  e->cellU = e->cellV = 1.0f;
  const float rect[4] = {-1, 2, 3, -4};
  memcpy(e->size, rect, sizeof rect);
  memcpy(e->size2, rect, sizeof rect);
  e->alphaStart = e->alphaEnd = 1.0f;
  for (float& c : e->color) c = 1.0f;
  return e;
}

}  // namespace vt_test
