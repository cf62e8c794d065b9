// The scene's services that the world calls.
#include "scene/scene_services.h"

#include "scene/environment_file.h"
#include "world/object_services.h"

namespace {

class CProgramSceneServices : public CSceneServices {
 public:
  // The terrain light grid is not kept yet, so there is nothing to clear.
  int ClearTerrainLight(const CGridRect&, int) override { return 1; }
  // The terrain texture holds no drawn colours yet.
  void RedrawTerrainTexture(CWorld*, CTexture*, const CGridRect&) override {}
  int ReadEnvironmentFile(const char* terrainTextureName) override { return ::ReadEnvironmentFile(terrainTextureName); }
};

CProgramSceneServices g_services;

}  // namespace

void InstallSceneServices() { SetSceneServices(&g_services); }
void RemoveSceneServices() { SetSceneServices(nullptr); }
