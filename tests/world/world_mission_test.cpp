// The world block of a mission: no terrain right after the level was saved, terrain changes,
// map points and the resource scale read into a fresh world and written again the same.
#include <gtest/gtest.h>

#include <string>

#include "core/memory_stream.h"
#include "tests/world/saved_world_fixture.h"
#include "world/level_info.h"
#include "world/map_hooks.h"
#include "world/level_loader.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/player.h"
#include "world/world_slots.h"
#include "tools/missionc/mission_source.h"

namespace {

// Writes a mission out of one world, reads it into another and compares the grid, the map points
// and the level record. A mission names its level by identity, so each test first saves and mounts
// the level and only then changes the world. The height, kind, liquid and resource tables are
// global and shared by the worlds, which is why the grid is cleared between writing and reading:
// what is found afterwards must come from the level and the mission. Two tests go further, through
// a mission file on disk and through the mission compiler.
class WorldMission : public vt_test::SavedWorldTest {
 protected:
  // The slots are emptied before the base class tears down, because the current world may be one
  // that a test has deleted or that lived on its stack.
  void TearDown() override {
    MapHooks() = CMapHooks();
    WorldSlots = CWorldSlots();
    SavedWorldTest::TearDown();
  }
  // Leaves the written world current. The bytes begin with the level record, and the block follows
  // it.
  std::string Written(CWorld* w) {
    WorldSlots.current = w;
    return vt_test::WrittenBytes([&](CStream& out) { EXPECT_EQ(w->WriteMission(out, 0x07000000), 1); });
  }
  // A fresh world made as the mission file's reader makes it: the record, the level it names at
  // the record's place, then the block.
  CWorld* Read(const std::string& bytes, uint32_t flags) {
    ClearLevelGrid();
    auto* fresh = new CWorld;
    WorldSlots.current = fresh;
    int answer = 0;
    vt_test::ReadBytes(bytes, [&](CStream& in) {
      // A failed ASSERT leaves just the lambda, not Read. The answer then stays 0, so the check
      // after the lambda fails as well.
      ASSERT_EQ(fresh->levelInfo.Load(in, 0x07000000), 1);
      ASSERT_EQ(LoadLevelIntoWorld(fresh, fresh->levelInfo.levelIdentity, 16, 16), 1);
      answer = fresh->ReadMission(in, flags);
    });
    EXPECT_EQ(answer, 1);
    return fresh;
  }
};

TEST_F(WorldMission, AMissionWrittenRightAfterItsLevelCarriesNoTerrain) {
  SaveAndMountLevel();
  const std::string bytes = Written(world);
  CLevelInfo record;
  // Starts at a value other than 0, so that a word that was never read cannot pass for an absent
  // terrain.
  uint16_t terrain = 9;
  vt_test::ReadBytes(bytes, [&](CStream& in) {
    record.Load(in, 0x07000000);
    ReadWord(in, terrain);
  });
  EXPECT_EQ(terrain, 0);
}

TEST_F(WorldMission, TerrainPointsAndResourcesReadIntoAFreshWorld) {
  SaveAndMountLevel();
  TerrainHeights[20][20] = 2047;  // -1 on the file's 2048
  TerrainKindMap[23][24] = 5;
  ResourceMap[27][28] = 77;
  LiquidLevelMap[25][26] = 0x2005;
  world->baseLevel = 1900;
  // Set by hand because the lines above write straight into the global tables, past the world.
  world->terrainModified = 1;
  world->SetMapPoint(9, 20, 21, 0, 33);
  world->SetMapPoint(40, 30, 31, 1, 7);
  const std::string bytes = Written(world);
  // One cell holds 77 and the rest nothing, so the total equals that cell.
  EXPECT_EQ(world->levelInfo.resourceTotal, 77);

  CWorld* fresh = Read(bytes, 15);
  EXPECT_EQ(TerrainHeights[20][20], 2047);
  // The height has to arrive in level 0 of the level heights too, not just in the terrain table.
  EXPECT_EQ(LevelHeights[0][20][20], 2047);
  EXPECT_EQ(TerrainKindMap[23][24], 5);
  EXPECT_EQ(LiquidLevelMap[25][26], 0x2005);
  EXPECT_EQ(ResourceMap[27][28], 77);
  EXPECT_EQ(fresh->baseLevel, 1900);
  int x = 0, y = 0, level = 0;
  int32_t value = 0;
  ASSERT_EQ(fresh->FindMapPoint(40, &x, &y, &level, &value), 1);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(level, 1);
  // Holds just for a read at scale 15; a lower scale changes the resource cells and their total.
  EXPECT_EQ(Written(fresh), bytes) << "written again byte for byte";
  delete fresh;

  // Amounts are scaled in fifteenths and rounded down: 77 * 5 / 15 is 25.67 and gives 25, while 0
  // empties the cell. The record's total follows the scaled cell, not the stored one.
  struct Case {
    uint32_t scale;
    uint8_t resource;
    int32_t total;
  } cases[] = {{15, 77, 77}, {0, 0, 0}, {5, 25, 25}};
  for (const Case& c : cases) {
    CWorld* scaled = Read(bytes, c.scale);
    EXPECT_EQ(ResourceMap[27][28], c.resource) << c.scale;
    EXPECT_EQ(scaled->levelInfo.resourceTotal, c.total) << c.scale;
    delete scaled;
  }
}

TEST_F(WorldMission, AMissionFileIsWrittenAndReadBackThroughItsLevel) {
  world->levelName = "Isle of Rain";
  SaveAndMountLevel();
  TerrainHeights[20][20] = 2047;
  world->terrainModified = 1;
  world->SetMapPoint(9, 20, 21, 0, 33);
  WorldSlots.current = world;
  EXPECT_EQ(WriteMissionFile("..\\Isle", world), 0) << "not a plain name";
  ASSERT_EQ(WriteMissionFile("Isle", world), 1);
  CWdMember member;
  std::string error;
  // The written file is packed as an archive member and mounted, since the readers below find it
  // by the member's identity or name.
  ASSERT_TRUE(MemberFromFile(dir.Native("out/Levels/Isle.mis"), "Levels\\Isle.mis", false, &member, &error))
      << error;
  Mount("missions.wd", 7, {member});

  CLevelInfoEx info;
  // A last argument of 0 accepts the file's version, whereas the 0x08000000 asked for below does
  // not match it.
  ASSERT_EQ(ReadMissionInfo(member.identity, &info, 0), 1);
  EXPECT_EQ(info.width, 32);
  EXPECT_STREQ(info.levelName.c_str(), "Isle of Rain");
  EXPECT_EQ(info.terrainIdentity.bytes, Identity(1).bytes);
  EXPECT_EQ(info.surfaceType, 3);
  EXPECT_EQ(ReadMissionInfo(member.identity, &info, 0x08000000), 0) << "another version asked";
  EXPECT_EQ(ReadMissionInfo(world->levelInfo.levelIdentity, &info, 0), 0) << "a level is not a mission";

  ClearLevelGrid();
  CWorld fresh;
  WorldSlots.current = &fresh;
  // Unlike Read, this call loads the named level itself and puts it at cell (0, 0).
  ASSERT_EQ(LoadMissionFile("Levels\\Isle.mis", &fresh, 15), 1);
  EXPECT_EQ(fresh.area, (CGridRect{0, 0, 32, 32})) << "the level at the grid's corner";
  // The change was made at cell (20, 20) of a level lying at (16, 16), so it is 20 - 16 = 4 cells
  // in from the corner on both axes.
  EXPECT_EQ(TerrainHeights[4][4], 2047) << "the change at its place in the level";
  // The answer for a world that has points is -1, so callers must not compare it with 1.
  EXPECT_EQ(fresh.HasMapPoints(), -1);
  EXPECT_EQ(LoadMissionFile("Levels\\Isle.lnd", &fresh, 15), 0) << "a level is not a mission";
}

TEST_F(WorldMission, EveryCutOfABlockIsRefused) {
  SaveAndMountLevel();
  world->terrainModified = 1;
  world->SetMapPoint(9, 20, 21, 0, 33);
  const std::string bytes = Written(world);
  CLevelInfo record;
  vt_test::ReadBytes(bytes, [&](CStream& in) { record.Load(in, 0x07000000); });
  // Saving the loaded record again measures its length, which is where the block starts in the
  // bytes.
  const size_t recordSize = vt_test::WrittenBytes([&](CStream& out) { record.Save(out); }).size();
  ClearLevelGrid();
  CWorld fresh;
  WorldSlots.current = &fresh;
  ASSERT_EQ(LoadLevelIntoWorld(&fresh, record.levelIdentity, 16, 16), 1);
  // The first cut hands over an empty block and the later ones grow by 97 bytes. One world takes
  // all the attempts, so each must be refused whatever the earlier ones left in it.
  for (size_t n = recordSize; n + 1 < bytes.size(); n += 97) {
    // Starts at 1, so a read that did not run would count as a failure.
    int answer = 1;
    vt_test::ReadBytes(bytes.substr(recordSize, n - recordSize), [&](CStream& in) { answer = fresh.ReadMission(in, 15); });
    EXPECT_EQ(answer, 0) << n;
  }
}

// A mission the mission compiler makes from its description: read into a world in a slot, it
// gives the static unit, the unit and the plain object at their cells, the owners' start points,
// the map point and the track.
TEST_F(WorldMission, ACompiledMissionGivesTheDescribedObjects) {
  Mount("mission.wd", 8, {Member("Parameters\\mission.par", Par(8, R"(type 1 race 1
record POST
  cell 0 0x80101
  cell 1 "post"
  cell 16 50
record CART
  cell 0 0x101
  cell 1 "cart"
  cell 16 80
type 4
record ROCK
  cell 0 0x1
  cell 1 "rock"
  cell 16 100
)"))});
  // The type names in the object lines are looked up in these parameter files, so they must be
  // loaded before the mission is made.
  ASSERT_EQ(LoadNames({"Parameters\\things.par", "Parameters\\mission.par"}), 1);
  SaveAndMountLevel();
  const char* text = R"(level "Isle"
player 1 3
player 2 1   # takes part, owns nothing
start 1 3 4
point 7 99
segment 1024 1024 2048 2048 1024 2048 3072 1024 2048 4096 1024 2048 5 4
object "2, 3, 0, 0, 1, 100, 0, 0, -1 POST"
object "5, 6, 0, 64, 1, 50, 0, 0, -1 CART"
object "8, 9, 0, 0, 0, 100, 0, 0, -1 ROCK"
)";
  CMissionSource source;
  std::string error;
  ASSERT_TRUE(ParseMissionText(text, &source, &error)) << error;
  ClearLevelGrid();
  {
    // The inner block ends the compiler's world before the players are checked and the mission is
    // read back.
    CWorld maker;
    ASSERT_TRUE(MakeMissionFile(source, &maker, "Isle", &error)) << error;
  }
  EXPECT_EQ(GetTablePlayer(1), nullptr) << "the compiler's players are gone again";
  // The earlier lines stay valid, so the added one alone makes the compiler fail, and its error
  // quotes the whole line.
  source.lines.push_back("1, 1, 0, 0, 0, 100, 0, 0, -1 NOTHING");
  EXPECT_FALSE(MakeMissionFile(source, world, "Bad", &error));
  EXPECT_EQ(error, "the type of \"1, 1, 0, 0, 0, 100, 0, 0, -1 NOTHING\" is not in the parameter files");
  CWdMember member;
  ASSERT_TRUE(MemberFromFile(dir.Native("out/Levels/Isle.mis"), "Levels\\Isle.mis", false, &member, &error))
      << error;
  Mount("missions.wd", 7, {member});

  ClearLevelGrid();
  MapHooks().worldArea = GetWorldArea;
  ASSERT_NE(CreateSessionPlayer(1, 1, 3, 0, 0, 0, 0), nullptr);
  auto* fresh = new CWorld;
  // The slot takes over ownership, so the test does not delete this world; RemoveAllWorlds does.
  ASSERT_EQ(AddWorldToSlot(fresh), 0);
  WorldSlots.current = fresh;
  ASSERT_EQ(LoadMissionFile("Levels\\Isle.mis", fresh, 15), 1);
  const CLevelInfo::StartPoint& start = fresh->levelInfo.startPoints[1];
  // The race sits from bit 2 up: 1 + 2 + (3 << 2) is 15. Player 2 has neither a start point nor
  // units, which leaves 1 << 2, or 4.
  EXPECT_EQ(start.flags, 0x1u | 0x2u | (3u << 2)) << "set, owns units, race 3";
  EXPECT_EQ(start.x, 3);
  EXPECT_EQ(fresh->levelInfo.startPoints[2].flags, 1u << 2) << "race only";
  uint32_t value = 0;
  EXPECT_EQ(fresh->mapPoints.Find(7, &value), 1);
  EXPECT_EQ(value, 99u);
  ASSERT_NE(fresh->trackNetwork, nullptr);
  ASSERT_EQ(fresh->trackNetwork->segments.GetSize(), 1);
  // The value is the last number but one of the segment line.
  EXPECT_EQ(fresh->trackNetwork->segments[0]->value, 5);
  std::vector<std::string> found;
  ForEachWorldObject(fresh->area, [&](CGameObject* object) {
    char place[64];
    // Positions count 256 to a cell, so the shift gives the cell. With the level at the grid's
    // corner these are the very cells of the description.
    std::snprintf(place, sizeof place, "%x at %d %d", object->GetClassId(), object->x >> 8, object->y >> 8);
    found.push_back(place);
  });
  // The comparison also fixes the order in which the objects are visited; the class ids are those
  // in cell 0 of each record.
  EXPECT_EQ(found, (std::vector<std::string>{"80101 at 2 3", "101 at 5 6", "1 at 8 9"}));
  // Worlds go before players, because the units standing in them have owners.
  RemoveAllWorlds();
  RemovePlayers();
}

}  // namespace
