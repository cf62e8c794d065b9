// The weather: creation clamps, discs in the cloud map, refreshes of overlapping clouds, winds,
// drift, strikes and their draws, early ends, snow, daylight, and the stored form.
#include "world/weather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/math_tables.h"
#include "tests/core/stream_fixture.h"
#include "tests/world/weather_fixture.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/player.h"
#include "world/world_setup.h"

namespace {

using vt_test::CRecordingObject;
using vt_test::WeatherTest;

// Tests make clouds through the creation calls, reach them by index in creation order, then step
// the weather or call one method directly and read the cloud map, the world's wind or the recorded
// strikes.
class Weather : public WeatherTest {
 protected:
  void ClearSky() { memset(CloudMap, 0, sizeof CloudMap); }
  CCloud& Cloud(int i) { return weather->clouds[i]; }
  int32_t Handle(const char* name) { return Type(name); }
};

// Rain and snow are kept in squares of 4 x 4 cells, storms in cells: cell (50, 49) becomes square
// (12, 12), while a storm at (40, 41) stays there. Radius 500 is cut to 127 cells, which is 31
// squares, and radius 2 is raised to 1 square. Durations of 0 become 1 and then add up: growth 1,
// activeEnd 2, end 3. Rain and snow scale intensity to 255, so 1 gives 25 and 10 gives 255.
TEST_F(Weather, CreationClampsEachKind) {
  weather->Rain(50, 49, 2, 0, 0, 0, 0, -1);
  weather->Snow(51, 48, 500, 3, 4, 5, 20);
  // An id of -1 takes nextId and moves it on, while the 7 given below is used as it is and leaves
  // nextId alone, so the wind after it gets 3.
  weather->StormCloud(40, 41, 0, 1, 1, 1, 0, 11, -1, nullptr);
  weather->StormCloud(40, 41, 200, 1, 1, 1, 20, -3, 7, nullptr);
  EXPECT_EQ(weather->Wind(0, 2, 3, 40, 0x1C0), 1);
  struct Expected {
    uint8_t type;
    int32_t id, x, y, radius, growth, activeEnd, end, intensity, level, direction, nextUpdate;
  } expected[] = {
      {eCloudRain, 0, 12, 12, 1, 1, 2, 3, 25, 0, 0, 40},
      {eCloudSnow, 1, 12, 12, 31, 3, 7, 12, 255, 0, 0, 60},
      {eCloudLightning, 2, 40, 41, 1, 1, 2, 3, 1, 10, 0, 20},
      {eCloudLightning, 7, 40, 41, 127, 1, 2, 3, 10, 1, 0, 20},
      {eCloudWind, 3, 0, 0, 0, 1, 3, 6, 10, 0, 0xC0, 90},
  };
  ASSERT_EQ(weather->clouds.GetSize(), 5);
  for (int i = 0; i < 5; ++i) {
    const CCloud& c = Cloud(i);
    const Expected& e = expected[i];
    EXPECT_EQ(c.type, e.type) << i;
    EXPECT_EQ(c.id, e.id) << i;
    EXPECT_EQ(c.x, e.x) << i;
    EXPECT_EQ(c.y, e.y) << i;
    EXPECT_EQ(c.radius, e.radius) << i;
    EXPECT_EQ(c.growth, e.growth) << i;
    EXPECT_EQ(c.activeEnd, e.activeEnd) << i;
    EXPECT_EQ(c.end, e.end) << i;
    EXPECT_EQ(c.intensity, e.intensity) << i;
    EXPECT_EQ(c.level, e.level) << i;
    EXPECT_EQ(c.direction, e.direction) << i;
    EXPECT_EQ(c.nextUpdate, e.nextUpdate) << i;
    EXPECT_EQ(c.phase, eCloudGrowing) << i;
  }
  EXPECT_EQ(weather->nextId, 4);
  EXPECT_EQ(weather->rainCount + weather->snowCount + weather->stormCount + weather->windCount, 5);
  EXPECT_TRUE(weather->IsRaining());
  EXPECT_TRUE(weather->IsSnowing());
}

TEST_F(Weather, StormsShareOneIdAndMeteorRainDrawsTheDirectionFirst) {
  weather->Storm(48, 48, 20, 5, 6, 7, 3, 4, 5, nullptr);
  ASSERT_EQ(weather->clouds.GetSize(), 2);
  EXPECT_EQ(Cloud(0).type, eCloudRain);
  EXPECT_EQ(Cloud(1).type, eCloudLightning);
  EXPECT_EQ(Cloud(0).id, 0);
  EXPECT_EQ(Cloud(1).id, 0);
  EXPECT_EQ(Cloud(0).intensity, 76);
  EXPECT_EQ(weather->nextId, 1);

  // The replay repeats the generator's draws from its present seed without moving it, so it must
  // be made before the call it predicts. Only the first MeteorRain draws, as its direction and
  // elevation are -1; given values are just brought into range, 0x305 to 5 and 70 to 64.
  CRandom replay(GameGenerator.GetSeed());
  int32_t direction = replay.Next() & 0xFF;
  int32_t elevation = 48 + replay.Next() % 17;
  weather->MeteorRain(48, 48, 9, 1, 1, 1, 3, 3, -1, -1, nullptr);
  weather->MeteorRain(48, 48, 9, 1, 1, 1, 3, 3, 0x305, 70, nullptr);
  weather->MeteorRain(48, 48, 9, 1, 1, 1, 3, 3, 7, 12, nullptr);
  EXPECT_EQ(Cloud(2).direction, direction);
  EXPECT_EQ(Cloud(2).elevation, elevation);
  EXPECT_EQ(GameGenerator.GetSeed(), replay.GetSeed()) << "no more draws";
  EXPECT_EQ(Cloud(3).direction, 5);
  EXPECT_EQ(Cloud(3).elevation, 64);
  EXPECT_EQ(Cloud(4).elevation, 48);
  EXPECT_EQ(weather->meteorCount, 3);
}

// Cover falls off toward the edge: the outermost ring has half of it, the next three quarters and
// the rest all, so intensity 10 gives 127, 191 and 255. A radius of 1 square has only a centre at
// 191 and neighbours at 127, corners included. The area begins at square 4, so the third disc is
// cut there.
TEST_F(Weather, RainPaintsItsDiscByRingsInsideTheArea) {
  struct Square {
    int sx, sy, cover;
  };
  struct Case {
    const char* name;
    int x, y, radius, growth, active, decay, intensity;
    std::vector<Square> squares;
  } cases[] = {
      {"radius 2 is the 3 x 3 square", 48, 48, 2, 1, 100, 1, 10,
       {{12, 12, 191}, {11, 12, 127}, {13, 13, 127}, {11, 11, 127}, {14, 12, 0}, {12, 10, 0}}},
      {"intensity 10 by rings", 48, 48, 20, 1, 100, 1, 10,
       {{12, 12, 255}, {15, 12, 255}, {16, 12, 191}, {15, 15, 191}, {17, 12, 127}, {16, 14, 127}, {15, 16, 127},
        {16, 16, 0}, {18, 12, 0}}},
      {"clipped to the area's squares", 16, 16, 8, 1, 100, 1, 10, {{4, 4, 255}, {3, 4, 0}, {4, 3, 0}, {6, 4, 127}}},
      {"processed first at its end", 48, 48, 8, 10, 20, 10, 5, {{12, 12, 0}, {13, 12, 0}}},
  };
  for (const Case& c : cases) {
    ClearSky();
    Renew();
    weather->Rain(c.x, c.y, c.radius, c.growth, c.active, c.decay, c.intensity, -1);
    Tick(40);
    for (const Square& s : c.squares) EXPECT_EQ(CloudMap[s.sy][s.sx], s.cover) << c.name << " at " << s.sx << "," << s.sy;
  }
  // Holds for the last case, whose cloud reached its end at 10 + 20 + 10 = 40 steps, the step of
  // its first refresh. That case must stay last, as Renew drops the clouds of those before it.
  EXPECT_EQ(weather->clouds.GetSize(), 0) << "the cloud at its end is gone";
  EXPECT_EQ(weather->rainCount, 0);
}

TEST_F(Weather, OverlappingCloudsAreSummedOnEveryRefresh) {
  // The centres become squares 10 and 14, each with a radius of 5 squares. Square 12 lies 2 away
  // from both, in their full part, where each adds 255 * 6 / 10 = 153; square 7 is 3 from the
  // first and 7 from the second.
  weather->Rain(40, 48, 20, 1, 500, 1, 6, -1);
  weather->Rain(56, 48, 20, 1, 500, 1, 6, -1);
  EXPECT_EQ(weather->overlapping, 1);
  EXPECT_EQ(Cloud(0).overlaps + Cloud(1).overlaps, 2);
  Tick(40);
  EXPECT_EQ(CloudMap[12][12], 0) << "the countdown runs from 40";
  Tick(1);
  EXPECT_EQ(CloudMap[12][12], 255) << "153 + 153 saturates";
  EXPECT_EQ(CloudMap[12][7], 153) << "under one cloud only";
  // The 7 has to survive the 40 steps between refreshes. That the sum starts from a cleared map
  // shows at square 7: added to its old 153 it would saturate at 255.
  CloudMap[12][12] = 7;
  Tick(40);
  EXPECT_EQ(CloudMap[12][12], 7);
  Tick(1);
  EXPECT_EQ(CloudMap[12][12], 255) << "cleared and summed again";
  EXPECT_EQ(CloudMap[12][7], 153);
}

// Headings run 256 to the turn, with 64 toward +x, 192 toward -x and 0 toward -y. The world gets
// one and a half times the strength, 10 becoming 15 and 5 becoming 7, and opposite winds cancel.
TEST_F(Weather, WindsAddUpToTheWorldsWindAndGust) {
  struct Case {
    std::vector<std::pair<int, int>> winds;  // strength, heading
    int32_t x, y, strength;
  } cases[] = {
      {{{10, 64}}, 15, 0, 15},
      {{{10, 64}, {10, 192}}, 0, 0, 0},
      {{{5, 0}}, 0, -7, 7},
  };
  for (const Case& c : cases) {
    Renew();
    // Renew replaces only the weather; wind and gust belong to the world and would carry over from
    // the case before.
    for (int i = 0; i < 3; ++i) world->wind[i] = world->gust[i] = 0;
    int count = 0;
    for (auto [strength, heading] : c.winds) EXPECT_EQ(weather->Wind(1, 500, 1, strength, heading), ++count);
    Tick(90);
    EXPECT_EQ(world->wind[2], 0) << "no wind step before the countdown ran out";
    Tick(1);
    EXPECT_EQ(world->wind[0], c.x);
    EXPECT_EQ(world->wind[1], c.y);
    EXPECT_EQ(world->wind[2], c.strength);
    EXPECT_EQ(world->gust[0], c.x);
    EXPECT_EQ(world->gust[2], c.strength);
  }
}

// Each call shifts two offsets that the weather keeps, x drawn before y, by -1, 0 or 1 and holds
// them within 4 either way. The world's gust is its wind plus these offsets.
TEST_F(Weather, GustsWanderAroundTheWind) {
  world->wind[0] = 3;
  world->wind[1] = -2;
  CRandom replay(GameGenerator.GetSeed());
  int32_t gx = 0, gy = 0;
  for (int i = 0; i < 12; ++i) {
    weather->Gust();
    gx = std::clamp(gx + replay.Next() % 3 - 1, -4, 4);
    gy = std::clamp(gy + replay.Next() % 3 - 1, -4, 4);
  }
  EXPECT_EQ(weather->gustX, gx);
  EXPECT_EQ(weather->gustY, gy);
  EXPECT_EQ(world->gust[0], 3 + gx);
  EXPECT_EQ(world->gust[1], -2 + gy);
  EXPECT_EQ(world->gust[2], static_cast<int32_t>(IntegerSqrt((3 + gx) * (3 + gx) + (gy - 2) * (gy - 2))));
}

TEST_F(Weather, DriftMovesNegativeAccumulatorsAtOnceAndPositiveOnesAt1024) {
  struct Case {
    // A step adds ten times the wind to the accumulator. Below 0 the cloud moves one square back
    // and 1024 is added; from 1024 on it moves forward and 1024 is taken off. Wind -1 from 0 gives
    // -10, so a move and 1014; wind 10 from 1000 gives 1100, so a move and 76.
    int32_t windX, driftBefore, dx, driftAfter;
  } cases[] = {{-1, 0, -1, 1014}, {10, 0, 0, 100}, {10, 1000, 1, 76}, {0, -1, -1, 1023}};
  for (const Case& c : cases) {
    Renew();
    ClearSky();
    weather->Rain(48, 48, 4, 1, 500, 1, 4, -1);
    CCloud& cloud = Cloud(0);
    // Age and phase are set by hand to those of a grown cloud, so that DriftCloud can be called
    // alone, with no steps run.
    cloud.age = 40;
    cloud.phase = eCloudActive;
    cloud.driftX = c.driftBefore;
    world->wind[0] = c.windX;
    weather->DriftCloud(cloud, false);
    EXPECT_EQ(cloud.x, 12 + c.dx) << c.windX << " " << c.driftBefore;
    EXPECT_EQ(cloud.driftX, c.driftAfter) << c.windX << " " << c.driftBefore;
    EXPECT_EQ(cloud.strength, 102);
    EXPECT_EQ(CloudMap[12][12 + c.dx], 76) << "the disc where the cloud is now";
  }
  // A moved cloud takes its old disc away first.
  Cloud(0).driftX = -1;
  world->wind[0] = 0;
  // The last case left the centre on square 11, and -1 now moves it to 10. Square 11 becomes part
  // of the ring: with the old 76 still there it would not read 51.
  weather->DriftCloud(Cloud(0), false);
  EXPECT_EQ(Cloud(0).x, 10);
  EXPECT_EQ(CloudMap[12][12], 0);
  EXPECT_EQ(CloudMap[12][11], 51);
  EXPECT_EQ(CloudMap[12][10], 76);
}

TEST_F(Weather, StormStrikesTheHighestCellNearADrawnPointAndDrawsItsInterval) {
  CPlayer player;
  weather->StormCloud(48, 48, 10, 1, 500, 1, 4, 5, -1, &player);
  // The draws that follow must keep the storm's own order: distance 0 to 10, heading, two that are
  // only used up here, strength, then interval 5 to 14. Each moves the sequence, so one added or
  // dropped shifts all the later values.
  CRandom replay(GameGenerator.GetSeed());
  int32_t r = replay.Next() % 11;
  int h = replay.Next() & 0xFF;
  int32_t px = 48 + Nearest(SinTable[h] * r), py = 48 - Nearest(CosTable[h] * r);
  replay.Next();
  replay.Next();  // the reach, 4 to 8
  int32_t s = LightningStrengthTable[5][replay.Next() % 20];
  int32_t interval = replay.Next() % 10 + 5;
  // Both cells lie within the smallest reach of 4 around the drawn point, so they count whatever
  // reach is drawn, and the bolt has to take the 900.
  LevelHeights[0][py][px + 2] = 900;
  LevelHeights[0][py + 1][px - 1] = 700;

  Tick(20);
  ASSERT_EQ(strikes.size(), 1u);
  const Strike& strike = strikes[0];
  // The four records are spread over the strength: 3 * s / 10 gives 0 for s up to 3, 1 at 5 and 3
  // only at 10.
  EXPECT_EQ(strike.type, Handle("BOLT_0") + 3 * s / 10);
  EXPECT_EQ(strike.value, 16);
  EXPECT_EQ(strike.at, (CPosition{static_cast<uint16_t>((px + 2) * 256 + 128), static_cast<uint16_t>(py * 256 + 128), 900}));
  EXPECT_EQ(strike.angles, (CAngles{0, 64, 0}));
  EXPECT_EQ(strike.point, strike.at);
  EXPECT_EQ(strike.target, nullptr);
  EXPECT_EQ(strike.owner, &player);
  EXPECT_EQ(Cloud(0).nextUpdate, 20 + interval);
  EXPECT_EQ(GameGenerator.GetSeed(), replay.GetSeed());
}

TEST_F(Weather, SingleBoltsAndMeteorsTakeTheirRecordByStrength) {
  CRecordingObject* rock = Place("rock", 40, 40);
  WriteLayerKind(40, 40, 0, 4);
  TerrainHeights[41][41] = 1000;
  // Water at 1200 stands above the ground at 1000, so the meteor aims at 1200 and starts 4096
  // higher, at 5296.
  LiquidLevelMap[41][41] = 0x2000 | 1200;
  // Over this ground the fall is only 2936, so the start lies at 7936 and not at 5000 + 4096 =
  // 9096.
  TerrainHeights[42][41] = 5000;
  struct Case {
    bool meteor;
    int x, y, strength;
    int answer;
    int32_t record, value;
  } cases[] = {
      {false, 40, 40, 15, 1, 3, 16}, {false, 40, 40, 5, 1, 1, 16},  {false, 40, 40, -4, 1, 0, 16},
      {false, 10, 40, 10, 0, -1, 0}, {true, 41, 41, 10, 1, 1, 4096}, {true, 41, 42, 4, 1, 0, 2936},
      {true, 41, 90, 4, 0, -1, 0},
  };
  for (const Case& c : cases) {
    strikes.clear();
    int answer = c.meteor ? weather->Meteor(c.x, c.y, c.strength, nullptr) : weather->Lighting(c.x, c.y, c.strength, nullptr);
    EXPECT_EQ(answer, c.answer) << c.x << "," << c.y;
    if (c.record < 0) {
      EXPECT_TRUE(strikes.empty()) << "outside the area";
      continue;
    }
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0].type, Handle(c.meteor ? "METEOR_0" : "BOLT_0") + c.record);
    EXPECT_EQ(strikes[0].value, c.value);
    EXPECT_EQ(strikes[0].target, c.meteor ? nullptr : rock);
  }
  weather->Meteor(41, 41, 10, nullptr);
  EXPECT_EQ(strikes.back().at, (CPosition{41 * 256 + 128, 41 * 256 + 128, 5296}));
  EXPECT_EQ(strikes.back().point, (CPosition{41 * 256 + 128, 41 * 256 + 128, 1200})) << "the water above the ground";
}

