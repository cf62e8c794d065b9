// Playing samples once and in loops bound to objects, and the per-update placement, levels
// and clean-up of the channels.
#include "sound/sound_play.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/math_tables.h"
#include "core/sound/sound_channel.h"
#include "core/sound/sound_sample.h"
#include "core/sound/sound_system.h"
#include "world/game_object.h"

namespace {

// Starts samples on channels and, on each update, moves, levels and drops those channels.
// SoundSystem holds one list for one-shots and one for object loops, and both play functions take
// the same path: load the sample if needed, set up a channel, bind the object, list the channel,
// then level and play it. A one-shot stays listed until its buffer stops playing, a loop while its
// object lives, is near the listener and returns sound events. Every entry point does nothing
// while the sound system is not open.
constexpr uint32_t kExplosionClass = 0x20401;
constexpr float kOneShotDivisorOther = 3.0f;
constexpr int kFirstRank = 512;  // above every level, so the first channel is taken

bool IsOpen() { return (SoundSystem.stateFlags & kSoundOpen) != 0; }
bool Is3D() { return (SoundSystem.stateFlags & kSound3DInUse) != 0; }
int Clamp255(int value) { return std::clamp(value, 0, 255); }
int MainVolume() { return SoundCategoryVolume[kMainVolume]; }

// Only this file binds objects to channels, and it binds game objects alone.
CGameObject* ObjectOf(const CSoundChannel& channel) { return static_cast<CGameObject*>(channel.object); }

// All three bits of the mask must be set: a class id with 0x401 but without 0x20000 is no
// explosion.
bool IsExplosion(const CPersistentObject* object) {
  return object && (object->GetClassId() & kExplosionClass) == kExplosionClass;
}

void CopyObjectPosition(CSoundChannel& channel, const CGameObject& object) {
  channel.x = object.x >> 8;
  channel.y = object.y >> 8;
  channel.height = object.z >> 8;
}

struct CListenerOffset {
  float dx, dy, dz;
};

// y is subtracted the other way round from x and height, so the map's y is mirrored before Rotate.
CListenerOffset OffsetOf(const CSoundChannel& channel) {
  return {channel.x - SoundSystem.listenerX, SoundSystem.listenerY - channel.y,
          channel.height - SoundSystem.listenerHeight};
}

// The offset turned into the listener's frame.
void Rotate(const CListenerOffset& d, float* rx, float* ry) {
  // 256 heading steps make a full turn, and the mask keeps the table index within 0 to 255:
  // heading 0 gives 256 & 255 = 0, heading 64 gives 192.
  const int a = (256 - SoundSystem.listenerHeading) & 255;
  const float c = CosTable[a], s = SinTable[a];
  *rx = c * d.dx + s * d.dy;
  *ry = c * d.dy - s * d.dx;
}

// A living object refreshes the channel's position; once it is dead the last position stays in
// use. A negative x leaves the buffer where it is. A larger scale brings the sound nearer: an
// offset of 30 with scale 3 is placed at 10.
void Place3D(CSoundChannel& channel, float scale) {
  CGameObject* object = ObjectOf(channel);
  if (object && object->IsAlive()) CopyObjectPosition(channel, *object);
  if (channel.x < 0) return;
  float rx = 0, ry = 0;
  const CListenerOffset d = OffsetOf(channel);
  Rotate(d, &rx, &ry);
  channel.SetPosition({rx / scale, d.dz / scale, -ry / scale});
}

// The first channel of the lowest rank, the ranks read back from the buffers.
int QuietestOneShot(int* rank) {
  int quietest = -1;
  *rank = kFirstRank;
  for (int i = 0; i < SoundSystem.oneShots.GetSize(); ++i) {
    CSoundChannel& channel = *SoundSystem.oneShots[i];
    int32_t attenuation = channel.volume;
    if (channel.buffer && pal::Succeeded(channel.buffer->GetVolume(&attenuation)))
      channel.volume = attenuation;
    const int channelRank = SoundVolumeRank[std::clamp(-attenuation, 0, 10000)];
    if (channelRank < *rank) {
      *rank = channelRank;
      quietest = i;
    }
  }
  return quietest;
}

// Without 3D a positioned mono sound falls off with distance; an explosion is heard everywhere.
int FlatLevel(CSoundChannel& channel, const CSoundSample& sample, CGameObject* object, int volume) {
  if (sample.stereo || !object) return volume;
  if (IsExplosion(object)) return volume * 2 / 3;
  CopyObjectPosition(channel, *object);
  const float ax = std::fabs(channel.x - SoundSystem.listenerX),
              ay = std::fabs(channel.y - SoundSystem.listenerY);
  // A cheap distance, the longer side plus half the shorter: 40 and 30 give 55, where the true
  // distance is 50.
  const int d = static_cast<int>(std::lround(std::max(ax, ay) + std::min(ax, ay) / 2));
  const int half = volume / 2;
  // The level starts at half the volume and reaches 0 at twice the hearing distance. Volume 200, d
  // 64 and hearing distance 64 give 100 - 6400 / 128 = 50.
  return std::max(0, half - half * d / (2 * SoundSystem.hearingDistance));
}

void RemoveOneShot(int index) {
  SoundSystem.oneShots[index]->Stop();
  SoundSystem.oneShots.RemoveAt(index);
}

void RemoveLoop(int index) {
  SoundSystem.loops[index]->Stop();
  SoundSystem.loops.RemoveAt(index);
}

}  // namespace

