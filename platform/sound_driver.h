// Where mixed sound goes: the output and driver interfaces, the driver in use, and test hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call_log.h"
#include "platform/sound.h"

namespace pal {

// An open output: it pulls 16-bit stereo frames from a mixer at its own rate, in periods.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual uint32_t Rate() const = 0;
  virtual uint32_t PeriodFrames() const = 0;
  virtual void Start(std::shared_ptr<SoundMixer> mixer) = 0;
};

// Failures the virtual driver can be told to give, one per path the engine must survive.
struct SoundFaults {
  int deviceCount = 1;
  bool failCreate = false;
  bool failCooperativeLevel = false;
  bool failCaps = false;
  bool capsWithoutStereo = false;
  bool capsWithout16Bit = false;
  bool capsEmulated = false;
  bool failPrimary = false;
  bool no3DInterface = false;
  bool failBufferCreate = false;
  bool failLock = false;
  bool failRestore = false;
};

// Fault knobs and the call log, shared by a driver and every device opened on it.
class SoundHooks : public CallLog {
 public:
  SoundFaults faults;
};

class SoundDriver {
 public:
  virtual ~SoundDriver() = default;
  virtual std::vector<SoundDeviceInfo> Enumerate() = 0;
  // Null `id`: the default output. Null result: no such output, or it does not open.
  virtual std::unique_ptr<SoundOutput> Open(const SoundDeviceId* id) = 0;
  // Null for a real driver.
  virtual std::shared_ptr<SoundHooks> Hooks() { return nullptr; }
};

// The driver the engine's sound calls go to; null selects SDL2 audio (the default).
void SetSoundDriver(SoundDriver* driver);
SoundDriver& CurrentSoundDriver();

// A non-null identity made from an output's name; `occurrence` tells apart outputs of one name.
SoundDeviceId SoundDeviceIdFromName(std::string_view name, int occurrence);

}  // namespace pal