TEST_F(Weather, NoCategoryNoStrike) {
  LoadWeatherTypes(std::string(vt_test::kStrikeTypes) + vt_test::SpecialUpdateTypes("", ""), 6);
  EXPECT_EQ(weather->lightningType, -1);
  // The answer 1 tells that the cell lies inside the area, not that something was launched; a cell
  // outside answers 0, as the test above shows.
  EXPECT_EQ(weather->Lighting(40, 40, 5, nullptr), 1);
  EXPECT_EQ(weather->Meteor(40, 40, 5, nullptr), 1);
  EXPECT_TRUE(strikes.empty()) << "no category, no strike";
}

TEST_F(Weather, MeteorsStartInsideTheArea) {
  weather->MeteorRain(17, 40, 1, 1, 500, 1, 5, 5, 192, 48, nullptr);
  Tick(20);
  ASSERT_EQ(strikes.size(), 1u);
  const Strike& meteor = strikes[0];
  EXPECT_EQ(meteor.at.x, 16 * 256) << "from the west, beyond the area's edge";
  EXPECT_EQ(meteor.at.z, 4096);
  EXPECT_EQ(meteor.angles, CAngles{});
  EXPECT_EQ(meteor.target, nullptr);
  // The value is a distance estimated without a square root, for which the offsets have to be
  // sorted: the largest plus half the middle one and a quarter of the smallest. Offsets of 4096,
  // 200 and 100 would give 4096 + 100 + 25 = 4221.
  int32_t d[3] = {std::abs(meteor.at.x - meteor.point.x), std::abs(meteor.at.y - meteor.point.y), 4096};
  std::sort(d, d + 3);
  EXPECT_EQ(meteor.value, d[2] + d[1] / 2 + d[0] / 4);
}

