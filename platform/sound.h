// The sound device the engine plays through: outputs, buffers, 3D buffers and the 3D listener.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/guid.h"

namespace pal {

class SoundMixer;
class SoundOutput;
struct SoundVoice;

enum class SoundResult {
  kOk,
  kFailed,              // the device refused (or a fault knob of the virtual output)
  kInvalidParam,        // a value out of range, an unknown lock
  kInvalidCall,         // not a call for this kind of buffer
  kControlUnavailable,  // the buffer was made without that control
  kBadFormat,           // a sample format the mixer does not take
  kBufferLost,          // the buffer's memory was taken; Restore it
  kNoDriver,            // no such output, or it cannot be opened
};

inline bool Succeeded(SoundResult result) { return result == SoundResult::kOk; }

// Identity of an output, stable across runs while the output keeps its name.
using SoundDeviceId = Guid;

struct SoundDeviceInfo {
  bool hasId = false;  // the first entry, the system's default output, has no identity
  SoundDeviceId id{};
  std::string description;
  std::string module;
};

// The outputs: an entry without identity, then one per output. Empty when no output (not even
// the default one) can be opened.
std::vector<SoundDeviceInfo> EnumerateSoundDevices();

// Capability flags.
constexpr uint32_t kSoundCapsPrimaryStereo = 0x1;
constexpr uint32_t kSoundCapsPrimary16Bit = 0x2;
constexpr uint32_t kSoundCapsEmulated = 0x4;

struct SoundCaps {
  uint32_t flags = 0;
  uint32_t minSecondaryRate = 0;
  uint32_t maxSecondaryRate = 0;
};

constexpr uint16_t kSoundFormatPcm = 1;

struct SoundFormat {
  uint16_t formatTag = kSoundFormatPcm;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint32_t bytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

SoundFormat PcmFormat(uint32_t rate, uint16_t channels, uint16_t bits);

// Buffer creation flags.
constexpr uint32_t kSoundPrimary = 0x1;
constexpr uint32_t kSoundCtrl3D = 0x2;
constexpr uint32_t kSoundCtrlFrequency = 0x4;
constexpr uint32_t kSoundCtrlPan = 0x8;
constexpr uint32_t kSoundCtrlVolume = 0x10;
constexpr uint32_t kSoundMuteAtMaxDistance = 0x20;
constexpr uint32_t kSoundPreciseCursor = 0x40;
constexpr uint32_t kSoundStatic = 0x80;
constexpr uint32_t kSoundSoftware = 0x100;

// A primary buffer takes no size and no format; a secondary one holds `bytes` of 16-bit PCM.
struct SoundBufferDesc {
  uint32_t flags = 0;
  uint32_t bytes = 0;
  SoundFormat format;
};

constexpr int32_t kSoundVolumeMin = -10000;  // hundredths of a decibel; exact silence
constexpr int32_t kSoundVolumeMax = 0;
constexpr int32_t kSoundPanLeft = -10000;
constexpr int32_t kSoundPanRight = 10000;
constexpr uint32_t kSoundRateOriginal = 0;  // SetFrequency: back to the format's rate
constexpr uint32_t kSoundRateMin = 100;
constexpr uint32_t kSoundRateMax = 200000;
constexpr uint32_t kSoundMinBytes = 4;
constexpr uint32_t kSoundMaxBytes = 0x0FFFFFFF;

constexpr uint32_t kSoundPlayLooping = 0x1;    // Play
constexpr uint32_t kSoundStatusPlaying = 0x1;  // GetStatus
constexpr uint32_t kSoundStatusLost = 0x2;
constexpr uint32_t kSoundStatusLooping = 0x4;
constexpr uint32_t kSoundLockEntireBuffer = 0x1;  // Lock: offset and size are ignored

// What a Lock hands out: one region, or two when the range runs over the end of the buffer.
struct SoundLockRegions {
  void* first = nullptr;
  uint32_t firstBytes = 0;
  void* second = nullptr;
  uint32_t secondBytes = 0;
};

// x to the right, y up, z ahead.
struct SoundVector {
  float x = 0;
  float y = 0;
  float z = 0;
};

enum class Sound3DMode { kNormal, kHeadRelative, kDisabled };

constexpr float kSoundDefaultMaxDistance = 1e9f;

// The program never moves the listener and places every 3D sound relative to the head, so
// positions mix as head-relative in both normal and head-relative mode. Cones, velocities and
// the listener are kept and read back: cones are omnidirectional and Doppler is off here.
struct Sound3DParams {
  SoundVector position;
  SoundVector velocity;
  uint32_t coneInsideAngle = 360;
  uint32_t coneOutsideAngle = 360;
  SoundVector coneOrientation{0, 0, 1};
  int32_t coneOutsideVolume = 0;
  float minDistance = 1;
  float maxDistance = kSoundDefaultMaxDistance;
  Sound3DMode mode = Sound3DMode::kNormal;
};

struct SoundListenerParams {
  SoundVector position;
  SoundVector velocity;
  SoundVector front{0, 0, 1};
  SoundVector top{0, 1, 0};
  float distanceFactor = 1;
  float rolloffFactor = 1;
  float dopplerFactor = 1;
};

class SoundListener {
 public:
  ~SoundListener();
  SoundListener(const SoundListener&) = delete;
  SoundListener& operator=(const SoundListener&) = delete;

