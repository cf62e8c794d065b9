// The stand-in world service of the cameras and the installed one.
#include "graphics/camera_world.h"

namespace {

// Keeps one camera world service for callers of GetCameraWorld, beginning with an object that
// answers with fixed values. Installing null puts that object back, so the reference handed out is
// never made from a null pointer. An installed service is held by plain pointer, so it must stay
// alive until another replaces it.
class CNoCameraWorld : public CCameraWorld {
 public:
  CWorld* SelectSlotWorld(int) override { return nullptr; }
  void RestoreCurrentWorld(CWorld*) override {}
  int HasWorld(int) override { return 0; }
  // With max exclusive, the cells run from 0 to 255 each way.
  CCameraArea GetArea(int) override { return {0, 0, 256, 256}; }
  int GetMargin(int) override { return 0; }
  CCameraArea GetVisibleLimits(int) override { return {0, 0, 0, 0}; }
  int GetVisibleOverride(CCameraArea*) override { return 0; }
  int GroundSample(int, int) override { return 0; }
  uint32_t GetObjectFlags(CPersistentObject*) override { return 0; }
  void GetObjectPosition(CPersistentObject*, int* x, int* y) override { *x = *y = 0; }
  uint8_t GetObjectHeading(CPersistentObject*) override { return 0; }
  int IsObjectVisible(CPersistentObject*) override { return 0; }
};

CNoCameraWorld g_noWorld;
CCameraWorld* g_world = &g_noWorld;

}  // namespace

CCameraWorld& GetCameraWorld() { return *g_world; }

void InstallCameraWorld(CCameraWorld* world) { g_world = world ? world : &g_noWorld; }