TEST_F(Weather, RemoveCloudEndsTheBestCloudAndItsStormPartner) {
  // Growth 10, active 100 and decay 50 give activeEnd 110 and end 160. An early end moves the age
  // to 110, so the cloud still decays; one already at 130 has 30 steps left and skips 15 of them.
  weather->Storm(48, 48, 20, 10, 100, 50, 5, 4, 5, nullptr);
  weather->MeteorRain(120, 120, 30, 10, 100, 50, 5, 5, 0, 50, nullptr);
  weather->Wind(10, 100, 50, 5, 0);
  EXPECT_EQ(weather->RemoveCloud(200, 200), 0) << "outside every cloud";
  EXPECT_EQ(weather->RemoveCloud(120, 120), 0) << "meteor rain is never chosen";
  EXPECT_EQ(Cloud(2).age, 0);
  EXPECT_EQ(weather->RemoveCloud(50, 47), 1);
  EXPECT_EQ(Cloud(0).age, 110) << "the rain decays now";
  EXPECT_EQ(Cloud(1).age, 110) << "and so does its lightning";
  EXPECT_EQ(Cloud(1).nextUpdate, 111);
  EXPECT_EQ(Cloud(3).age, 0) << "the wind is never chosen";
  Cloud(0).age = Cloud(1).age = 130;
  weather->RemoveCloud(48, 48);
  EXPECT_EQ(Cloud(0).age, 145) << "half of the decay left";
  EXPECT_EQ(Cloud(1).age, 145);
  Cloud(0).lastUpdate = Cloud(1).lastUpdate = 200;
  EXPECT_EQ(weather->RemoveCloud(48, 48), 0) << "a negative time left never wins";
}

