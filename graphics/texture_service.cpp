// The installed texture service and its stand-in.
#include "graphics/texture_service.h"

namespace {

// Never destroyed: the arrays that release textures at exit may outlive any static object.
CNoTextureService& StandIn() {
  static CNoTextureService* standIn = new CNoTextureService;
  return *standIn;
}

CTextureService* g_service = nullptr;

}  // namespace

CTextureService& GetTextureService() { return g_service ? *g_service : StandIn(); }

void SetTextureService(CTextureService* service) { g_service = service; }
