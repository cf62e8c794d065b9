// A recording form of the start-up's services: every call becomes a line of one log, which the
// recording back end can share, and the answers are the test's. The scene's calls go on to the
// stand-in, which opens and closes the device of the installed back end.
#pragma once

#include <string>
#include <vector>

#include "app/startup_services.h"
#include "platform/call_log.h"
#include "platform/str_printf.h"

namespace vt_test {

using pal::StrPrintf;

class StartupRecorder : public CGameFlowStartup,
                        public CGraphicsStartup,
                        public CDirect3DStartup,
                        public CSceneStartup,
                        public CSoundStartup,
                        public CGuiStartup {
 public:
  // Installs itself in every member of the program's services; the destructor puts the
  // stand-ins back.
  explicit StartupRecorder(pal::CallLog& log) : log_(log) {
    GetStartupServices() = {this, this, this, this, this, this};
  }
  ~StartupRecorder() override { ResetStartupServices(); }

  // Answers. LoadProfile takes its answers from the front of the list, then answers `loads`.
  std::vector<int> loadAnswers;
  int loads = 1;
  int creates = 1;
  int sound3D = 1;
  std::vector<int> movieOpens;  // StartMovie's answer for intro n; 0 past the end
  int pictures = 0;             // StepMovie answers 1 this many times per movie, then 0
  bool quitAtInterface = true;  // InitInterface posts the quit, so the main loop ends at once

  // Game flow.
  void CreateGameHashTables() override { Note("CreateGameHashTables"); }
  void InitGameData() override { Note("InitGameData"); }
  void ShutdownGameData() override { Note("ShutdownGameData"); }
  void ResetSessionState() override { Note("ResetSessionState"); }
  void SetScoreServerName(const CNarrowStr& name) override {
    Note("SetScoreServerName(" + std::string(name.c_str()) + ")");
  }
  void SetFrameSize(int width, int height) override { Note(StrPrintf("SetFrameSize(%d,%d)", width, height)); }
  int LoadProfile(const char* name) override;
  int CreateProfile(const char* name) override {
    Note("CreateProfile(" + std::string(name) + ")");
    return creates;
  }
  void SaveProfile() override { Note("SaveProfile"); }
  int GetProfileSound3D() override { return sound3D; }
  void ResetStartScreen() override { Note("ResetStartScreen"); }
  void SetDragRectCorners(int x1, int y1, int x2, int y2) override {
    Note(StrPrintf("SetDragRectCorners(%d,%d,%d,%d)", x1, y1, x2, y2));
  }
  void CreateInterfaceRoot() override { Note("CreateInterfaceRoot"); }
  void InitInterface(int width, int height, int third, int fourth) override;
  void DestroyInterfaceRoot() override { Note("DestroyInterfaceRoot"); }
  void ShowOutputMessage(const char16_t* text) override { output.push_back(text); }
  void SetBackgroundMovieAvailable(int available) override {
    Note(StrPrintf("SetBackgroundMovieAvailable(%d)", available));
  }
  void ReleasePopupWindowRef() override { Note("ReleasePopupWindowRef"); }

  // Graphics.
  void BindJpegLibrary(const char* name) override { Note("BindJpegLibrary(" + std::string(name) + ")"); }
  void UnbindJpegLibrary() override { Note("UnbindJpegLibrary"); }
  void LoadFixedTextures() override { Note("LoadFixedTextures"); }
  void ReleaseFixedTextures() override { Note("ReleaseFixedTextures"); }
  void ReleaseAllObjectModels() override { Note("ReleaseAllObjectModels"); }
  void PurgeTextures() override { Note("PurgeTextures"); }
  void ResetCameras() override { Note("ResetCameras"); }
  void ReleaseCameraTargets() override { Note("ReleaseCameraTargets"); }

  // Direct3D.
  void CreateDirect3D() override { Note("CreateDirect3D"); }
  void ReleaseDirect3D() override { Note("ReleaseDirect3D"); }

  // Scene.
  int InitWorldRenderer(int deviceIndex, pal::Window* window) override;
  void ShutdownWorldRenderer(int windowed) override;

  // Sound, video and input.
  void LoadDefaultPlayerSettings() override { Note("LoadDefaultPlayerSettings"); }
  void SetSoundTuning(int a, int b, int distance, int squared) override {
    Note(StrPrintf("SetSoundTuning(%d,%d,%d,%d)", a, b, distance, squared));
  }
  void SetSoundFactors(float first, float second) override {
    Note(StrPrintf("SetSoundFactors(%g,%g)", first, second));
  }
  void ProbeSound3D(pal::Window* window, int level, uint32_t frequency) override {
    Note(StrPrintf("ProbeSound3D(%s,%d,%u)", window ? "window" : "null", level, frequency));
  }
  void EnableMusic(int enable) override { Note(StrPrintf("EnableMusic(%d)", enable)); }
  void StartSoundSystem(uint32_t frequency, int sound3DSwitch) override {
    Note(StrPrintf("StartSoundSystem(%u,%d)", frequency, sound3DSwitch));
  }
  void CloseSoundSystemIfOpen() override { Note("CloseSoundSystemIfOpen"); }
  void StartMusicBuffer() override { Note("StartMusicBuffer"); }
  void RequestMusicRelease() override { Note("RequestMusicRelease"); }
  void StopMusic() override { Note("StopMusic"); }
  int StartMovie(const char* movie, const char* sound) override;
  int StepMovie() override;
  void StopMovie() override { Note("StopMovie"); }
  void DrawBackgroundVideo(int release) override { Note(StrPrintf("DrawBackgroundVideo(%d)", release)); }
  void InitPlayerInput() override { Note("InitPlayerInput"); }
  void InitInput() override { Note("InitInput"); }
  void ShutdownInput() override { Note("ShutdownInput"); }

  // GUI.
  void CloseInterfaceRegistry() override { Note("CloseInterfaceRegistry"); }
  void FreeInterfaceResources() override { Note("FreeInterfaceResources"); }

  std::vector<std::u16string> output;  // what the console printed

 private:
  void Note(const std::string& line) { log_.Record(line); }

  pal::CallLog& log_;
  int movie_ = -1;
  int picturesLeft_ = 0;
};

}  // namespace vt_test