// Cells 40 to 43 lie in square 10, cells 48 and 49 in square 12. Under cover snow rises by the
// noted step but not above the cover, so 198 + 4 stops at 200; where the step is 0 it falls by 3.
TEST_F(Weather, SnowGathersUnderCoverAndMelts) {
  CloudMap[10][10] = 200;  // inc 4
  CloudMap[12][12] = 40;   // inc 0
  struct Case {
    const char* name;
    int cellX, cellY;
    uint8_t before, after;
    uint32_t classId;
    bool carried, high;
  } cases[] = {
      {"rises", 40, 40, 0, 4, kClassIdMapObject, false, false},
      {"up to the cover", 41, 40, 198, 200, kClassIdMapObject, false, false},
      {"transients skipped", 42, 40, 0, 0, kClassIdExplosion, false, false},
      {"carried skipped", 42, 41, 0, 0, kClassIdMapObject, true, false},
      {"high skipped", 43, 41, 0, 0, kClassIdMapObject, false, true},
      {"falls by 3", 48, 48, 10, 7, kClassIdMapObject, false, false},
      {"3 or less goes", 49, 48, 3, 0, kClassIdMapObject, false, false},
  };
  std::vector<CRecordingObject*> objects;
  for (const Case& c : cases) {
    CRecordingObject* object = Place(c.name, c.cellX, c.cellY, c.classId);
    object->snowLevel = c.before;
    if (c.carried) object->parent = objects.front();
    if (c.high) object->z = 8192;
    objects.push_back(object);
  }
  EXPECT_EQ(weather->SnowPass(), 1);
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->snowLevel, cases[i].after) << cases[i].name;
  CloudMap[10][10] = 0;
  // With the cover gone and levels cut to 3 at most, the second pass only removes last traces,
  // which does not count as a change.
  for (CRecordingObject* object : objects) object->snowLevel = object->snowLevel > 3 ? 3 : object->snowLevel;
  EXPECT_EQ(weather->SnowPass(), 0) << "only levels of 3 or less melted";
  objects[3]->parent = nullptr;
}

