// Sound banks: one sound pack per sound slot of an object type, named by the type's parameter
// record and shared through a counted cache keyed by the record's handle.
#pragma once

#include <cstdint>
#include <vector>

class CSoundPack;

class CSoundBank {
 public:
  CSoundBank() = default;
  virtual ~CSoundBank();
  CSoundBank(const CSoundBank&) = delete;
  CSoundBank& operator=(const CSoundBank&) = delete;

  // The pack of the slot, or null (an empty slot or one beyond the bank).
  CSoundPack* PackAt(int slot) const;

  std::vector<CSoundPack*> packs;  // counted
  int32_t refCount = 1;
  int32_t key = -1;
};

CSoundBank* GetSoundBank(int32_t type);
int BuildSoundBank(CSoundBank* bank, int32_t type);
int32_t ReleaseSoundBank(CSoundBank* bank);

// The cache's bucket count while it is empty (17 at start; the game's hash tables set 101).
void SetSoundBankCacheBuckets(int buckets);
int GetSoundBankCacheCount();
