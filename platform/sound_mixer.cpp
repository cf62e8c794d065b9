// The mixer: per-voice gains, linear resampling to the output rate, 16-bit clamped output.
#include "platform/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pal {

// At -600 this gives 10^-0.3, about 0.5. The formula alone would leave 0.00001 at the minimum, so
// the first test is what makes it true silence.
double AttenuationGain(int32_t hundredths) {
  if (hundredths <= kSoundVolumeMin) return 0;
  if (hundredths >= 0) return 1;
  return std::pow(10.0, hundredths / 2000.0);
}

namespace {

// Distance gain min / clamp(d, min, max), silent at or beyond max when the buffer mutes there,
// and an equal-power pan from x / d (centred at the head).
void SpatialGains(const SoundVoice& voice, double* left, double* right) {
  const Sound3DParams& s = voice.spatial;
  double x = s.position.x, y = s.position.y, z = s.position.z;
  double d = std::sqrt(x * x + y * y + z * z);
  double minD = s.minDistance;
  // Raised to at least minD because std::clamp is undefined when its bounds are reversed.
  double maxD = std::max<double>(s.maxDistance, minD);
  if ((voice.flags & kSoundMuteAtMaxDistance) && d >= s.maxDistance) {
    *left = *right = 0;
    return;
  }
  // With a minimum of 2, a distance of 8 gives 0.25; anything nearer than 2 gives 1.
  double gain = minD / std::clamp(d, minD, maxD);
  double side = d > 0 ? std::clamp(x / d, -1.0, 1.0) : 0;
  // Maps -1..1 to 0..pi/2. A centred voice gets about 0.707 in each ear, not 1, and one fully to
  // the right leaves the left ear at 0.
  double angle = (side + 1) * std::numbers::pi / 4;
  *left *= gain * std::cos(angle);
  *right *= gain * std::sin(angle);
}

}  // namespace

void VoiceGains(const SoundVoice& voice, float* left, float* right) {
  double l = AttenuationGain(voice.volume), r = l;
  // A pan toward one side attenuates the other by its value.
  if (voice.pan < 0) r *= AttenuationGain(voice.pan);
  if (voice.pan > 0) l *= AttenuationGain(-voice.pan);
  if ((voice.flags & kSoundCtrl3D) && voice.spatial.mode != Sound3DMode::kDisabled)
    SpatialGains(voice, &l, &r);
  *left = static_cast<float>(l);
  *right = static_cast<float>(r);
}

SoundMixer::SoundMixer(uint32_t outputRate, uint32_t periodFrames, std::shared_ptr<SoundHooks> hooks)
    : outputRate_(outputRate), periodFrames_(periodFrames), hooks_(std::move(hooks)) {
  voices_.reserve(64);
  primaryFormat_ = PcmFormat(22050, 2, 16);
}

const SoundFaults& SoundMixer::Faults() const {
  static const SoundFaults kNone;
  return hooks_ ? hooks_->faults : kNone;
}

// The list holds plain pointers and owns nothing, so a voice must be removed before it is
// destroyed or Mix would follow a dangling pointer.
void SoundMixer::Add(SoundVoice* voice) { voices_.push_back(voice); }

void SoundMixer::Remove(SoundVoice* voice) { std::erase(voices_, voice); }

void SoundMixer::LoseAll() {
  std::lock_guard lock(mutex_);
  for (SoundVoice* voice : voices_) voice->lost = true;
}

void SoundMixer::Mix(int16_t* out, uint32_t frames) {
  std::lock_guard lock(mutex_);
  while (frames > 0) {
    // Longer requests are split because the accumulator holds only kChunkFrames stereo frames.
    uint32_t chunk = std::min(frames, kChunkFrames);
    std::fill(accumulator_, accumulator_ + 2 * chunk, 0.0f);
    for (SoundVoice* voice : voices_) {
      // A lost voice is skipped without moving its cursor, so it resumes where it was once the
      // flag clears.
      if (voice->playing && !voice->lost) MixVoice(voice, chunk);
    }
    for (uint32_t i = 0; i < 2 * chunk; ++i) {
      out[i] = static_cast<int16_t>(std::lrint(std::clamp(accumulator_[i], -32768.0f, 32767.0f)));
    }
    out += 2 * chunk;
    frames -= chunk;
  }
}

// Adds into the accumulator with the lock already held by Mix. The stored gains are used as they
// are, so a changed volume, pan or position is heard only after they are recomputed.
void SoundMixer::MixVoice(SoundVoice* voice, uint32_t frames) {
  SoundVoice& v = *voice;
  // The position steps by rate / output rate each frame, kept as a whole and a remainder so
  // the cursor never drifts.
  const uint32_t rate = v.Rate();
  // For 22050 Hz into 44100 Hz, whole is 0 and part is 22050, so the cursor advances on every
  // second output frame.
  const uint32_t whole = rate / outputRate_;
  const uint32_t part = rate % outputRate_;
  const float outRate = static_cast<float>(outputRate_);
  const int16_t* data = v.samples.data();
  const uint32_t channels = v.format.channels;
  const uint32_t count = v.frames;
  float* acc = accumulator_;
  for (uint32_t i = 0; i < frames; ++i, acc += 2) {
    uint32_t at = v.frame;
    // The last frame blends toward frame 0 in a loop, and holds its own value otherwise, which
    // also keeps the read in bounds.
    uint32_t next = at + 1 < count ? at + 1 : (v.looping ? 0 : at);
    float t = static_cast<float>(v.remainder) / outRate;
    if (channels == 1) {
      float a = data[at], b = data[next];
      float s = a + (b - a) * t;
      acc[0] += s * v.gainLeft;
      acc[1] += s * v.gainRight;
    } else {
      float al = data[2 * at], bl = data[2 * next];
      float ar = data[2 * at + 1], br = data[2 * next + 1];
      acc[0] += (al + (bl - al) * t) * v.gainLeft;
      acc[1] += (ar + (br - ar) * t) * v.gainRight;
    }
    v.frame += whole;
    v.remainder += part;
    // One subtraction is enough, since remainder and part are each below the output rate.
    if (v.remainder >= outputRate_) {
      v.remainder -= outputRate_;
      ++v.frame;
    }
    if (v.frame >= count) {
      if (v.looping) {
        // A modulo, because one step can exceed a very short buffer; the remainder is kept so the
        // loop stays in phase.
        v.frame %= count;
      } else {
        v.playing = false;
        v.frame = 0;
        v.remainder = 0;
        return;
      }
    }
  }
}

}  // namespace pal