TEST_F(Weather, SnowPassesRunEvery60StepsWhileSnowFallsAndOnceAfter) {
  CRecordingObject* object = Place("roof", 48, 48);
  weather->Snow(48, 48, 8, 1, 500, 1, 10);
  // The cloud paints at step 60 and the pass comes one step later, so the level first rises at
  // step 61, by 5 under a cover of 255.
  Tick(60);
  EXPECT_EQ(object->snowLevel, 0);
  Tick(1);
  EXPECT_EQ(object->snowLevel, 5) << "the cover was painted at step 60";
  // Ends the snowfall by hand, so that passes go on only while the last one changed something: 5
  // falls to 2, then 2 goes to 0, which is no change to SnowPass, and the 9 set later stays.
  weather->snowCount = 0;
  CloudMap[12][12] = 0;
  Tick(61);
  EXPECT_EQ(object->snowLevel, 2) << "a pass after the last change";
  Tick(61);
  EXPECT_EQ(object->snowLevel, 0);
  EXPECT_EQ(weather->snowChanged, 0);
  object->snowLevel = 9;
  Tick(61);
  EXPECT_EQ(object->snowLevel, 9) << "no pass once nothing changed";
}

TEST_F(Weather, DaylightFollowsTheTimeOfDayBeyondItsLowTwoBits) {
  TerrainSurfaceType = 4;
  struct Case {
    uint32_t step;
    int32_t daylight;
  } cases[] = {{83, 43}, {82, 999}, {80, 999}, {88, 48}, {200, 38}};
  // The cases share one weather and depend on their order. Without the two low bits 83, 82 and 80
  // are all 20, so only the first sets the daylight and the next two leave the 999; 88 gives 22
  // and 200 gives 50, and each sets it anew.
  for (const Case& c : cases) {
    DayClock = c.step << 6;
    world->daylightValue = 999;
    Tick(1);
    EXPECT_EQ(world->daylightValue, c.daylight) << c.step;
  }
  TerrainSurfaceType = 0;
}

