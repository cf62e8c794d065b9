// Volume categories, the sound update over the objects around the camera, and the play calls.
#include "sound/game_sounds.h"

#include <algorithm>
#include <cmath>

#include "core/console.h"
#include "core/file_services.h"
#include "core/sound/music_stream.h"
#include "core/sound/sound_pack.h"
#include "core/sound/sound_sample.h"
#include "core/sound/sound_channel.h"
#include "core/sound/sound_system.h"
#include "graphics/camera.h"
#include "sound/sound_bank.h"
#include "sound/sound_play.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/world.h"

// Turns what happens around the camera into play calls and loop volumes. UpdateWorldSounds drives
// it: with a world to hear, it places the listener, walks the squares near it, plays the sound
// events of their objects and sums the clouds on the way; that sum then steers the rain loop, and
// the world's wind the wind loop. AmbientSound carries the two loops' levels and playing bits from
// one update to the next, so code that stops the loops must clear the bits too. The volumes come
// from SoundCategoryVolume, which SetSoundVolume fills.
CAmbientSoundState AmbientSound;

namespace {

int CategoryOf(int category) { return category >= 1 && category <= 7 ? category : eTrackVolume; }
int Volume(int category) { return SoundCategoryVolume[category]; }

bool InMissionOrEditor() {
  return GameState < kGameStateFrontEnd && currentPresetIndex >= 0 &&
         currentPresetIndex < CameraPresetArray.GetSize() && WorldSlots.current;
}

void StopAmbientLoop(CSoundChannel* loop) {
  if (loop) loop->Stop();
}

// The loop starts silent, and later updates raise its level by one each, so it fades in. The
// callers set the playing bit even for a null loop.
void StartAmbientLoop(CSoundChannel* loop) {
  if (!loop) return;
  loop->SetVolumeIndex(0);
  loop->Play(pal::kSoundPlayLooping);
}

// A level that fades by one each update; the loop stops at 0.
void FadeAmbientLoop(CSoundChannel* loop, int32_t* level, uint32_t bit) {
  // From level 3, two updates set the volume for 2 and then 1, and the third stops the loop and
  // clears its bit.
  if (--*level > 0) {
    if (loop) loop->SetVolumeIndex(Volume(eMainVolume) * *level / 256);
    return;
  }
  StopAmbientLoop(loop);
  AmbientSound.playing &= ~bit;
}

void StopAmbientSounds() {
  StopAmbientLoop(SoundSystem.rainLoop);
  StopAmbientLoop(SoundSystem.windLoop);
}

// The listener from the current camera: the eye's ground point, 4 above the terrain there.
void PlaceListener() {
  float x, y, z;
  GetEyePosition(&x, &y, &z);
  SoundSystem.listenerX = x;
  SoundSystem.listenerY = y;
  // An eye beyond the map's edge still needs a terrain cell for its height, so only the cell is
  // clamped and the listener keeps its true position.
  const int column = std::clamp(static_cast<int>(x), 0, kGridCells - 1);
  const int row = std::clamp(static_cast<int>(y), 0, kGridCells - 1);
  SoundSystem.listenerHeight = 4.0f + static_cast<float>(TerrainHeights[row][column] >> 8);
  SoundSystem.listenerHeading = currentCamera.headingStep & 0xFF;
}

struct CScanRect {
  int x0, y0, x1, y1;  // squares; x1 and y1 outside
  // HearSquare reads the cloud map without a check of its own, so the grid test belongs here. With
  // x1 not above x0, no square is held.
  bool Holds(int sx, int sy) const { return sx >= x0 && sx < x1 && sy >= y0 && sy < y1 && IsGridSquare(sx, sy); }
};

void PlayEventsOf(CGameObject* source, CGameObject* position, int left, int right) {
  if (!source) return;
  if (uint8_t bits = source->TakeSoundEvents()) PlayObjectSoundEvents(source, position, bits, left, right);
}

void HearObject(CGameObject* object, int layer) {
  // The layer sits above the low 13 bits of z: 8292 is layer 1 with 100 left for the height. An
  // object on the other layer returns before its events are taken.
  if ((object->z >> 13) != layer) return;
  float first = 0, second = 0;
  DistanceToEye(object->x / 256.0f, object->y / 256.0f, (object->z & 0x1FFF) / 256.0f, &first, &second);
  const int left = static_cast<int>(std::lround(255.0f * first));
  const int right = static_cast<int>(std::lround(255.0f * second));
  PlayEventsOf(object, object, left, right);
  for (int slot = 0; slot < 4; ++slot) {
    CGameObject* part = object->GetEquipment(slot);
    if (!part) continue;
    PlayEventsOf(part, object, left, right);
    PlayEventsOf(part->GetEquipment(0), object, left, right);
  }
}

// An object listed in several squares would be heard more than once; query mark 1, tied to the
// sound tick by InstallGameSounds, yields it a single time per pass. The clouds are added whatever
// the layer.
void HearSquare(int sx, int sy, int layer, uint32_t* cloudSum) {
  WalkSquareList(sx, sy, [layer](CGameObject* entry) {
    if (CGameObject* object = entry->TakeQueryMark(1)) HearObject(object, layer);
    return false;
  });
  *cloudSum += 16u * CloudMap[sy][sx];
}

// The square under the listener, then a square spiral around it.
uint32_t HearSquares(int cx, int cy, const CScanRect& rect, int layer) {
  uint32_t cloudSum = 0;
  int sx = cx / 4, sy = cy / 4;
  if (IsGridSquare(sx, sy)) HearSquare(sx, sy, layer, &cloudSum);
  const int turns = SoundSystem.hearingDistance / 4 + 2;
  // Turn k goes k squares along x and then k along y, forward on odd turns and back on even ones.
  // From (0, 0), turn 1 ends at (1, 1), turn 2 at (-1, -1) and turn 3 at (2, 2). Squares outside
  // the rectangle are stepped over, as the path can come back in.
  for (int k = 1; k <= turns; ++k) {
    const int step = k & 1 ? 1 : -1;
    for (int i = 0; i < k; ++i) {
      sx += step;
      if (rect.Holds(sx, sy)) HearSquare(sx, sy, layer, &cloudSum);
    }
    for (int i = 0; i < k; ++i) {
      sy += step;
      if (rect.Holds(sx, sy)) HearSquare(sx, sy, layer, &cloudSum);
    }
  }
  return cloudSum;
}

void UpdateRain(const CWorld& world, const CScanRect& rect, uint32_t cloudSum) {
  CSoundChannel* loop = SoundSystem.rainLoop;
  const int main = Volume(eMainVolume), environment = Volume(eEnvironmentVolume);
  double density = 0;
  // The divisor 4080 is 16 times 255, so a rectangle whose squares all add a cloud value of 255
  // has density 1.
  const int area = (rect.x1 - rect.x0) * (rect.y1 - rect.y0);
  // A scan rectangle without area (at the world's edge) hears no rain.
  if (world.GetWeatherState() && environment > 0 && area > 0) density = cloudSum / (4080.0 * area);
  if (density > 0 && !(AmbientSound.playing & kRainLoopPlaying)) {
    AmbientSound.rainLevel = 0;
    StartAmbientLoop(loop);
    AmbientSound.playing |= kRainLoopPlaying;
  } else if (density > 0) {
    const int target = static_cast<int>(std::lround(density * 400));
    const int wanted = (main * environment / 256) * target / 100;
    // With density 0.25, main volume 255 and environment volume 220, target is 100 and wanted 219.
    // The level climbs by one an update to 220, which is no longer below wanted, and then swings
    // between 219 and 220.
    AmbientSound.rainLevel += main * AmbientSound.rainLevel / 256 < wanted ? 1 : -1;
    if (loop) {
      loop->SetPosition({0, -SoundSystem.listenerHeight / 16, 0});
      loop->SetVolumeIndex(main * AmbientSound.rainLevel / 256);
    }
  } else if (AmbientSound.playing & kRainLoopPlaying) {
    FadeAmbientLoop(loop, &AmbientSound.rainLevel, kRainLoopPlaying);
  }
}

void UpdateWind(const CWorld& world) {
  CSoundChannel* loop = SoundSystem.windLoop;
  const int main = Volume(eMainVolume);
  if (world.wind[2] > 0 && !(AmbientSound.playing & kWindLoopPlaying)) {
    AmbientSound.windLevel = 0;
    StartAmbientLoop(loop);
    AmbientSound.playing |= kWindLoopPlaying;
  } else if (world.wind[2] > 0) {
    // The level rises by one an update but drops at once with the option: 220 becomes 100 if the
    // environment volume goes to 100.
    AmbientSound.windLevel = std::min(AmbientSound.windLevel + 1, Volume(eEnvironmentVolume));
    if (loop) {
      loop->SetPosition({0, -SoundSystem.listenerHeight / 2, 0});
      loop->SetVolumeIndex(main * AmbientSound.windLevel / 256);
    }
  } else if (AmbientSound.playing & kWindLoopPlaying) {
    FadeAmbientLoop(loop, &AmbientSound.windLevel, kWindLoopPlaying);
  }
}

void UpdateMissionSounds() {
  SoundSystem.musicEnabled = Volume(eTrackVolume) > 0;
  PlaceListener();
  const CWorld& world = *WorldSlots.current;
  const CGridRect& area = world.GetArea();
  const int cx = static_cast<int>(std::lround(SoundSystem.listenerX));
  const int cy = static_cast<int>(std::lround(SoundSystem.listenerY));
  const int r = SoundSystem.hearingDistance;
  const CScanRect rect{std::max(cx - r, area.left) / 4, std::max(cy - r, area.top) / 4,
                       std::min(cx + r, area.right) / 4, std::min(cy + r, area.bottom) / 4};
  const int layer = currentCamera.underground ? 1 : 0;
  const uint32_t cloudSum = HearSquares(cx, cy, rect, layer);
  UpdateRain(world, rect, cloudSum);
  UpdateWind(world);
}

}  // namespace

