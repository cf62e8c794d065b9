// The stand-in of the services a world uses, and the installed ones.
#include "world/world_services.h"

namespace {

// No scene, no game mode and no map panel yet.
class CNoWorldServices : public CWorldServices {
 public:
  void RenderTerrainPreview(CWorld* world, CTexture** slot) override {}
  void ReleaseTexture(CTexture* texture) override {}
  int GetGameModeDisplayFlags(uint32_t* flags) override { return 0; }
  CTexture* GetMapPanelTexture() override { return nullptr; }
  void RefreshMapPanelMasks() override {}
};

CNoWorldServices g_standIn;
CWorldServices* g_current = &g_standIn;
MissionHostFactoryFn g_hostFactory = nullptr;

}  // namespace

CWorldServices& WorldServices() { return *g_current; }
void SetWorldServices(CWorldServices* services) { g_current = services ? services : &g_standIn; }

MissionHostFactoryFn MissionHostFactory() { return g_hostFactory; }
void SetMissionHostFactory(MissionHostFactoryFn factory) { g_hostFactory = factory; }

CMissionHostBase* NewMissionHost(CWorld* world, CScriptInstance* instance) {
  return g_hostFactory ? g_hostFactory(world, instance) : new CMissionHostBase;
}
