// The mixer under a sound device: each buffer's samples and settings, mixed to 16-bit stereo.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "platform/sound_driver.h"

namespace pal {

// A range handed out by Lock, copied into the buffer by its Unlock.
struct SoundLockArea {
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t offset = 0;
  uint32_t firstBytes = 0;
  uint32_t secondBytes = 0;
};

// One buffer as the mixer sees it. Every field is guarded by the mixer's lock.
struct SoundVoice {
  std::string name;  // in the call log
  uint32_t flags = 0;
  SoundFormat format;
  uint32_t bytes = 0;
  uint32_t frames = 0;
  std::vector<int16_t> samples;  // `bytes` rounded up to whole samples
  int32_t volume = 0;
  int32_t pan = 0;
  uint32_t frequency = 0;  // 0: the format's rate
  Sound3DParams spatial;
  bool playing = false;
  bool looping = false;
  bool lost = false;
  uint32_t frame = 0;  // play position: frame + remainder / output rate
  uint32_t remainder = 0;
  float gainLeft = 1;
  float gainRight = 1;
  std::vector<SoundLockArea> locks;

  uint8_t* Data() { return reinterpret_cast<uint8_t*>(samples.data()); }
  uint32_t Rate() const { return frequency ? frequency : format.rate; }
};

// Gain of an attenuation in hundredths of a decibel: 10^(a / 2000), exactly 0 at -10000.
double AttenuationGain(int32_t hundredths);

// The two ear gains of a voice from its volume, pan and head-relative 3D position.
void VoiceGains(const SoundVoice& voice, float* left, float* right);

class SoundMixer {
 public:
  SoundMixer(uint32_t outputRate, uint32_t periodFrames, std::shared_ptr<SoundHooks> hooks);

  std::mutex& Mutex() { return mutex_; }
  uint32_t OutputRate() const { return outputRate_; }
  uint32_t PeriodFrames() const { return periodFrames_; }
  const SoundFaults& Faults() const;

  // Call log of the recording form; the line is made only when recording.
  bool Recording() const { return hooks_ && hooks_->Recording(); }
  void Record(std::string line) { hooks_->Record(std::move(line)); }
  std::string NextVoiceName() { return "buffer" + std::to_string(++voiceCount_); }

  // Under the lock.
  void Add(SoundVoice* voice);
  void Remove(SoundVoice* voice);
  SoundListenerParams& Listener() { return listener_; }
  SoundFormat& PrimaryFormat() { return primaryFormat_; }

  // Fills `frames` interleaved stereo frames; takes the lock, allocates nothing.
  void Mix(int16_t* out, uint32_t frames);
  // Test hook: every buffer loses its memory, as when another program takes the device.
  void LoseAll();

 private:
  static constexpr uint32_t kChunkFrames = 1024;
  void MixVoice(SoundVoice* voice, uint32_t frames);

  std::mutex mutex_;
  const uint32_t outputRate_;
  const uint32_t periodFrames_;
  std::shared_ptr<SoundHooks> hooks_;
  std::vector<SoundVoice*> voices_;
  SoundListenerParams listener_;
  SoundFormat primaryFormat_;
  int voiceCount_ = 0;
  float accumulator_[2 * kChunkFrames];
};

}  // namespace pal