  SoundResult SetDistanceFactor(float factor);
  SoundResult SetDopplerFactor(float factor);
  SoundResult SetRolloffFactor(float factor);
  SoundResult SetOrientation(SoundVector front, SoundVector top);
  SoundResult SetPosition(SoundVector position);
  SoundResult SetVelocity(SoundVector velocity);
  SoundResult GetAll(SoundListenerParams* params) const;

 private:
  friend class SoundBuffer;
  explicit SoundListener(std::shared_ptr<SoundMixer> mixer) : mixer_(std::move(mixer)) {}
  std::shared_ptr<SoundMixer> mixer_;
};

class SoundBuffer3D {
 public:
  ~SoundBuffer3D();
  SoundBuffer3D(const SoundBuffer3D&) = delete;
  SoundBuffer3D& operator=(const SoundBuffer3D&) = delete;

  SoundResult SetConeAngles(uint32_t inside, uint32_t outside);  // degrees, 0..360
  SoundResult SetConeOrientation(SoundVector orientation);
  SoundResult SetConeOutsideVolume(int32_t volume);
  SoundResult SetMinDistance(float distance);  // above 0
  SoundResult SetMaxDistance(float distance);  // above 0
  SoundResult SetVelocity(SoundVector velocity);
  SoundResult SetMode(Sound3DMode mode);
  SoundResult SetPosition(SoundVector position);
  SoundResult GetAll(Sound3DParams* params) const;

 private:
  friend class SoundBuffer;
  SoundBuffer3D(std::shared_ptr<SoundMixer> mixer, std::shared_ptr<SoundVoice> voice)
      : mixer_(std::move(mixer)), voice_(std::move(voice)) {}
  std::shared_ptr<SoundMixer> mixer_;
  std::shared_ptr<SoundVoice> voice_;
};

// A primary buffer (the output's format and the listener) or a secondary one (samples that
// play). Releasing it (the destructor) stops it; its 3D interface may outlive it.
class SoundBuffer {
 public:
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  uint32_t Flags() const;
  uint32_t Bytes() const;
  SoundResult GetFormat(SoundFormat* format) const;

  // Primary buffer only. The format is kept and read back; the output mixes at its own rate
  // and resamples every buffer to it. The listener exists only on a primary buffer made with
  // 3D control.
  SoundResult SetFormat(const SoundFormat& format);
  std::unique_ptr<SoundListener> GetListener();

  // Secondary buffers. The 3D interface exists only on one made with 3D control.
  std::unique_ptr<SoundBuffer3D> Get3D();
  // Hands out a private copy of the range; Unlock(the pointers, the bytes written) copies
  // back. Several locks of one buffer may be outstanding at once.
  SoundResult Lock(uint32_t offset, uint32_t bytes, SoundLockRegions* regions, uint32_t flags = 0);
  SoundResult Unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes);
  SoundResult Play(uint32_t flags);
  SoundResult Stop();  // keeps the play cursor
  SoundResult SetCurrentPosition(uint32_t playCursor);
  SoundResult GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) const;
  SoundResult GetStatus(uint32_t* status) const;
  SoundResult Restore();  // clears the lost state; data, play state and cursors are kept
  SoundResult SetVolume(int32_t volume);
  SoundResult GetVolume(int32_t* volume) const;
  SoundResult SetPan(int32_t pan);
  SoundResult GetPan(int32_t* pan) const;
  SoundResult SetFrequency(uint32_t rate);
  SoundResult GetFrequency(uint32_t* rate) const;

 private:
  friend class SoundDevice;
  SoundBuffer(std::shared_ptr<SoundMixer> mixer, std::shared_ptr<SoundVoice> voice)
      : mixer_(std::move(mixer)), voice_(std::move(voice)) {}
  bool IsPrimary() const;
  SoundResult CheckSecondary(uint32_t control) const;

  std::shared_ptr<SoundMixer> mixer_;
  std::shared_ptr<SoundVoice> voice_;
};

// One open output with its mixer. Buffers and listeners may outlive it; they then play nowhere.
class SoundDevice {
 public:
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  SoundResult SetCooperativeLevel(int level);
  int CooperativeLevel() const { return level_; }
  SoundResult GetCaps(SoundCaps* caps) const;
  SoundResult CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>* buffer);

 private:
  friend SoundResult CreateSoundDevice(const SoundDeviceId* id, std::unique_ptr<SoundDevice>* device);
  SoundDevice(std::unique_ptr<SoundOutput> output, std::shared_ptr<SoundMixer> mixer);

  std::unique_ptr<SoundOutput> output_;
  std::shared_ptr<SoundMixer> mixer_;
  int level_ = 0;
};

// Opens the output `id` names (null: the default one) on the current driver.
SoundResult CreateSoundDevice(const SoundDeviceId* id, std::unique_ptr<SoundDevice>* device);

}  // namespace pal
