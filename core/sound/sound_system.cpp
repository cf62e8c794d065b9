// The sound system's device, listener, volume table, ambient loops and music channel: opening,
// the 3D switch and closing.
#include "core/sound/sound_system.h"

#include "core/sound/music_stream.h"

#include "core/sound/sound_channel.h"
#include "core/sound/sound_sample.h"
#include "platform/sync.h"

// Opens and closes the sound device and keeps its state in one global that the functions here
// share. ProbeSound3D has to run before a start that wants 3D, because InitSoundSystem reads the
// result it leaves in available3D. Initialisation then opens the first listed device, sets up the
// listener, builds the rain and wind loops and the volume tables, and starts the music thread.
// Closing runs the other way: channels are stopped, the thread is joined, and after that the music
// channel, listener and device are released.
CSoundSystem SoundSystem;
int32_t SoundVolumeTable[256];
// Indexed by the attenuation with its sign turned, 0 to 10000, which gives the way back from an
// attenuation to its volume index.
int32_t SoundVolumeRank[10001];
int32_t SoundCategoryVolume[8] = {255, 255, 255, 255, 255, 255, 255, 220};

namespace {

constexpr int kPriorityLevel = 2;
constexpr uint32_t kPrimaryRate = 22050;
constexpr uint32_t k3DSampleFlags =
    pal::kSoundCtrl3D | pal::kSoundCtrlFrequency | pal::kSoundCtrlVolume | pal::kSoundMuteAtMaxDistance;

// These are the two rates that have a sample folder; with any other, LoadWave finds no folder and
// no sample loads.
bool IsMixingRate(uint32_t rate) { return rate == 22050 || rate == 44100; }

// The outputs with an identity, at most ten; the entry without one (the default output) is
// left out.
void EnumerateDevices() {
  SoundSystem.devices.clear();
  for (const pal::SoundDeviceInfo& info : pal::EnumerateSoundDevices()) {
    if (!info.hasId) continue;
    if (SoundSystem.devices.size() >= kMaxSoundDevices) break;
    SoundSystem.devices.push_back({info.id, info.description + " (" + info.module + ")"});
  }
}

// The list is rebuilt on each call and its first entry is opened. A false return can leave *device
// filled when a later step failed, which is why InitSoundSystem resets it.
bool OpenFirstDevice(int level, std::unique_ptr<pal::SoundDevice>* device, pal::SoundCaps* caps) {
  EnumerateDevices();
  if (SoundSystem.devices.empty()) return false;
  if (!pal::Succeeded(pal::CreateSoundDevice(&SoundSystem.devices[0].id, device))) return false;
  return pal::Succeeded((*device)->SetCooperativeLevel(level)) && pal::Succeeded((*device)->GetCaps(caps));
}

std::unique_ptr<pal::SoundBuffer> MakePrimaryBuffer(pal::SoundDevice& device) {
  pal::SoundBufferDesc desc;
  desc.flags = pal::kSoundPrimary | pal::kSoundCtrl3D;
  std::unique_ptr<pal::SoundBuffer> primary;
  if (!pal::Succeeded(device.CreateBuffer(desc, &primary))) return nullptr;
  // The result is not looked at, so a device that refuses this format still yields a primary
  // buffer.
  primary->SetFormat(pal::PcmFormat(kPrimaryRate, 2, 16));
  return primary;
}

bool CreateListener(pal::SoundDevice& device, std::unique_ptr<pal::SoundListener>* listener) {
  listener->reset();
  std::unique_ptr<pal::SoundBuffer> primary = MakePrimaryBuffer(device);
  if (!primary) return false;
  *listener = primary->GetListener();
  return *listener != nullptr;
}

void SetUpListener() {
  pal::SoundListener& listener = *SoundSystem.listener;
  listener.SetDistanceFactor(1.0f);
  // A factor of zero switches the Doppler shift off, so velocities do not change the pitch.
  listener.SetDopplerFactor(0.0f);
  listener.SetOrientation({1, 0, 0}, {0, 1, 0});
  listener.SetPosition({0, 0, 0});
  listener.SetRolloffFactor(1.0f);
  listener.SetVelocity({0, 0, 0});
}

void ReleaseChannel(CSoundChannel*& channel) {
  if (channel) ReleaseCountedRef(channel);
  channel = nullptr;
}

// A new loop for the ambient sample; the slot stays empty when the sample does not make one.
void BuildAmbientLoop(CSoundChannel*& slot, CSoundSample* sample, pal::SoundVector position) {
  ReleaseChannel(slot);
  CSoundChannel* channel = new CSoundChannel;
  // A null sample is refused here as well, so a sound that failed to load just leaves its slot
  // empty.
  if (!channel->SetSample(sample)) {
    ReleaseCountedRef(channel);
    return;
  }
  if (SoundSystem.stateFlags & kSound3DInUse) {
    channel->Make3D(SoundSystem.ambientMinDistance, 4.0f * SoundSystem.hearingDistance);
    channel->SetPosition(position);
  }
  // The buffer has its own copy of the data, so the loop need not keep the sample in the cache.
  channel->DropObjectAndSample();
  slot = channel;
}

void BuildAmbientLoops() {
  CSoundSample* rain = GetSoundSample("special\\rain.wav");
  CSoundSample* wind = GetSoundSample("special\\wind.wav");
  BuildAmbientLoop(SoundSystem.rainLoop, rain, {0, -2.0f, 3.0f});
  BuildAmbientLoop(SoundSystem.windLoop, wind, {0, 0, 3.0f});
  // These drop the references GetSoundSample gave; either pointer can be null when neither the
  // sound nor the default one loaded.
  if (rain) rain->Release();
  if (wind) wind->Release();
}

void StartMusicChannel() {
  CSoundChannel* music = new CSoundChannel;
  if (music->CreateBuffer(SoundSystem.mixingRate, 2, 16, 3, 1,
                          pal::kSoundCtrlVolume | pal::kSoundPreciseCursor)) {
    SoundSystem.musicChannel = music;
  } else {
    ReleaseCountedRef(music);
  }
  // Twelve is 2 channels * 2 bytes * 3 seconds, matching the buffer asked for above: 22050 * 12 =
  // 264600 bytes.
  SoundSystem.musicRingBytes = SoundSystem.mixingRate * 12;
  // The flag has to be set before the thread starts, since the thread's body makes passes only
  // while it is set.
  SoundSystem.music.run = 1;
  SoundSystem.musicThread.Start(MusicStreamThread);
}

void ResetMusicState() {
  SoundSystem.music.writePositionSet = 0;
  SoundSystem.music.playing = 0;
}

void StopAmbientLoops() {
  if (SoundSystem.rainLoop) SoundSystem.rainLoop->Stop();
  if (SoundSystem.windLoop) SoundSystem.windLoop->Stop();
}

}  // namespace

