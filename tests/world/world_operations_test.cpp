// The world's services: weather commands and queries with and without a weather, daylight by
// phase, map points, map signs, the display flags of all worlds and the terrain texture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>

#include "tests/core/stream_fixture.h"
#include "tests/world/world_fixture.h"
#include "world/game_flow_state.h"
#include "world/terrain_state.h"
#include "world/weather.h"
#include "world/world.h"
#include "world/world_slots.h"

namespace {

using vt_test::CallLog;

// Logs each command with its arguments.
class CRecordingWeather : public CWeather {
 public:
  // The eighth value, id, is logged like the others. The test calls the world with seven arguments
  // and expects "-1" at the end of the line, so the world passes -1 when the caller gives no id.
  int Rain(int32_t x, int32_t y, int32_t r, int32_t g, int32_t a, int32_t d, int32_t i, int32_t id) override {
    return Log("rain", {x, y, r, g, a, d, i, id});
  }
  int Snow(int32_t x, int32_t y, int32_t r, int32_t g, int32_t a, int32_t d, int32_t i) override {
    return Log("snow", {x, y, r, g, a, d, i});
  }
  // The player pointer has no name and stays out of the log, so a log line says nothing about
  // which player was handed on. The same holds for the other overrides that take a CPlayer.
  int Storm(int32_t x, int32_t y, int32_t r, int32_t g, int32_t a, int32_t d, int32_t i, int32_t f, int32_t l,
            CPlayer*) override {
    return Log("storm", {x, y, r, g, a, d, i, f, l});
  }
  int MeteorRain(int32_t x, int32_t y, int32_t r, int32_t g, int32_t a, int32_t d, int32_t f, int32_t l, int32_t dir,
                 int32_t e, CPlayer*) override {
    return Log("meteor rain", {x, y, r, g, a, d, f, l, dir, e});
  }
  // Log answers 1, so Wind answers 7. The odd value lets a test tell the weather's own answer,
  // passed through by the world, from a plain 1 for success.
  int Wind(int32_t g, int32_t a, int32_t d, int32_t s, int32_t dir) override { return Log("wind", {g, a, d, s, dir}) + 6; }
  int RemoveCloud(int32_t x, int32_t y) override { return Log("remove", {x, y}); }
  int Lighting(int32_t x, int32_t y, int32_t s, CPlayer*) override { return Log("lighting", {x, y, s}); }
  int Meteor(int32_t x, int32_t y, int32_t s, CPlayer*) override { return Log("meteor", {x, y, s}); }
  bool IsRaining() const override { return raining; }
  bool IsSnowing() const override { return snowing; }

