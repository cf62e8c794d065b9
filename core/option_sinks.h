// What the game options and the session reset set in the graphics layer, the scene, sound and
// input, the game flow and the world; each subsystem installs its own sink.
#pragma once

#include <cstdint>

// The graphics layer's settings.
class CGraphicsOptionSink {
 public:
  virtual ~CGraphicsOptionSink() = default;
  // Bit 0 of the renderer flags word, read by the back ends.
  virtual void SetHighDetail(int on) = 0;
  // One channel (0 red, 1 green, 2 blue) of the renderer record's gamma triple; an open renderer
  // that supports gamma then gets the whole triple through its set-gamma operation.
  virtual void SetGammaChannel(int channel, float value) = 0;
  virtual void SetMaxZoom(float zoom) = 0;
  // The camera's automatic zoom: its switch and its three parameters.
  virtual void SetAutoZoom(int on, float first, float second, float third) = 0;
  // The stereo sign of the sound listener: positive, or negative.
  virtual void SwapStereoOn() = 0;
  virtual void SwapStereoOff() = 0;
};

// The scene renderer's settings.
class CSceneOptionSink {
 public:
  virtual ~CSceneOptionSink() = default;
  // 1 normal fog, 2 white fog (1 when the open renderer cannot draw it); 0 until first set.
  virtual void SetFogMode(int mode) = 0;
  virtual int GetFogMode() const = 0;
  // Render switches: 0 rain, 1 snow, 7 tunnels, 8 transparent tunnels, 9 atmospheric fog,
  // 10 terrain shadows, 13 low-resolution textures (switching it reloads the textures).
  virtual void SetRenderFlag(int kind) = 0;
  virtual void ClearRenderFlag(int kind) = 0;
  virtual void SetMeshShadows(int on) = 0;
  virtual void SetMeshSpots(int on) = 0;
  virtual void SetDynamicSelection(int on) = 0;
  // Bit 0x40 of the world renderer's state flags: the lit side drawn in the side colour.
  virtual void SetShinningSideColor(int on) = 0;
  // The tunnel ambient light, one value per colour channel.
  virtual void SetTunnelAmbientLight(float red, float green, float blue) = 0;
  // The terrain's minimum draw distance, and the view distance the next frame starts from.
  virtual void SetMinDrawDistance(float distance, float viewDistance) = 0;
  // The per-campaign switches of the world renderer and of the terrain drawing.
  virtual void ClearCampaignSwitches() = 0;
};

// Sound and input settings.
class CSoundOptionSink {
 public:
  virtual ~CSoundOptionSink() = default;
  // Categories 0 track, 1 main, 2 intro, 3 effects, 4 units, 5 buildings, 6 interface,
  // 7 environment.
  virtual void SetSoundVolume(int category, int volume) = 0;
  virtual void EnableMusicPlayback(int on) = 0;
  virtual void SetMouseSensitivity(float sensitivity) = 0;
  // The swap of the left and right mouse buttons.
  virtual void SetMouseButtonSwap(int on) = 0;
};

// The game flow's and the interface's settings.
class CGameFlowOptionSink {
 public:
  virtual ~CGameFlowOptionSink() = default;
  // The panel option bits; the in-game panels are rebuilt when a mission or the editor runs.
  virtual void SetPanelOptions(int first, int second, int third) = 0;
  virtual void SetOutputLineCount(int lines) = 0;
  virtual void SetOutputLineTime(int time) = 0;
  // Bit 0x80000 of the interface flags word.
  virtual void SetShowCompass(int on) = 0;
  virtual void SetMouseScrollSpeed(float speed) = 0;
  virtual void SetKeyboardScrollSpeed(float speed) = 0;
  // The two key codes (0..255) of key-binding entry 0..53.
  virtual void SetKeyBinding(int index, int first, int second) = 0;
  virtual void AddEnabledCampaign(const char* name) = 0;
  virtual void AddDisabledCampaign(const char* name) = 0;
  // Steps per second of the simulation; returns the value.
  virtual int SetGameSpeed(int stepsPerSecond) = 0;
  // The flag of the camera record assigned to the current player of the world in a slot (0..2,
  // or -1 the current world); 0 when the slot is empty or no world is current.
  virtual int FindWorldCameraFlag(int slot, uint32_t* flag) = 0;
};

// The world module's settings.
class CWorldOptionSink {
 public:
  virtual ~CWorldOptionSink() = default;
  // The per-campaign switch read by the world console entries and the object numbering.
  virtual void ClearCampaignSwitch() = 0;
};

// Where the options go. Each member is the stored stand-in (core/stored_options.h) until its
// subsystem installs its own; none is ever null.
struct COptionSinks {
  CGraphicsOptionSink* graphics;
  CSceneOptionSink* scene;
  CSoundOptionSink* sound;
  CGameFlowOptionSink* gameFlow;
  CWorldOptionSink* world;
};

COptionSinks& GetOptionSinks();
// Puts the stored stand-ins back in every member.
void ResetOptionSinks();
