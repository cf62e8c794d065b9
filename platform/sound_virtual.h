// A sound driver on a virtual clock for tests: it mixes exactly the frames asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound_driver.h"

namespace pal {

class VirtualSoundDriver : public SoundDriver {
 public:
  explicit VirtualSoundDriver(uint32_t rate = 22050, uint32_t periodFrames = 512);

  // Fault knobs; faults().deviceCount outputs are listed (after the entry without identity).
  SoundFaults& faults() { return hooks_->faults; }
  // The recording form: every call on devices, buffers, 3D buffers and listeners, as text.
  void SetRecording(bool on) { hooks_->SetRecording(on); }
  std::vector<std::string> Calls() const { return hooks_->Calls(); }
  void ClearCalls() { hooks_->ClearCalls(); }

  // Mixes `frames` frames of the most recently opened device still open (silence without
  // one): interleaved left and right.
  std::vector<int16_t> Render(uint32_t frames);
  // Every buffer of that device is lost, as when another program takes the output.
  void LoseAllBuffers();

  std::vector<SoundDeviceInfo> Enumerate() override;
  std::unique_ptr<SoundOutput> Open(const SoundDeviceId* id) override;
  std::shared_ptr<SoundHooks> Hooks() override { return hooks_; }

  struct Clock;

 private:
  std::shared_ptr<SoundMixer> OpenMixer() const;

  uint32_t rate_;
  uint32_t period_;
  std::shared_ptr<SoundHooks> hooks_;
  std::shared_ptr<Clock> clock_;
};

// Writes interleaved 16-bit stereo as a PCM WAV file (replacing it whole).
bool WriteWavFile(const std::string& nativePath, uint32_t rate, const std::vector<int16_t>& stereo);

}  // namespace pal