// The stored form through an object stream, the world as its reference.
class WeatherStorage : public Weather {
 protected:
  void SetUp() override {
    Weather::SetUp();
    ClearClassRegistry();
    RegisterWorldClasses();
  }
  // The weather's own form: its world reference is left null (a world stores itself whole, and
  // the saved worlds' tests cover the reference back to it); a load keeps the world it has.
  std::string Saved(CWeather& w) {
    CWorld* owner = w.GetWorld();
    w.SetWorld(nullptr);
    std::string bytes = vt_test::WrittenObjectBytes([&](CObjectStream& out) { w.Save(out); });
    w.SetWorld(owner);
    return bytes;
  }
  static int32_t LoadInto(CWeather& w, const std::string& bytes) {
    return vt_test::ReadObjectBytes(bytes, [&](CObjectStream& in) { w.Load(in); });
  }
  // Cloud records as written, the counts of each type as the records give them (plus `extraRain`),
  // the other counters 0.
  static std::string HandMade(const std::vector<CCloud>& records, int32_t count, int32_t extraRain = 0) {
    // The extra rain starts the first count; the remainder by 5 keeps a record of the bad type 5
    // within the five entries.
    int32_t counts[5] = {extraRain};
    for (const CCloud& c : records) ++counts[c.type % 5];
    return vt_test::WrittenObjectBytes([&](CObjectStream& out) {
      out.WriteDword(0);
      out.WriteObjectRef(nullptr);
      out.WriteDword(static_cast<uint32_t>(count)).WriteDword(static_cast<uint32_t>(-1));
      for (const CCloud& c : records) c.Save(out);
      out.WriteDword(0);
      for (int32_t n : counts) out.WriteDword(static_cast<uint32_t>(n));
      for (int i = 6; i < 16; ++i) out.WriteDword(0);
    });
  }
};