// Levels are attenuations from -10000 (silence) to 0 (full). The curve is steep up to index 50 and
// flatter after it: 1 gives -9840, 49 gives -2160, 50 gives -2000, 100 gives -1500, and 250 to 255
// all give 0.
void BuildSoundVolumeTables() {
  for (int i = 0; i < 256; ++i) {
    SoundVolumeTable[i] = i == 0 ? -10000 : i < 50 ? -10000 + 160 * i : i <= 250 ? -2000 + 10 * (i - 50) : 0;
  }
  for (int32_t& rank : SoundVolumeRank) rank = 0;
  // Index 100 has level -1500, so SoundVolumeRank[1500] becomes 100. Indexes 250 to 255 share
  // level 0 and the last one written, 255, stays. An attenuation that is not in the table keeps
  // rank 0.
  for (int i = 0; i < 256; ++i) SoundVolumeRank[-SoundVolumeTable[i]] = i;
  // Silence ranks below every level.
  SoundVolumeRank[10000] = -10000;
}

// The two limits are settings that InitSoundSystem copies when it opens the system, so changing
// them while it is open waits for the next start. The hearing distance is read directly, for
// instance when an ambient loop is built.
void SetSoundTuning(int oneShotLimit, int loopLimit, int distance, int distanceSquared) {
  SoundSystem.oneShotSetting = oneShotLimit;
  SoundSystem.loopSetting = loopLimit;
  SoundSystem.hearingDistance = distance;
  SoundSystem.loopRadiusSquared = distanceSquared;
}

void SetSoundFactors(float loopFactor, float oneShotFactor) {
  SoundSystem.loopFactor = loopFactor;
  SoundSystem.oneShotFactor = oneShotFactor;
}

