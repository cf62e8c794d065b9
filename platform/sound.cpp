// Sound devices, buffers, 3D buffers and the listener over the mixer; the driver in use.
#include "platform/sound.h"

#include <algorithm>
#include <cstring>

#include "platform/sound_driver.h"
#include "platform/sound_mixer.h"
#include "platform/sound_sdl.h"
#include "platform/str_printf.h"

namespace pal {

namespace {

// Implements sound devices, buffers, 3D buffers and the listener as handles onto one SoundMixer
// per device. CreateSoundDevice opens an output of the current driver, builds a mixer to the
// output's rate and period, and starts the output on it. A buffer owns a voice that the mixer
// knows by plain pointer, and the handles share ownership of the mixer, so they can outlive the
// device. Buffer, 3D and listener changes are made under the mixer's mutex; a call is recorded
// before its arguments are judged, so refused calls show up in the recording too.
SoundDriver* g_driver = nullptr;

// Names are joined in table order, so volume and 3D together read "3d|volume". Bits without an
// entry are left out, and flags with no known bit read "none".
std::string FlagNames(uint32_t flags) {
  static const struct {
    uint32_t flag;
    const char* name;
  } kNames[] = {
      {kSoundPrimary, "primary"},
      {kSoundCtrl3D, "3d"},
      {kSoundCtrlFrequency, "frequency"},
      {kSoundCtrlPan, "pan"},
      {kSoundCtrlVolume, "volume"},
      {kSoundMuteAtMaxDistance, "mute-at-max"},
      {kSoundPreciseCursor, "precise-cursor"},
      {kSoundStatic, "static"},
      {kSoundSoftware, "software"},
  };
  std::string text;
  for (const auto& n : kNames) {
    if (!(flags & n.flag)) continue;
    if (!text.empty()) text += '|';
    text += n.name;
  }
  return text.empty() ? "none" : text;
}

std::string FormatText(const SoundFormat& f) { return StrPrintf("%u/%u/%u", f.rate, f.channels, f.bits); }

const char* ModeName(Sound3DMode mode) {
  switch (mode) {
    case Sound3DMode::kNormal: return "normal";
    case Sound3DMode::kHeadRelative: return "head-relative";
    case Sound3DMode::kDisabled: return "disabled";
  }
  return "?";
}

// Zero is accepted, unlike for the distances, which must be above 0.
bool IsFactor(float value) { return value >= 0; }  // false for NaN too

}  // namespace

SoundFormat PcmFormat(uint32_t rate, uint16_t channels, uint16_t bits) {
  SoundFormat f;
  f.channels = channels;
  f.rate = rate;
  // Computed before bytesPerSecond, which builds on it: 22050 Hz, 2 channels and 16 bits give a
  // blockAlign of 4 and 88200 bytes per second.
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.bytesPerSecond = rate * f.blockAlign;
  f.bits = bits;
  return f;
}

// Driver -----------------------------------------------------------------------------------------

void SetSoundDriver(SoundDriver* driver) { g_driver = driver; }

// The SDL driver is built on the first call, even when another driver is set, and lasts until the
// program ends. A driver passed to SetSoundDriver is not owned, so it must stay alive while in
// use; setting null goes back to SDL.
SoundDriver& CurrentSoundDriver() {
  static SdlSoundDriver sdl;
  return g_driver ? *g_driver : sdl;
}

SoundDeviceId SoundDeviceIdFromName(std::string_view name, int occurrence) {
  return NameGuid(name, occurrence);
}

std::vector<SoundDeviceInfo> EnumerateSoundDevices() { return CurrentSoundDriver().Enumerate(); }

SoundResult CreateSoundDevice(const SoundDeviceId* id, std::unique_ptr<SoundDevice>* device) {
  // Releases whatever device the caller still held, and leaves null behind on each failure below.
  device->reset();
  SoundDriver& driver = CurrentSoundDriver();
  std::shared_ptr<SoundHooks> hooks = driver.Hooks();
  // Hooks are optional. A forced failure returns before the driver opens anything.
  if (hooks && hooks->faults.failCreate) return SoundResult::kFailed;
  std::unique_ptr<SoundOutput> output = driver.Open(id);
  if (!output) return SoundResult::kNoDriver;
  // The mixer takes its rate and period from the opened output, so it can only be built after Open
  // and before Start.
  auto mixer = std::make_shared<SoundMixer>(output->Rate(), output->PeriodFrames(), hooks);
  output->Start(mixer);
  device->reset(new SoundDevice(std::move(output), std::move(mixer)));
  return SoundResult::kOk;
}

// Device -----------------------------------------------------------------------------------------

SoundDevice::SoundDevice(std::unique_ptr<SoundOutput> output, std::shared_ptr<SoundMixer> mixer)
    : output_(std::move(output)), mixer_(std::move(mixer)) {}

SoundDevice::~SoundDevice() {
  output_.reset();  // no callback runs after this
  // The mixer itself lives on for as long as a buffer, 3D buffer or listener still holds it.
  if (mixer_->Recording()) mixer_->Record("device Release");
}

SoundResult SoundDevice::SetCooperativeLevel(int level) {
  if (mixer_->Recording()) mixer_->Record(StrPrintf("device SetCooperativeLevel %d", level));
  if (mixer_->Faults().failCooperativeLevel) return SoundResult::kFailed;
  // Stored only on success; a forced failure leaves the earlier level in place.
  level_ = level;
  return SoundResult::kOk;
}

SoundResult SoundDevice::GetCaps(SoundCaps* caps) const {
  if (mixer_->Recording()) mixer_->Record("device GetCaps");
  const SoundFaults& faults = mixer_->Faults();
  // On this failure the caller's structure is left as it was.
  if (faults.failCaps) return SoundResult::kFailed;
  *caps = SoundCaps();
  // The two "without" faults take a capability away, while capsEmulated adds a flag. With no
  // faults set, stereo and 16-bit are both reported.
  if (!faults.capsWithoutStereo) caps->flags |= kSoundCapsPrimaryStereo;
  if (!faults.capsWithout16Bit) caps->flags |= kSoundCapsPrimary16Bit;
  if (faults.capsEmulated) caps->flags |= kSoundCapsEmulated;
  // The same limits that CheckSecondaryDesc enforces when a buffer is created.
  caps->minSecondaryRate = kSoundRateMin;
  caps->maxSecondaryRate = kSoundRateMax;
  return SoundResult::kOk;
}

namespace {

SoundResult CheckSecondaryDesc(const SoundBufferDesc& desc) {
  const SoundFormat& f = desc.format;
  // Secondary buffers hold 16-bit PCM only, so a block is 2 bytes for mono and 4 for stereo. A
  // blockAlign that disagrees is refused because frame counts and cursors are computed from it.
  if (f.formatTag != kSoundFormatPcm || f.bits != 16 || (f.channels != 1 && f.channels != 2) ||
      f.blockAlign != f.channels * 2 || f.rate < kSoundRateMin || f.rate > kSoundRateMax) {
    return SoundResult::kBadFormat;
  }
  // The last test guarantees at least one whole frame, which SetCurrentPosition needs for frames -
  // 1 and GetCurrentPosition for its modulo.
  if (desc.bytes < kSoundMinBytes || desc.bytes > kSoundMaxBytes || desc.bytes < f.blockAlign) {
    return SoundResult::kInvalidParam;
  }
  // The 3D mix places a mono source; stereo buffers cannot be placed.
  if ((desc.flags & kSoundCtrl3D) && f.channels != 1) return SoundResult::kInvalidParam;
  return SoundResult::kOk;
}

}  // namespace

SoundResult SoundDevice::CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>* buffer) {
  // Done before taking the lock, because destroying an earlier buffer of this device takes the
  // same lock in ~SoundBuffer.
  buffer->reset();
  std::lock_guard lock(mixer_->Mutex());
  bool primary = desc.flags & kSoundPrimary;
  if (mixer_->Recording()) {
    mixer_->Record(primary ? StrPrintf("device CreateBuffer %s", FlagNames(desc.flags).c_str())
                           : StrPrintf("device CreateBuffer %s %u %s", FlagNames(desc.flags).c_str(),
                                       desc.bytes, FormatText(desc.format).c_str()));
  }
  const SoundFaults& faults = mixer_->Faults();
  auto voice = std::make_shared<SoundVoice>();
  voice->flags = desc.flags;
  // A primary buffer gets a voice for its name and flags only: it has no samples, its size and
  // format in the description are not checked, and it is not added to the mixer.
  if (primary) {
    if (faults.failPrimary) return SoundResult::kFailed;
    // The name is taken after the failure checks, so a refused creation does not use one up.
    voice->name = mixer_->NextVoiceName();
    buffer->reset(new SoundBuffer(mixer_, std::move(voice)));
    return SoundResult::kOk;
  }
  // The description is checked ahead of the forced failure, so a bad format is still reported as
  // such.
  if (SoundResult check = CheckSecondaryDesc(desc); !Succeeded(check)) return check;
  if (faults.failBufferCreate) return SoundResult::kFailed;
  voice->format = desc.format;
  voice->bytes = desc.bytes;
  voice->frames = desc.bytes / desc.format.blockAlign;
  // Rounded up so that an odd last byte has room, while frames rounds down: 1001 bytes of mono
  // make 501 samples but 500 frames.
  voice->samples.assign((desc.bytes + 1) / 2, 0);
  // Gains are ready before the mixer learns of the voice.
  VoiceGains(*voice, &voice->gainLeft, &voice->gainRight);
  voice->name = mixer_->NextVoiceName();
  // The mixer gets a plain pointer. The buffer's shared ownership keeps the voice alive until
  // ~SoundBuffer removes it.
  mixer_->Add(voice.get());
  buffer->reset(new SoundBuffer(mixer_, std::move(voice)));
  return SoundResult::kOk;
}

