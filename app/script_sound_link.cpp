// The script interface's sound: the sample cache, the interface and category play calls and the
// music tracks.
#include "app/script_sound_link.h"

#include "core/sound/music_stream.h"
#include "core/sound/sound_sample.h"
#include "scriptapi/script_neighbours.h"
#include "sound/game_sounds.h"

namespace {

class CScriptSoundLink : public CScriptSound {
 public:
  CSoundSample* GetSoundSample(const char* name) override { return ::GetSoundSample(name); }
  void ReleaseSoundSample(CSoundSample* sample) override {
    if (sample) sample->Release();
  }
  void PlayInterfaceSound(CSoundSample* sample) override { ::PlayInterfaceSound(sample); }
  void PlaySoundAtCategoryVolume(CSoundSample* sample, int category) override {
    ::PlaySoundAtCategoryVolume(sample, category);
  }
  // The scripts pass zeros after the name: the track streams from its file.
  void PlayMusicTrack(const char* name, int, int, int) override { ::PlayMusicTrack(name, 0); }
};

CScriptSoundLink g_link;

}  // namespace

void InstallScriptSoundLink() { SetScriptSound(&g_link); }
void RemoveScriptSoundLink() { SetScriptSound(nullptr); }
