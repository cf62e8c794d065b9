// The program's world services: the scene's terrain preview and the graphics layer's texture
// release; the script interface and the game flow add their own members here.
#include "app/world_services_link.h"

#include "graphics/texture.h"
#include "scene/terrain_preview.h"
#include "world/world_services.h"

namespace {

class CWorldServicesLink : public CWorldServices {
 public:
  void RenderTerrainPreview(CWorld* world, CTexture** slot) override { ::RenderTerrainPreview(world, slot); }
  void ReleaseTexture(CTexture* texture) override {
    if (texture) ::ReleaseTexture(texture);
  }
  int GetGameModeDisplayFlags(uint32_t*) override { return 0; }
  CTexture* GetMapPanelTexture() override { return nullptr; }
  void RefreshMapPanelMasks() override {}
};

CWorldServicesLink g_link;

}  // namespace

void InstallWorldServicesLink() { SetWorldServices(&g_link); }
void RemoveWorldServicesLink() { SetWorldServices(nullptr); }