// Buffer -----------------------------------------------------------------------------------------

SoundBuffer::~SoundBuffer() {
  std::lock_guard lock(mixer_->Mutex());
  if (mixer_->Recording()) mixer_->Record(voice_->name + " Release");
  voice_->playing = false;
  // Frees the copies handed out by Lock, so region pointers still held by the caller end here.
  voice_->locks.clear();
  // Must happen before the voice can be freed. A SoundBuffer3D may keep the voice itself alive,
  // but the mixer no longer has it. A primary voice was never added.
  if (!IsPrimary()) mixer_->Remove(voice_.get());
}

bool SoundBuffer::IsPrimary() const { return voice_->flags & kSoundPrimary; }

// Under the lock: a secondary buffer made with `control` (0: any).
SoundResult SoundBuffer::CheckSecondary(uint32_t control) const {
  // Tested first, so a primary buffer answers kInvalidCall whatever control was asked for.
  if (IsPrimary()) return SoundResult::kInvalidCall;
  if (control && !(voice_->flags & control)) return SoundResult::kControlUnavailable;
  return SoundResult::kOk;
}

uint32_t SoundBuffer::Flags() const { return voice_->flags; }

uint32_t SoundBuffer::Bytes() const { return voice_->bytes; }

// A primary buffer reports the mixer's format, so all primary buffers of one device show the same
// one.
SoundResult SoundBuffer::GetFormat(SoundFormat* format) const {
  std::lock_guard lock(mixer_->Mutex());
  *format = IsPrimary() ? mixer_->PrimaryFormat() : voice_->format;
  return SoundResult::kOk;
}

