// The stand-ins of the frame's services and the program's set of them.
#include "app/frame_services.h"

#include "game/game_flow_stand_ins.h"
#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "media/keyboard_mouse.h"

namespace {

// The interface step polls the input; there is no simulation step or device hook yet.
class CIdleGameFlowFrame : public CGameFlowFrame {
 public:
  void InterfaceStep(int) override { StandInInterfaceStep(); }
  void GameStep(int) override {}
  void OnDeviceChange() override {}
};

// The cameras' frame and step; the display switch goes to the open back end when it has one.
class CGraphicsLayerFrame : public CGraphicsFrame {
 public:
  void StepCameras() override { ::StepCameras(); }
  void UpdateCameras() override { ::UpdateCameras(); }
  void ActivateDisplay() override {
    if (RendererOps.RenderActivateDisplay) RendererOps.RenderActivateDisplay();
  }
  void DeactivateDisplay() override {
    if (RendererOps.RenderDeactivateDisplay) RendererOps.RenderDeactivateDisplay();
  }
};

class CIdleSceneFrame : public CSceneFrame {
 public:
  void DrawWorld(int) override {}
};

// No world sounds yet; keyboard and mouse follow the window's activation.
class CInputSoundFrame : public CSoundFrame {
 public:
  void UpdateWorldSounds(int) override {}
  void AcquireInput(int acquire) override { ::AcquireInput(acquire); }
};

}  // namespace

CFrameServices StandInFrameServices() {
  static CIdleGameFlowFrame gameFlow;
  static CGraphicsLayerFrame graphics;
  static CIdleSceneFrame scene;
  static CInputSoundFrame sound;
  return {&gameFlow, &graphics, &scene, &sound};
}

CFrameServices& GetFrameServices() {
  static CFrameServices services = StandInFrameServices();
  return services;
}

void ResetFrameServices() { GetFrameServices() = StandInFrameServices(); }
