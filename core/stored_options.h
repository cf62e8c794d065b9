// The stand-ins that keep what the options set as plain values until the graphics layer, the
// scene, sound and input, the game flow and the world install their own option sinks.
#pragma once

#include <cstdint>

#include "core/option_sinks.h"
#include "core/str_array.h"

// Implements the option sink interfaces with classes that record the last value given to them and
// do nothing else with it. Callers set options through the virtual setters and read them back from
// the public fields, which start at zero or empty. Simple setters are inline here, while those
// with a range check, a bit mask or several values are defined out of line. The accessors at the
// end each give one shared object per class.
class CStoredGraphicsOptions : public CGraphicsOptionSink {
 public:
  void SetHighDetail(int on) override { highDetail = on; }
  void SetGammaChannel(int channel, float value) override;  // no renderer to hand the triple to
  void SetMaxZoom(float zoom) override { maxZoom = zoom; }
  void SetAutoZoom(int on, float first, float second, float third) override;
  // The sign tells three states apart: 1 after on, -1 after off, and 0 while neither has been
  // called.
  void SwapStereoOn() override { stereoSign = 1; }
  void SwapStereoOff() override { stereoSign = -1; }

  int highDetail = 0;
  float gamma[3] = {0, 0, 0};
  float maxZoom = 0;
  int autoZoom = 0;
  float autoZoomParameters[3] = {0, 0, 0};
  int stereoSign = 0;
};

class CStoredSceneOptions : public CSceneOptionSink {
 public:
  void SetFogMode(int mode) override { fogMode = mode; }  // no renderer to refuse white fog
  // Gives back the last mode set, unchanged, or 0 before the first SetFogMode.
  int GetFogMode() const override { return fogMode; }
  void SetRenderFlag(int kind) override;
  void ClearRenderFlag(int kind) override;
  void SetMeshShadows(int on) override { meshShadows = on; }
  void SetMeshSpots(int on) override { meshSpots = on; }
  void SetDynamicSelection(int on) override { dynamicSelection = on; }
  void SetShinningSideColor(int on) override;
  void SetTunnelAmbientLight(float red, float green, float blue) override;
  void SetMinDrawDistance(float distance, float factor) override;
  // Clears both switches together; the other scene options keep their values.
  void ClearCampaignSwitches() override { rendererCampaignSwitch = terrainCampaignSwitch = 0; }

  int fogMode = 0;
  uint32_t renderFlags = 0;  // bit n: render switch n
  int meshShadows = 0;
  int meshSpots = 0;
  int dynamicSelection = 0;
  uint32_t stateFlags = 0;
  float tunnelAmbient[3] = {0, 0, 0};
  float minDrawDistance = 0;
  float drawDistanceFactor = 0;
  int rendererCampaignSwitch = 0;
  int terrainCampaignSwitch = 0;
};

class CStoredSoundOptions : public CSoundOptionSink {
 public:
  void SetSoundVolume(int category, int volume) override;
  void EnableMusicPlayback(int on) override { musicPlayback = on; }
  void SetMouseSensitivity(float sensitivity) override { mouseSensitivity = sensitivity; }
  void SetMouseButtonSwap(int on) override { mouseButtonSwap = on; }

  // One slot per category 0 to 7. They start at 0, so a category reads as 0 until its volume is
  // set.
  int volumes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int musicPlayback = 0;
  float mouseSensitivity = 0;
  int mouseButtonSwap = 0;
};

class CStoredGameFlowOptions : public CGameFlowOptionSink {
 public:
  // Valid key indexes run from 0 to 53; SetKeyBinding drops others.
  static constexpr int kKeyBindings = 54;

  void SetPanelOptions(int first, int second, int third) override;
  void SetOutputLineCount(int lines) override { outputLines = lines; }
  void SetOutputLineTime(int time) override { outputTime = time; }
  void SetShowCompass(int on) override;
  void SetMouseScrollSpeed(float speed) override { mouseScroll = speed; }
  void SetKeyboardScrollSpeed(float speed) override { keyboardScroll = speed; }
  void SetKeyBinding(int index, int first, int second) override;
  // Adds to the list on each call, without looking for the name in this list or in the disabled
  // one.
  void AddEnabledCampaign(const char* name) override { enabledCampaigns.Add(CNarrowStr(name)); }
  void AddDisabledCampaign(const char* name) override { disabledCampaigns.Add(CNarrowStr(name)); }
  // Returns the speed just stored, with no limit applied: a request for 30 gives back 30.
  int SetGameSpeed(int stepsPerSecond) override { return gameSpeed = stepsPerSecond; }
  // Returns 0 and leaves `flag` unwritten, so a caller must test the result before reading it.
  int FindWorldCameraFlag(int slot, uint32_t* flag) override { return 0; }  // no worlds yet

  int panelOptions[3] = {0, 0, 0};
  int outputLines = 0;
  int outputTime = 0;
  uint32_t interfaceFlags = 0;
  float mouseScroll = 0;
  float keyboardScroll = 0;
  // Two codes per binding, one byte each; all start at 0.
  uint8_t keyBindings[kKeyBindings][2] = {};
  CNarrowStrArray enabledCampaigns;
  CNarrowStrArray disabledCampaigns;
  int gameSpeed = 0;
};

class CStoredWorldOptions : public CWorldOptionSink {
 public:
  void ClearCampaignSwitch() override { campaignSwitch = 0; }

  int campaignSwitch = 0;
};

// The program's stand-ins, which GetOptionSinks starts with and ResetOptionSinks puts back.
CStoredGraphicsOptions& StoredGraphicsOptions();
CStoredSceneOptions& StoredSceneOptions();
CStoredSoundOptions& StoredSoundOptions();
CStoredGameFlowOptions& StoredGameFlowOptions();
CStoredWorldOptions& StoredWorldOptions();