SoundResult SoundBuffer::SetFormat(const SoundFormat& format) {
  std::lock_guard lock(mixer_->Mutex());
  if (mixer_->Recording()) mixer_->Record(voice_->name + " SetFormat " + FormatText(format));
  if (!IsPrimary()) return SoundResult::kInvalidCall;
  const SoundFormat& f = format;
  // Wider than the rule for secondary buffers: 8-bit is allowed too, with a block of 1 byte for
  // mono and 2 for stereo.
  if (f.formatTag != kSoundFormatPcm || (f.channels != 1 && f.channels != 2) ||
      (f.bits != 8 && f.bits != 16) || f.blockAlign != f.channels * f.bits / 8 || f.rate < kSoundRateMin ||
      f.rate > kSoundRateMax) {
    return SoundResult::kBadFormat;
  }
  // Kept in the mixer rather than in the voice; this call only stores it and does not reopen the
  // output.
  mixer_->PrimaryFormat() = format;
  return SoundResult::kOk;
}

std::unique_ptr<SoundListener> SoundBuffer::GetListener() {
  std::lock_guard lock(mixer_->Mutex());
  if (mixer_->Recording()) mixer_->Record(voice_->name + " GetListener");
  // Needs a primary buffer created with the 3D flag; otherwise the caller gets null, not a result
  // code.
  if (!IsPrimary() || !(voice_->flags & kSoundCtrl3D)) return nullptr;
  // The listener's values live in the mixer, so each listener obtained from a device works on the
  // same set.
  return std::unique_ptr<SoundListener>(new SoundListener(mixer_));
}

