// The frame's services: the game flow's steps and the stand-ins of the rest, and the program's
// set of them.
#include "app/frame_services.h"

#include "game/game_flow.h"
#include "graphics/renderer_ops.h"

namespace {

// The game flow's steps; no game controller takes device changes yet.
class CGameFlowSteps : public CGameFlowFrame {
 public:
  void InterfaceStep(int argument) override { ::InterfaceStep(argument); }
  void GameStep(int argument) override { ::GameStep(argument); }
  void OnDeviceChange() override {}
};

// No cameras yet; the display switch goes to the open back end when it has one.
class CDisplayOnlyGraphicsFrame : public CGraphicsFrame {
 public:
  void StepCameras() override {}
  void UpdateCameras() override {}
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
  static CGameFlowSteps gameFlow;
  static CDisplayOnlyGraphicsFrame graphics;
  static CIdleSceneFrame scene;
  static CIdleSoundFrame sound;
  return {&gameFlow, &graphics, &scene, &sound};
}

CFrameServices& GetFrameServices() {
  static CFrameServices services = StandInFrameServices();
  return services;
}

void ResetFrameServices() { GetFrameServices() = StandInFrameServices(); }