TEST_F(WeatherStorage, SavedMidStormLoadsAndRunsOnAsTheUninterruptedWeather) {
  weather->Storm(48, 48, 24, 30, 400, 60, 8, 6, 7, nullptr);
  weather->Rain(60, 52, 16, 10, 300, 50, 5, -1);
  weather->Wind(5, 500, 5, 6, 40);
  weather->MeteorRain(30, 60, 8, 5, 300, 20, 4, 6, -1, -1, nullptr);
  LevelHeights[0][50][50] = 1200;
  Tick(150);
  ASSERT_GT(strikes.size(), 0u) << "the storm struck already";
  const std::string bytes = Saved(*weather);
  // The seed, the wind and the gusts belong to the generator and the world, not to the weather's
  // stored form, so they are kept beside the bytes and put back before the second run.
  const uint32_t seed = GameGenerator.GetSeed();
  int32_t wind[3], gust[3];
  memcpy(wind, world->wind, sizeof wind);
  memcpy(gust, world->gust, sizeof gust);

  auto run = [&](CWeather& w) {
    strikes.clear();
    for (int i = 0; i < 400; ++i) w.Tick();
    return std::string(reinterpret_cast<const char*>(CloudMap), sizeof CloudMap);
  };
  const std::string uninterrupted = run(*weather);
  const std::vector<Strike> uninterruptedStrikes = strikes;
  const std::string later = Saved(*weather);

  CWeather loaded;
  loaded.SetWorld(world);
  loaded.Rain(10, 10, 10, 1, 1, 1, 1, -1);  // replaced by the load
  EXPECT_EQ(LoadInto(loaded, bytes), eStreamOk);
  EXPECT_EQ(Saved(loaded), bytes) << "save, load and save again";
  EXPECT_EQ(loaded.lightningType, Handle("BOLT_0"));
  EXPECT_EQ(loaded.meteorTypeCount, 2);
  GameGenerator.SetSeed(seed);
  memcpy(world->wind, wind, sizeof wind);
  memcpy(world->gust, gust, sizeof gust);
  // The cloud map is not stored and still shows the end of the first run, so the loaded weather
  // has to paint it anew from its clouds.
  loaded.Redraw();
  EXPECT_EQ(run(loaded), uninterrupted);
  ASSERT_EQ(strikes.size(), uninterruptedStrikes.size());
  for (size_t i = 0; i < strikes.size(); ++i) {
    EXPECT_EQ(strikes[i].type, uninterruptedStrikes[i].type) << i;
    EXPECT_EQ(strikes[i].at, uninterruptedStrikes[i].at) << i;
    EXPECT_EQ(strikes[i].point, uninterruptedStrikes[i].point) << i;
    EXPECT_EQ(strikes[i].value, uninterruptedStrikes[i].value) << i;
  }
  EXPECT_EQ(Saved(loaded), later);
}

