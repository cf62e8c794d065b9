// Sound packs: alternative samples of one sound in two groups, read from .wpk files and shared
// through a counted cache.
#pragma once

#include <cstdint>
#include <vector>

#include "core/str.h"

class CSoundSample;

struct CSoundPackEntry {
  CSoundSample* sample = nullptr;  // counted; null when its name did not load
  int32_t percent = 0;
};

class CSoundPack {
 public:
  CSoundPack() = default;
  ~CSoundPack();
  CSoundPack(const CSoundPack&) = delete;
  CSoundPack& operator=(const CSoundPack&) = delete;

  // Reads "sounds\<name>.wpk"; 1 on success, 0 (with a refusal line for a bad file) otherwise.
  int Load(const char* packName);
  // A sample of group 0 or 1, never the previous pick when the group has two or more entries;
  // no reference is added. Null from an empty group (percent 0).
  CSoundSample* PickSample(int32_t* percent, int group);

  int32_t refCount = 1;
  CNarrowStr name;
  std::vector<CSoundPackEntry> entries;  // group 0's, then group 1's
  int32_t groupCount[2] = {0, 0};
  int32_t lastPick = 0;

 private:
  void ReleaseEntries();
};

CSoundPack* GetSoundPack(const char* name);
int32_t ReleaseSoundPack(CSoundPack* pack);

// The cache's bucket count while it is empty (17 at start; the game's hash tables set 101).
void SetSoundPackCacheBuckets(int buckets);
int GetSoundPackCacheCount();
int GetSoundPackCacheBuckets();
