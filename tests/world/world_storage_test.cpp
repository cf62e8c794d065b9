// The world in a saved game: the level record's versions, the start points, and a world with
// terrain changes, objects and members saved, read into a fresh world and saved again; a missing
// level file, a bad area and every cut of the stream.
#include <gtest/gtest.h>

#include <string>

#include "tests/core/stream_fixture.h"
#include "tests/support/le_bytes.h"
#include "tests/world/saved_world_fixture.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/level_file.h"
#include "world/level_info.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/terrain_file.h"
#include "world/terrain_state.h"
#include "world/track_network.h"
#include "world/weather.h"
#include "world/world.h"
#include "world/world_hooks.h"
#include "world/world_setup.h"

namespace {


class WorldStorage : public vt_test::SavedWorldTest {};

TEST_F(WorldStorage, LevelRecordsReadByTheirVersion) {
  // The level has to be mounted first: the version-6 record holds just the name "Isle", and the
  // identity is looked up from that level.
  SaveAndMountLevel();
  CLevelInfo record;
  record.name = "Record";
  record.levelIdentity = world->levelInfo.levelIdentity;
  record.landKind = 2;
  record.resourceTotal = 777;
  record.width = 32;
  record.height = 48;
  record.flags = 1;
  record.startPoints[3] = {5, 6, 0x13};
  const std::string saved = vt_test::WrittenBytes([&](CStream& out) { EXPECT_EQ(record.Save(out), 1); });
  // A version-6 record names its level instead of giving the identity.
  const std::string named = vt_test::Dword(6) + "Record" + vt_test::Dword(4) + "Isle" + saved.substr(4 + 6 + 16);
  // The version number is the top byte of the value: 0x07000001 counts as version 7, and its low
  // bits make no difference here.
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t version;
    int answer;
    bool replaced;
  } cases[] = {
      {"version 7", saved, 0x07000001, 1, true},
      {"version 6 by the level's name", named, 0x06000000, 1, true},
      {"version 8 reads nothing", saved, 0x08000000, 1, false},
      {"cut short", saved.substr(0, saved.size() - 1), 0x07000000, 0, false},
  };
  for (const Case& c : cases) {
    CLevelInfo read;
    // The value -5 marks a record that Load has not touched. It survives the cut stream, so a
    // failed read leaves the old record instead of a half-filled one. It also survives version 8,
    // where the answer is 1 although nothing was read.
    read.resourceTotal = -5;
    int answer = 0;
    vt_test::ReadBytes(c.bytes, [&](CStream& in) { answer = read.Load(in, c.version); });
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(read.resourceTotal, c.replaced ? 777 : -5) << c.name;
    if (!c.replaced) continue;
    EXPECT_EQ(read.levelIdentity.bytes, record.levelIdentity.bytes) << c.name;
    EXPECT_STREQ(read.name.c_str(), "Record");
    EXPECT_EQ(read.landKind, 2);
    EXPECT_EQ(read.height, 48);
    EXPECT_EQ(read.startPoints[3].flags, 0x13u);
    EXPECT_EQ(read.startPoints[3].y, 6);
  }
  // The answer is the slot number itself, also for a slot that does not exist, so it does not tell
  // a caller whether anything was stored. Bit 0 of the flags marks a point in use; a negative x
  // clears it.
  EXPECT_EQ(world->SetStartPoint(2, 7, 9), 2);
  EXPECT_EQ(world->levelInfo.startPoints[2].flags & 1, 1u);
  EXPECT_EQ(world->levelInfo.startPoints[2].x, 7);
  world->SetStartPoint(2, -1, 9);
  EXPECT_EQ(world->levelInfo.startPoints[2].flags & 1, 0u);
  EXPECT_EQ(world->SetStartPoint(16, 1, 1), 16) << "no such slot: nothing stored";
}

