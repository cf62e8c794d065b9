// The sound driver over SDL2 audio: its outputs, and 16-bit stereo pulled in short periods.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sound_driver.h"

namespace pal {

// What SDL answers about its outputs.
struct SdlOutputScan {
  int count = -1;  // SDL's device count: -1 when it cannot tell, 0 when it lists none
  std::vector<std::string> names;
  bool defaultOpens = false;  // asked only when SDL lists none
  std::string driver;
};

// The entry without identity, then one per listed output (or one for the default output when
// SDL lists none but it opens); empty when there is nothing to play on.
std::vector<SoundDeviceInfo> BuildSoundDeviceList(const SdlOutputScan& scan);

class SdlSoundDriver : public SoundDriver {
 public:
  static constexpr uint32_t kRate = 44100;
  static constexpr uint32_t kPeriodFrames = 512;  // so the play cursor moves finely

  std::vector<SoundDeviceInfo> Enumerate() override;
  std::unique_ptr<SoundOutput> Open(const SoundDeviceId* id) override;
};

}  // namespace pal
