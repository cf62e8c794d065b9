// The sound update over 2,000 map objects around the camera, one in N of them (the argument)
// posting a one-shot each update and eight holding loops, on the virtual output without 3D.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/tone_sample.h"
#include "core/math_tables.h"
#include "core/sound/sound_pack.h"
#include "core/sound/sound_sample.h"
#include "core/sound/sound_system.h"
#include "graphics/camera.h"
#include "platform/sound_virtual.h"
#include "sound/game_sounds.h"
#include "sound/sound_bank.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/world.h"

namespace {

CSoundPack* PackOf(CSoundSample* sample, int percent) {
  CSoundPack* pack = new CSoundPack;
  pack->entries.push_back({sample, percent});
  pack->groupCount[0] = 1;
  return pack;
}

struct CWorldRig {
  static constexpr int kObjects = 2000;
  CWorldRig() {
    BuildMathTables();
    // The driver must be in place before the sound system starts; the destructor goes the other
    // way and closes the system before it takes the driver out.
    pal::SetSoundDriver(&driver);
    StartSoundSystem(nullptr, 22050, 0);
    BindQueryCounter(1, &SoundSystem.soundTick);
    bank.packs.assign(8, nullptr);
    // The places match the event bits of PostEvents: 0x01 is bit 0, the shot, and 0x10 is bit 4,
    // the engine.
    bank.packs[0] = PackOf(ToneSample("shot", 0.2), 60);
    bank.packs[4] = PackOf(ToneSample("engine", 2.0), 50);
    world.SetAreaRect({0, 0, 256, 256});
    WorldSlots.current = &world;
    GameState = kGameStateMission;
    CameraPresetArray.SetSize(1);
    currentPresetIndex = 0;
    currentCamera.x = currentCamera.y = 128;
    for (int i = 0; i < kObjects; ++i) {
      auto* object = new CMapObject;
      object->SetFlags(kObjectActive | kObjectAlive);
      // Rows of 64 objects, two cells apart, spread around the camera at 128, 128: i = 130 stands
      // at x = 96 + 2 = 98 and y = 96 + 2 * 2 = 100.
      object->x = static_cast<uint16_t>((96 + i % 64) << 8);
      object->y = static_cast<uint16_t>((96 + i / 64 * 2) << 8);
      object->soundBank = &bank;
      AddToCellList(object, -1, -1);
      objects.push_back(object);
    }
  }
  ~CWorldRig() {
    ClearLevelGrid();
    for (CMapObject* object : objects) {
      // The bank is a member of the rig shared by the objects, so they let go of it before their
      // release.
      object->soundBank = nullptr;
      ReleasePersistentRef(object);
    }
    WorldSlots = CWorldSlots();
    CloseSoundSystem();
    pal::SetSoundDriver(nullptr);
  }
  void PostEvents(int round, int every) {
    // The start shifts with the round, so the shots move over the objects: every = 10 in round 3
    // takes 3, 13, up to 1993, which is 200 shots.
    for (int i = round % every; i < kObjects; i += every) objects[i]->TriggerSoundEvent(0x01);
    // The eight loop holders stand 250 apart and move on by one object each round.
    for (int i = 0; i < 8; ++i) objects[(round + i * 250) % kObjects]->SetSoundEvents(0x10);
  }
  pal::VirtualSoundDriver driver{22050, 512};
  CSoundBank bank;
  CWorld world;
  std::vector<CMapObject*> objects;
};

void BM_UpdateWorldSounds(benchmark::State& state) {
  CWorldRig rig;
  int round = 0;
  for (auto _ : state) {
    rig.PostEvents(round++, static_cast<int>(state.range(0)));
    UpdateWorldSounds();
  }
  // Read while the rig still lives, as its destructor closes the sound system.
  state.counters["one-shots"] = SoundSystem.oneShots.GetSize();
  state.counters["loops"] = SoundSystem.loops.GetSize();
}
BENCHMARK(BM_UpdateWorldSounds)->Arg(10)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