TEST_F(WorldStorage, AWorldSavesLoadsIntoAFreshWorldAndSavesAgainTheSame) {
  SaveAndMountLevel();
  // The heights are saved as 16-bit differences from the level file, whose height here is 2048.
  TerrainHeights[20][20] = 2047;  // -1 against the file, stored as 0xFFFF
  LowerLevelMap[21][22] = 70;
  TerrainKindMap[23][24] = 5;
  LiquidLevelMap[25][26] = 0x2005;
  ResourceMap[27][28] = 77;
  auto* object = new CGameObject;
  ASSERT_EQ(object->Init(FindParamType("THING")), 1);
  // The arguments are column, then row, while the lists are indexed by row first: this object is
  // found again in SquareObjectLists[6][5].
  AddToCellList(object, 5, 6);
  ReleasePersistentRef(object);
  world->levelName = "Isle";
  world->displayName = u"Isle of Rain";
  world->wind[0] = 4;
  // The storm puts a weather into the save, so that the loaded world must build one of its own and
  // answer 1 for its state.
  world->Storm(40, 40, 16, 10, 100, 10, 5, 4, 5, nullptr);
  world->SetMapPoint(9, 20, 21, 0, 33);
  world->AddMapSign(1, 2, 3, 4, 5);
  world->AddRespawn(-1, 30, 31, 0, 1, 2, 50);
  world->tickCount = 1234;
  const std::string saved = Saved(world);

  // The grid is global and still holds the values set above. Without clearing it, the checks below
  // would pass even if loading restored nothing.
  ClearLevelGrid();
  flow.log.clear();
  int32_t error = 0;
  CWorld* loaded = Loaded(saved, &error);
  ASSERT_EQ(error, eStreamOk);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->area, world->area);
  EXPECT_EQ(TerrainHeights[20][20], 2047);
  EXPECT_EQ(LevelHeights[0][20][20], 2047);
  EXPECT_EQ(TerrainHeights[19][19], 2048);
  // The lower level's height comes back as the closed one even where LowerLevelMap holds a value;
  // the two tables are checked separately.
  EXPECT_EQ(LevelHeights[1][21][22], kClosedLowerLevelHeight);
  EXPECT_EQ(LowerLevelMap[21][22], 70);
  EXPECT_EQ(TerrainKindMap[23][24], 5);
  EXPECT_EQ(LiquidLevelMap[25][26], 0x2005);
  EXPECT_EQ(ResourceMap[27][28], 77);
  ASSERT_NE(SquareObjectLists[6][5], nullptr);
  EXPECT_EQ(SquareObjectLists[6][5]->GetSize(), 1);
  EXPECT_EQ(SquareObjectLists[6][6], nullptr) << "an empty square stays empty";
  EXPECT_STREQ(loaded->levelName.c_str(), "Isle");
  EXPECT_EQ(loaded->tickCount, 1234);
  EXPECT_EQ(loaded->GetWeatherState(), 1);
  // The weather must point to the world it was loaded into, not to the one that was saved.
  EXPECT_EQ(loaded->weather->GetWorld(), loaded);
  EXPECT_EQ(loaded->levelInfo.levelIdentity.bytes, world->levelInfo.levelIdentity.bytes);
  // The flow log was cleared before the load, so its first entry comes from the load itself.
  EXPECT_EQ(flow.log.front(), "phase 2");
  // Comparing the bytes also covers the members that have no check of their own, such as the
  // respawn and the map sign.
  EXPECT_EQ(Saved(loaded), saved) << "saved again byte for byte";
  delete loaded;
}

