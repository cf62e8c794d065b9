// The scene's installed neighbours.
#include "scene/scene_neighbours.h"

namespace {

class CNoAttachedEffectNodes : public CAttachedEffectNodes {
 public:
  int GetNodeCount(CMapObject*) override { return 0; }
  int GetNode(CMapObject*, int, CAttachedEffectNode*) override { return 0; }
};

}  // namespace

CSceneNeighbours& GetSceneNeighbours() {
  static CNoAttachedEffectNodes noNodes;
  static CSceneNeighbours neighbours{nullptr, nullptr, &noNodes};
  return neighbours;
}