// Returns 1 also when there is nothing to play (sound closed, null sample). 0 means that the
// sample could not be loaded or set, or that the list is full of sounds at least as loud.
int PlaySample(CGameObject* object, CSoundSample* sample, int left, int right, int volume) {
  if (!IsOpen() || !sample) return 1;
  if (!sample->loaded && !sample->Load()) return 0;
  if (SoundSystem.oneShots.GetSize() >= SoundSystem.oneShotLimit) {
    // The new sound must beat the quietest rank: main volume 200 and volume 128 give level 100,
    // which replaces rank 99 but not rank 100. Distance is not counted here.
    const int level = MainVolume() * volume / 256;
    int rank = 0;
    const int quietest = QuietestOneShot(&rank);
    if (quietest < 0 || level <= rank) return 0;
    RemoveOneShot(quietest);
  }
  CSoundChannel* channel = new CSoundChannel;
  if (!channel->SetSample(sample)) {
    ReleaseCountedRef(channel);
    return 0;
  }
  if (!sample->stereo && Is3D()) channel->Make3D(1.0f, static_cast<float>(SoundSystem.hearingDistance));
  if (object) {
    CopyObjectPosition(*channel, *object);
    channel->SetPosition({0, 0, 1000.0f});
  } else {
    channel->SetPosition({0, 0, 0});
  }
  channel->SetObject(object);
  SoundSystem.oneShots.Add(channel);  // the list takes the new channel's reference
  if (channel->buffer3D) {
    channel->SetVolumeIndex(Clamp255(MainVolume() * volume / 256));
  } else {
    const int level = FlatLevel(*channel, *sample, object, volume);
    channel->SetVolumeIndex(Clamp255(MainVolume() * level / 256));
    if (channel->buffer) channel->buffer->SetPan((right - left) * 32);
  }
  channel->resumePosition = channel->startPosition;
  channel->Play(0);
  return 1;
}

int PlayObjectLoopSound(CGameObject* object, CSoundSample* sample, int volume, int percent) {
  if (!IsOpen()) return 0;
  if (!object || !sample) return 0;
  if (!sample->loaded && !sample->Load()) return 0;
  // Samples are matched by name. An object never gets a second loop of one sample, and no third
  // loop of it starts across all objects; both cases count as success.
  int matches = 0;
  for (int i = 0; i < SoundSystem.loops.GetSize(); ++i) {
    const CSoundChannel& loop = *SoundSystem.loops[i];
    if (!loop.sample || strcmp(loop.sample->name.c_str(), sample->name.c_str()) != 0) continue;
    if (loop.object == object || ++matches == 2) return 1;
  }
  if (SoundSystem.loops.GetSize() >= SoundSystem.loopLimit) return 1;
  CSoundChannel* channel = new CSoundChannel;
  if (!channel->SetSample(sample)) {
    ReleaseCountedRef(channel);
    return 0;
  }
  if (Is3D()) {
    channel->Make3D(1.0f, static_cast<float>(SoundSystem.hearingDistance));
    channel->SetPosition({1000.0f, 1000.0f, 1000.0f});
  }
  channel->SetObject(object);
  SoundSystem.loops.Add(channel);
  channel->SetVolumeIndex(Clamp255(MainVolume() * volume / 256));
  channel->percent = percent;
  channel->resumePosition = channel->startPosition;
  channel->Play(pal::kSoundPlayLooping);
  return 1;
}

void UpdateSoundChannels() {
  if (!IsOpen()) return;
  ++SoundSystem.soundTick;
  UpdateOneShotChannels();
  UpdateLoopChannels();
}

void UpdateOneShotChannels() {
  if (!IsOpen()) return;
  // Backwards, so that a removal shifts only entries already visited.
  for (int i = SoundSystem.oneShots.GetSize() - 1; i >= 0; --i) {
    CSoundChannel& channel = *SoundSystem.oneShots[i];
    uint32_t status = 0;
    if (channel.RestoreIfLost(&status) && (status & pal::kSoundStatusPlaying)) {
      if (channel.buffer3D) {
        const float scale =
            IsExplosion(channel.object) ? 3.0f * SoundSystem.oneShotFactor : kOneShotDivisorOther;
        Place3D(channel, scale);
      }
      continue;
    }
    RemoveOneShot(i);
  }
}

void UpdateLoopChannels() {
  if (!IsOpen()) return;
  for (int i = SoundSystem.loops.GetSize() - 1; i >= 0; --i) {
    CSoundChannel* channel = SoundSystem.loops[i];
    // The extra reference keeps the channel usable after RemoveLoop; both paths below give it
    // back.
    channel->AddRef();
    CGameObject* object = ObjectOf(*channel);
    uint32_t status = 0;
    bool keep = object && object->IsAlive();
    if (keep) {
      CopyObjectPosition(*channel, *object);
      const CListenerOffset d = OffsetOf(*channel);
      // The order matters: TakeSoundEvents is called only for a loop in range whose buffer could
      // be kept or restored.
      keep = d.dx * d.dx + d.dy * d.dy < SoundSystem.loopRadiusSquared && channel->RestoreIfLost(&status) &&
             object->TakeSoundEvents() != 0;
    }
    if (!keep) {
      RemoveLoop(i);
      ReleaseCountedRef(channel);
      continue;
    }
    int divisor = 100;
    if (channel->buffer3D) {
      Place3D(*channel, 3.0f * SoundSystem.loopFactor);
      divisor = 60;
    } else if (channel->buffer) {
      float rx = 0, ry = 0;
      Rotate(OffsetOf(*channel), &rx, &ry);
      channel->buffer->SetPan(256 * static_cast<int>(std::lround(rx)));
    }
    // Effects volume 60, percent 100 and main volume 128 give 50 with divisor 60, but 30 with
    // divisor 100.
    const int level = SoundCategoryVolume[kEffectsVolume] * channel->percent / divisor * MainVolume() / 256;
    channel->SetVolumeIndex(Clamp255(level));
    ReleaseCountedRef(channel);
  }
}
