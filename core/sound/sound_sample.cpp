// Samples, their WAV reader and the sample cache.
#include "core/sound/sound_sample.h"

#include <cstring>

#include "core/hash_table.h"
#include "core/name_hash.h"
#include "core/refused_file.h"
#include "core/sound/sound_system.h"
#include "core/vfs_file.h"

namespace {

using CSampleCache = CHashTable<CNarrowStr, CSoundSample*, CNameKeyTraits>;

CSampleCache& SampleCache() {
  static CSampleCache* cache = new CSampleCache(17);
  return *cache;
}

constexpr char kDefaultSound[] = "Default\\Default.wav";
constexpr uint32_t kReadChunk = 1 << 16;

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A WAV file read front to back, counting what it has taken so that sizes can be checked
// against what remains when the file system knows the length.
class CWaveReader {
 public:
  explicit CWaveReader(CVfsFile& file) : m_file(file) {}
  bool Read(void* destination, uint32_t bytes) {
    m_file.Read(destination, static_cast<int32_t>(bytes));
    m_taken += bytes;
    return m_file.GetError() == 0;
  }
  bool Skip(uint32_t bytes) {
    uint8_t scratch[4096];
    while (bytes > 0) {
      uint32_t step = bytes < sizeof scratch ? bytes : sizeof scratch;
      if (!Read(scratch, step)) return false;
      bytes -= step;
    }
    return true;
  }
  // False when the length is known and fewer bytes remain.
  bool Holds(uint32_t bytes) const {
    int32_t length = m_file.GetDataSize();
    return length < 0 || static_cast<uint64_t>(m_taken) + bytes <= static_cast<uint64_t>(length);
  }
  // Reads `bytes` into `out`, growing it as the data comes, so a lying size allocates no more
  // than the file holds.
  bool ReadInto(std::vector<uint8_t>* out, uint32_t bytes) {
    while (bytes > 0) {
      uint32_t step = bytes < kReadChunk ? bytes : kReadChunk;
      size_t at = out->size();
      out->resize(at + step);
      if (!Read(out->data() + at, step)) return false;
      bytes -= step;
    }
    return true;
  }

 private:
  CVfsFile& m_file;
  uint32_t m_taken = 0;
};

const char* FolderOfRate(uint32_t rate) {
  if (rate == 22050) return "Wave22KH\\";
  if (rate == 44100) return "Wave44KH\\";
  return nullptr;
}

}  // namespace

CSoundSample::CSoundSample(const char* sampleName) : name(sampleName) {}

int CSoundSample::Load() { return LoadWave(name.c_str()) || LoadWave(kDefaultSound) ? 1 : 0; }

int CSoundSample::NextBlock(uint32_t* position) {
  *position = startPosition;
  return 1;
}

const int16_t* CSoundSample::SamplesAt(uint32_t index) const {
  return reinterpret_cast<const int16_t*>(data.data()) + index;
}

int32_t CSoundSample::Release() {
  int32_t left = --refCount;
  if (left > 0) return left;
  CSampleCache& cache = SampleCache();
  if (CSampleCache::Node* node = cache.Find(name.c_str()); node && node->value == this)
    cache.Remove(name.c_str());
  delete this;
  return 0;
}

namespace {

struct CWaveFormat {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
};

// The header and the format chunk, which must come first and be 16 bytes long. `reached` is set
// once the format chunk's identifier was read.
int ReadWaveHeader(CWaveReader& reader, const char* logical, CWaveFormat* format, int* reached) {
  uint8_t head[16];
  if (!reader.Read(head, 16)) return RefuseFile(logical, "shorter than a RIFF header");
  if (memcmp(head, "RIFF", 4) != 0 || memcmp(head + 8, "WAVE", 4) != 0)
    return RefuseFile(logical, "not a RIFF WAVE file");
  if (memcmp(head + 12, "fmt ", 4) != 0)
    return RefuseFile(logical, "the format chunk is not the first chunk");
  *reached = 1;
  uint8_t record[20];
  if (!reader.Read(record, 20)) return RefuseFile(logical, "the format chunk ends early");
  if (Le32(record) != 16) return RefuseFile(logical, "a format chunk of %u bytes, not 16", Le32(record));
  format->tag = Le16(record + 4);
  format->channels = Le16(record + 6);
  format->rate = Le32(record + 8);
  format->bits = Le16(record + 18);
  return 1;
}

// Skips chunks up to "data" and reads its bytes, rounded up to a multiple of 8 with zeros.
int ReadWaveData(CWaveReader& reader, const char* logical, const CWaveFormat& format,
                 std::vector<uint8_t>* out) {
  for (;;) {
    uint8_t chunk[8];
    if (!reader.Read(chunk, 8)) return RefuseFile(logical, "no data chunk");
    const uint32_t size = Le32(chunk + 4);
    if (memcmp(chunk, "data", 4) != 0) {
      // RIFF pads chunks of odd size to an even length.
      const uint32_t padded = size + (size & 1);
      if (padded < size || !reader.Holds(padded) || !reader.Skip(padded))
        return RefuseFile(logical, "a chunk runs past the end of the file");
      continue;
    }
    // The channels' buffers count two bytes a sample, so only 16-bit PCM plays right.
    if (format.tag != 1 || format.channels < 1 || format.channels > 2 ||
        (format.bits != 16 && format.bits != 0))
      return RefuseFile(logical, "format %u with %u channels of %u bits, not 16-bit PCM", format.tag,
                        format.channels, format.bits);
    if (size > 0xFFFFFFF8u || !reader.Holds(size))
      return RefuseFile(logical, "a data size of %u bytes that the file does not hold", size);
    if (!reader.ReadInto(out, size)) return RefuseFile(logical, "the data ends early");
    out->resize((size + 7) & ~7u, 0);
    return 1;
  }
}

}  // namespace

int CSoundSample::LoadWave(const char* fileName) {
  const char* folder = FolderOfRate(SoundSystem.mixingRate);
  if (!folder) return 0;
  CNarrowStr path(folder);
  path.Append(fileName);
  const char* logical = path.c_str();
  CVfsFile file(logical, eStreamRead);
  if (!file.IsReading() || file.GetError() != 0) return 0;
  CWaveReader reader(file);
  CWaveFormat format;
  std::vector<uint8_t> bytes;
  if (!ReadWaveHeader(reader, logical, &format, &loaded) || !ReadWaveData(reader, logical, format, &bytes))
    return 0;
  data.swap(bytes);
  stereo = format.channels != 1;
  rate = format.rate;
  bits = format.bits;
  size = static_cast<uint32_t>(data.size());
  sampleCount = size / 2;
  return 1;
}

CSoundSample* GetSoundSample(const char* name) {
  if (!name) return nullptr;
  CSampleCache& cache = SampleCache();
  if (CSampleCache::Node* node = cache.Find(name)) {
    node->value->AddRef();
    return node->value;
  }
  CSoundSample* sample = new CSoundSample(name);
  if (!sample->Load()) {
    delete sample;
    return nullptr;
  }
  cache.Insert(name)->value = sample;
  return sample;
}

void SetSampleCacheBuckets(int buckets) { SampleCache().InitHashTable(buckets); }
int GetSampleCacheBuckets() { return SampleCache().GetBucketCount(); }
int GetSampleCacheCount() { return SampleCache().GetCount(); }