std::unique_ptr<SoundBuffer3D> SoundBuffer::Get3D() {
  std::lock_guard lock(mixer_->Mutex());
  if (mixer_->Recording()) mixer_->Record(voice_->name + " Get3D");
  if (!Succeeded(CheckSecondary(kSoundCtrl3D)) || mixer_->Faults().no3DInterface) return nullptr;
  // Shares the voice, so the 3D object stays usable after the buffer is destroyed, though its
  // changes then act on a voice the mixer no longer has.
  return std::unique_ptr<SoundBuffer3D>(new SoundBuffer3D(mixer_, voice_));
}

// Hands out a private copy of the requested bytes rather than the buffer's own memory; Unlock
// copies it back under the lock. Several locks can be open at once, each with its own copy. The
// regions are cleared first, so a failed call leaves them empty.
SoundResult SoundBuffer::Lock(uint32_t offset, uint32_t bytes, SoundLockRegions* regions, uint32_t flags) {
  *regions = SoundLockRegions();
  std::lock_guard lock(mixer_->Mutex());
  SoundVoice& v = *voice_;
  if (mixer_->Recording()) {
    mixer_->Record(flags & kSoundLockEntireBuffer
                       ? v.name + " Lock entire"
                       : StrPrintf("%s Lock %u %u", v.name.c_str(), offset, bytes));
  }
  if (SoundResult check = CheckSecondary(0); !Succeeded(check)) return check;
  if (v.lost) return SoundResult::kBufferLost;
  if (mixer_->Faults().failLock) return SoundResult::kFailed;
  // Replaces the caller's offset and size before the range check, so their values do not matter
  // with this flag.
  if (flags & kSoundLockEntireBuffer) {
    offset = 0;
    bytes = v.bytes;
  }
  // An offset inside the buffer also keeps v.bytes - offset below from wrapping.
  if (offset >= v.bytes || bytes == 0 || bytes > v.bytes) return SoundResult::kInvalidParam;
  SoundLockArea area;
  area.offset = offset;
  // A range running past the end continues at the start: 300 bytes from offset 900 of a 1000-byte
  // buffer split into 100 and 200.
  area.firstBytes = std::min(bytes, v.bytes - offset);
  area.secondBytes = bytes - area.firstBytes;
  // One block holds both parts, the second directly behind the first; Unlock relies on this to
  // check the second pointer.
  area.bytes.reset(new uint8_t[bytes]);
  // The copy starts as the buffer holds it, so a partial write keeps the rest.
  memcpy(area.bytes.get(), v.Data() + offset, area.firstBytes);
  memcpy(area.bytes.get() + area.firstBytes, v.Data(), area.secondBytes);
  regions->first = area.bytes.get();
  regions->firstBytes = area.firstBytes;
  if (area.secondBytes) {
    regions->second = area.bytes.get() + area.firstBytes;
    regions->secondBytes = area.secondBytes;
  }
  // Moving the area hands over the block without moving its bytes, so the region pointers stay
  // valid until Unlock or the buffer's end.
  v.locks.push_back(std::move(area));
  return SoundResult::kOk;
}

