// The start-up's calls into the scene: the world renderer's start and shutdown.
#include "app/startup_services.h"
#include "scene/world_renderer.h"

namespace {

class CProgramSceneStartup : public CSceneStartup {
 public:
  int InitWorldRenderer(int deviceIndex, pal::Window* window) override {
    return ::InitWorldRenderer(deviceIndex, window);
  }
  void ShutdownWorldRenderer(int windowed) override { ::ShutdownWorldRenderer(windowed); }
};

}  // namespace

CSceneStartup* ProgramSceneStartup() {
  static CProgramSceneStartup* scene = new CProgramSceneStartup;
  return scene;
}
