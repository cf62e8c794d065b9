// A model of no particular kind for tests and benchmarks: drawing, lights and slots do nothing.
#pragma once

#include "graphics/object_model.h"

namespace vt_test {

class CPlainModel : public CObjectModel {
 public:
  int Draw(CPersistentObject*, int, int) override { return 0; }
  void LightTerrainB(CPersistentObject*) override {}
  void DrawLightsB(CPersistentObject*) override {}
  void LightTerrainA(CPersistentObject*) override {}
  void DrawLightsA(CPersistentObject*) override {}
  void ResolveTextures() override {}
  int GetSlotPosition(int, int, int, int, int, int16_t*) override { return 0; }
};

}  // namespace vt_test