void SetSoundVolume(int category, int value) {
  category = CategoryOf(category);
  SoundCategoryVolume[category] = value;
  if (category == eMainVolume) {
    if (value != 0) {
      EnableSoundEffects(1);
      return;
    }
    FreeOneShotChannels();
    FreeLoopChannels();
    StopAmbientSounds();
    // If the playing bits stayed set, a later volume above 0 would not start rain and wind again,
    // because the updates would take the stopped loops for running.
    AmbientSound = CAmbientSoundState();
    EnableSoundEffects(0);
  } else if (category == eTrackVolume) {
    SoundSystem.music.currentVolume = value;
    // Outside a mission and the editor the music stays enabled even at volume 0, as
    // UpdateWorldSounds also keeps it there.
    SoundSystem.musicEnabled = 1;
    if (value == 0 && InMissionOrEditor()) {
      SoundSystem.musicEnabled = 0;
      StopMusic();
    }
  }
}

int GetSoundVolume(int category) { return SoundCategoryVolume[CategoryOf(category)]; }

void LoadDefaultPlayerSettings() {
  for (int category = 0; category < 8; ++category) SoundCategoryVolume[category] = 255;
  SoundCategoryVolume[eEnvironmentVolume] = 220;
  SoundSystem.music.currentVolume = 255;
  CNarrowStr script = MakePath("Players", "player_init.con");
  CNarrowStr line("@");
  line.Append(script.c_str());
  if (CConsole* console = GetConsole()) console->Execute(line.c_str());
}

