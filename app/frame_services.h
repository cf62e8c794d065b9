// What the frame loop and the main window call in the game flow, the graphics layer, the scene
// and sound and input; each subsystem installs its own, and until then a stand-in serves.
#pragma once

#include <cstdint>

// The game flow's frame and step.
class CGameFlowFrame {
 public:
  virtual ~CGameFlowFrame() = default;
  // Main thread, once per frame: input poll, GUI window manager, pending mission loads. It may
  // start and stop the simulation and set the frame rates.
  virtual void InterfaceStep(int argument) = 0;
  // Simulation thread, once per step: campaign, players, worlds and their objects, game mode.
  virtual void GameStep(int argument) = 0;
  // The game controller's hook for a device that came or went.
  virtual void OnDeviceChange() = 0;
};

// The graphics layer's cameras and the open renderer's display switch.
class CGraphicsFrame {
 public:
  virtual ~CGraphicsFrame() = default;
  // Camera motion for the time since the last call; main thread, inside the frame.
  virtual void StepCameras() = 0;
  // The per-step update of every camera record; simulation thread.
  virtual void UpdateCameras() = 0;
  // The open back end's activate-display and deactivate-display operations, when it has them.
  virtual void ActivateDisplay() = 0;
  virtual void DeactivateDisplay() = 0;
};

// The scene's drawing of one frame.
class CSceneFrame {
 public:
  virtual ~CSceneFrame() = default;
  // World, HUD, GUI, video and mouse-over text; main thread.
  virtual void DrawWorld(int argument) = 0;
};

// Sound and input.
class CSoundFrame {
 public:
  virtual ~CSoundFrame() = default;
  // One sound update: listener, the sound requests of nearby objects, rain and wind loops.
  virtual void UpdateWorldSounds(int argument) = 0;
  // Acquires (1) or gives up (0) mouse and keyboard.
  virtual void AcquireInput(int acquire) = 0;
};

// Where the frame's calls go; none is ever null.
struct CFrameServices {
  CGameFlowFrame* gameFlow;
  CGraphicsFrame* graphics;
  CSceneFrame* scene;
  CSoundFrame* sound;
};

// The program's own members: the game flow's steps, the cameras (the display switch goes to the
// renderer table's slots when the open back end filled them), the scene's world frame, and the
// world sounds with the input's acquisition.
CFrameServices StandInFrameServices();

// The program's services, the stand-ins until the subsystems install their own.
CFrameServices& GetFrameServices();
// Puts the stand-ins back in every member.
void ResetFrameServices();
