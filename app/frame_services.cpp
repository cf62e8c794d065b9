// The stand-ins of the frame's services and the program's set of them.
#include "app/frame_services.h"

#include "graphics/camera.h"
#include "graphics/renderer_ops.h"

namespace {

class CIdleGameFlowFrame : public CGameFlowFrame {
 public:
  void InterfaceStep(int) override {}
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

class CIdleSoundFrame : public CSoundFrame {
 public:
  void UpdateWorldSounds(int) override {}
  void AcquireInput(int) override {}
};

}  // namespace

CFrameServices StandInFrameServices() {
  static CIdleGameFlowFrame gameFlow;
  static CGraphicsLayerFrame graphics;
  static CIdleSceneFrame scene;
  static CIdleSoundFrame sound;
  return {&gameFlow, &graphics, &scene, &sound};
}

CFrameServices& GetFrameServices() {
  static CFrameServices services = StandInFrameServices();
  return services;
}

void ResetFrameServices() { GetFrameServices() = StandInFrameServices(); }