SoundResult SoundBuffer::Unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes) {
  std::lock_guard lock(mixer_->Mutex());
  SoundVoice& v = *voice_;
  if (mixer_->Recording())
    mixer_->Record(StrPrintf("%s Unlock %u %u", v.name.c_str(), firstBytes, secondBytes));
  // The first pointer identifies the lock, so it must be passed back exactly as Lock returned it.
  auto it = std::find_if(v.locks.begin(), v.locks.end(),
                         [first](const SoundLockArea& a) { return a.bytes.get() == first; });
  if (first == nullptr || it == v.locks.end()) return SoundResult::kInvalidParam;
  const SoundLockArea& area = *it;
  // A null second part is accepted only with a size of 0.
  bool secondMatches = second == nullptr ? secondBytes == 0 : second == area.bytes.get() + area.firstBytes;
  // Smaller sizes than were locked are fine; the bytes beyond them are not copied back. On any
  // mismatch the lock stays open, and Unlock can be called again.
  if (firstBytes > area.firstBytes || secondBytes > area.secondBytes || !secondMatches) {
    return SoundResult::kInvalidParam;
  }
  memcpy(v.Data() + area.offset, area.bytes.get(), firstBytes);
  // The second part goes to the start of the buffer, where the range wrapped.
  memcpy(v.Data(), area.bytes.get() + area.firstBytes, secondBytes);
  // Frees the copy, so neither region pointer may be used afterwards.
  v.locks.erase(it);
  return SoundResult::kOk;
}

SoundResult SoundBuffer::Play(uint32_t flags) {
  std::lock_guard lock(mixer_->Mutex());
  if (mixer_->Recording())
    mixer_->Record(voice_->name + (flags & kSoundPlayLooping ? " Play looping" : " Play once"));
  if (SoundResult check = CheckSecondary(0); !Succeeded(check)) return check;
  // A lost buffer refuses to play until Restore has cleared the mark.
  if (voice_->lost) return SoundResult::kBufferLost;
  // The position is left alone, so playback goes on from the current frame. Calling Play on a
  // playing buffer only updates the looping choice.
  voice_->playing = true;
  voice_->looping = flags & kSoundPlayLooping;
  return SoundResult::kOk;
}

SoundResult SoundBuffer::Stop() {
  std::lock_guard lock(mixer_->Mutex());
  if (mixer_->Recording()) mixer_->Record(voice_->name + " Stop");
  if (SoundResult check = CheckSecondary(0); !Succeeded(check)) return check;
  // The frame is kept; rewinding takes a separate SetCurrentPosition(0).
  voice_->playing = false;
  return SoundResult::kOk;
}

SoundResult SoundBuffer::SetCurrentPosition(uint32_t playCursor) {
  std::lock_guard lock(mixer_->Mutex());
  SoundVoice& v = *voice_;
  if (mixer_->Recording()) mixer_->Record(StrPrintf("%s SetCurrentPosition %u", v.name.c_str(), playCursor));
  if (SoundResult check = CheckSecondary(0); !Succeeded(check)) return check;
  if (playCursor >= v.bytes) return SoundResult::kInvalidParam;
  // Rounds down to a whole frame. The limit matters when the size is not a multiple of the block:
  // in 1001 mono bytes, cursor 1000 gives frame 500, which is pulled back to 499.
  v.frame = std::min(playCursor / v.format.blockAlign, v.frames - 1);
  v.remainder = 0;
  return SoundResult::kOk;
}

// Cursors are byte offsets at frame boundaries, computed from the voice's frame. While the voice
// is stopped both are equal.
SoundResult SoundBuffer::GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) const {
  std::lock_guard lock(mixer_->Mutex());
  const SoundVoice& v = *voice_;
  if (mixer_->Recording()) mixer_->Record(v.name + " GetCurrentPosition");
  if (SoundResult check = CheckSecondary(0); !Succeeded(check)) return check;
  uint32_t play = v.frame;
  // The mixer reads a period ahead of what has been heard; writing is safe beyond that.
  uint32_t write = play;
  if (v.playing) {
    // Converts one output period into frames of this voice: 512 frames at 44100 Hz are 256 at
    // 22050 Hz. The product is formed in 64 bits because it can exceed 32.
    uint64_t ahead = static_cast<uint64_t>(mixer_->PeriodFrames()) * v.Rate() / mixer_->OutputRate();
    // Wraps at the end of the buffer: frame 900 plus 256 in a 1000-frame buffer gives 156.
    write = static_cast<uint32_t>((play + ahead) % v.frames);
  }
  // Either pointer may be null when the caller wants only one cursor.
  if (playCursor) *playCursor = play * v.format.blockAlign;
  if (writeCursor) *writeCursor = write * v.format.blockAlign;
  return SoundResult::kOk;
}

