// The music state, the request slot, the ring fill and the music thread's pass.
#include "core/sound/music_stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

#include "core/memory_stream.h"
#include "core/sound/mp2_stream.h"
#include "core/sound/sound_channel.h"
#include "core/sound/sound_system.h"
#include "core/vfs_file.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace {

// A memory stream over a block of its own: the whole track file read at the request.
class CTrackMemory : public CMemoryStream {
 public:
  explicit CTrackMemory(int32_t bytes)
      : m_block(static_cast<uint8_t*>(calloc(static_cast<size_t>(bytes), 1))), m_count(bytes) {}
  ~CTrackMemory() override {
    // Close comes before free because the base stream was opened over this block.
    Close();
    free(m_block);
  }
  uint8_t* Data() { return m_block; }
  int OpenForReading() { return Open(&m_block, &m_count, eStreamRead, m_count); }

 private:
  uint8_t* m_block;
  int32_t m_count;
};

// What callers ask for that is not a single word; only the music thread turns it into a stream.
struct CMusicRequest {
  std::mutex lock;
  CNarrowStr name;
  CMemoryStream* memory = nullptr;  // owned until a stream takes it
  void Clear() {
    name = CNarrowStr();
    delete memory;
    memory = nullptr;
  }
};

CMusicRequest& Request() {
  // The object is never deleted, so its mutex stays valid even while static objects are destroyed
  // at exit. ChannelLock does the same.
  static CMusicRequest* request = new CMusicRequest;
  return *request;
}

// Held by the thread's pass and by callers' StopMusic: the channel and its stream are replaced or
// released only under it.
std::mutex& ChannelLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

// Thread-side ring state.
int64_t g_writePosition = -1;
uint32_t g_blockPosition = 0;
std::atomic<int32_t> g_repeat{0};
std::atomic<int32_t> g_releaseStream{0};
constexpr int kEmptyBlocksPerFill = 4;

// The cast is unchecked: it relies on StartRequestedTrack being the place that gives the music
// channel its sample, a CMp2Stream.
CMp2Stream* StreamOf(CSoundChannel* channel) { return channel ? static_cast<CMp2Stream*>(channel->sample) : nullptr; }

void ReleaseStream(CSoundChannel* channel) {
  if (!channel || !channel->sample) return;
  channel->sample->Release();
  channel->sample = nullptr;
}

bool ZeroWholeBuffer(CSoundChannel& channel) {
  uint32_t status = 0;
  channel.RestoreIfLost(&status);
  pal::SoundBuffer& buffer = *channel.buffer;
  pal::SoundLockRegions regions;
  if (!pal::Succeeded(buffer.Lock(0, channel.bufferSize, &regions))) return false;
  if (regions.first) memset(regions.first, 0, regions.firstBytes);
  if (regions.second) memset(regions.second, 0, regions.secondBytes);
  return pal::Succeeded(buffer.Unlock(regions.first, regions.firstBytes, regions.second, regions.secondBytes));
}

// The stop itself; `keepRequest` is the thread's own stop at the end of a fade or a stream.
void StopMusicLocked(bool keepRequest) {
  CMusicState& m = SoundSystem.music;
  CSoundChannel* channel = SoundSystem.musicChannel;
  if (!channel || !channel->buffer) return;
  m.fading = 0;
  m.playing = 0;
  if (!keepRequest) m.startRequest = 1;
  m.currentVolume = 0;
  channel->SetVolumeIndex(0);
  // No Stop is issued on the buffer here; its contents become zeros, which is silence in signed
  // 16-bit PCM.
  ZeroWholeBuffer(*channel);
  if (m.releaseRequest.exchange(0)) {
    std::lock_guard<std::mutex> guard(Request().lock);
    Request().Clear();
    // The stream is the thread's: it lets go of it on its next pass.
    g_releaseStream = 1;
  }
}

void SetBufferVolume(CSoundChannel& channel) {
  channel.SetVolumeIndex(std::clamp<int32_t>(SoundSystem.music.currentVolume.load(), 0, 255));
}

// A channel at the stream's rate: the ring plays the PCM as it comes.
bool EnsureChannelRate(uint32_t rate) {
  CSoundChannel* channel = SoundSystem.musicChannel;
  if (channel && channel->buffer && channel->rate == rate) return true;
  // The new channel is complete before the old one is touched, so a failed CreateBuffer leaves the
  // current channel and its stream as they were.
  auto* made = new CSoundChannel;
  if (!made->CreateBuffer(rate, 2, 16, 3, 1, pal::kSoundCtrlVolume | pal::kSoundPreciseCursor)) {
    ReleaseCountedRef(made);
    return false;
  }
  if (channel) {
    if (channel->buffer) channel->buffer->Stop();
    ReleaseStream(channel);
    ReleaseCountedRef(channel);
  }
  SoundSystem.musicChannel = made;
  // Three seconds of 4-byte stereo frames: 44,100 Hz gives 529,200 bytes.
  SoundSystem.musicRingBytes = rate * 12;
  return true;
}

