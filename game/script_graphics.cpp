// The graphics layer's side of the script interface: the texture cache and the cameras. The
// cameras keep no changed flag per preset yet, so marking one does nothing.
#include "game/script_game_flow.h"

#include "graphics/camera.h"
#include "graphics/texture.h"
#include "scriptapi/script_neighbour_stand_ins.h"

namespace {

class CGraphicsScriptServices : public CNoScriptGraphics {
 public:
  void ReleaseTextureImages() override { ReleaseAllRegisteredImages(); }
  void PlaceCameraForPreset(float x, float y, float z, float heading, float pitch, int camera, int flag) override {
    ::PlaceCameraForPreset(x, y, z, heading, pitch, camera, flag);
  }
  void ScriptSetCamera(int steps, float x, float y, float z, float heading, float pitch, int direction,
                       int camera) override {
    ::ScriptSetCamera(steps, x, y, z, heading, pitch, direction, camera);
  }
  void SaveCameraState(int camera) override { ::SaveCameraState(camera); }
  void RestoreCameraState(int camera) override { ::RestoreCameraState(camera); }
};

}  // namespace

void InstallScriptGraphics() {
  // Made once and never destroyed: clean-ups at exit may still reach it.
  static CGraphicsScriptServices* graphics = new CGraphicsScriptServices;
  SetScriptGraphics(graphics);
}