SoundResult SoundBuffer::GetStatus(uint32_t* status) const {
  std::lock_guard lock(mixer_->Mutex());
  if (mixer_->Recording()) mixer_->Record(voice_->name + " GetStatus");
  *status = 0;
  // The status is already 0 here, so a primary buffer reads as no flags along with kInvalidCall.
  if (SoundResult check = CheckSecondary(0); !Succeeded(check)) return check;
  // Looping is reported only while playing, although the flag stays set in the voice after Stop.
  if (voice_->playing) *status |= kSoundStatusPlaying | (voice_->looping ? kSoundStatusLooping : 0);
  if (voice_->lost) *status |= kSoundStatusLost;
  return SoundResult::kOk;
}

SoundResult SoundBuffer::Restore() {
  std::lock_guard lock(mixer_->Mutex());
  if (mixer_->Recording()) mixer_->Record(voice_->name + " Restore");
  if (SoundResult check = CheckSecondary(0); !Succeeded(check)) return check;
  // The forced failure applies only to a lost buffer; restoring one that is not lost succeeds and
  // changes nothing.
  if (voice_->lost && mixer_->Faults().failRestore) return SoundResult::kFailed;
  // Only the mark is cleared. Samples, position and the playing state are not touched here.
  voice_->lost = false;
  return SoundResult::kOk;
}

SoundResult SoundBuffer::SetVolume(int32_t volume) {
  std::lock_guard lock(mixer_->Mutex());
  if (mixer_->Recording()) mixer_->Record(StrPrintf("%s SetVolume %d", voice_->name.c_str(), volume));
  if (SoundResult check = CheckSecondary(kSoundCtrlVolume); !Succeeded(check)) return check;
  if (volume < kSoundVolumeMin || volume > kSoundVolumeMax) return SoundResult::kInvalidParam;
  voice_->volume = volume;
  // Gains are stored results, so they are recomputed in the same locked step as the volume;
  // otherwise the change would not reach them.
  VoiceGains(*voice_, &voice_->gainLeft, &voice_->gainRight);
  return SoundResult::kOk;
}

SoundResult SoundBuffer::GetVolume(int32_t* volume) const {
  std::lock_guard lock(mixer_->Mutex());
  if (mixer_->Recording()) mixer_->Record(voice_->name + " GetVolume");
  // Reading needs the same control flag as setting; on failure the caller's value is left
  // unchanged.
  if (SoundResult check = CheckSecondary(kSoundCtrlVolume); !Succeeded(check)) return check;
  *volume = voice_->volume;
  return SoundResult::kOk;
}

SoundResult SoundBuffer::SetPan(int32_t pan) {
  std::lock_guard lock(mixer_->Mutex());
  if (mixer_->Recording()) mixer_->Record(StrPrintf("%s SetPan %d", voice_->name.c_str(), pan));
  if (SoundResult check = CheckSecondary(kSoundCtrlPan); !Succeeded(check)) return check;
  if (pan < kSoundPanLeft || pan > kSoundPanRight) return SoundResult::kInvalidParam;
  voice_->pan = pan;
  // VoiceGains works from the whole voice, so the volume set earlier still counts.
  VoiceGains(*voice_, &voice_->gainLeft, &voice_->gainRight);
  return SoundResult::kOk;
}

SoundResult SoundBuffer::GetPan(int32_t* pan) const {
  std::lock_guard lock(mixer_->Mutex());
  if (mixer_->Recording()) mixer_->Record(voice_->name + " GetPan");
  if (SoundResult check = CheckSecondary(kSoundCtrlPan); !Succeeded(check)) return check;
  *pan = voice_->pan;
  return SoundResult::kOk;
}

