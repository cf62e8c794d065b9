// The start-up's calls into sound, video and input: keyboard and mouse are the input layer's;
// the sound system and the movies do nothing yet, so nothing plays and no movie opens.
#include "app/startup_services.h"
#include "graphics/main_window_service.h"
#include "media/keyboard_mouse.h"

namespace {

class CProgramSoundStartup : public CSoundStartup {
 public:
  void LoadDefaultPlayerSettings() override {}
  void SetSoundTuning(int, int, int, int) override {}
  void SetSoundFactors(float, float) override {}
  void ProbeSound3D(pal::Window*, int, uint32_t) override {}
  void EnableMusic(int) override {}
  void StartSoundSystem(uint32_t, int) override {}
  void CloseSoundSystemIfOpen() override {}
  void StartMusicBuffer() override {}
  void RequestMusicRelease() override {}
  void StopMusic() override {}
  int StartMovie(const char*, const char*) override { return 0; }
  int StepMovie() override { return 0; }
  void StopMovie() override {}
  void DrawBackgroundVideo(int) override {}
  void InitPlayerInput() override {}
  void InitInput() override { ::InitInput(GetMainWindowService().GetWindow()); }
  void ShutdownInput() override { ::ShutdownInput(); }
};

}  // namespace

// Made once and never destroyed, like the stand-ins beside it.
CSoundStartup* ProgramSoundStartup() {
  static CProgramSoundStartup* sound = new CProgramSoundStartup;
  return sound;
}
