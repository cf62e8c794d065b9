// The sound system: the one sound device with its one-shot and loop channels, the rain and wind
// loops, the 3D listener, the volume table and the music channel with its thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "platform/guid.h"
#include "platform/sound.h"
#include "platform/thread.h"

class CSoundChannel;
class CSoundSample;

namespace pal {
class Window;
}

constexpr uint32_t kSoundOpen = 0x1;
constexpr uint32_t kSound3DInUse = 0x4;
constexpr int kMaxSoundDevices = 10;

struct CSoundDeviceEntry {
  pal::Guid id;
  std::string description;  // "<description> (<module>)"
};

// The words the music thread shares with the game threads.
struct CMusicState {
  std::atomic<int32_t> run{0};
  std::atomic<int32_t> releaseRequest{0};
  std::atomic<int32_t> fading{0};
  std::atomic<int32_t> startRequest{0};
  std::atomic<int32_t> playing{0};
  std::atomic<int32_t> writePositionSet{0};
  std::atomic<int32_t> currentVolume{255};
};

struct CSoundSystem {
  uint32_t mixingRate = 0;  // 22,050 or 44,100; 0 while closed
  uint32_t stateFlags = 0;
  int available3D = 0;
  int setting3D = 0;  // the 3D setting in effect
  std::vector<CSoundDeviceEntry> devices;
  std::unique_ptr<pal::SoundDevice> device;
  std::unique_ptr<pal::SoundListener> listener;
  CRefArray<CSoundChannel> oneShots;
  CRefArray<CSoundChannel> loops;
  int oneShotLimit = 0;
  int loopLimit = 0;
  CSoundChannel* rainLoop = nullptr;  // counted; null when its sample is missing
  CSoundChannel* windLoop = nullptr;
  float listenerX = 0, listenerY = 0, listenerHeight = 0;
  int listenerHeading = 0;
  uint32_t soundTick = 0;
  int musicEnabled = 0;
  int effectsEnabled = 1;
  CSoundChannel* musicChannel = nullptr;  // counted
  uint32_t musicRingBytes = 0;
  CMusicState music;
  pal::Thread musicThread;
  // Set by the start-up before the system opens.
  int oneShotSetting = 20;
  int loopSetting = 8;
  int hearingDistance = 32;
  int loopRadiusSquared = 1024;
  float ambientMinDistance = 4.0f;
  float oneShotFactor = 4.0f;
  float loopFactor = 1.5f;
};
extern CSoundSystem SoundSystem;

// Attenuations in 1/100 dB by level 0..255, and the level of each attenuation 0..10000 negated.
extern int32_t SoundVolumeTable[256];
extern int32_t SoundVolumeRank[10001];
void BuildSoundVolumeTables();
inline int32_t VolumeOfIndex(int index) {
  return SoundVolumeTable[index < 0 ? 0 : index > 255 ? 255 : index];
}

// The volume categories the level formulas read: 1 main, 3 effects (0..255 each).
extern int32_t SoundCategoryVolume[8];
constexpr int kMainVolume = 1;
constexpr int kEffectsVolume = 3;

// The start-up's tuning: the two channel limits, the hearing distance and the squared radius.
void SetSoundTuning(int oneShotLimit, int loopLimit, int distance, int distanceSquared);
// The 3D scale factors: one-shots of explosions and loops.
void SetSoundFactors(float loopFactor, float oneShotFactor);

int ProbeSound3D(pal::Window* window, int cooperativeLevel, uint32_t rate);
int StartSoundSystem(pal::Window* window, uint32_t rate, int want3D);
int InitSoundSystem(pal::Window* window, int cooperativeLevel, uint32_t rate, int want3D);
void CloseSoundSystem();
void CloseSoundSystemIfOpen();
int IsSoundSystemOpen();
// 0 when 3D was never available, else 1.
int SetSound3D(int on);
void EnableMusic(int flag);
void EnableSoundEffects(int flag);
int AreSoundEffectsEnabled();

void StopSoundChannels();
void FreeSoundChannels();
void FreeOneShotChannels();
void FreeLoopChannels();
