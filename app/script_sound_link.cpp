// The script interface's sound: the sample cache and the interface and category play calls; the
// music tracks play nothing until the music streams.
#include "app/script_sound_link.h"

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
  void PlayMusicTrack(const char*, int, int, int) override {}
};

CScriptSoundLink g_link;

}  // namespace

void InstallScriptSoundLink() { SetScriptSound(&g_link); }
void RemoveScriptSoundLink() { SetScriptSound(nullptr); }