SoundResult SoundBuffer::SetFrequency(uint32_t rate) {
  std::lock_guard lock(mixer_->Mutex());
  if (mixer_->Recording()) mixer_->Record(StrPrintf("%s SetFrequency %u", voice_->name.c_str(), rate));
  if (SoundResult check = CheckSecondary(kSoundCtrlFrequency); !Succeeded(check)) return check;
  // kSoundRateOriginal is let through ahead of the range test and stored as it is; no gain depends
  // on this call, so none is recomputed.
  if (rate != kSoundRateOriginal && (rate < kSoundRateMin || rate > kSoundRateMax)) {
    return SoundResult::kInvalidParam;
  }
  voice_->frequency = rate;
  return SoundResult::kOk;
}

SoundResult SoundBuffer::GetFrequency(uint32_t* rate) const {
  std::lock_guard lock(mixer_->Mutex());
  if (mixer_->Recording()) mixer_->Record(voice_->name + " GetFrequency");
  if (SoundResult check = CheckSecondary(kSoundCtrlFrequency); !Succeeded(check)) return check;
  *rate = voice_->Rate();
  return SoundResult::kOk;
}

// 3D buffer --------------------------------------------------------------------------------------

SoundBuffer3D::~SoundBuffer3D() {
  std::lock_guard lock(mixer_->Mutex());
  // Only the release is recorded. The 3D settings stay in the voice, which the buffer may still be
  // using.
  if (mixer_->Recording()) mixer_->Record(voice_->name + ".3d Release");
}

namespace {

// Stores a 3D value under the mixer's lock, logs it and recomputes the voice's gains.
template <typename Change>
SoundResult Change3D(SoundMixer& mixer, SoundVoice& voice, const std::string& call, bool valid,
                     Change change) {
  std::lock_guard lock(mixer.Mutex());
  if (mixer.Recording()) mixer.Record(voice.name + ".3d " + call);
  // `valid` was worked out by the caller from the arguments alone, so no lock was needed for it. A
  // refused call leaves both settings and gains untouched.
  if (!valid) return SoundResult::kInvalidParam;
  // The change runs before this function returns, so the callers' lambdas may capture their
  // arguments by reference.
  change(voice.spatial);
  VoiceGains(voice, &voice.gainLeft, &voice.gainRight);
  return SoundResult::kOk;
}

// %g keeps six significant digits, so the recorded text can be less exact than the stored value.
std::string VectorText(SoundVector v) { return StrPrintf("%g %g %g", v.x, v.y, v.z); }

}  // namespace

SoundResult SoundBuffer3D::SetConeAngles(uint32_t inside, uint32_t outside) {
  // The angles are unsigned, so only the upper limit needs a test. Both are stored in one change,
  // so the gains are never computed from one new and one old angle.
  return Change3D(*mixer_, *voice_, StrPrintf("SetConeAngles %u %u", inside, outside),
                  inside <= 360 && outside <= 360, [&](Sound3DParams& p) {
                    p.coneInsideAngle = inside;
                    p.coneOutsideAngle = outside;
                  });
}

SoundResult SoundBuffer3D::SetConeOrientation(SoundVector orientation) {
  // Stored as given; the vector is not normalised here, and any length is accepted.
  return Change3D(*mixer_, *voice_, "SetConeOrientation " + VectorText(orientation), true,
                  [&](Sound3DParams& p) { p.coneOrientation = orientation; });
}

SoundResult SoundBuffer3D::SetConeOutsideVolume(int32_t volume) {
  return Change3D(*mixer_, *voice_, StrPrintf("SetConeOutsideVolume %d", volume),
                  volume >= kSoundVolumeMin && volume <= kSoundVolumeMax,
                  [&](Sound3DParams& p) { p.coneOutsideVolume = volume; });
}

SoundResult SoundBuffer3D::SetMinDistance(float distance) {
  // The comparison refuses zero, negative values and NaN. It is not compared with the maximum
  // distance.
  return Change3D(*mixer_, *voice_, StrPrintf("SetMinDistance %g", distance), distance > 0,
                  [&](Sound3DParams& p) { p.minDistance = distance; });
}

