// Samples the sound benchmarks make in memory: seconds of a mono tone at 22,050 Hz.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/sound/sound_sample.h"

inline CSoundSample* ToneSample(const char* name, double seconds) {
  CSoundSample* sample = new CSoundSample(name);
  const uint32_t frames = static_cast<uint32_t>(22050 * seconds);
  sample->data.resize(frames * 2);
  int16_t* pcm = reinterpret_cast<int16_t*>(sample->data.data());
  for (uint32_t i = 0; i < frames; ++i) pcm[i] = static_cast<int16_t>(8000 * std::sin(i * 0.05));
  sample->size = frames * 2;
  sample->sampleCount = frames;
  sample->rate = 22050;
  sample->bits = 16;
  sample->loaded = 1;
  return sample;
}