// A game loaded before any level was (a fresh program) takes its level's terrain, as the level's
// own load did: the grid's fix-up and the drawing go by it.
TEST_F(WorldStorage, AWorldLoadedBeforeAnyLevelTakesItsLevelsTerrain) {
  SaveAndMountLevel();
  const pal::Guid terrain = LoadedTerrainIdentity;
  // Guards the comparison at the end: were the level's identity all zero, it would match the
  // cleared one and prove nothing.
  ASSERT_NE(terrain.bytes, pal::Guid().bytes);
  const std::string saved = Saved(world);
  ClearLevelGrid();
  // Clearing the identity and the tiles along with the grid imitates a program that has not loaded
  // a level yet.
  LoadedTerrainIdentity = pal::Guid();
  TerrainTileLibrary.Clear();
  int32_t error = 0;
  CWorld* loaded = Loaded(saved, &error);
  ASSERT_EQ(error, eStreamOk);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(LoadedTerrainIdentity.bytes, terrain.bytes);
  // The identity alone is not enough; the tiles must have been read as well, since drawing needs
  // them.
  EXPECT_GT(TerrainTileLibrary.GetKeyCount(), 0);
  EXPECT_EQ(Saved(loaded), saved) << "saved again byte for byte";
  delete loaded;
}

TEST_F(WorldStorage, WithoutItsLevelFileAWorldIsNeitherSavedNorLoaded) {
  SaveAndMountLevel();
  const std::string saved = Saved(world);
  // Mounts the archive again with no entries, so the lookup of the level's file fails in both
  // directions, loading and saving.
  Mount("levels.wd", 4, {});
  int32_t error = 0;
  CWorld* loaded = Loaded(saved, &error);
  EXPECT_NE(error, eStreamOk);
  EXPECT_EQ(loaded, nullptr);
  // Starts at 1 so that the 0 checked below can only come from Save.
  int answer = 1;
  vt_test::WrittenObjectBytes([&](CObjectStream& out) { answer = world->Save(out); });
  EXPECT_EQ(answer, 0);

  // A world that never had a level stores no terrain and needs no file.
  CWorld empty;
  empty.tickCount = 5;
  const std::string bare = Saved(&empty);
  CWorld* read = Loaded(bare, &error);
  EXPECT_EQ(error, eStreamOk);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->tickCount, 5);
  EXPECT_EQ(Saved(read), bare);
  delete read;
}

TEST_F(WorldStorage, ABadAreaOrACutStreamIsRefused) {
  SaveAndMountLevel();
  auto* object = new CGameObject;
  ASSERT_EQ(object->Init(FindParamType("THING")), 1);
  AddToCellList(object, 5, 5);
  ReleasePersistentRef(object);  // the list holds it
  const std::string saved = Saved(world);
  // The areas are, in turn, one whose right edge lies left of its left edge, one 24 cells wide and
  // one that reaches to 272.
  for (const CGridRect& bad : {CGridRect{32, 16, 16, 48}, CGridRect{16, 16, 40, 48}, CGridRect{16, 16, 272, 48}}) {
    CWorld probe;
    int answer = 1;
    // The stream holds the four edges and nothing more. The misuse error therefore shows that the
    // area is judged as soon as it is read, before the load would run out of bytes.
    int32_t error = vt_test::ReadBytes(
        vt_test::Dword(static_cast<uint32_t>(bad.left)) + vt_test::Dword(static_cast<uint32_t>(bad.top)) +
            vt_test::Dword(static_cast<uint32_t>(bad.right)) + vt_test::Dword(static_cast<uint32_t>(bad.bottom)),
        [&](CStream& in) { answer = probe.Load(in); });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(error, eStreamMisuse);
    EXPECT_EQ(probe.area, CGridRect{}) << "the area is never taken";
  }
  // Saving such an object still ends; it is the load that must notice the loop and refuse it. The
  // link is taken out again right after the save so that nothing later follows it.
  object->parent = object;  // a carrier chain that loops
  const std::string looped = Saved(world);
  object->parent = nullptr;
  int32_t loopError = 0;
  delete Loaded(looped, &loopError);
  EXPECT_EQ(loopError, eStreamMisuse);
  // Cuts the stream at every seventh length, from empty up to just below the full size, so that
  // the cuts fall into many different members. The complete stream is never among them.
  for (size_t n = 0; n < saved.size(); n += 7) {
    int32_t error = 0;
    CWorld* loaded = Loaded(saved.substr(0, n), &error);
    EXPECT_NE(error, eStreamOk) << n;
    // A refused load may leave a null pointer here, which delete accepts.
    delete loaded;
  }
}

}  // namespace
