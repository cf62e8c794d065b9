// One sound channel: a secondary buffer holding a sample's data, its 3D interface when it has
// one, and the object (whatever the layer above binds) and sample it plays for.
#pragma once

#include <cstdint>
#include <memory>

#include "core/object_base.h"
#include "platform/sound.h"

class CSoundSample;

class CSoundChannel : public CPersistentObject {
 public:
  CSoundChannel() = default;
  // Releases the 3D interface and the buffer, drops the object and the sample.
  ~CSoundChannel() override;

  // A buffer of `seconds` of PCM; `flags` get the static flag when asked and software mixing.
  int CreateBuffer(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t seconds, int isStatic,
                   uint32_t flags);
  // A buffer for the sample, its data copied in; the channel takes a reference to the sample.
  int SetSample(CSoundSample* sample);
  // Gives the buffer a 3D interface for a one-shot or loop sound (cones all round, head-relative).
  void Make3D(float minDistance, float maxDistance);
  void SetVolumeIndex(int index);
  void SetAttenuation(int32_t attenuation);
  int Play(uint32_t flags);
  void Stop();
  void SetMinDistance(float distance);
  void SetMaxDistance(float distance);
  void SetMode(pal::Sound3DMode mode);
  void SetPosition(pal::SoundVector position);
  void SetVelocity(pal::SoundVector velocity);
  // A lost buffer is restored; `status` is the buffer's status after it. False without a buffer
  // or when the status or the restore fails.
  bool RestoreIfLost(uint32_t* status);
  // A counted reference to the object (or none), replacing the one held.
  void SetObject(CPersistentObject* object);
  void DropObjectAndSample();

  uint32_t resumePosition = 0;
  uint32_t rate = 0;
  uint32_t startPosition = 0;
  uint32_t bufferSize = 0;
  int32_t volume = -4000;
  pal::SoundFormat format;
  int32_t x = -1, y = -1, height = -1;  // whole map units; x -1: no position
  std::unique_ptr<pal::SoundBuffer> buffer;
  std::unique_ptr<pal::SoundBuffer3D> buffer3D;
  CPersistentObject* object = nullptr;  // counted
  CSoundSample* sample = nullptr;  // counted
  int32_t percent = 0;
};
