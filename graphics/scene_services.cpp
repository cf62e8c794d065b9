// The installed scene operations and their do-nothing stand-in.
#include "graphics/scene_services.h"

namespace {
CGraphicsSceneServices g_noScene;
CGraphicsSceneServices* g_scene = &g_noScene;
}  // namespace

CGraphicsSceneServices& GraphicsSceneServices() { return *g_scene; }
void SetGraphicsSceneServices(CGraphicsSceneServices* services) { g_scene = services ? services : &g_noScene; }
