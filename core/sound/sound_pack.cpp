// Sound packs, their .wpk reader and their cache.
#include "core/sound/sound_pack.h"

#include <cstring>

#include "core/clock.h"
#include "core/file_services.h"
#include "core/hash_table.h"
#include "core/name_hash.h"
#include "core/random.h"
#include "core/refused_file.h"
#include "core/sound/sound_sample.h"
#include "core/vfs_file.h"

namespace {

using CPackCache = CHashTable<CNarrowStr, CSoundPack*, CNameKeyTraits>;

// The cache holds plain pointers without counting them: a pack stays in it until ReleaseSoundPack
// drops the last reference. The table is allocated once and never deleted, so it still exists
// while other static objects are destroyed at exit.
CPackCache& PackCache() {
  static CPackCache* cache = new CPackCache(17);
  return *cache;
}

constexpr char kDefaultPack[] = "SND_DEFAULT";
constexpr uint32_t kHeaderBytes = 20;
constexpr uint32_t kPercentBytes = 4;

// The top byte is widened to unsigned first, since shifting a value of 128 or more by 24 would
// overflow a signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

}  // namespace

CSoundPack::~CSoundPack() { ReleaseEntries(); }

void CSoundPack::ReleaseEntries() {
  for (CSoundPackEntry& entry : entries) {
    if (entry.sample) entry.sample->Release();
  }
  entries.clear();
}

// The file holds a 20-byte header (four bytes of "WPK" with its zero, a zero word, two group
// counts, the name block's size), then the block: for each entry a 4-byte percent and a
// zero-terminated sample name.
int CSoundPack::Load(const char* packName) {
  name = packName;
  CNarrowStr logical = FormatPath("sounds", "%s.wpk", packName);
  CVfsFile file(logical.c_str(), eStreamRead);
  if (!file.IsReading() || file.GetError() != 0) return 0;
  uint8_t header[kHeaderBytes];
  file.Read(header, kHeaderBytes);
  if (file.GetError() != 0) return RefuseFile(logical.c_str(), "shorter than a sound pack header");
  if (memcmp(header, "WPK", 4) != 0 || Le32(header + 4) != 0)
    return RefuseFile(logical.c_str(), "not a sound pack");
  const uint32_t counts[2] = {Le32(header + 8), Le32(header + 12)};
  const uint32_t blockBytes = Le32(header + 16);
  const int32_t length = file.GetDataSize();
  // A negative length means the size is unknown; a block that is too short is then caught by the
  // read error below.
  if (length >= 0 && blockBytes > static_cast<uint32_t>(length) - kHeaderBytes)
    return RefuseFile(logical.c_str(), "a name block of %u bytes that the file does not hold", blockBytes);
  // Each entry takes at least its percent and a terminating zero.
  const uint64_t least = (static_cast<uint64_t>(counts[0]) + counts[1]) * (kPercentBytes + 1);
  // Two and three entries, for instance, need at least 5 * 5 = 25 bytes. The sum is 64-bit so that
  // huge counts cannot wrap past this test and reach the resize.
  if (least > blockBytes)
    return RefuseFile(logical.c_str(), "%u + %u entries do not fit a name block of %u bytes", counts[0], counts[1],
                      blockBytes);
  // The extra zero byte ends a last name that has no terminator, so strlen stops inside the
  // vector.
  std::vector<uint8_t> block(blockBytes + 1, 0);
  file.Read(block.data(), static_cast<int32_t>(blockBytes));
  if (file.GetError() != 0) return RefuseFile(logical.c_str(), "the name block ends early");
  // The old entries go once the whole block has been read, so a refused file leaves them in place.
  ReleaseEntries();
  entries.resize(counts[0] + counts[1]);
  groupCount[0] = static_cast<int32_t>(counts[0]);
  groupCount[1] = static_cast<int32_t>(counts[1]);
  uint32_t at = 0;
  for (CSoundPackEntry& entry : entries) {
    // The walk stays inside the block: a missing name reads as the block's closing zero.
    if (at + kPercentBytes > blockBytes) break;
    entry.percent = static_cast<int32_t>(Le32(block.data() + at));
    at += kPercentBytes;
    const char* sampleName = reinterpret_cast<const char*>(block.data() + at);
    at += static_cast<uint32_t>(strlen(sampleName)) + 1;
    entry.sample = GetSoundSample(sampleName);
  }
  return 1;
}

CSoundSample* CSoundPack::PickSample(int32_t* percent, int group) {
  RuntimeSrand(static_cast<uint32_t>(ReadClock()));
  int index = 0;
  if (group == 0 || group == 1) {
    const int count = groupCount[group];
    if (count <= 0) {
      *percent = 0;
      return nullptr;
    }
    int r = RuntimeRand() % count;
    if (r == 0) r = 1;
    // With 4 samples in group 0, lastPick 2 and r 3, the index is (2 + 3) % 4 = 1. A single sample
    // gives remainder 0 for any step. Group 1 is stored after group 0, hence the offset.
    index = (lastPick + r) % count + (group == 1 ? groupCount[0] : 0);
  }
  // A group other than 0 or 1 arrives here with index 0, which is out of range when the pack has
  // no entries.
  if (index < 0 || index >= static_cast<int>(entries.size())) {
    *percent = 0;
    return nullptr;
  }
  lastPick = index;
  *percent = entries[index].percent;
  return entries[index].sample;
}

// A hit adds a reference, while a new pack starts with a count of 1, so the caller owes one
// ReleaseSoundPack either way. A name that fails to load yields the default pack, cached under its
// own name. The recursion ends there, because a failing default returns null.
CSoundPack* GetSoundPack(const char* name) {
  if (!name) return nullptr;
  CPackCache& cache = PackCache();
  if (CPackCache::Node* node = cache.Find(name)) {
    ++node->value->refCount;
    return node->value;
  }
  CSoundPack* pack = new CSoundPack;
  if (!pack->Load(name)) {
    delete pack;
    return StrEqualsNoCase(CNarrowStr(name), kDefaultPack) ? nullptr : GetSoundPack(kDefaultPack);
  }
  cache.Insert(name)->value = pack;
  return pack;
}

int32_t ReleaseSoundPack(CSoundPack* pack) {
  if (!pack) return 0;
  int32_t left = --pack->refCount;
  if (left > 0) return left;
  CPackCache& cache = PackCache();
  // The entry is removed before the delete, as it points to the pack and the lookup uses the
  // pack's own name. The pointer comparison keeps a different pack under that name in the cache.
  if (CPackCache::Node* node = cache.Find(pack->name.c_str()); node && node->value == pack)
    cache.Remove(pack->name.c_str());
  delete pack;
  return 0;
}

void SetSoundPackCacheBuckets(int buckets) {
  PackCache().InitHashTable(buckets);
}
int GetSoundPackCacheCount() { return PackCache().GetCount(); }
int GetSoundPackCacheBuckets() { return PackCache().GetBucketCount(); }