// Opens a device, a listener and a test buffer of its own, all released on return; what remains is
// available3D, the device list and cleared state flags.
int ProbeSound3D(pal::Window*, int level, uint32_t rate) {
  // An open system keeps its device: the probe is for the start, before anything opened.
  if (SoundSystem.stateFlags & kSoundOpen) return SoundSystem.available3D;
  SoundSystem.available3D = 0;
  SoundSystem.stateFlags = 0;
  if (!IsMixingRate(rate)) return 0;
  std::unique_ptr<pal::SoundDevice> device;
  std::unique_ptr<pal::SoundListener> listener;
  pal::SoundCaps caps;
  if (OpenFirstDevice(level, &device, &caps) && CreateListener(*device, &listener)) {
    pal::SoundBufferDesc desc;
    desc.format = pal::PcmFormat(22050, 1, 16);
    desc.bytes = desc.format.bytesPerSecond;
    desc.flags = k3DSampleFlags | pal::kSoundSoftware;
    std::unique_ptr<pal::SoundBuffer> test;
    // 3D counts as available only when a one-second mono buffer with the controls SetSample asks
    // for a positioned sound is created and also hands out a 3D interface.
    if (pal::Succeeded(device->CreateBuffer(desc, &test)) && test->Get3D()) SoundSystem.available3D = 1;
  }
  return SoundSystem.available3D;
}

int StartSoundSystem(pal::Window* window, uint32_t rate, int want3D) {
  CloseSoundSystemIfOpen();
  return InitSoundSystem(window, kPriorityLevel, rate, want3D);
}

int InitSoundSystem(pal::Window*, int level, uint32_t rate, int want3D) {
  // An open system is kept as it is and the arguments are ignored; StartSoundSystem closes first
  // so that a new rate or 3D choice takes effect.
  if (SoundSystem.stateFlags & kSoundOpen) return 1;
  ResetMusicState();
  SoundSystem.mixingRate = 0;
  SoundSystem.stateFlags = 0;
  SoundSystem.setting3D = 0;
  if (!IsMixingRate(rate)) return 0;
  SoundSystem.mixingRate = rate;
  pal::SoundCaps caps;
  const uint32_t needed = pal::kSoundCapsPrimaryStereo | pal::kSoundCapsPrimary16Bit;
  // The device must offer a 16-bit stereo primary buffer and must not be emulated. On failure the
  // rate goes back to 0 too, so no sample loads for a closed system.
  if (!OpenFirstDevice(level, &SoundSystem.device, &caps) || (caps.flags & needed) != needed ||
      (caps.flags & pal::kSoundCapsEmulated)) {
    SoundSystem.device.reset();
    SoundSystem.mixingRate = 0;
    return 0;
  }
  // Set before the ambient loops are built, because SetSample refuses to work while this flag is
  // clear.
  SoundSystem.stateFlags |= kSoundOpen;
  SoundSystem.oneShotLimit = SoundSystem.oneShotSetting;
  SoundSystem.loopLimit = SoundSystem.loopSetting;
  // Called for the format it sets; the returned buffer is not kept.
  MakePrimaryBuffer(*SoundSystem.device);
  if (SoundSystem.available3D && want3D) {
    if (CreateListener(*SoundSystem.device, &SoundSystem.listener)) {
      SoundSystem.stateFlags |= kSound3DInUse;
      SetUpListener();
    }
    // This records the choice even when no listener could be made; kSound3DInUse tells whether 3D
    // is in effect.
    SoundSystem.setting3D = 1;
  }
  SoundSystem.soundTick = 0;
  // This follows the 3D decision, since kSound3DInUse determines whether the loops get positioned
  // buffers.
  BuildAmbientLoops();
  BuildSoundVolumeTables();
  StartMusicChannel();
  return 1;
}

void CloseSoundSystem() {
  SoundSystem.music.releaseRequest = 1;
  if (SoundSystem.stateFlags & kSoundOpen) {
    for (int i = 0; i < SoundSystem.oneShots.GetSize(); ++i) SoundSystem.oneShots[i]->Stop();
    SetRefArraySize(SoundSystem.oneShots, 0);
    // FreeLoopChannels does nothing once kSoundOpen is clear, so the flags are reset at the very
    // end.
    FreeLoopChannels();
    SoundSystem.music.fading = 1;
    SoundSystem.music.startRequest = 1;
  }
  SoundSystem.music.run = 0;
  // The thread has to finish before the music channel is released below, because it works on that
  // channel's buffer.
  if (SoundSystem.musicThread.IsStarted()) SoundSystem.musicThread.Join();
  SetRefArraySize(SoundSystem.oneShots, 0, -1, 1);
  SetRefArraySize(SoundSystem.loops, 0);
  ReleaseChannel(SoundSystem.musicChannel);
  ReleaseChannel(SoundSystem.rainLoop);
  ReleaseChannel(SoundSystem.windLoop);
  // The listener and the channels' buffers came from the device, so they are released before it.
  SoundSystem.listener.reset();
  SoundSystem.device.reset();
  SoundSystem.stateFlags = 0;
}

