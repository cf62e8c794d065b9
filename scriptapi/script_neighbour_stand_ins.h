// The script interface's neighbours with nothing there: no interface, panes, profile, cameras,
// scene, arcade mode, sounds or message boxes. The neighbours' own forms derive from them and
// grow as they do.
#pragma once

#include "scriptapi/script_neighbours.h"

// Answers the script natives' calls while no real neighbour is installed, so callers always have
// an object to call. Commands mostly do nothing, and queries mostly give the value that stands for
// absence: null, 0 or -1. A null pane, for example, makes ShowCameraWorld return false, so the
// camera natives stop before they reach the graphics. The one piece of state kept here is the
// arcade player count. A derived form can override part of the calls and inherit the rest.
class CNoScriptGameFlow : public CScriptGameFlow {
 public:
  int AddConsoleText(CWorld*, int, int, int, int) override { return -1; }
  void RemoveConsoleText(CWorld*, int) override {}
  void SetConsoleTextHandle(CWorld*, int, const CWideStr&) override {}
  void SetConsoleText(CWorld*, int, const char16_t*) override {}
  void SetConsoleTextParts(CWorld*, int, int, const char16_t*) override {}
  void ClearBriefingFlags() override {}
  // Gives 1, the answer for an opened window, so a caller that tests the result goes on as if the
  // briefing were shown.
  int OpenBriefingWindow(const char*) override { return 1; }
  CWorldView* GetWorldView(int) override { return nullptr; }
  void* GetViewCamera(CWorldView*, int) override { return nullptr; }
  int ShowWorldInView(CWorld*, CWorldView*, int) override { return 0; }
  void SetViewTunnelMode(int, CWorldView*, int) override {}
  void HideWorldViews(int) override {}
  // No window at all, so none of the info panel either.
  int IsInfoPanelHidden() override { return 1; }
  void InitInterface(int, int, const char*, int) override {}
  // Both pointers are written without a test, so the caller must pass two valid ones and must not
  // divide by the size it gets.
  void GetScreenSize(int* width, int* height) override { *width = *height = 0; }
  const char* GetInterfaceName() override { return "InterfaceUSA"; }
  void RestartFrameTime() override {}
  // Nothing loads: the instance the world would have adopted is destroyed.
  int LoadMissionIntoWorld(const CFileLocation&, CScriptInstance* instance, int, int, int) override;
  void RemoveWorlds(CWorld*, int) override {}
  void MakeStartAutosave() override {}
  void SaveAtMissionEnd(int) override {}
  void PauseSimulation(int) override {}
  void AddEnabledCampaign(const char*) override {}
  void RemoveEnabledCampaign(const char*) override {}
  void AddDisabledCampaign(const char*) override {}
  void RemoveDisabledCampaign(const char*) override {}
  void SaveProfile() override {}
  void RequestQuitOnMenu(int) override {}
  void SetDayClockPhase(int32_t) override {}
  void SetLoadingSteps(int) override {}
  void SetLoadingText(const char*) override {}
  void SetPendingCutscene(const char*, const char*, int) override {}
  void PlayCutscene(const char*, const char*, int, int, int, int) override {}
  void ShowMissionEndMessage(const char16_t*) override {}
  CPlayer* GetCurrentPlayer() override { return nullptr; }
};

class CNoScriptGraphics : public CScriptGraphics {
 public:
  void ReleaseTextureImages() override {}
  void PlaceCameraForPreset(float, float, float, float, float, int, int) override {}
  void ScriptSetCamera(int, float, float, float, float, float, int, int) override {}
  void SaveCameraState(int) override {}
  void RestoreCameraState(int) override {}
  void MarkCameraChanged(int) override {}
};

class CNoScriptScene : public CScriptScene {
 public:
  void SetScriptCameraName(const char*) override {}
};

class CNoScriptArcade : public CScriptArcade {
 public:
  void ArcadeBeginMissionEnd(int) override {}
  void CreateArcadeMode(CPlayer*, int) override {}
  void SetArcadeHudCounter(int) override {}
  void LoadHudPicture(const char*, float, float, float, float) override {}
  void SetCurrentCameraValue() override {}
  void PlaceArcadeCamera(int) override {}
  // Kept as given, with no range check: after a call with 2, GetArcadePlayerCount gives 2.
  void SetArcadePlayerCount(int count) override { m_playerCount = count; }
  int GetArcadePlayerCount() override { return m_playerCount; }
  int GetActiveArcadePlayer() override { return 0; }

 private:
  // Starts at 1, so a read before any campaign has set the count still gets a valid number of
  // players.
  int m_playerCount = 1;
};

class CNoScriptSound : public CScriptSound {
 public:
  // The null carries no reference, so the caller has nothing to give back through
  // ReleaseSoundSample.
  CSoundSample* GetSoundSample(const char*) override { return nullptr; }
  void ReleaseSoundSample(CSoundSample*) override {}
  void PlayInterfaceSound(CSoundSample*) override {}
  void PlaySoundAtCategoryVolume(CSoundSample*, int) override {}
  void PlayMusicTrack(const char*, int, int, int) override {}
};

class CNoScriptGui : public CScriptGui {
 public:
  void MessageBoxGui(const char16_t*, uint32_t, int) override {}
};
