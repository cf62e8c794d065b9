// Sound samples: PCM held in memory, loaded from WAV files under the mixing rate's folder and
// shared by name through the sample cache.
#pragma once

#include <cstdint>
#include <vector>

#include "core/str.h"

class CSoundSample {
 public:
  explicit CSoundSample(const char* name);
  CSoundSample(const CSoundSample&) = delete;
  CSoundSample& operator=(const CSoundSample&) = delete;

  // Operations in slot order.
  virtual ~CSoundSample() = default;
  // LoadWave of the own name, else of "Default\Default.wav"; 1 when either loads.
  virtual int Load();
  // The whole sound is one block: its start position, and 1.
  virtual int NextBlock(uint32_t* position);
  // The 16-bit sample at the index.
  virtual const int16_t* SamplesAt(uint32_t index) const;
  // Drops one reference; the last leaves the cache and deletes the sample. The count left.
  virtual int32_t Release();

  int32_t AddRef() { return ++refCount; }
  // Reads "Wave22KH\<name>" or "Wave44KH\<name>" by the mixing rate; 1 on success.
  int LoadWave(const char* fileName);

  int32_t refCount = 1;
  CNarrowStr name;    // as asked for; the cache key
  uint32_t size = 0;  // the data's bytes rounded up to a multiple of 8
  uint16_t bits = 0;
  uint32_t rate = 0;
  uint32_t sampleCount = 0;  // size / 2
  uint32_t startPosition = 0;
  uint32_t endTrim = 0;
  int stereo = 0;
  std::vector<uint8_t> data;
  int loaded = 0;  // a file's format chunk was reached
};

// A counted reference to the cached sample of the name (without regard to case), loaded on
// first use; null when neither it nor the default sound loads.
CSoundSample* GetSoundSample(const char* name);

// The cache's bucket count while it is empty (17 at start; the game's hash tables set 1009).
void SetSampleCacheBuckets(int buckets);
int GetSampleCacheBuckets();
int GetSampleCacheCount();
