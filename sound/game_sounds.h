// The game's side of the sound: the eight volume categories, the sound update that turns the
// objects' sound events around the camera into one-shots and loops and keeps the rain and wind
// loops in step with the weather, and the small play calls of the interface and the units.
#pragma once

#include <cstdint>

class CGameObject;
class CSoundBank;
class CSoundSample;

enum : int {
  eTrackVolume = 0,
  eMainVolume = 1,
  eIntroVolume = 2,
  eFXVolume = 3,
  eUnitsVolume = 4,
  eBuildingsVolume = 5,
  eInterfaceVolume = 6,
  eEnvironmentVolume = 7,
};

// Zeroed together by StopAllSounds, ReleaseAllSounds and a main volume of 0.
struct CAmbientSoundState {
  int32_t windLevel = 0;
  int32_t rainLevel = 0;
  uint32_t playing = 0;        // 1 the rain loop, 2 the wind loop
  int32_t updatesSinceBank = 0;  // sound updates since the last bank sound
};
extern CAmbientSoundState AmbientSound;
constexpr uint32_t kRainLoopPlaying = 1;
constexpr uint32_t kWindLoopPlaying = 2;
constexpr int kBankSoundInterval = 60;

// Any category outside 1..7 is the track volume.
void SetSoundVolume(int category, int value);
int GetSoundVolume(int category);
// Every category 255, the environment 220, then the console script "Players\player_init.con".
void LoadDefaultPlayerSettings();
void StopAllSounds();
void ReleaseAllSounds();
// The sound update, once per game step and once per frame while the simulation does not step.
void UpdateWorldSounds();
void PlayObjectSoundEvents(CGameObject* bankObject, CGameObject* positionObject, uint8_t bits, int left, int right);
// A pick of the bank's slot in the group, centred; at most one per 60 sound updates. 1.
int PlayObjectBankSound(CGameObject* object, CSoundBank* bank, int slot, int group);
void PlayInterfaceSound(CSoundSample* sample);
// Plays at the category's volume even while effects are disabled.
void PlaySoundAtCategoryVolume(CSoundSample* sample, int category);

// The game's sound services in the world, the sound option sink and the sound tick of the
// objects' once-per-pass marks.
void InstallGameSounds();
void RemoveGameSounds();