SoundResult SoundBuffer3D::SetMaxDistance(float distance) {
  return Change3D(*mixer_, *voice_, StrPrintf("SetMaxDistance %g", distance), distance > 0,
                  [&](Sound3DParams& p) { p.maxDistance = distance; });
}

SoundResult SoundBuffer3D::SetVelocity(SoundVector velocity) {
  return Change3D(*mixer_, *voice_, "SetVelocity " + VectorText(velocity), true,
                  [&](Sound3DParams& p) { p.velocity = velocity; });
}

SoundResult SoundBuffer3D::SetMode(Sound3DMode mode) {
  return Change3D(*mixer_, *voice_, std::string("SetMode ") + ModeName(mode), true,
                  [&](Sound3DParams& p) { p.mode = mode; });
}

SoundResult SoundBuffer3D::SetPosition(SoundVector position) {
  return Change3D(*mixer_, *voice_, "SetPosition " + VectorText(position), true,
                  [&](Sound3DParams& p) { p.position = position; });
}

SoundResult SoundBuffer3D::GetAll(Sound3DParams* params) const {
  // Copies the whole set under the lock, so it cannot mix values from before and after another
  // thread's change. Unlike the setters, this call is not recorded.
  std::lock_guard lock(mixer_->Mutex());
  *params = voice_->spatial;
  return SoundResult::kOk;
}

// Listener ---------------------------------------------------------------------------------------

SoundListener::~SoundListener() {
  std::lock_guard lock(mixer_->Mutex());
  // The listener's values stay in the mixer, so the next GetListener finds them unchanged.
  if (mixer_->Recording()) mixer_->Record("listener Release");
}

namespace {

// Counterpart of Change3D for the mixer's shared listener: lock, record, refuse or apply. It works
// on no particular voice.
template <typename Change>
SoundResult ChangeListener(SoundMixer& mixer, const std::string& call, bool valid, Change change) {
  std::lock_guard lock(mixer.Mutex());
  if (mixer.Recording()) mixer.Record("listener " + call);
  if (!valid) return SoundResult::kInvalidParam;
  change(mixer.Listener());
  return SoundResult::kOk;
}

}  // namespace

SoundResult SoundListener::SetDistanceFactor(float factor) {
  // Must be above 0, whereas the Doppler and rolloff factors below may be 0.
  return ChangeListener(*mixer_, StrPrintf("SetDistanceFactor %g", factor), factor > 0,
                        [&](SoundListenerParams& p) { p.distanceFactor = factor; });
}

SoundResult SoundListener::SetDopplerFactor(float factor) {
  return ChangeListener(*mixer_, StrPrintf("SetDopplerFactor %g", factor), IsFactor(factor),
                        [&](SoundListenerParams& p) { p.dopplerFactor = factor; });
}

SoundResult SoundListener::SetRolloffFactor(float factor) {
  return ChangeListener(*mixer_, StrPrintf("SetRolloffFactor %g", factor), IsFactor(factor),
                        [&](SoundListenerParams& p) { p.rolloffFactor = factor; });
}

SoundResult SoundListener::SetOrientation(SoundVector front, SoundVector top) {
  // Both vectors change under one lock, so no reader sees a new front with an old top. Their
  // lengths and the angle between them are not checked.
  return ChangeListener(*mixer_, "SetOrientation " + VectorText(front) + " " + VectorText(top), true,
                        [&](SoundListenerParams& p) {
                          p.front = front;
                          p.top = top;
                        });
}

SoundResult SoundListener::SetPosition(SoundVector position) {
  return ChangeListener(*mixer_, "SetPosition " + VectorText(position), true,
                        [&](SoundListenerParams& p) { p.position = position; });
}

SoundResult SoundListener::SetVelocity(SoundVector velocity) {
  return ChangeListener(*mixer_, "SetVelocity " + VectorText(velocity), true,
                        [&](SoundListenerParams& p) { p.velocity = velocity; });
}

SoundResult SoundListener::GetAll(SoundListenerParams* params) const {
  // Held for the copy so that the values returned belong together.
  std::lock_guard lock(mixer_->Mutex());
  *params = mixer_->Listener();
  return SoundResult::kOk;
}

}  // namespace pal