void CloseSoundSystemIfOpen() {
  if (SoundSystem.stateFlags & kSoundOpen) CloseSoundSystem();
}

int IsSoundSystemOpen() { return (SoundSystem.stateFlags & kSoundOpen) ? 1 : 0; }

// Returns 0 only when 3D is asked for and the probe did not find it; turning 3D on twice changes
// nothing. One-shot and loop channels that already exist keep the buffers they have, while the two
// ambient loops are rebuilt for the new setting.
int SetSound3D(int on) {
  if (on) {
    if (!SoundSystem.available3D) return 0;
    if (SoundSystem.setting3D) return 1;
    ReleaseChannel(SoundSystem.rainLoop);
    ReleaseChannel(SoundSystem.windLoop);
    if (SoundSystem.device && CreateListener(*SoundSystem.device, &SoundSystem.listener)) {
      SoundSystem.stateFlags |= kSound3DInUse;
      SetUpListener();
    }
    SoundSystem.setting3D = 1;
  } else {
    SoundSystem.listener.reset();
    SoundSystem.setting3D = 0;
    SoundSystem.stateFlags &= ~kSound3DInUse;
  }
  // With the system closed SetSample refuses, so both slots end up empty and the call still
  // returns 1.
  BuildAmbientLoops();
  return 1;
}

void EnableMusic(int flag) { SoundSystem.musicEnabled = flag; }
void EnableSoundEffects(int flag) { SoundSystem.effectsEnabled = flag; }
int AreSoundEffectsEnabled() { return SoundSystem.effectsEnabled; }

// Stops all sound but keeps the system open. The ambient loops are stopped, not released, so they
// can be played again without loading.
void StopSoundChannels() {
  if (!(SoundSystem.stateFlags & kSoundOpen)) return;
  for (int i = 0; i < SoundSystem.oneShots.GetSize(); ++i) SoundSystem.oneShots[i]->Stop();
  SetRefArraySize(SoundSystem.oneShots, 0);
  for (int i = 0; i < SoundSystem.loops.GetSize(); ++i) SoundSystem.loops[i]->Stop();
  SetRefArraySize(SoundSystem.loops, 0);
  StopAmbientLoops();
  // The music is not stopped here directly: these shared words leave the fade to the music thread.
  SoundSystem.music.fading = 1;
  SoundSystem.music.startRequest = 1;
}

// Unlike StopSoundChannels, this leaves the music alone.
void FreeSoundChannels() {
  if (!(SoundSystem.stateFlags & kSoundOpen)) return;
  for (int i = 0; i < SoundSystem.oneShots.GetSize(); ++i) SoundSystem.oneShots[i]->Stop();
  SetRefArraySize(SoundSystem.oneShots, 0);
  for (int i = 0; i < SoundSystem.loops.GetSize(); ++i) SoundSystem.loops[i]->Stop();
  SetRefArraySize(SoundSystem.loops, 0, -1, 1);
  StopAmbientLoops();
}

void FreeOneShotChannels() {
  if (!(SoundSystem.stateFlags & kSoundOpen)) return;
  for (int i = 0; i < SoundSystem.oneShots.GetSize(); ++i) SoundSystem.oneShots[i]->Stop();
  SetRefArraySize(SoundSystem.oneShots, 0, -1, 1);
}

// Stops the ambient loops as well, but keeps their channels; CloseSoundSystem releases those
// itself.
void FreeLoopChannels() {
  if (!(SoundSystem.stateFlags & kSoundOpen)) return;
  for (int i = 0; i < SoundSystem.loops.GetSize(); ++i) SoundSystem.loops[i]->Stop();
  SetRefArraySize(SoundSystem.loops, 0, -1, 1);
  StopAmbientLoops();
}
