// The game's sounds on the virtual output: the volume categories, the sound update over a small
// world of recording map objects (spiral order, layers, events of objects and equipment, rain
// and wind), the bank-sound throttle and the player's start-up script.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/frame_options.h"
#include "core/option_sinks.h"
#include "core/sound/sound_pack.h"
#include "graphics/camera.h"
#include "sound/game_sounds.h"
#include "sound/sound_bank.h"
#include "tests/sound/sound_fixture.h"
#include "tools/wpkpack/wpk_pack.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/weather.h"
#include "world/world.h"

namespace {

using vt_test::CSoundTestObject;
using vt_test::SoundFixture;
using vt_test::Tone;

// Each test stages a small world through the fixture, runs the sound update or a play call, then
// reads the outcome from the sound system's own lists of one-shots and loops, from channel volumes
// or from recorded squares. The recording runs through this pointer: SetUp aims it at the
// fixture's list, an object's successful query mark appends its square there, and TearDown clears
// it first. SetUp resets the volumes, the ambient state and the sound tick before a test body
// begins.
std::vector<std::pair<int, int>>* g_heard = nullptr;

// A map object that notes the square it was asked in and can carry equipment.
class CHeardObject : public CMapObject {
 public:
  // A null mark from the base means the object was already taken for the current counter value, so
  // nothing is noted and duplicates don't show up in the list. Positions are in 1/256 cell and a
  // square is 4 cells wide, hence the shift by 10: cell 130 is x 33280, square 32.
  CGameObject* TakeQueryMark(int counter) override {
    CGameObject* marked = CMapObject::TakeQueryMark(counter);
    if (marked && g_heard) g_heard->push_back({x >> 10, y >> 10});
    return marked;
  }
  // Slots outside 0 to 3 give null, so a caller may probe further slots without reading past the
  // array.
  CGameObject* GetEquipment(int slot) const override { return slot >= 0 && slot < 4 ? parts[slot] : nullptr; }
  CGameObject* parts[4] = {};
};

// Weather without effects: the drawing and storm calls return 0, and a test switches the rain
// through the one public flag.
class CSkyWeather : public CWeather {
 public:
  int Rain(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return 0; }
  int Snow(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return 0; }
  int Storm(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, CPlayer*) override {
    return 0;
  }
  int MeteorRain(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                 CPlayer*) override {
    return 0;
  }
  int Wind(int32_t, int32_t, int32_t, int32_t, int32_t) override { return 0; }
  int RemoveCloud(int32_t, int32_t) override { return 0; }
  int Lighting(int32_t, int32_t, int32_t, CPlayer*) override { return 0; }
  int Meteor(int32_t, int32_t, int32_t, CPlayer*) override { return 0; }
  bool IsRaining() const override { return raining; }
  bool IsSnowing() const override { return false; }
  bool raining = false;
};

// Both groups get the same single pick, so the sample and its percent don't depend on which of the
// two is drawn from.
CWpkGroups OnePick(int percent, const char* sample) {
  CWpkGroups groups;
  groups.groups[0].push_back({percent, sample});
  groups.groups[1].push_back({percent, sample});
  return groups;
}

class GameSounds : public SoundFixture {
 protected:
  // The files go in before Open, and the packs are looked up after it. Event bit n belongs to bank
  // slot n: slot 0 has percent 60, slot 1 percent 100, slot 4 the loop, and slots 2, 3, 5, 6 and 7
  // stay null for the tests of empty slots.
  void SetUp() override {
    SoundFixture::SetUp();
    Put("stereo.wav", BuildWavFile(Tone(22050, 2, 0.05)));
    Put("loop.wav", BuildWavFile(Tone(22050, 1, 0.2)));
    PutIn("sounds\\P60.wpk", BuildWpkFile(OnePick(60, "stereo.wav")));
    PutIn("sounds\\P100.wpk", BuildWpkFile(OnePick(100, "stereo.wav")));
    PutIn("sounds\\LOOP.wpk", BuildWpkFile(OnePick(50, "loop.wav")));
    PutIn("sounds\\SND_DEFAULT.wpk", BuildWpkFile(OnePick(100, "Default\\Default.wav")));
    Open();
    bank.packs.assign(8, nullptr);
    bank.packs[0] = GetSoundPack("P60");
    bank.packs[1] = GetSoundPack("P100");
    bank.packs[4] = GetSoundPack("LOOP");
    world.SetAreaRect({0, 0, 256, 256});
    world.weather = &sky;
    WorldSlots.current = &world;
    GameState = kGameStateMission;
    CameraPresetArray.SetSize(1);
    currentPresetIndex = 0;
    currentCamera = CCamera();
    Listen(130, 130);
    // Full volume in the categories, so a test has to set just the one it is about.
    for (int32_t& v : SoundCategoryVolume) v = 255;
    AmbientSound = CAmbientSoundState();
    EnableSoundEffects(1);
    // Query counter 1 reads the sound tick through this pointer; the tick starts at 1 so that a
    // new object's stamp of 0 differs from it and the first update takes the object.
    BindQueryCounter(1, &SoundSystem.soundTick);
    SoundSystem.soundTick = 1;  // new objects carry stamp 0
    g_heard = &heard;
  }
  // Order matters here: channels stop while the objects they point to still exist, and the grid
  // drops its entries before the objects are released. The bank, the weather and the world are
  // fixture members, so the pointers to them in objects and globals are cleared before the members
  // go.
  void TearDown() override {
    g_heard = nullptr;
    StopSoundChannels();
    ClearLevelGrid();
    for (CHeardObject* object : made) {
      object->soundBank = nullptr;
      ReleasePersistentRef(object);
    }
    for (CSoundTestObject& part : parts) part.soundBank = nullptr;
    world.weather = nullptr;
    WorldSlots = CWorldSlots();
    GameState = kGameStateNothingLoaded;
    CameraPresetArray.SetSize(0);
    currentPresetIndex = -1;
    BindQueryCounter(1, nullptr);
    SoundFixture::TearDown();
  }
  // The listener is the current camera, placed in cells: 130 lies in square 130 / 4 = 32.
  void Listen(float x, float y) {
    currentCamera.x = x;
    currentCamera.y = y;
  }
  // An active object at the cell, listed in its square (and in the extra squares given).
  CHeardObject* Place(int cellX, int cellY, int layer = 0, std::vector<std::pair<int, int>> more = {}) {
    // The -1, -1 pair files the object under the square of its own position; the extra pairs are
    // squares, not cells.
    CHeardObject* object = Make(cellX, cellY, layer);
    AddToCellList(object, -1, -1);
    for (auto [sx, sy] : more) AddToCellList(object, sx, sy);
    return object;
  }
  // The same, held by the test only.
  CHeardObject* Make(int cellX, int cellY, int layer = 0) {
    auto* object = new CHeardObject;
    object->SetFlags(kObjectActive | kObjectAlive);
    object->x = static_cast<uint16_t>(cellX << 8);
    object->y = static_cast<uint16_t>(cellY << 8);
    object->z = static_cast<uint16_t>(layer << 13);
    object->soundBank = &bank;
    made.push_back(object);
    return object;
  }
  // The deque keeps earlier references valid when another part is appended; a vector could move
  // the parts while a test still holds one.
  CSoundTestObject& Part() {
    CSoundTestObject& part = parts.emplace_back();
    part.soundBank = &bank;
    return part;
  }
  static int32_t VolumeOf(const CSoundChannel& channel) {
    int32_t volume = 0;
    channel.buffer->GetVolume(&volume);
    return volume;
  }
  // A missing channel, a missing buffer and a failed status query count as not playing, so a test
  // can ask before the loop has been created.
  static bool IsPlaying(const CSoundChannel* channel) {
    uint32_t status = 0;
    return channel && channel->buffer && pal::Succeeded(channel->buffer->GetStatus(&status)) &&
           (status & pal::kSoundStatusPlaying);
  }

