// The sound banks built from the parameter database, and their cache.
#include "sound/sound_bank.h"

#include "core/hash_table.h"
#include "core/sound/sound_pack.h"
#include "world/param_database.h"

namespace {

// Builds sound banks, with one pack slot for each field of a parameter record, and shares them
// through a cache keyed by the record's handle. GetSoundBank returns the cached bank with its
// count raised, or builds and inserts a new one. Each get needs its own ReleaseSoundBank; when the
// count runs out, the bank leaves the cache and is deleted, and its destructor releases the packs.
struct CBankKeyTraits {
  using Arg = int32_t;
  // Taken unsigned, so that a negative handle still lands in a bucket.
  static uint32_t Hash(int32_t handle) { return static_cast<uint32_t>(handle) / 16; }
  static bool Equal(int32_t key, int32_t handle) { return key == handle; }
  static int32_t MakeKey(int32_t handle) { return handle; }
};
using CBankCache = CHashTable<int32_t, CSoundBank*, CBankKeyTraits>;

CBankCache& BankCache() {
  static CBankCache* cache = new CBankCache(17);
  return *cache;
}

}  // namespace

CSoundBank::~CSoundBank() {
  for (CSoundPack* pack : packs) ReleaseSoundPack(pack);
}

CSoundPack* CSoundBank::PackAt(int slot) const {
  return slot >= 0 && slot < static_cast<int>(packs.size()) ? packs[slot] : nullptr;
}

int BuildSoundBank(CSoundBank* bank, int32_t type) {
  bank->key = type;
  const CParamRecord* record = GetParamRecord(type);
  const int slots = record ? record->GetFieldCount() : 0;
  // Matters when a bank is built again from a shorter record: with 6 packs and 4 fields, packs 4
  // and 5 are released before the resize drops their pointers.
  for (int i = slots; i < static_cast<int>(bank->packs.size()); ++i) ReleaseSoundPack(bank->packs[i]);
  bank->packs.resize(slots, nullptr);
  for (int i = 0; i < slots; ++i) {
    const char* packName = record->GetText(i);
    if (!packName || !*packName) continue;
    // The new pack is taken before the old one is released, so a pack that stays the same is not
    // given up in between.
    CSoundPack* pack = GetSoundPack(packName);
    ReleaseSoundPack(bank->packs[i]);
    bank->packs[i] = pack;
  }
  return 1;
}

CSoundBank* GetSoundBank(int32_t type) {
  CBankCache& cache = BankCache();
  if (CBankCache::Node* node = cache.Find(type)) {
    ++node->value->refCount;
    return node->value;
  }
  CSoundBank* bank = new CSoundBank;
  BuildSoundBank(bank, type);
  cache.Insert(type)->value = bank;
  return bank;
}

int32_t ReleaseSoundBank(CSoundBank* bank) {
  if (!bank) return 0;
  int32_t left = --bank->refCount;
  if (left > 0) return left;
  CBankCache& cache = BankCache();
  // A bank built outside the cache can have the same key, and its release must not remove the
  // cached one.
  if (CBankCache::Node* node = cache.Find(bank->key); node && node->value == bank) cache.Remove(bank->key);
  delete bank;
  return 0;
}

void SetSoundBankCacheBuckets(int buckets) { BankCache().InitHashTable(buckets); }
int GetSoundBankCacheCount() { return BankCache().GetCount(); }
