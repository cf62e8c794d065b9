// The idle stand-ins of the frame's services and the program's set of them.
#include "app/frame_services.h"

namespace {

class CIdleGameFlowFrame : public CGameFlowFrame {
 public:
  void InterfaceStep(int) override {}
  void GameStep(int) override {}
  void OnDeviceChange() override {}
};

class CIdleGraphicsFrame : public CGraphicsFrame {
 public:
  void StepCameras() override {}
  void UpdateCameras() override {}
  // No back end is open, so there is no display to switch.
  void ActivateDisplay() override {}
  void DeactivateDisplay() override {}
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

CFrameServices IdleFrameServices() {
  static CIdleGameFlowFrame gameFlow;
  static CIdleGraphicsFrame graphics;
  static CIdleSceneFrame scene;
  static CIdleSoundFrame sound;
  return {&gameFlow, &graphics, &scene, &sound};
}

CFrameServices& GetFrameServices() {
  static CFrameServices services = IdleFrameServices();
  return services;
}

void ResetFrameServices() { GetFrameServices() = IdleFrameServices(); }
