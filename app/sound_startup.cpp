// The start-up's calls into sound, video and input: the sound system, the music, the movies,
// keyboard and mouse and the players' devices, and the game sound's volumes the movies swap.
#include <cstdio>

#include "app/startup_services.h"
#include "core/sound/music_stream.h"
#include "core/sound/sound_system.h"
#include "graphics/main_window_service.h"
#include "media/input/player_input.h"
#include "media/keyboard_mouse.h"
#include "media/media_neighbours.h"
#include "media/movie/movie_player.h"
#include "platform/event_script.h"
#include "sound/game_sounds.h"
#include "sound/music_controller.h"

namespace {

int DeviceType(int player) {
  CInputDevice* device = PlayerInputManager().GetDevice(player);
  return device ? device->GetType() : -1;
}

class CProgramSoundStartup : public CSoundStartup {
 public:
  void LoadDefaultPlayerSettings() override { ::LoadDefaultPlayerSettings(); }
  void SetSoundTuning(int oneShots, int loops, int distance, int distanceSquared) override {
    ::SetSoundTuning(oneShots, loops, distance, distanceSquared);
  }
  void SetSoundFactors(float loopFactor, float oneShotFactor) override {
    ::SetSoundFactors(loopFactor, oneShotFactor);
  }
  void ProbeSound3D(pal::Window* window, int level, uint32_t rate) override {
    ::ProbeSound3D(window, level, rate);
  }
  void EnableMusic(int enable) override { ::EnableMusic(enable); }
  void StartSoundSystem(uint32_t rate, int sound3D) override {
    ::StartSoundSystem(GetMainWindowService().GetWindow(), rate, sound3D);
  }
  void CloseSoundSystemIfOpen() override { ::CloseSoundSystemIfOpen(); }
  void StartMusicBuffer() override { ::StartMusicBuffer(); }
  void RequestMusicRelease() override { ::RequestMusicRelease(); }
  void StopMusic() override { ::StopMusic(); }
  int StartMovie(const char* video, const char* sound) override { return ::StartMovie(video, sound); }
  int StepMovie() override { return ::StepMovie(); }
  void StopMovie() override { ::StopMovie(); }
  void DrawBackgroundVideo(int release) override { ::DrawBackgroundVideo(release); }
  void InitPlayerInput() override { PlayerInputManager().Init(GetMainWindowService().GetWindow()); }
  // A test hook: an event script starts once the devices exist, and its run ends with the
  // cursor, the sound system's state and the last music track asked for on stderr.
  void InitInput() override {
    ::InitInput(GetMainWindowService().GetWindow());
    pal::StartEventScript();
  }
  void ShutdownInput() override {
    if (pal::EventScriptStarted()) {
      fprintf(stderr, "input cursor: %d %d %d\n", InputCursor.x, InputCursor.y, InputCursor.wheel);
      fprintf(stderr, "sound system: %s at %u Hz\n", IsSoundSystemOpen() ? "open" : "closed",
              SoundSystem.mixingRate);
      fprintf(stderr, "music: last track asked for \"%s\"\n", GetLastMusicRequest());
      fprintf(stderr, "player devices: %d %d\n", DeviceType(0), DeviceType(1));
    }
    PlayerInputManager().Shutdown();
    ::ShutdownInput();
  }
};

class CProgramMediaSound : public CMediaSound {
 public:
  int GetSoundVolume(int category) override { return ::GetSoundVolume(category); }
  void SetSoundVolume(int category, int value) override { ::SetSoundVolume(category, value); }
};

}  // namespace

void InstallMediaSound() {
  static CProgramMediaSound sound;
  GetMediaNeighbours().sound = &sound;
}

void RemoveMediaSound() { GetMediaNeighbours().sound = &DefaultMediaSound(); }

// Made once and never destroyed, like the stand-ins beside it.
CSoundStartup* ProgramSoundStartup() {
  static CProgramSoundStartup* sound = new CProgramSoundStartup;
  return sound;
}