CMp2Stream* TakeRequestedStream() {
  std::lock_guard<std::mutex> guard(Request().lock);
  CMusicRequest& r = Request();
  // The name stays in the request, so a repeat can open the same file again from its start. A
  // memory stream is handed over instead, and the pointer is cleared so that a later Clear does
  // not delete it a second time.
  if (!r.name.IsEmpty()) return OpenMp2FileStream(r.name.c_str());
  if (!r.memory) return nullptr;
  CMp2Stream* stream = OpenMp2MemoryStream(r.memory);
  r.memory = nullptr;
  return stream;
}

void StartRequestedTrack() {
  CMusicState& m = SoundSystem.music;
  CMp2Stream* stream = TakeRequestedStream();
  if (!stream) return;
  if (!stream->loaded && !stream->Load()) {
    // Not retried: the request is dropped until the next one.
    stream->Release();
    m.startRequest = 0;
    std::lock_guard<std::mutex> guard(Request().lock);
    Request().Clear();
    return;
  }
  if (!EnsureChannelRate(stream->rate)) {
    stream->Release();
    return;
  }
  CSoundChannel* channel = SoundSystem.musicChannel;
  // A track that ran to its end leaves its stream on the channel, so that one is released before
  // the pointer is overwritten.
  ReleaseStream(channel);
  channel->sample = stream;  // the stream's own reference
  m.startRequest = 0;
  m.playing = 1;
  // The volume must be set before StartMusicBuffer, which applies it to the buffer.
  m.currentVolume = SoundCategoryVolume[0];
  StartMusicBuffer();
}

// Copies decoded PCM into the region; false when the stream ended on the way.
bool CopyFromStream(CMp2Stream& stream, uint8_t* out, uint32_t bytes, uint32_t* copied) {
  *copied = 0;
  int emptyBlocks = 0;
  while (*copied < bytes) {
    // g_blockPosition counts bytes within the current block and survives between fills. With a
    // block of 4,608 bytes, no trim, a position of 4,000 and 1,000 bytes wanted, the first turn
    // copies 608, the next block is decoded, and the second turn copies its first 392.
    const int64_t available = int64_t{4} * (stream.sampleCount - stream.endTrim) - g_blockPosition;
    if (available > 0) {
      const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(available, bytes - *copied));
      memcpy(out + *copied, stream.SamplesAt(g_blockPosition / 4), n);
      *copied += n;
      g_blockPosition += n;
      // A block used up exactly is replaced at once, even if the region is now full, so the end of
      // the stream can be reported together with a complete copy.
      if (g_blockPosition < 4 * (stream.sampleCount - stream.endTrim)) continue;
    } else if (++emptyBlocks > kEmptyBlocksPerFill) {
      return true;  // blocks without samples: the next fill goes on
    }
    uint32_t position = 0;
    if (!stream.NextBlock(&position)) return false;
    g_blockPosition = position;
  }
  return true;
}

}  // namespace

int PlayMusicTrack(const char* name, int loadWhole) {
  if (!IsSoundSystemOpen() || !name) return 0;
  CMusicState& m = SoundSystem.music;
  if (!loadWhole) {
    std::lock_guard<std::mutex> guard(Request().lock);
    Request().Clear();
    Request().name = name;
  } else {
    CVfsFile file(name, eStreamRead);
    const int32_t length = file.IsReading() && file.GetError() == 0 ? file.GetDataSize() : -1;
    // An unreadable or empty file leaves the previous request and the playing track alone, yet
    // still returns 1.
    if (length <= 0) return 1;
    auto* memory = new CTrackMemory(length);
    // The file is read before the request lock is taken, so the music thread does not wait on it.
    // A length of 1,300 is read as 512, 512 and 276 bytes; after a read error the remaining blocks
    // keep the zeros from calloc.
    for (int32_t at = 0; at < length && file.GetError() == 0; at += 512)
      file.Read(memory->Data() + at, std::min<int32_t>(512, length - at));
    memory->OpenForReading();
    std::lock_guard<std::mutex> guard(Request().lock);
    Request().Clear();
    Request().memory = memory;
  }
  m.startRequest = 1;
  // A playing track fades out first, and its stop keeps startRequest for the new one. When nothing
  // plays, the next pass clears this flag and starts the track directly.
  m.fading = 1;
  return 1;
}

void SetMusicRepeat(int flag) { g_repeat = flag; }
int IsMusicRepeating() { return g_repeat; }
void FadeOutMusic() { SoundSystem.music.fading = 1; }
// This only marks the request; the next stop that finds a channel with a buffer acts on it.
void RequestMusicRelease() { SoundSystem.music.releaseRequest = 1; }
int IsMusicPlaying() { return SoundSystem.music.playing; }
int IsMusicFading() { return SoundSystem.music.fading; }

