// The sound update with 20 one-shots and 8 loops on moving objects, and one mixing period of
// them on the virtual output.
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <vector>

#include "bench/tone_sample.h"
#include "core/math_tables.h"
#include "core/sound/sound_channel.h"
#include "core/sound/sound_sample.h"
#include "core/sound/sound_system.h"
#include "platform/sound_virtual.h"
#include "sound/sound_play.h"
#include "world/game_object.h"

namespace {

// Sets up a sound system on a virtual driver with 28 objects, 20 playing one-shots and 8 playing
// loops, and times two stages of its work. CChannelRig does the setup and teardown for both
// benchmarks. The first moves the objects and updates the channels on each pass; the second
// updates once and then times the mixing alone. The lists in the global SoundSystem supply the
// counters, which show how many sounds are left when the loop ends.
class CMovingObject : public CGameObject {
 public:
  CMovingObject() { SetFlags(kObjectActive | kObjectAlive); }
  uint32_t GetClassId() const override { return 0x20401; }
};

struct CChannelRig {
  CChannelRig() {
    BuildMathTables();
    // The driver has to be installed before the probe and the start of the sound system, and the
    // destructor undoes this in reverse.
    pal::SetSoundDriver(&driver);
    ProbeSound3D(nullptr, 2, 22050);
    StartSoundSystem(nullptr, 22050, 1);
    oneShot = ToneSample("shot", 60.0);
    for (int i = 0; i < 28; ++i) objects.emplace_back();
    Refill();
    Move(0);
    // The loops take objects 20 to 27, leaving 0 to 19 to the one-shots.
    for (int i = 0; i < 8; ++i)
      PlayObjectLoopSound(&objects[20 + i], ToneSample(("loop" + std::to_string(i)).c_str(), 2.0), 200, 100);
  }
  ~CChannelRig() {
    CloseSoundSystem();
    pal::SetSoundDriver(nullptr);
  }
  void Refill() {
    // Starts at the current list size, so it only tops up: an empty list gets 20 sounds, one of 17
    // gets three, on objects 17 to 19.
    for (int i = SoundSystem.oneShots.GetSize(); i < 20; ++i) PlaySample(&objects[i], oneShot, 0, 0, 200);
  }
  void Move(int step) {
    for (size_t i = 0; i < objects.size(); ++i) {
      // The cell goes in the high byte. At step 0 object 20 gets 8 + 20 % 16 = 12, so x is 12 << 8
      // = 3072; x cells stay within 8 to 23 for any step.
      objects[i].x = static_cast<uint16_t>((8 + (step + i) % 16) << 8);
      objects[i].y = static_cast<uint16_t>((4 + i % 8) << 8);
      objects[i].TriggerSoundEvent(0x10);
    }
  }

  pal::VirtualSoundDriver driver{22050, 512};
  CSoundSample* oneShot = nullptr;
  // A deque does not relocate its elements when it grows at the end, so object addresses handed to
  // the sound calls stay valid.
  std::deque<CMovingObject> objects;
};

void BM_UpdateSoundChannels(benchmark::State& state) {
  CChannelRig rig;
  int step = 0;
  for (auto _ : state) {
    rig.Move(step++);
    UpdateSoundChannels();
  }
  state.counters["one-shots"] = SoundSystem.oneShots.GetSize();
  state.counters["loops"] = SoundSystem.loops.GetSize();
}
BENCHMARK(BM_UpdateSoundChannels);

void BM_MixOnePeriod(benchmark::State& state) {
  CChannelRig rig;
  rig.Move(0);
  UpdateSoundChannels();
  for (auto _ : state) benchmark::DoNotOptimize(rig.driver.Render(512));
  state.counters["one-shots"] = SoundSystem.oneShots.GetSize();
  state.counters["loops"] = SoundSystem.loops.GetSize();
}
BENCHMARK(BM_MixOnePeriod);

}  // namespace
