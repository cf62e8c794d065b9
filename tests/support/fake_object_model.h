// An object model for scene tests: records each draw with the state the caller handed over and
// reports a cursor hit by a rule the test sets.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "graphics/mesh_object.h"
#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"

namespace vt_test {

struct CModelDraw {
  const CObjectModel* model;
  CPersistentObject* object;
  int32_t textureKey;
  int32_t heading, elevation;
  float matrix[4][4];
  uint16_t frames[4];
};

class CFakeObjectModel : public CObjectModel {
 public:
  // Every fake model's draws in order, shared so tests see the order across models.
  explicit CFakeObjectModel(std::vector<CModelDraw>* log, const char* modelName = "fake") : m_log(log) {
    name = modelName;
    refCount = 1000;  // the tests own it; objects never free it
  }

  int Draw(CPersistentObject* object, int kind, int extra) override {
    CModelDraw d{this, object, RendererOps.textureFrame, drawHeading, drawBarrel, {}, {}};
    std::memcpy(d.matrix, modelMatrix, sizeof d.matrix);
    std::memcpy(d.frames, currentFrames, sizeof d.frames);
    m_log->push_back(d);
    return hits ? hits(object) : 0;
  }
  void LightTerrainB(CPersistentObject* object) override { ++terrainLights; }
  void DrawLightsB(CPersistentObject* object) override {}
  void LightTerrainA(CPersistentObject* object) override { ++terrainLights; }
  void DrawLightsA(CPersistentObject* object) override {}
  void ResolveTextures() override {}
  int GetSlotPosition(int, int, int, int, int, int16_t[3]) override { return 0; }

  // Nonzero for the objects under the cursor.
  std::function<int(CPersistentObject*)> hits;
  int terrainLights = 0;

 private:
  std::vector<CModelDraw>* m_log;
};

}  // namespace vt_test
