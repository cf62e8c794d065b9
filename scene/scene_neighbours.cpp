// The scene's installed neighbours.
#include "scene/scene_neighbours.h"

namespace {

class CNoAttachedEffectNodes : public CAttachedEffectNodes {
 public:
  int GetNodeCount(CMapObject*) override { return 0; }
  int GetNode(CMapObject*, int, CAttachedEffectNode*) override { return 0; }
};

class CHeadlessScreen : public CSceneScreen {
 public:
  int IsWindowForeground() override { return 1; }
  void GetMouseCursor(int32_t* x, int32_t* y) override { *x = *y = 0; }
  void DrawBackgroundVideo(int) override {}
  void OpenModalWindow(CGuiWindow*) override {}
};

}  // namespace

CSceneNeighbours& GetSceneNeighbours() {
  static CNoAttachedEffectNodes noNodes;
  static CHeadlessScreen headless;
  // Returned by reference, so installing a neighbour means assigning to its pointer here.
  static CSceneNeighbours neighbours{nullptr, nullptr, &noNodes, &headless};
  return neighbours;
}
