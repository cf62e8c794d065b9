// What the script interface needs of its neighbours above it: the game flow and interface, the
// graphics layer's cameras and texture cache, the scene, the arcade mode, the sound system and
// the GUI toolkit. The program installs
// their own forms; until then, and in tests that install none, a stand-in answers as with
// nothing there.
#pragma once

#include <cstdint>

#include "core/str.h"

class CPlayer;
class CScriptInstance;
class CWorld;
class CWorldView;
struct CFileLocation;

// The game flow, menus and interface.
class CScriptGameFlow {
 public:
  virtual ~CScriptGameFlow() = default;
  // The world's console-text list: an entry added (its index, -1 when none), removed, given a
  // text; SetConsoleText and SetConsoleTextParts ignore entries not in use and null worlds.
  virtual int AddConsoleText(CWorld* world, int x, int y, int a, int b) = 0;
  virtual void RemoveConsoleText(CWorld* world, int index) = 0;
  virtual void SetConsoleTextHandle(CWorld* world, int index, const CWideStr& text) = 0;
  virtual void SetConsoleText(CWorld* world, int entry, const char16_t* text) = 0;
  virtual void SetConsoleTextParts(CWorld* world, int entry, int player, const char16_t* text) = 0;
  // The briefing window: its flags cleared; opened on the current world's briefing (1).
  virtual void ClearBriefingFlags() = 0;
  virtual int OpenBriefingWindow(const char* key) = 0;
  // View pane `index` (-1 the active one) or null; its camera handle of a world slot (-1 its
  // current one) or null; the pane switched to the world's slot (0 when not allowed).
  virtual CWorldView* GetWorldView(int index) = 0;
  virtual void* GetViewCamera(CWorldView* view, int slot) = 0;
  virtual int ShowWorldInView(CWorld* world, CWorldView* view, int flag) = 0;
  virtual void SetViewTunnelMode(int on, CWorldView* view, int spare) = 0;
  // 1 hides the view panes, 0 restores them.
  virtual void HideWorldViews(int hide) = 0;
  // 1 while no info panel window exists; the interface rebuilt for the screen and a name.
  virtual int IsInfoPanelHidden() = 0;
  virtual void InitInterface(int width, int height, const char* name, int spare) = 0;
  virtual void GetScreenSize(int* width, int* height) = 0;
  virtual const char* GetInterfaceName() = 0;
  // The interface step measures its frame time afresh.
  virtual void RestartFrameTime() = 0;
  // Loads the mission file into the slot, making the world with its mission host around the
  // instance, which it takes over (destroyed when nothing is loaded). 1 when loaded.
  virtual int LoadMissionIntoWorld(const CFileLocation& location, CScriptInstance* instance, int loadFlags,
                                   int slot, int mode) = 0;
  // Ends the world (every world for null) and empties its slot.
  virtual void RemoveWorlds(CWorld* world, int value) = 0;
  virtual void MakeStartAutosave() = 0;
  virtual void SaveAtMissionEnd(int mission) = 0;
  virtual void PauseSimulation(int pause) = 0;
  // The profile's campaign lists.
  virtual void AddEnabledCampaign(const char* name) = 0;
  virtual void RemoveEnabledCampaign(const char* name) = 0;
  virtual void AddDisabledCampaign(const char* name) = 0;
  virtual void RemoveDisabledCampaign(const char* name) = 0;
  virtual void SaveProfile() = 0;
  // Quit instead of showing the front end.
  virtual void RequestQuitOnMenu(int spare) = 0;
  // The day clock to phase t of its day, a day later when already past it.
  virtual void SetDayClockPhase(int32_t t) = 0;
  virtual void SetLoadingSteps(int n) = 0;
  virtual void SetLoadingText(const char* fileName) = 0;
  virtual void SetPendingCutscene(const char* video, const char* subtitleKey, int value) = 0;
  virtual void PlayCutscene(const char* video, const char* subtitleKey, int value, int a, int b, int c) = 0;
  // The victory or defeat box; null answers yes at once.
  virtual void ShowMissionEndMessage(const char16_t* text) = 0;
  // The game controller's current player (whose view is shown), or null.
  virtual CPlayer* GetCurrentPlayer() = 0;
};

