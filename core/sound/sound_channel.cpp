// The channel's buffer, its 3D interface and its references.
#include "core/sound/sound_channel.h"

#include <cstring>

#include "core/sound/sound_sample.h"
#include "core/sound/sound_system.h"

// Owns one playback buffer, plus its optional 3D interface and counted references to an object and
// a sample. CreateBuffer makes an empty buffer for streaming, while SetSample makes one and copies
// a sample's data in. Make3D then needs a buffer that was created with 3D control, and the
// distance, mode, position and velocity setters do nothing until it has succeeded. The 3D
// interface belongs to the buffer, so it is dropped first wherever the buffer is replaced or
// destroyed.
CSoundChannel::~CSoundChannel() {
  buffer3D.reset();
  buffer.reset();
  DropObjectAndSample();
}

// Both pointers become null, so a second call, such as the destructor's, releases nothing twice.
// The buffer is untouched and can go on playing, because SetSample copied the data into it.
void CSoundChannel::DropObjectAndSample() {
  if (object) ReleaseCountedRef(object);
  object = nullptr;
  if (sample) sample->Release();
  sample = nullptr;
}

void CSoundChannel::SetObject(CPersistentObject* newObject) {
  // The new reference is taken before the old one is dropped, so setting the object already held
  // cannot bring its count to zero in between.
  if (newObject) newObject->AddRef();
  if (object) ReleaseCountedRef(object);
  object = newObject;
}

bool CSoundChannel::RestoreIfLost(uint32_t* status) {
  *status = 0;
  if (!buffer || !pal::Succeeded(buffer->GetStatus(status))) return false;
  if (!(*status & pal::kSoundStatusLost)) return true;
  // The status is read again because the value fetched above still describes the lost buffer.
  return pal::Succeeded(buffer->Restore()) && pal::Succeeded(buffer->GetStatus(status));
}

int CSoundChannel::CreateBuffer(uint32_t bufferRate, uint16_t channels, uint16_t bits, uint32_t seconds,
                                int isStatic, uint32_t flags) {
  if (!SoundSystem.device) return 0;
  pal::SoundBufferDesc desc;
  desc.format = pal::PcmFormat(bufferRate, channels, bits);
  // For example, 22050 Hz, 2 channels and 16 bits for 3 seconds give 88200 * 3 = 264600 bytes.
  desc.bytes = desc.format.bytesPerSecond * seconds;
  desc.flags = flags | (isStatic ? pal::kSoundStatic : 0) | pal::kSoundSoftware;
  buffer3D.reset();
  if (!pal::Succeeded(SoundSystem.device->CreateBuffer(desc, &buffer))) return 0;
  format = desc.format;
  rate = bufferRate;
  bufferSize = desc.bytes;
  resumePosition = startPosition = 0;
  return 1;
}

int CSoundChannel::SetSample(CSoundSample* newSample) {
  // These checks come before the old buffer goes, so a call refused here leaves the channel as it
  // was.
  if (!(SoundSystem.stateFlags & kSoundOpen) || !SoundSystem.device || !newSample) return 0;
  buffer3D.reset();
  buffer.reset();
  const uint16_t channels = newSample->stereo ? 2 : 1;
  pal::SoundBufferDesc desc;
  desc.format = pal::PcmFormat(newSample->rate, channels, newSample->bits ? newSample->bits : 16);
  // Two bytes a sample are counted whatever the sample's bits field says; mono at 22050 Hz gives a
  // block of 2 and 44100 bytes a second.
  desc.format.blockAlign = static_cast<uint16_t>(channels * 2);
  desc.format.bytesPerSecond = newSample->rate * channels * 2;
  desc.bytes = newSample->size;
  // A 3D buffer has to be mono, so a stereo sample gets pan control even while 3D is in use.
  const bool positioned = channels == 1 && (SoundSystem.stateFlags & kSound3DInUse);
  desc.flags = (positioned ? pal::kSoundCtrl3D | pal::kSoundCtrlFrequency | pal::kSoundCtrlVolume |
                                 pal::kSoundMuteAtMaxDistance
                           : pal::kSoundCtrlPan | pal::kSoundCtrlVolume | pal::kSoundCtrlFrequency |
                                 pal::kSoundPreciseCursor) |
               pal::kSoundStatic | pal::kSoundSoftware;
  if (!pal::Succeeded(SoundSystem.device->CreateBuffer(desc, &buffer))) return 0;
  pal::SoundLockRegions regions;
  if (!pal::Succeeded(buffer->Lock(0, 0, &regions, pal::kSoundLockEntireBuffer))) {
    buffer.reset();
    return 0;
  }
  memcpy(regions.first, newSample->SamplesAt(0), regions.firstBytes);
  buffer->Unlock(regions.first, regions.firstBytes, regions.second, regions.secondBytes);
  resumePosition = startPosition = 0;
  format = desc.format;
  rate = desc.format.rate;
  bufferSize = desc.bytes;
  volume = 0;
  // The new sample is referenced before the old one is released, so setting the same sample again
  // cannot delete it.
  newSample->AddRef();
  if (sample) sample->Release();
  sample = newSample;
  return 1;
}

void CSoundChannel::Make3D(float minDistance, float maxDistance) {
  if (!buffer) return;
  buffer3D = buffer->Get3D();
  if (!buffer3D) return;
  buffer3D->SetConeAngles(360, 360);
  buffer3D->SetConeOrientation({0, 0, -1});
  // The cone covers the full 360 degrees, so no direction lies outside it and this volume is not
  // heard.
  buffer3D->SetConeOutsideVolume(0);
  buffer3D->SetMinDistance(minDistance);
  buffer3D->SetMaxDistance(maxDistance);
  buffer3D->SetVelocity({0, 0, 0});
  buffer3D->SetMode(pal::Sound3DMode::kHeadRelative);
}

void CSoundChannel::SetVolumeIndex(int index) { SetAttenuation(VolumeOfIndex(index)); }

void CSoundChannel::SetAttenuation(int32_t attenuation) {
  volume = attenuation;
  if (buffer) buffer->SetVolume(attenuation);
}

int CSoundChannel::Play(uint32_t flags) {
  if (!buffer) return 0;
  // The cursor is set on each start: Stop puts resumePosition back to startPosition, so the next
  // Play begins there.
  buffer->SetCurrentPosition(resumePosition);
  return pal::Succeeded(buffer->Play(flags)) ? 1 : 0;
}

void CSoundChannel::Stop() {
  if (buffer) buffer->Stop();
  resumePosition = startPosition;
}

void CSoundChannel::SetMinDistance(float distance) {
  if (buffer3D) buffer3D->SetMinDistance(distance);
}
void CSoundChannel::SetMaxDistance(float distance) {
  if (buffer3D) buffer3D->SetMaxDistance(distance);
}
void CSoundChannel::SetMode(pal::Sound3DMode mode) {
  if (buffer3D) buffer3D->SetMode(mode);
}
void CSoundChannel::SetPosition(pal::SoundVector position) {
  if (buffer3D) buffer3D->SetPosition(position);
}
void CSoundChannel::SetVelocity(pal::SoundVector velocity) {
  if (buffer3D) buffer3D->SetVelocity(velocity);
}