  CSoundBank bank;
  CWorld world;
  CSkyWeather sky;
  std::vector<CHeardObject*> made;
  std::deque<CSoundTestObject> parts;
  // The squares in the order the update asked them; it grows over several updates unless a test
  // clears it.
  std::vector<std::pair<int, int>> heard;
};

TEST_F(GameSounds, VolumeCategoriesAndTheMainVolume) {
  // Index 9 lands in category 0 and index -1 reads it back, so an index outside the categories
  // means the main volume. The music's current volume follows in the same call.
  SetSoundVolume(9, 100);
  EXPECT_EQ(GetSoundVolume(0), 100);
  EXPECT_EQ(GetSoundVolume(-1), 100);
  EXPECT_EQ(SoundSystem.music.currentVolume.load(), 100);
  SetSoundVolume(eBuildingsVolume, 17);
  EXPECT_EQ(GetSoundVolume(eBuildingsVolume), 17);

  CSoundSample* beep = GetSoundSample("Default\\Default.wav");
  PlayInterfaceSound(beep);
  CHeardObject* object = Place(130, 130);
  PlayObjectSoundEvents(object, object, 0x10, 255, 255);
  ASSERT_EQ(SoundSystem.oneShots.GetSize(), 1);
  ASSERT_EQ(SoundSystem.loops.GetSize(), 1);
  // A main volume of 0 stops what is already sounding, loops included, and switches the effects
  // off.
  SetSoundVolume(eMainVolume, 0);
  EXPECT_EQ(SoundSystem.oneShots.GetSize(), 0);
  EXPECT_EQ(SoundSystem.loops.GetSize(), 0);
  EXPECT_EQ(AreSoundEffectsEnabled(), 0);
  // With the counter already at the interval, the throttle can't be what keeps the bank sound
  // silent below; the switched-off effects are.
  AmbientSound.updatesSinceBank = kBankSoundInterval;
  PlayInterfaceSound(beep);
  PlayObjectSoundEvents(object, object, 0x01, 255, 255);
  PlayObjectBankSound(nullptr, &bank, 0, 0);
  EXPECT_EQ(SoundSystem.oneShots.GetSize(), 0);
  // The category call ignores the switch: its channel plays, silent at a main volume of 0.
  PlaySoundAtCategoryVolume(beep, eInterfaceVolume);
  ASSERT_EQ(SoundSystem.oneShots.GetSize(), 1);
  EXPECT_EQ(VolumeOf(*SoundSystem.oneShots[0]), -10000);
  // Raising the main volume switches the effects on again. The count is 2 because the silent
  // channel from the category call is still in the list.
  SetSoundVolume(eMainVolume, 255);
  PlayInterfaceSound(beep);
  EXPECT_EQ(SoundSystem.oneShots.GetSize(), 2);
  beep->Release();
}

// Slots 0-3 play once at percent x FX / 60, slots 4-7 start loops; an empty slot or one beyond
// the bank plays nothing.
TEST_F(GameSounds, EventsBecomeOneShotsAndLoopsAtTheirLevels) {
  // At FX 120 the percent 60 slot gives 60 x 120 / 60 = 120 and the percent 100 slot 200. Scaled
  // by 255 / 256 these read table entries 119 and 199.
  SetSoundVolume(eFXVolume, 120);
  CHeardObject* object = Place(130, 130);
  PlayObjectSoundEvents(object, object, 0x01, 255, 255);
  PlayObjectSoundEvents(object, object, 0x02, 255, 255);
  ASSERT_EQ(SoundSystem.oneShots.GetSize(), 2);
  EXPECT_EQ(VolumeOf(*SoundSystem.oneShots[0]), SoundVolumeTable[120 * 255 / 256]) << "percent 60: FX volume";
  EXPECT_EQ(VolumeOf(*SoundSystem.oneShots[1]), SoundVolumeTable[200 * 255 / 256]) << "percent 100: 5/3 of it";
  // Bits 2, 3 and 5 name slots that SetUp left null.
  PlayObjectSoundEvents(object, object, 0x04 | 0x08 | 0x20, 255, 255);
  EXPECT_EQ(SoundSystem.oneShots.GetSize(), 2);
  PlayObjectSoundEvents(object, object, 0x10, 255, 255);
  ASSERT_EQ(SoundSystem.loops.GetSize(), 1);
  EXPECT_EQ(SoundSystem.loops[0]->object, object);
  // Two packs make slot 4 lie past the end, so bit 0x10 must not start a second loop. The object
  // returns to the fixture's bank before this local one goes out of scope.
  CSoundBank shortBank;
  shortBank.packs = {GetSoundPack("P60"), GetSoundPack("LOOP")};
  object->soundBank = &shortBank;
  PlayObjectSoundEvents(object, object, 0x10, 255, 255);
  EXPECT_EQ(SoundSystem.loops.GetSize(), 1);
  object->soundBank = &bank;
}

TEST_F(GameSounds, TheUpdateWalksTheListenerSquareThenTheSpiral) {
  // One right, one down, two left, two up, three right, then down again: each pair of legs is one
  // square longer than the last pair.
  const std::vector<std::pair<int, int>> order = {{32, 32}, {33, 32}, {33, 33}, {32, 33}, {31, 33}, {31, 32},
                                                  {31, 31}, {32, 31}, {33, 31}, {34, 31}, {34, 32}};
  // Placed in reverse, so that creation order can't pass for the spiral. Square 33 becomes cell 33
  // x 4 + 1 = 133, which shifts back to 33.
  for (auto it = order.rbegin(); it != order.rend(); ++it) Place(it->first * 4 + 1, it->second * 4 + 2);
  UpdateWorldSounds();
  EXPECT_EQ(heard, order);
  // A world ending at cell 136 leaves square 34 outside the half-open scan rectangle.
  heard.clear();
  // Cell 136 is the left edge of square 34, so the last two squares of the order drop out and the
  // other nine keep their sequence.
  world.SetAreaRect({0, 0, 136, 256});
  UpdateWorldSounds();
  std::vector<std::pair<int, int>> inside;
  for (auto square : order) {
    if (square.first < 34) inside.push_back(square);
  }
  EXPECT_EQ(heard, inside);
}

TEST_F(GameSounds, AnObjectInSeveralSquaresIsHeardOncePerUpdateAndDeadEntriesGo) {
  // The wide object is listed in three squares, yet the stamp lets it through once for one value
  // of the sound tick. The next update has a new tick, so the count goes to 2, not to 6.
  CHeardObject* wide = Place(130, 130, 0, {{33, 32}, {32, 33}});
  CHeardObject* gone = Place(131, 131);
  // Without its flags the object counts as dead: the update doesn't ask it and takes it out of the
  // square's list. It stays in the made list, and TearDown releases it.
  gone->SetFlags(0);
  UpdateWorldSounds();
  EXPECT_EQ(heard.size(), 1u);
  UpdateWorldSounds();
  EXPECT_EQ(heard.size(), 2u);
  ASSERT_NE(SquareObjectLists[32][32], nullptr);
  EXPECT_EQ(SquareObjectLists[32][32]->GetSize(), 1);
  EXPECT_EQ((*SquareObjectLists[32][32])[0], wide);
}

TEST_F(GameSounds, OnlyTheViewedLayerIsHeard) {
  CHeardObject* below = Place(130, 130, 1);
  below->SetSoundEvents(0x01);
  // The event stamp equals the current game tick, so the layer is what decides whether the event
  // sounds.
  below->soundEventTick = GameTick;
  UpdateWorldSounds();
  EXPECT_EQ(SoundSystem.oneShots.GetSize(), 0);
  currentCamera.underground = 1;
  // Set again, so that the second half doesn't depend on whether the silent update kept the
  // events.
  below->SetSoundEvents(0x01);
  UpdateWorldSounds();
  ASSERT_EQ(SoundSystem.oneShots.GetSize(), 1);
  EXPECT_EQ(SoundSystem.oneShots[0]->object, below);
}

// The events of the equipment and of its own slot 0 play where the carrier is.
TEST_F(GameSounds, EquipmentEventsPlayAtTheCarrier) {
  CHeardObject* carrier = Place(130, 130);
  CSoundTestObject& turret = Part();
  CSoundTestObject& gun = Part();
  carrier->parts[2] = &turret;
  turret.SetSoundEvents(0x01);
  turret.soundEventTick = GameTick;
  UpdateWorldSounds();
  // A plain game object has no equipment of its own; the gun is reached through a carrier part.
  ASSERT_EQ(SoundSystem.oneShots.GetSize(), 1);
  EXPECT_EQ(SoundSystem.oneShots[0]->object, carrier);
  // Playing uses the events up, so the next update doesn't repeat them.
  EXPECT_EQ(turret.soundEvents, 0);
  // Made without a place in the grid, so the update can reach the mount and its gun by way of the
  // carrier's slot 0 alone.
  CHeardObject* mount = Make(130, 131);
  carrier->parts[2] = nullptr;
  carrier->parts[0] = mount;
  mount->parts[0] = &gun;
  gun.SetSoundEvents(0x02);
  gun.soundEventTick = GameTick;
  UpdateWorldSounds();
  ASSERT_EQ(SoundSystem.oneShots.GetSize(), 2);
  EXPECT_EQ(SoundSystem.oneShots[1]->object, carrier);
  EXPECT_EQ(gun.soundEvents, 0);
}

TEST_F(GameSounds, RainFadesInAndOutByOneLevelPerUpdate) {
  for (auto& row : CloudMap)
    for (uint8_t& cell : row) cell = 255;
  // The first update starts the loop with the level still at 0; the following five raise it to 5.
  // The volume index is 255 x level / 256, so level 1 reads entry 0 and level 5 entry 4.
  sky.raining = true;
  UpdateWorldSounds();
  EXPECT_EQ(AmbientSound.playing & kRainLoopPlaying, kRainLoopPlaying);
  EXPECT_TRUE(IsPlaying(SoundSystem.rainLoop));
  for (int level = 1; level <= 5; ++level) {
    UpdateWorldSounds();
    EXPECT_EQ(AmbientSound.rainLevel, level);
    EXPECT_EQ(VolumeOf(*SoundSystem.rainLoop), SoundVolumeTable[255 * level / 256]);
  }
  sky.raining = false;
  // The first dry update already lowers the level to 4. The loop keeps playing down to level 1,
  // and the update after that stops it.
  for (int level = 4; level >= 1; --level) {
    UpdateWorldSounds();
    EXPECT_EQ(AmbientSound.rainLevel, level);
    EXPECT_TRUE(IsPlaying(SoundSystem.rainLoop));
  }
  UpdateWorldSounds();
  EXPECT_EQ(AmbientSound.playing & kRainLoopPlaying, 0u);
  EXPECT_FALSE(IsPlaying(SoundSystem.rainLoop));
  // The cloud map is global, so it is cleared for the tests that follow.
  for (auto& row : CloudMap)
    for (uint8_t& cell : row) cell = 0;
}

// With no environment volume the rain never starts and the wind starts, held at level 0; a
// scan rectangle without area hears no rain.
TEST_F(GameSounds, EnvironmentVolumeZeroAndTheWorldsEdge) {
  for (auto& row : CloudMap)
    for (uint8_t& cell : row) cell = 255;
  sky.raining = true;
  world.wind[2] = 5;
  SetSoundVolume(eEnvironmentVolume, 0);
  for (int i = 0; i < 4; ++i) UpdateWorldSounds();
  EXPECT_EQ(AmbientSound.playing, kWindLoopPlaying);
  EXPECT_EQ(AmbientSound.windLevel, 0);
  EXPECT_EQ(VolumeOf(*SoundSystem.windLoop), SoundVolumeTable[0]);
  SetSoundVolume(eEnvironmentVolume, 220);
  UpdateWorldSounds();
  EXPECT_EQ(AmbientSound.windLevel, 1);
  // Two updates without wind take level 1 down and end the loop. The check masks the wind bit,
  // since rain is free to start again at this volume.
  world.wind[2] = 0;
  UpdateWorldSounds();
  UpdateWorldSounds();
  EXPECT_EQ(AmbientSound.playing & kWindLoopPlaying, 0u);
  // The listener beyond the world's right edge: x0 = x1.
  AmbientSound = CAmbientSoundState();
  Listen(300, 130);
  UpdateWorldSounds();
  UpdateWorldSounds();
  EXPECT_EQ(AmbientSound.playing & kRainLoopPlaying, 0u);
  for (auto& row : CloudMap)
    for (uint8_t& cell : row) cell = 0;
}

TEST_F(GameSounds, BankSoundsAtMostOncePerSixtyUpdates) {
  GameState = kGameStateFrontEnd;  // the counter runs outside a mission too
  for (int i = 0; i < kBankSoundInterval; ++i) UpdateWorldSounds();
  PlayObjectBankSound(nullptr, &bank, 1, 0);
  ASSERT_EQ(SoundSystem.oneShots.GetSize(), 1);
  // By the event formula percent 100 would give 100 x 255 / 60 = 425; the level expected here is
  // 255, which reads table entry 254.
  EXPECT_EQ(VolumeOf(*SoundSystem.oneShots[0]), SoundVolumeTable[255 * 255 / 256]);
  // The refused call after 59 updates leaves the counter alone, so one more update is enough for
  // the next sound.
  for (int i = 0; i < kBankSoundInterval - 1; ++i) UpdateWorldSounds();
  PlayObjectBankSound(nullptr, &bank, 1, 0);
  EXPECT_EQ(SoundSystem.oneShots.GetSize(), 1) << "59 updates later";
  UpdateWorldSounds();
  PlayObjectBankSound(nullptr, &bank, 1, 1);
  EXPECT_EQ(SoundSystem.oneShots.GetSize(), 2) << "60 updates later";
  // A units volume of 0 plays nothing and leaves the counter running.
  SetSoundVolume(eUnitsVolume, 0);
  for (int i = 0; i < kBankSoundInterval; ++i) UpdateWorldSounds();
  PlayObjectBankSound(nullptr, &bank, 1, 0);
  EXPECT_EQ(SoundSystem.oneShots.GetSize(), 2);
  // Exactly 60: the last sound that played set the counter back, and the call at volume 0 did not.
  EXPECT_EQ(AmbientSound.updatesSinceBank, kBankSoundInterval);
}

TEST_F(GameSounds, TheDefaultsThenThePlayersStartupScript) {
  // The script is written after SetUp's Open, so Mount comes before anything reads it. The
  // console, its entries and the sound sinks must be in place before the settings load, or the
  // script's lines would have nowhere to go.
  PutIn("Players\\player_init.con", "interface.SetOption FXVolume 77\ninterface.SetOption MainVolume 200\n");
  Mount();
  CreateConsole();
  RegisterFrameConsoleEntries();
  InstallGameSounds();
  // A value that is neither the default nor in the script: reading 220 afterwards shows that the
  // defaults were applied, and 77 for FX shows that the script ran after them.
  SoundCategoryVolume[eEnvironmentVolume] = 3;
  LoadDefaultPlayerSettings();
  EXPECT_EQ(GetSoundVolume(eFXVolume), 77);
  EXPECT_EQ(GetSoundVolume(eMainVolume), 200);
  EXPECT_EQ(GetSoundVolume(eEnvironmentVolume), 220);
  EXPECT_EQ(GetSoundVolume(eTrackVolume), 255);
  // Taken down in the reverse order of the setup, the console last.
  RemoveGameSounds();
  ResetOptionSinks();
  DestroyConsole();
}

}  // namespace
