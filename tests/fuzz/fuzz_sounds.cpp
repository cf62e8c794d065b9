// Sound packs and WAV files read from a mounted archive. The first byte chooses the reader (bit
// 0: the pack "sounds\Fuzz.wpk", whose names may point at the WAV "Fuzz.wav"; else that WAV).
#include "core/sound/sound_pack.h"
#include "core/sound/sound_sample.h"
#include "core/sound/sound_system.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  vt_fuzz::StartFileSystem();
  SoundSystem.mixingRate = 22050;  // the rate's folder; no device is opened
  std::string bytes = vt_fuzz::InputText(data + 1, size - 1);
  const bool pack = data[0] & 1;
  vt_fuzz::MountMembers({vt_fuzz::IdentifiedMember(pack ? "sounds\\Fuzz.wpk" : "Wave22KH\\Fuzz.wav", bytes, 1, 0)});
  if (pack) {
    CSoundPack loaded;
    loaded.Load("Fuzz");
    int32_t percent = 0;
    for (int group = 0; group < 3; ++group) loaded.PickSample(&percent, group);
  } else {
    CSoundSample sample("Fuzz.wav");
    sample.LoadWave("Fuzz.wav");
  }
  return 0;
}
