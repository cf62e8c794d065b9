// The frame's services: the game flow's steps, the cameras, the world frame and the sounds, and
// the program's set of them.
#include "app/frame_services.h"

#include "sound/game_sounds.h"
#include "game/game_flow.h"
#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "media/keyboard_mouse.h"
#include "scene/world_frame.h"

namespace {

// The game flow's steps; no game controller takes device changes yet.
class CGameFlowSteps : public CGameFlowFrame {
 public:
  void InterfaceStep(int argument) override { ::InterfaceStep(argument); }
  void GameStep(int argument) override { ::GameStep(argument); }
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

// The scene's world frame.
class CWorldSceneFrame : public CSceneFrame {
 public:
  void DrawWorld(int argument) override { ::DrawWorld(argument); }
};

// The world's sound update; keyboard and mouse follow the window's activation.
class CInputSoundFrame : public CSoundFrame {
 public:
  void UpdateWorldSounds(int) override { ::UpdateWorldSounds(); }
  void AcquireInput(int acquire) override { ::AcquireInput(acquire); }
};

}  // namespace

CFrameServices StandInFrameServices() {
  static CGameFlowSteps gameFlow;
  static CGraphicsLayerFrame graphics;
  static CWorldSceneFrame scene;
  static CInputSoundFrame sound;
  return {&gameFlow, &graphics, &scene, &sound};
}

CFrameServices& GetFrameServices() {
  static CFrameServices services = StandInFrameServices();
  return services;
}

void ResetFrameServices() { GetFrameServices() = StandInFrameServices(); }
