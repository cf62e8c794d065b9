// What the world and the options reach of the sound: the banks and packs of the world's objects,
// the units' bank sounds, the race's single tracks, the volume and music options, and the sound
// tick of the objects' marks.
#include "core/option_sinks.h"
#include "core/sound/sound_pack.h"
#include "core/sound/sound_system.h"
#include "sound/game_sounds.h"
#include "sound/music_controller.h"
#include "sound/sound_bank.h"
#include "world/map_object.h"
#include "world/object_services.h"

namespace {

class CGameSoundServices : public CSoundServices {
 public:
  CSoundBank* GetSoundBank(int32_t type) override { return ::GetSoundBank(type); }
  void ReleaseSoundBank(CSoundBank* bank) override { ::ReleaseSoundBank(bank); }
  CSoundPack* GetSoundPack(const char* name) override { return ::GetSoundPack(name); }
  void ReleaseSoundPack(CSoundPack* pack) override { ::ReleaseSoundPack(pack); }
  void PlayObjectBankSound(CGameObject* object, CSoundBank* bank, int slot, int group) override {
    ::PlayObjectBankSound(object, bank, slot, group);
  }
  void PlayRaceSpecialTrack(int32_t race, int which) override { ::PlayRaceSpecialTrack(race, which); }
};

// The volumes and music playback are the sound's; the mouse goes on to the sink it replaced (the
// input's, or the stored stand-in).
class CGameSoundOptionSink : public CSoundOptionSink {
 public:
  explicit CGameSoundOptionSink(CSoundOptionSink* next) : m_next(next) {}
  void SetSoundVolume(int category, int volume) override { ::SetSoundVolume(category, volume); }
  void EnableMusicPlayback(int on) override { ::EnableMusicPlayback(on); }
  void SetMouseSensitivity(float sensitivity) override { m_next->SetMouseSensitivity(sensitivity); }
  void SetMouseButtonSwap(int on) override { m_next->SetMouseButtonSwap(on); }

 private:
  CSoundOptionSink* m_next;
};

CGameSoundServices g_services;

}  // namespace

void InstallGameSounds() {
  SetSoundServices(&g_services);
  BindQueryCounter(1, &SoundSystem.soundTick);
  COptionSinks& sinks = GetOptionSinks();
  static CGameSoundOptionSink* sink = nullptr;
  if (sink && sinks.sound == sink) return;
  // Never deleted: a sink installed later may forward to it.
  sink = new CGameSoundOptionSink(sinks.sound);
  sinks.sound = sink;
}

void RemoveGameSounds() {
  SetSoundServices(nullptr);
  BindQueryCounter(1, nullptr);
}