int StopMusic() {
  std::lock_guard<std::mutex> guard(ChannelLock());
  StopMusicLocked(false);
  return 1;
}

int StartMusicBuffer() {
  CSoundChannel* channel = SoundSystem.musicChannel;
  if (!channel || !channel->buffer || !SoundSystem.musicRingBytes) return 0;
  ZeroWholeBuffer(*channel);
  g_blockPosition = 0;
  // A negative position tells FillMusicBuffer that this is the first write, to be placed relative
  // to the play cursor.
  g_writePosition = -1;
  channel->resumePosition = 0;
  SetBufferVolume(*channel);
  channel->buffer->SetCurrentPosition(0);
  channel->buffer->Play(pal::kSoundPlayLooping);
  return 1;
}

int FillMusicBuffer() {
  CSoundChannel* channel = SoundSystem.musicChannel;
  CMp2Stream* stream = StreamOf(channel);
  if (!channel || !channel->buffer || !stream) return 0;
  uint32_t status = 0;
  channel->RestoreIfLost(&status);
  pal::SoundBuffer& buffer = *channel->buffer;
  uint32_t play = 0, write = 0;
  if (!pal::Succeeded(buffer.GetCurrentPosition(&play, &write))) return 0;
  channel->resumePosition = play;
  const int64_t ring = SoundSystem.musicRingBytes;
  int64_t amount, at;
  if (g_writePosition < 0) {
    amount = kMusicFirstWrite;
    at = (play + kMusicFirstLead) % ring;
  } else {
    at = g_writePosition;
    // The data is kept up to a fixed distance ahead of the play cursor, so each later fill writes
    // as many bytes as the cursor moved. The difference can wrap: in a ring of 529,200 with the
    // write position at 529,000 and the target at 1,200, it is -527,800, and adding the ring gives
    // 1,400.
    amount = (play + kMusicFirstLead + kMusicFirstWrite) % ring - at;
    if (amount >= ring) amount %= ring;
    if (amount < 0) amount += ring;
  }
  if (amount == 0) return 1;
  pal::SoundLockRegions regions;
  if (!pal::Succeeded(buffer.Lock(static_cast<uint32_t>(at), static_cast<uint32_t>(amount), &regions))) return 0;
  bool ended = false;
  // A lock that crosses the ring's end yields two regions, filled in play order. Whatever the
  // stream did not supply is zeroed, so old PCM from the previous lap is not heard again.
  for (auto [region, bytes] : {std::pair{regions.first, regions.firstBytes}, std::pair{regions.second, regions.secondBytes}}) {
    if (!region) continue;
    uint32_t copied = 0;
    if (!ended) ended = !CopyFromStream(*stream, static_cast<uint8_t*>(region), bytes, &copied);
    memset(static_cast<uint8_t*>(region) + copied, 0, bytes - copied);
  }
  if (!pal::Succeeded(buffer.Unlock(regions.first, regions.firstBytes, regions.second, regions.secondBytes)))
    return 0;
  // The position advances by the whole amount, silence included, to stay in step with the cursor.
  g_writePosition = (at + amount) % ring;
  if (ended) {
    StopMusicLocked(true);
    return 1;
  }
  SetBufferVolume(*channel);
  return 1;
}

bool MusicStreamPass() {
  std::lock_guard<std::mutex> guard(ChannelLock());
  CMusicState& m = SoundSystem.music;
  if (!SoundSystem.musicEnabled) {
    std::lock_guard<std::mutex> request(Request().lock);
    Request().Clear();
    return true;
  }
  // StopMusicLocked sets this flag under the same lock, so the stream is let go here before a new
  // track can take its place.
  if (g_releaseStream.exchange(0)) ReleaseStream(SoundSystem.musicChannel);
  if (SoundSystem.musicChannel && m.playing) {
    if (m.fading) {
      if (m.currentVolume <= 0) {
        StopMusicLocked(true);
        // Returning false skips the thread's sleep, so a waiting track starts on the very next
        // pass.
        return false;
      }
      // An odd volume ends at -1, which SetBufferVolume clamps to 0. From 255 the fade takes 128
      // passes, and the pass after them stops the music.
      m.currentVolume -= 2;
    }
  } else {
    m.fading = 0;
    // With repeat on, a track that has ended is requested again here without startRequest being
    // set.
    if (g_repeat || m.startRequest) StartRequestedTrack();
  }
  if (m.playing && StreamOf(SoundSystem.musicChannel)) FillMusicBuffer();
  return true;
}

void MusicStreamThread() {
  while (SoundSystem.music.run.load()) {
    if (MusicStreamPass()) pal::Sleep(5);
  }
}