  // Joins the name and the values with single spaces, for example "remove 1 2". It answers 1 so
  // that an override can return it directly as its result.
  int Log(const std::string& name, std::vector<int32_t> values) {
    std::string line = name;
    for (int32_t v : values) line += " " + std::to_string(v);
    log.push_back(line);
    return 1;
  }
  CallLog log;
  bool raining = false;
  bool snowing = false;
};

class WorldOperations : public vt_test::WorldTest {};

TEST_F(WorldOperations, WeatherCommandsGoToTheWeatherAndAnswerZeroWithoutOne) {
  // No weather is set yet: commands and the state query answer 0 instead of reaching through the
  // null pointer.
  EXPECT_EQ(world->Rain(1, 2, 3, 4, 5, 6, 7), 0);
  EXPECT_EQ(world->Wind(1, 2, 3, 4, 5), 0);
  EXPECT_EQ(world->GetWeatherState(), 0);
  CRecordingWeather weather;
  // The recorder is a local of this test while the world belongs to the fixture, so the pointer
  // must be cleared again before the test ends.
  world->weather = &weather;
  EXPECT_EQ(world->Rain(1, 2, 3, 4, 5, 6, 7), 1);
  world->Snow(1, 2, 3, 4, 5, 6, 7);
  world->Storm(1, 2, 3, 4, 5, 6, 7, 8, 9, nullptr);
  world->MeteorRain(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, nullptr);
  EXPECT_EQ(world->Wind(1, 2, 3, 4, 5), 7) << "the weather's wind count";
  world->RemoveCloud(1, 2);
  world->Lighting(1, 2, 3, nullptr);
  world->Meteor(1, 2, 3, nullptr);
  EXPECT_EQ(weather.log, (CallLog{"rain 1 2 3 4 5 6 7 -1", "snow 1 2 3 4 5 6 7", "storm 1 2 3 4 5 6 7 8 9",
                                  "meteor rain 1 2 3 4 5 6 7 8 9 10", "wind 1 2 3 4 5", "remove 1 2", "lighting 1 2 3",
                                  "meteor 1 2 3"}));
  // Snow alone shows in IsSnowing but leaves GetWeatherState at 0; a caller cannot use the state
  // to ask for snow.
  weather.snowing = true;
  EXPECT_EQ(world->IsSnowing(), 1);
  EXPECT_EQ(world->GetWeatherState(), 0);
  world->weather = nullptr;
}

// The rain is heavy when the weather rains, the flag is 0 and the cloud value over the cell is at
// least 204; the neighbouring 203 is the largest value tried that is still too thin.
TEST_F(WorldOperations, HeavyRainNeedsRainThickCloudsAndFlagZero) {
  CRecordingWeather weather;
  world->weather = &weather;
  // The map is indexed by row, then column, in squares of four cells. Cell (24, 20) falls in
  // square (6, 5), that is CloudMap[5][6]; x 27 is still in it and x 28 is the first cell of the
  // thinner square 7.
  CloudMap[5][6] = 204;
  CloudMap[5][7] = 203;
  struct Case {
    bool raining;
    int x, flag, heavy;
  } cases[] = {{true, 24, 0, 1}, {true, 27, 0, 1}, {true, 28, 0, 0}, {true, 24, 1, 0}, {false, 24, 0, 0}};
  for (const Case& c : cases) {
    weather.raining = c.raining;
    EXPECT_EQ(world->IsUnderHeavyRain(c.x, 20, c.flag), c.heavy) << c.x << " " << c.flag << " " << c.raining;
  }
  world->ClearCloudMap();
  EXPECT_EQ(CloudMap[5][6], 0);
  world->weather = nullptr;
}

TEST_F(WorldOperations, ClearCloudMapKeepsToTheWorldsSquares) {
  // Two marks lie on the first and last square of the area and two lie one row above and below it,
  // so an off-by-one at either end of the rows would show.
  CloudMap[3][10] = CloudMap[4][4] = CloudMap[19][19] = CloudMap[20][10] = 9;
  world->ClearCloudMap();  // area (16, 16)-(80, 80): squares 4 to 19
  EXPECT_EQ(CloudMap[3][10], 9);
  EXPECT_EQ(CloudMap[4][4], 0);
  EXPECT_EQ(CloudMap[19][19], 0);
  EXPECT_EQ(CloudMap[20][10], 9);
}

// On surface 4 the expected value climbs from 30 at phase 70 through 43 at 83 to 55 at 96, is
// still 55 at 180, then falls through 38 at 200 to 30 at 211. Surface 0 gives a negative value at
// phase 80, so the surface type matters as well as the time.
TEST_F(WorldOperations, DaylightFollowsThePhaseOfTheDay) {
  struct Case {
    uint8_t surface;
    uint32_t phase;
    int32_t value;
  } cases[] = {{4, 83, 43}, {4, 200, 38}, {4, 96, 55}, {4, 70, 30}, {4, 211, 30}, {0, 80, -38}, {4, 180, 55}};
  for (const Case& c : cases) {
    TerrainSurfaceType = c.surface;
    // The phase is the clock without its low six bits: phase 83 is written as 83 * 64 = 5312.
    DayClock = c.phase << 6;
    EXPECT_EQ(ComputeDaylightValue(), c.value) << int(c.surface) << " at " << c.phase;
  }
  world->SetDaylightValue(12);
  EXPECT_EQ(world->daylightValue, 12);
  // The clock and the surface type are globals, so they are set back to 0 for the tests that
  // follow.
  DayClock = 0;
  TerrainSurfaceType = 0;
}

TEST_F(WorldOperations, MapPointsPackInsideTheAreaAndIterate) {
  EXPECT_EQ(world->HasMapPoints(), 0);
  uint32_t key = 0;
  int x = 0, y = 0, level = 0;
  int32_t value = 0;
  // -1 asks for the first point; with no points the answer is 0 at once.
  EXPECT_EQ(world->NextMapPoint(-1, &key, &x, &y, &level, &value), 0);
  world->SetMapPoint(40, 16 + 5, 16 + 7, 1, 3);
  uint32_t packed = 0;
  ASSERT_EQ(world->mapPoints.Find(40, &packed), 1);
  // A point is one word: the x offset from the area's left in bits 0 to 7, the y offset from its
  // top in bits 8 to 15, the level in bit 16 and the value from bit 17 up. Here the area starts at
  // 16, so 21 and 23 are stored as 5 and 7.
  EXPECT_EQ(packed, 5u | 7u << 8 | 1u << 16 | 3u << 17);
  ASSERT_EQ(world->FindMapPoint(40, &x, &y, &level, &value), 1);
  EXPECT_EQ(std::vector<int>({x, y, level, value}), std::vector<int>({21, 23, 1, 3}));
  world->SetMapPoint(40, 20, 20, 0, 9);
  world->FindMapPoint(40, &x, &y, &level, &value);
  EXPECT_EQ(value, 9) << "one key set twice keeps the second";
  EXPECT_EQ(world->mapPoints.GetCount(), 1);
  // A level of 2 reads back as 1, not 0: the single level bit says whether the level is nonzero
  // and is not the low bit of the number. Cell 79 is the last one inside the area.
  world->SetMapPoint(7, 79, 79, 2, 0xFFFF);  // the value keeps to its 12 bits
  // A filled map answers -1 and an empty one 0, so callers must compare with zero and not with 1.
  EXPECT_EQ(world->HasMapPoints(), -1);
  EXPECT_EQ(world->FindMapPoint(99, &x, &y, &level, &value), 0);

  // Iteration visits every point once, across buckets (key >> 4 modulo 17).
  std::vector<uint32_t> keys;
  // The call that delivers the last point already answers 0, so the key has to be taken before the
  // answer is tested; a loop testing first would lose that point. An empty map answers 0 too, so
  // HasMapPoints must be asked beforehand.
  intptr_t it = -1;
  do {
    it = world->NextMapPoint(it, &key, &x, &y, &level, &value);
    keys.push_back(key);
    if (key == 7) EXPECT_EQ(std::vector<int>({x, y, level, value}), std::vector<int>({79, 79, 1, 0xFFF}));
  } while (it != 0);
  // Sorting keeps the check independent of bucket order: key 40 lies in bucket 2 and key 7 in
  // bucket 0, whatever the order of insertion.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<uint32_t>{7, 40}));

  // The points survive the world containers' stored form.
  std::string bytes = vt_test::WrittenBytes([&](CStream& out) { EXPECT_EQ(world->mapPoints.Save(out), 1); });
  CWorld loaded;
  // The stored words hold offsets, here 63 and 63, and not cells. The loading world needs the same
  // area before its points can read back as (79, 79).
  loaded.area = world->area;
  vt_test::ReadBytes(bytes, [&](CStream& in) { EXPECT_EQ(loaded.mapPoints.Load(in), 1); });
  ASSERT_EQ(loaded.FindMapPoint(7, &x, &y, &level, &value), 1);
  EXPECT_EQ(std::vector<int>({x, y, level, value}), std::vector<int>({79, 79, 1, 0xFFF}));
}

// Sign pictures from the game flow: three pictures with their time divisors.
class CSignPictureServices : public vt_test::CRecordingWorldServices {
 public:
  // The array is static because the caller gets a pointer to it that must stay good after the
  // return. While has is false the answer is 0 and the output is left alone.
  int GetMapSignPictures(CMapSignPictures* pictures) override {
    static const int32_t values[3] = {10, 0, 3};
    if (!has) return 0;
    *pictures = {3, values};
    return 1;
  }
  bool has = false;
};

// With pictures, the stored time is the given time divided by the divisor of the sign's kind,
// rounded down: 31 / 10 = 3 and 31 / 3 = 10. A kind outside the three falls back to 0 and uses its
// divisor. A negative time is stored as -1 in each case tried, with or without pictures.
TEST_F(WorldOperations, MapSignsTakeTheirPictureAndTime) {
  CSignPictureServices pictures;
  SetGameFlowServices(&pictures);
  struct Case {
    bool hasPictures;
    int32_t kind, time;
    int32_t storedKind, storedTime;
  } cases[] = {
      {false, 2, 31, 0, 30},  // no pictures: kind 0, time - 1
      {false, 0, -5, 0, -1},
      {true, 0, 31, 0, 3},
      {true, 1, 31, 1, 0},  // a divisor below 1
      {true, 2, 31, 2, 10},
      {true, 3, 31, 0, 3},  // kind outside the pictures
      {true, 2, -1, 2, -1},
  };
  for (const Case& c : cases) {
    pictures.has = c.hasPictures;
    world->AddMapSign(1, 2, 3, c.kind, c.time);
    // A new sign goes to the end of the list, so the last entry is the one just added.
    const CMapSign& sign = world->mapSigns[world->mapSigns.GetSize() - 1];
    EXPECT_EQ(sign.kind, c.storedKind) << c.kind << " " << c.time;
    EXPECT_EQ(sign.time, c.storedTime) << c.kind << " " << c.time;
    EXPECT_EQ(sign.counter, 0);
  }
  // The local services must not stay registered after the test. With the fixture's own services
  // the next sign has no pictures, so a time of 9 is stored as 8.
  SetGameFlowServices(&services);
  world->AddMapSign(5, 5, 0, 0, 9);
  world->RemoveMapSign(9, 9, 9);
  EXPECT_EQ(world->mapSigns[world->mapSigns.GetSize() - 1].time, 8) << "no sign there: nothing changes";
  // Removing a sign sets its time to 0 and keeps its entry, so indexes stay valid. All signs on
  // the cell are hit: entries 0 and 6 are the first and last of the seven added by the loop, and
  // the eighth, elsewhere, keeps its 8.
  world->RemoveMapSign(1, 2, 3);
  EXPECT_EQ(world->mapSigns[0].time, 0);
  EXPECT_EQ(world->mapSigns[6].time, 0);
  EXPECT_EQ(world->mapSigns[world->mapSigns.GetSize() - 1].time, 8);
}

TEST_F(WorldOperations, LastAreaEffectIsTheNewestOrNone) {
  EXPECT_EQ(world->GetLastAreaEffect(), nullptr);
  auto* first = new CGameObject;
  auto* second = new CGameObject;
  world->AddAreaEffect(first);
  world->AddAreaEffect(second);
  EXPECT_EQ(world->GetLastAreaEffect(), second);
  EXPECT_EQ(world->areaEffects.GetSize(), 2);
  // These give up the references that came with new.
  ReleasePersistentRef(first);  // the world's list holds them
  ReleasePersistentRef(second);
}

// The game mode and the map panel, recorded.
class CFlagServices : public vt_test::CRecordingWorldServices {
 public:
  // The flags are logged in decimal: 0x600000 appears as 6291456.
  void SetGameModeDisplayFlags(uint32_t flags) override { Log("mode flags " + std::to_string(flags)); }
  int IsMapPanelActive() override { return panelActive; }
  int panelActive = 1;
};

TEST_F(WorldOperations, SetFlagsAllWorldsSharesTheShownBitsAndDrawsNewlyShownWorlds) {
  CFlagServices flagServices;
  flagServices.hasGameMode = 1;
  SetWorldServices(&flagServices);
  SetGameFlowServices(&flagServices);
  CWorld* worlds[3] = {world, NewWorld({}), NewWorld({})};
  // The slots take the worlds over, so the fixture must no longer hold its pointer to this one.
  world = nullptr;
  for (CWorld* w : worlds) ASSERT_GE(AddWorldToSlot(w), 0);
  // The flags are set after the worlds are in their slots, because entering a slot already brings
  // in the game mode's display bits.
  worlds[1]->worldFlags = 0x40;  // keeps bit 1 clear
  worlds[2]->worldFlags = 0x4;
  flagServices.panelWorld = worlds[2];
  fakes->log.clear();

  // Of 0x600004 just the two display bits reach the game mode and the worlds. Bit 2 is dropped and
  // bit 1 is set by each world for itself, unless its 0x40 is set.
  worlds[0]->SetFlagsAllWorlds(0x600004);
  EXPECT_EQ(worlds[0]->worldFlags, 0x600002u);
  EXPECT_EQ(worlds[1]->worldFlags, 0x600040u);
  EXPECT_EQ(worlds[2]->worldFlags, 0x600002u);
  // Three worlds become shown and three previews are logged. The panel masks appear once, as just
  // one of the worlds is the panel's.
  EXPECT_EQ(fakes->log, (CallLog{"mode flags 6291456", "preview (current)", "preview (current)", "panel masks",
                                 "preview (current)"}));

  fakes->log.clear();
  worlds[0]->SetFlagsAllWorlds(0x600000);  // every world already shown: no redraw
  EXPECT_EQ(fakes->log, (CallLog{"mode flags 6291456", "panel masks"}));
  SetWorldServices(&services);
  SetGameFlowServices(&services);
}

// The first argument forces the drawing, the second asks for the panel masks as well. Without
// force, a call draws when the loaded terrain's identity differs from the one drawn last.
TEST_F(WorldOperations, UpdateTerrainTextureDrawsOncePerTerrainUnlessForced) {
  services.panelWorld = world;
  world->worldFlags |= kWorldShown;
  LoadedTerrainIdentity.bytes[0] = 1;
  world->UpdateTerrainTexture(0, 1);
  world->UpdateTerrainTexture(0, 1);
  EXPECT_EQ(fakes->log, (CallLog{"preview (current)", "panel masks"}));
  fakes->log.clear();
  // Forced, so it draws the same terrain again, but without the masks. The new identity below then
  // makes an unforced call draw both, which gives the three lines expected.
  world->UpdateTerrainTexture(1, 0);
  LoadedTerrainIdentity.bytes[0] = 2;
  world->UpdateTerrainTexture(0, 1);
  EXPECT_EQ(fakes->log, (CallLog{"preview (current)", "preview (current)", "panel masks"}));
  fakes->log.clear();
  // The shown flag comes before everything else: even a forced call draws nothing without it.
  world->worldFlags &= ~kWorldShown;
  world->UpdateTerrainTexture(1, 1);
  EXPECT_TRUE(fakes->log.empty()) << "a world not shown";
}

}  // namespace
