// What the start-up and the shutdown call in the subsystems that come after the frame: the game
// flow, the graphics layer's textures, models and cameras, the Direct3D back end, the scene, sound
// with video and input, and the GUI toolkit. Each subsystem installs its own; until then the
// stand-ins of app/startup_stand_ins.cpp serve.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "gui/gui_startup.h"

namespace pal {
class Window;
}

// The game flow, menus and interface.
class CGameFlowStartup {
 public:
  virtual ~CGameFlowStartup() = default;
  // The game's hash tables, once at start: the language text table gets 1511 buckets, the
  // parameter database's name maps 199 and 101, the sample cache 1009.
  virtual void CreateGameHashTables() = 0;
  // One-time set-up of the game data (slots, game state 5, the parameter database, the script
  // classes and the tables), and its release at program end.
  virtual void InitGameData() = 0;
  virtual void ShutdownGameData() = 0;
  // Game state 5 (nothing loaded); the loading flags cleared.
  virtual void ResetSessionState() = 0;
  virtual void SetScoreServerName(const CNarrowStr& name) = 0;
  // The interface size; the view-layout flags cleared.
  virtual void SetFrameSize(int width, int height) = 0;
  // Nonzero on success; 0 when the profile does not exist or cannot be read.
  virtual int LoadProfile(const char* name) = 0;
  // Nonzero when the profile was created with its defaults.
  virtual int CreateProfile(const char* name) = 0;
  virtual void SaveProfile() = 0;
  // The 3D-sound switch of the current profile.
  virtual int GetProfileSound3D() = 0;
  // After a profile came from the command line.
  virtual void ResetStartScreen() = 0;
  // The game controller's mouse drag rectangle.
  virtual void SetDragRectCorners(int x1, int y1, int x2, int y2) = 0;
  // The interface root, which lives through the main loop, and the front-end screen it builds
  // for the screen size (the start-up passes 0 for the last two).
  virtual void CreateInterfaceRoot() = 0;
  virtual void InitInterface(int width, int height, int third, int fourth) = 0;
  virtual void DestroyInterfaceRoot() = 0;
  // The console's output: the on-screen output lines.
  virtual void ShowOutputMessage(const char16_t* text) = 0;
  // Whether "video\background.twv" opened at start; the front end reads it.
  virtual void SetBackgroundMovieAvailable(int available) = 0;
  // The release, once at exit, of the reference to the pop-up window.
  virtual void ReleasePopupWindowRef() = 0;
};

// The graphics layer's textures, object models and cameras.
class CGraphicsStartup {
 public:
  virtual ~CGraphicsStartup() = default;
  // Binds the JPEG library's entry points; without it JPEG-compressed textures are unavailable.
  virtual void BindJpegLibrary(const char* libraryName) = 0;
  virtual void UnbindJpegLibrary() = 0;
  // HeadLight, HeadLightAlpha, Light, Light2 and Snow from the textures folder.
  virtual void LoadFixedTextures() = 0;
  virtual void ReleaseFixedTextures() = 0;
  virtual void ReleaseAllObjectModels() = 0;
  // Releases the textures that nothing references any more.
  virtual void PurgeTextures() = 0;
  // Clears the camera presets and the pick point.
  virtual void ResetCameras() = 0;
  // Releases every camera's reference to the object it follows, and the picked object.
  virtual void ReleaseCameraTargets() = 0;
};

// The Direct3D back end's own objects, apart from its device list.
class CDirect3DStartup {
 public:
  virtual ~CDirect3DStartup() = default;
  // Creates the Direct3D object when it does not exist yet.
  virtual void CreateDirect3D() = 0;
  // Releases the Direct3D and display objects that exist; safe when none does.
  virtual void ReleaseDirect3D() = 0;
};

// The scene and terrain renderer.
class CSceneStartup {
 public:
  virtual ~CSceneStartup() = default;
  // Opens the graphics device of the device-list entry and loads the world renderer's textures
  // and effect meshes; 0 when the device cannot be opened.
  virtual int InitWorldRenderer(int deviceIndex, pal::Window* window) = 0;
  // Releases them and closes the device; `windowed` 1 when the program ran in a window.
  virtual void ShutdownWorldRenderer(int windowed) = 0;
};

// Sound, video and input.
class CSoundStartup {
 public:
  virtual ~CSoundStartup() = default;
  // Every volume category 255 (the environment 220), and the player's start-up console script.
  virtual void LoadDefaultPlayerSettings() = 0;
  // The values the sound system reads as it opens: two channel counts, a distance and its square.
  virtual void SetSoundTuning(int channelsA, int channelsB, int distance, int distanceSquared) = 0;
  // The two factors set after the sound system opened.
  virtual void SetSoundFactors(float first, float second) = 0;
  // Opens the sound output only to learn whether 3D buffers work, and closes it again.
  virtual void ProbeSound3D(pal::Window* window, int cooperativeLevel, uint32_t frequency) = 0;
  virtual void EnableMusic(int enable) = 0;
  virtual void StartSoundSystem(uint32_t frequency, int sound3D) = 0;
  virtual void CloseSoundSystemIfOpen() = 0;
  // The preparation before the intro movies.
  virtual void StartMusicBuffer() = 0;
  virtual void RequestMusicRelease() = 0;
  virtual void StopMusic() = 0;
  // Nonzero when the movie opened.
  virtual int StartMovie(const char* movieName, const char* soundName) = 0;
  // Shows the next picture at the movie's own pace; 0 once the movie has ended.
  virtual int StepMovie() = 0;
  // Closes the movie and its sound; safe when none is open.
  virtual void StopMovie() = 0;
  // 1: releases the menu background movie.
  virtual void DrawBackgroundVideo(int release) = 0;
  // Each player's input device from the profile's configuration.
  virtual void InitPlayerInput() = 0;
  // Keyboard and mouse, until ShutdownInput.
  virtual void InitInput() = 0;
  virtual void ShutdownInput() = 0;
};

// Where the start-up's calls go; none is ever null.
struct CStartupServices {
  CGameFlowStartup* gameFlow;
  CGraphicsStartup* graphics;
  CDirect3DStartup* direct3D;
  CSceneStartup* scene;
  CSoundStartup* sound;
  CGuiStartup* gui;
};

// The stand-ins, which do the least each subsystem's service has to until it exists; the sound
// member is the program's own (app/sound_startup.cpp).
CStartupServices StandInStartupServices();
CSoundStartup* ProgramSoundStartup();
// The game sound's volume categories as the movies' sound neighbour (media/media_neighbours.h).
void InstallMediaSound();
void RemoveMediaSound();
// The graphics layer's: the JPEG library, the fixed textures, the models, the purge and the
// cameras.
CGraphicsStartup* ProgramGraphicsStartup();
// The scene's: the world renderer's start and shutdown.
CSceneStartup* ProgramSceneStartup();
// The Direct3D back end's object, made for the device listing and released after it.
CDirect3DStartup* ProgramDirect3DStartup();

// The program's services, the stand-ins until the subsystems install their own.
CStartupServices& GetStartupServices();
// Puts the stand-ins back in every member.
void ResetStartupServices();

// The console's output callback: the game flow's on-screen output lines.
void ShowOutputMessage(const char16_t* text);
// The pop-up window reference's clean-up at exit.
void ReleasePopupWindowRef();