void StopAllSounds() {
  if (!IsSoundSystemOpen()) return;
  StopAmbientSounds();
  StopSoundChannels();
  AmbientSound = CAmbientSoundState();
}

void ReleaseAllSounds() {
  if (!IsSoundSystemOpen()) return;
  StopAmbientSounds();
  FreeSoundChannels();
  AmbientSound = CAmbientSoundState();
}

void UpdateWorldSounds() {
  ++AmbientSound.updatesSinceBank;
  if (InMissionOrEditor()) {
    UpdateMissionSounds();
  } else {
    SoundSystem.musicEnabled = 1;
    if (AmbientSound.playing) StopAmbientSounds();
    AmbientSound.playing = 0;
  }
  UpdateSoundChannels();
}

void PlayObjectSoundEvents(CGameObject* bankObject, CGameObject* positionObject, uint8_t bits, int left, int right) {
  if (!AreSoundEffectsEnabled() || !bankObject || !bankObject->soundBank) return;
  const CSoundBank& bank = *bankObject->soundBank;
  int32_t percent = 100;
  for (int slot = 0; slot < 8; ++slot) {
    if (!(bits & (1u << slot)) || slot >= static_cast<int>(bank.packs.size())) continue;
    CSoundSample* sample = nullptr;
    if (CSoundPack* pack = bank.packs[slot]) sample = pack->PickSample(&percent, 0);
    // A percent of 60 plays at the effects volume itself; 100 at a volume of 255 gives 425.
    const int level = percent * Volume(eFXVolume) / 60;
    if (slot < 4)
      PlaySample(positionObject, sample, left, right, level);
    else
      PlayObjectLoopSound(positionObject, sample, level, percent);
  }
}

int PlayObjectBankSound(CGameObject* object, CSoundBank* bank, int slot, int group) {
  if (!AreSoundEffectsEnabled() || Volume(eUnitsVolume) == 0 ||
      AmbientSound.updatesSinceBank < kBankSoundInterval)
    return 1;
  // Reset before the pick, so a bank or slot without a pack also uses up the interval.
  AmbientSound.updatesSinceBank = 0;
  int32_t percent = 0;
  CSoundSample* sample = nullptr;
  if (CSoundPack* pack = bank ? bank->PackAt(slot) : nullptr) sample = pack->PickSample(&percent, group);
  const int v = Volume(eUnitsVolume) * percent / 100;
  PlaySample(object, sample, v, v, v);
  return 1;
}

void PlayInterfaceSound(CSoundSample* sample) {
  if (!AreSoundEffectsEnabled()) return;
  const int v = Volume(eInterfaceVolume);
  PlaySample(nullptr, sample, v, v, v);
}

void PlaySoundAtCategoryVolume(CSoundSample* sample, int category) {
  const int v = Volume(CategoryOf(category));
  PlaySample(nullptr, sample, v, v, v);
}
