// The start-up's calls into sound, video and input: keyboard and mouse are the input layer's;
// the sound system and the movies do nothing yet, so nothing plays and no movie opens.
#include <cstdio>

#include "app/startup_services.h"
#include "core/console.h"
#include "graphics/main_window_service.h"
#include "media/keyboard_mouse.h"
#include "platform/event_script.h"

namespace {

class CProgramSoundStartup : public CSoundStartup {
 public:
  // Of the player settings only the player's start-up script, which may be missing.
  void LoadDefaultPlayerSettings() override {
    if (CConsole* console = GetConsole()) console->Execute("@Players\\player_init.con");
  }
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
  // A test hook: an event script starts once the devices exist, and its run ends with the
  // cursor on stderr.
  void InitInput() override {
    ::InitInput(GetMainWindowService().GetWindow());
    pal::StartEventScript();
  }
  void ShutdownInput() override {
    if (pal::EventScriptStarted())
      fprintf(stderr, "input cursor: %d %d %d\n", InputCursor.x, InputCursor.y, InputCursor.wheel);
    ::ShutdownInput();
  }
};

}  // namespace

// Made once and never destroyed, like the stand-ins beside it.
CSoundStartup* ProgramSoundStartup() {
  static CProgramSoundStartup* sound = new CProgramSoundStartup;
  return sound;
}