TEST_F(WeatherStorage, HostileCloudRecordsFailAndLeaveTheWeatherAsItWas) {
  // Radius, intensity, growth and decay are out of range here, yet the record loads, as such
  // numbers are brought into range. A bad type, a level that has no row in the strength table, or
  // counts that disagree with the records refuse the whole load instead.
  CCloud good;
  good.type = eCloudLightning;
  good.radius = 500;
  good.intensity = 90;
  good.level = 10;
  good.activeEnd = 100;
  good.end = 200;
  good.nextUpdate = 1;
  auto with = [&](auto change) {
    CCloud c = good;
    change(c);
    return c;
  };
  struct Case {
    const char* name;
    std::string bytes;
    int32_t error;
  } cases[] = {
      {"bad type", HandMade({with([](CCloud& c) { c.type = 5; })}, 1), eStreamMisuse},
      {"level above the table", HandMade({with([](CCloud& c) { c.level = 11; })}, 1), eStreamMisuse},
      {"level below it", HandMade({with([](CCloud& c) { c.level = -1; })}, 1), eStreamMisuse},
      {"negative count", HandMade({good}, -1), eStreamMisuse},
      {"count beyond the records", HandMade({good}, 1000), eStreamMisuse},
      {"rain counted without a rain cloud", HandMade({good}, 1, 1), eStreamMisuse},
  };
  weather->Rain(48, 48, 8, 1, 100, 1, 5, -1);
  const std::string before = Saved(*weather);
  for (const Case& c : cases) {
    EXPECT_NE(LoadInto(*weather, c.bytes), eStreamOk) << c.name;
    EXPECT_EQ(Saved(*weather), before) << c.name;
  }
  // Each cut, from 0 bytes to the length less 2, has to leave the weather whole, so a load may
  // change it only after reading what it needs.
  for (size_t n = 0; n + 1 < before.size(); ++n) {
    LoadInto(*weather, before.substr(0, n));
    EXPECT_EQ(Saved(*weather), before) << "cut at " << n;
  }

  EXPECT_EQ(LoadInto(*weather, HandMade({good}, 1)), eStreamOk);
  ASSERT_EQ(weather->clouds.GetSize(), 1);
  EXPECT_EQ(Cloud(0).radius, 127) << "brought into the range creation gives";
  EXPECT_EQ(Cloud(0).intensity, 10);
  EXPECT_EQ(Cloud(0).growth, 1);
  EXPECT_EQ(Cloud(0).decay, 1);
  Tick(5);  // every division meets a duration of at least 1
}

}  // namespace