// The graphics layer's texture cache and cameras (camera -1 is the current one, 0..2 the presets).
class CScriptGraphics {
 public:
  virtual ~CScriptGraphics() = default;
  // The images of every cached texture freed; they reload on their next use.
  virtual void ReleaseTextureImages() = 0;
  // Positions in map units, angles in radians.
  virtual void PlaceCameraForPreset(float x, float y, float z, float heading, float pitch, int camera,
                                    int flag) = 0;
  // A linear move over the steps; negative values keep the current ones; the heading turns the
  // positive way for a non-zero direction.
  virtual void ScriptSetCamera(int steps, float x, float y, float z, float heading, float pitch, int direction,
                               int camera) = 0;
  virtual void SaveCameraState(int camera) = 0;
  virtual void RestoreCameraState(int camera) = 0;
  virtual void MarkCameraChanged(int camera) = 0;
};

// The scene's world renderer.
class CScriptScene {
 public:
  virtual ~CScriptScene() = default;
  virtual void SetScriptCameraName(const char* name) = 0;
};

// The arcade helicopter mode.
class CScriptArcade {
 public:
  virtual ~CScriptArcade() = default;
  virtual void ArcadeBeginMissionEnd(int spare) = 0;
  virtual void CreateArcadeMode(CPlayer* player, int slot) = 0;
  // -1 hides the counter.
  virtual void SetArcadeHudCounter(int value) = 0;
  // A picture over the HUD, its rectangle in fractions of the screen.
  virtual void LoadHudPicture(const char* name, float left, float top, float right, float bottom) = 0;
  virtual void SetCurrentCameraValue() = 0;
  // The arcade camera at the track start of the current world.
  virtual void PlaceArcadeCamera(int flag) = 0;
  // 1 or 2, set when a campaign begins; and the number of the player the arcade mode has active.
  virtual void SetArcadePlayerCount(int count) = 0;
  virtual int GetArcadePlayerCount() = 0;
  virtual int GetActiveArcadePlayer() = 0;
};

class CSoundSample;

// The sound system's samples and music.
class CScriptSound {
 public:
  virtual ~CScriptSound() = default;
  // The cached sample of the name with one reference for the caller, or null.
  virtual CSoundSample* GetSoundSample(const char* name) = 0;
  virtual void ReleaseSoundSample(CSoundSample* sample) = 0;
  // Played without a position, at the interface volume or at the volume of category 0..7.
  virtual void PlayInterfaceSound(CSoundSample* sample) = 0;
  virtual void PlaySoundAtCategoryVolume(CSoundSample* sample, int category) = 0;
  virtual void PlayMusicTrack(const char* name, int a, int b, int c) = 0;
};

// The GUI toolkit's in-game message box.
class CScriptGui {
 public:
  virtual ~CScriptGui() = default;
  // A modal box of the text; type 0 has one OK button, and a raised box stands higher on the
  // screen. Returns at once.
  virtual void MessageBoxGui(const char16_t* text, uint32_t type, int raise) = 0;
};

// The installed neighbours, or the stand-ins; null puts the stand-in back.
CScriptGameFlow& ScriptGameFlow();
CScriptGraphics& ScriptGraphics();
CScriptScene& ScriptScene();
CScriptArcade& ScriptArcade();
CScriptSound& ScriptSound();
CScriptGui& ScriptGui();
void SetScriptGameFlow(CScriptGameFlow* neighbour);
void SetScriptGraphics(CScriptGraphics* neighbour);
void SetScriptScene(CScriptScene* neighbour);
void SetScriptArcade(CScriptArcade* neighbour);
void SetScriptSound(CScriptSound* neighbour);
void SetScriptGui(CScriptGui* neighbour);
