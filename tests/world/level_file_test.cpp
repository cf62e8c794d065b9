// Level files: new flat levels, levels written and read back in both versions, the checks of the
// kind, sizes and margin, and files that are cut short or lie about their sizes.
#include "world/level_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/random.h"
#include "core/vfs_file.h"
#include "tests/core/stream_fixture.h"
#include "tests/support/le_bytes.h"
#include "tests/world/terrain_fixture.h"
#include "tools/levelc/level_source.h"
#include "world/game_flow_state.h"
#include "world/editor_state.h"
#include "world/grid_regions.h"
#include "world/level_loader.h"
#include "world/tile_fixup.h"
#include "world/world_hooks.h"
#include "world/world.h"

namespace {

using vt_test::Corners;
using vt_test::CountedText;
using vt_test::Dword;

// The stored layers of a level as the tests fill them, by cell relative to the area's corner.
uint16_t HeightAt(int x, int y) { return static_cast<uint16_t>(1000 + 7 * x + 13 * y); }
uint8_t LowerAt(int x, int y) { return static_cast<uint8_t>((x + y) % 100); }
uint8_t KindAt(int x, int y) { return static_cast<uint8_t>((3 * x + y) % 8); }
uint8_t ResourceAt(int x, int y) { return static_cast<uint8_t>((x ^ y) & 0xFF); }
uint16_t LiquidAt(int x, int y) { return static_cast<uint16_t>(0x2000 | (x + 2 * y)); }

struct CLevelFields {
  int32_t width = 32;
  int32_t height = 32;
  int32_t margin = 4;
  std::string name = "Isle";
  bool old = false;         // version 3: the terrain by name
  pal::Guid terrain;        // version 4
  std::string terrainName;  // version 3
  int32_t baseLevel = 1900;
};

std::string Word(uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// A level file's bytes after its width and height, spelled out field by field.
std::string LevelBody(const CLevelFields& s) {
  std::string out = Dword(static_cast<uint32_t>(s.margin)) + CountedText(s.name);
  out += s.old ? CountedText(s.terrainName) : std::string(s.terrain.bytes.begin(), s.terrain.bytes.end());
  auto rows = [&](auto cell) {
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) out += cell(x, y);
  };
  rows([](int x, int y) { return Word(HeightAt(x, y)); });
  rows([](int x, int y) { return std::string(1, static_cast<char>(LowerAt(x, y))); });
  rows([](int x, int y) { return std::string(1, static_cast<char>(KindAt(x, y))); });
  rows([](int x, int y) { return std::string(1, static_cast<char>(ResourceAt(x, y))); });
  out += Dword(static_cast<uint32_t>(s.baseLevel));
  rows([](int x, int y) { return Word(LiquidAt(x, y)); });
  return out;
}

// The level file's bytes behind the common header (version 4) or its kind (version 3).
std::string LevelBytes(const CLevelFields& s) {
  std::string sizes = Dword(static_cast<uint32_t>(s.width)) + Dword(static_cast<uint32_t>(s.height));
  return (s.old ? Dword(kOldLevelFileKind) : std::string()) + sizes + LevelBody(s);
}

// Every stored layer of the grid gets a value no level writes.
void FillGrid() {
  for (int y = 0; y < kGridCells; ++y) {
    for (int x = 0; x < kGridCells; ++x) {
      TerrainHeights[y][x] = LiquidLevelMap[y][x] = LevelHeights[0][y][x] = LevelHeights[1][y][x] = 0xBEEF;
      LowerLevelMap[y][x] = TerrainKindMap[y][x] = ResourceMap[y][x] = 0xEE;
    }
  }
}

// Cells outside the rectangle whose stored layers no longer hold what FillGrid put there.
int ChangedOutside(const CGridRect& r) {
  int changed = 0;
  for (int y = 0; y < kGridCells; ++y) {
    for (int x = 0; x < kGridCells; ++x) {
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) continue;
      changed += TerrainHeights[y][x] != 0xBEEF || LiquidLevelMap[y][x] != 0xBEEF ||
                 LevelHeights[0][y][x] != 0xBEEF || LevelHeights[1][y][x] != 0xBEEF ||
                 LowerLevelMap[y][x] != 0xEE || TerrainKindMap[y][x] != 0xEE || ResourceMap[y][x] != 0xEE;
    }
  }
  return changed;
}

class LevelFile : public vt_test::TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    teren1 = Terrain(1, "Teren1", {Corners(3, 3, 3, 3)});
    rocks = Terrain(2, "Rocks", {Corners(1, 1, 1, 1)}, 5);
    MountTerrains({teren1, rocks});
    world = std::make_unique<CWorld>();
    DayClock = 100 << 6;  // midday
  }
  void TearDown() override {
    world.reset();
    DayClock = 0;
    TerrainTest::TearDown();
  }

  // The demo data's terrain and level, made and written as the demo build does, read back into
  // `loaded` on a cleared grid; `terrain` gets the terrain's source.
  void ReadDemoLevel(CWorld* loaded, CTerrainSource* terrain) {
    auto read = [](const char* path) {
      std::ifstream in(path);
      return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    CLevelSource level;
    std::string error;
    ASSERT_TRUE(ParseTerrainText(read(DEMO_TERRAIN), terrain, &error)) << error;
    ASSERT_TRUE(ParseLevelText(read(DEMO_LEVEL), &level, &error)) << error;
    Mount("terrains2.wd", 2, {TerrainMember(kDefaultTerrainFile, *terrain)});
    ASSERT_EQ(MakeLevel(level, world.get()), 1);
    ASSERT_EQ(world->SaveLevel("Demo", level.identity, 0), 1);
    ASSERT_EQ(MountSaved("Demo").bytes, level.identity.bytes);
    ClearLevelGrid();
    ResetLoadedTerrain();
    ASSERT_EQ(LoadLevelIntoWorld(loaded, level.identity, 0, 0), 1);
  }

  // Resets the loaded level with the world's installed fix-up and regions, as the game flow does.
  static void ResetAsTheGameFlowDoes(CWorld* loaded) {
    ResetEditorState();  // the tile draws start from the terrain seed's first value
    WorldHooks().fixUpTiles = FixTerrainTiles;
    WorldHooks().rebuildRegions = [](CWorld* w, const CGridRect& rect, int lvl) { w->RebuildRegions(rect, lvl); };
    WorldHooks().clearBlockRegions = ClearBlockRegions;
    EXPECT_EQ(loaded->ResetGrids(1, 0), 1);
    WorldHooks() = CWorldHooks();
  }

  // Fills the world's area with the tests' layers.
  void FillArea(CWorld& w) {
    const CGridRect& a = w.area;
    for (int y = a.top; y < a.bottom; ++y) {
      for (int x = a.left; x < a.right; ++x) {
        int u = x - a.left, v = y - a.top;
        TerrainHeights[y][x] = HeightAt(u, v);
        LowerLevelMap[y][x] = LowerAt(u, v);
        TerrainKindMap[y][x] = KindAt(u, v);
        ResourceMap[y][x] = ResourceAt(u, v);
        LiquidLevelMap[y][x] = LiquidAt(u, v);
      }
    }
  }

  // Whether the area at (left, top) holds the tests' layers as a load leaves them.
  static void ExpectLayers(int left, int top, int width, int height) {
    for (int v = 0; v < height; ++v) {
      for (int u = 0; u < width; ++u) {
        int x = left + u, y = top + v;
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        ASSERT_EQ(TerrainHeights[y][x], HeightAt(u, v));
        ASSERT_EQ(LevelHeights[0][y][x], HeightAt(u, v));
        ASSERT_EQ(LevelHeights[1][y][x], kClosedLowerLevelHeight);
        ASSERT_EQ(LowerLevelMap[y][x], LowerAt(u, v));
        ASSERT_EQ(TerrainKindMap[y][x], KindAt(u, v));
        ASSERT_EQ(ResourceMap[y][x], ResourceAt(u, v));
        ASSERT_EQ(LiquidLevelMap[y][x], LiquidAt(u, v));
      }
    }
  }

  // The saved level "Levels\<name>.lnd" packed into the mounted levels archive, as the demo build
  // packs it (the archive is made again with every file saved so far).
  pal::Guid MountSaved(const std::string& name) {
    CWdMember member;
    std::string error;
    EXPECT_TRUE(MemberFromFile(dir.Native("out/Levels/" + name + ".lnd"), "Levels\\" + name + ".lnd", false,
                               &member, &error))
        << error;
    saved.push_back(member);
    Mount("levels.wd", 4, saved);
    return member.identity;
  }

  // A raw level file of these bytes under its own identity, without a header (version 3) or with
  // the kind as the archive entry's (version 4).
  pal::Guid MountRaw(const std::string& name, const std::string& bytes, uint32_t kind, uint8_t id) {
    CWdMember member = RawMember("Levels\\" + name + ".lnd", Identity(id), bytes);
    member.kind = kind;
    raw.push_back(member);
    Mount("raw.wd", 5, raw);
    return member.identity;
  }

  std::string ReadLevelBody(const pal::Guid& identity) {
    CVfsFile file;
    EXPECT_EQ(file.OpenByIdentity(identity, eStreamRead), 1);
    return vt_test::ReadAll(file);
  }

  CTerrainSource teren1, rocks;
  std::unique_ptr<CWorld> world;
  std::vector<CWdMember> saved, raw;
};

TEST_F(LevelFile, ANewLevelIsFlatOnTheDefaultTerrainInsideItsAreaOnly) {
  FillGrid();
  ASSERT_EQ(world->SetArea(32, 48, 16, 32), 1);
  EXPECT_EQ(world->area, (CGridRect{16, 32, 48, 80}));
  EXPECT_EQ(world->levelInfo.width, 32);
  EXPECT_EQ(world->levelInfo.height, 48);
  EXPECT_EQ(world->levelInfo.flags & 1, 1u);
  EXPECT_EQ(world->terrainModified, 1);
  EXPECT_EQ(LoadedTerrainIdentity.bytes, teren1.identity.bytes);  // "TEREN1" in any case
  EXPECT_EQ(world->daylightValue, 30);                            // surface type 3 at midday
  for (int y = 0; y < kGridCells; ++y) {
    for (int x = 0; x < kGridCells; ++x) {
      bool inside = x >= 16 && x < 48 && y >= 32 && y < 80;
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      ASSERT_EQ(TerrainHeights[y][x], inside ? 2048 : 0xBEEF);
      ASSERT_EQ(LevelHeights[0][y][x], inside ? 2048 : 0xBEEF);
      ASSERT_EQ(LevelHeights[1][y][x], inside ? 2560 : 0xBEEF);
      ASSERT_EQ(LiquidLevelMap[y][x], inside ? 0 : 0xBEEF);
      ASSERT_EQ(LowerLevelMap[y][x], inside ? 64 : 0xEE);
      ASSERT_EQ(TerrainKindMap[y][x], inside ? 3 : 0xEE);
      ASSERT_EQ(ResourceMap[y][x], inside ? 0 : 0xEE);
    }
  }
  // A loaded terrain stays.
  ASSERT_EQ(LoadTerrainFile(rocks.identity), 1);
  ASSERT_EQ(world->SetArea(256, 256, 0, 0), 1);
  EXPECT_EQ(LoadedTerrainIdentity.bytes, rocks.identity.bytes);
  EXPECT_EQ(world->daylightValue, 75);  // surface type 5

  const int refused[][4] = {{0, 16, 0, 0},    {16, 0, 0, 0},    {24, 16, 0, 0},  {16, 16, 8, 0},
                            {16, 16, 0, 40},  {256, 16, 16, 0}, {16, 272, 0, 0}, {-16, 16, 0, 0},
                            {16, 16, -16, 0}, {16, 16, 0, -32}};
  for (const auto& r : refused) {
    CWorld other;
    FillGrid();
    EXPECT_EQ(other.SetArea(r[0], r[1], r[2], r[3]), 0) << r[0] << " " << r[1] << " " << r[2] << " " << r[3];
    EXPECT_EQ(ChangedOutside(CGridRect()), 0);
    EXPECT_EQ(other.levelInfo.flags, 0u);
  }
}

TEST_F(LevelFile, ANewLevelWithoutTheDefaultTerrainFails) {
  Mount("terrains2.wd", 2, {TerrainMember("Terrains\\Rocks.dat", rocks)});
  EXPECT_EQ(world->SetArea(32, 32, 0, 0), 0);
  EXPECT_EQ(LoadedTerrainIdentity.bytes, pal::Guid().bytes);
}

TEST_F(LevelFile, ASavedLevelIsTheSpelledOutLayoutAndReadsBackAnywhere) {
  ASSERT_EQ(world->SetArea(32, 48, 16, 32), 1);
  ASSERT_EQ(LoadTerrainFile(rocks.identity), 1);
  FillArea(*world);
  world->margin = 15;
  world->baseLevel = 1900;
  world->levelName = "Isle of Tests";
  ASSERT_EQ(world->SaveLevel("Isle", pal::Guid(), 0), 1);
  EXPECT_EQ(world->terrainModified, 0);
  // A loose file under Levels is not one the file system takes in, so it knows no identity.
  EXPECT_EQ(world->levelInfo.levelIdentity.bytes, pal::Guid().bytes);

  pal::Guid identity = MountSaved("Isle");
  EXPECT_NE(identity.bytes, pal::Guid().bytes) << "a new identity";
  CFileLocation location;
  ASSERT_EQ(GetFileSystem()->Lookup("Levels\\Isle.lnd", &location, nullptr), 1);
  EXPECT_EQ(location.kind, kLevelFileKind);
  EXPECT_EQ(location.name, CNarrowStr("Isle"));
  EXPECT_TRUE(location.flags & eHeaderCompressed);
  CLevelFields fields;
  fields.width = 32;
  fields.height = 48;
  fields.margin = 15;
  fields.name = "Isle of Tests";
  fields.terrain = rocks.identity;
  EXPECT_EQ(ReadLevelBody(identity), LevelBytes(fields));

  // Read back into a fresh grid at another place, with no terrain loaded.
  ClearLevelGrid();
  ResetLoadedTerrain();
  flow.log.clear();
  CWorld loaded;
  ASSERT_EQ(LoadLevelIntoWorld(&loaded, identity, 128, 64, 0, 9), 1);
  EXPECT_EQ(loaded.area, (CGridRect{128, 64, 160, 112}));
  ExpectLayers(128, 64, 32, 48);
  EXPECT_EQ(loaded.margin, 15);
  EXPECT_EQ(loaded.baseLevel, 1900);
  EXPECT_EQ(loaded.levelName, CNarrowStr("Isle of Tests"));
  EXPECT_EQ(loaded.displayName, CWideStr(u"Isle of Tests"));
  EXPECT_EQ(loaded.terrainModified, 0);
  EXPECT_EQ(loaded.levelInfo.width, 32);
  EXPECT_EQ(loaded.levelInfo.height, 48);
  EXPECT_EQ(LoadedTerrainIdentity.bytes, rocks.identity.bytes);
  EXPECT_EQ(loaded.daylightValue, 75);
  EXPECT_EQ(flow.log, (std::vector<std::string>{
                          "loading screen Isle of Tests",
                          "weights " + std::string(CFileSystem::IdentityToText(rocks.identity).c_str()) +
                              " 128,64,160,112 9",
                          "refresh all", "phase 1", "phase 2"}));

  // Saved again under its identity, the file is the same to the byte.
  std::string first = dir.ReadFile("out/Levels/Isle.lnd");
  ASSERT_EQ(loaded.SaveLevel("Isle", identity, 0), 1);
  EXPECT_EQ(dir.ReadFile("out/Levels/Isle.lnd"), first);
}

TEST_F(LevelFile, KindsAndVersionsAreCheckedAndTheOlderVersionNamesItsTerrain) {
  ASSERT_EQ(world->SetArea(32, 32, 0, 0), 1);
  FillArea(*world);
  world->margin = 4;
  ASSERT_EQ(world->SaveLevel("Current", pal::Guid(), 0), 1);
  ASSERT_EQ(world->SaveLevel("Other", pal::Guid(), 0x0512ABCD), 1);
  pal::Guid current = MountSaved("Current");
  pal::Guid other = MountSaved("Other");
  EXPECT_EQ(GetFileKind("Levels\\Other.lnd"), 0x0512444Cu);

  CLevelFields old;
  old.old = true;
  old.terrainName = "TEREN1";
  pal::Guid v3 = MountRaw("Old", LevelBytes(old), 0, 10);
  old.terrainName = "Missing";
  pal::Guid v3Missing = MountRaw("OldMissing", LevelBytes(old), 0, 11);
  CLevelFields lost;
  lost.terrain = Identity(77);  // no terrain file has it: Teren1 stands in
  pal::Guid v4Lost = MountRaw("Lost", LevelBytes(lost), kLevelFileKind, 12);
  pal::Guid v3AsKind = MountRaw("OldKind", LevelBytes(old).substr(4), kOldLevelFileKind, 13);
  pal::Guid headerless = MountRaw("Plain", Dword(kLevelFileKind) + LevelBytes(lost), 0, 14);

  struct Case {
    const char* what;
    pal::Guid identity;
    uint32_t askedKind;
    int result;
  };
  const Case cases[] = {
      {"version 4", current, 0, 1},
      {"version 4, asked for version 4", current, 0x0400FFFF, 1},
      {"version 4, asked for version 3", current, 0x0300444C, 0},
      {"another kind in the header", other, 0, 0},
      {"version 3 naming TEREN1", v3, 0, 1},
      {"version 3, asked for version 3", v3, 0x03001234, 1},
      {"version 3 naming a terrain the file system does not know", v3Missing, 0, 0},
      {"version 4 with an unknown terrain", v4Lost, 0, 1},
      {"a header with the older kind", v3AsKind, 0, 0},
      {"no header but the current kind", headerless, 0, 0},
      {"not a file", Identity(200), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLevelGrid();
    ASSERT_EQ(LoadTerrainFile(rocks.identity), 1);
    CWorld loaded;
    EXPECT_EQ(LoadLevelIntoWorld(&loaded, c.identity, 64, 64, c.askedKind), c.result);
    if (c.result) {
      ExpectLayers(64, 64, 32, 32);
      EXPECT_EQ(LoadedTerrainIdentity.bytes, teren1.identity.bytes);
    }
  }
}

TEST_F(LevelFile, TheMarginIsBelowHalfOfEachSideAndTheRecordMustMatch) {
  struct Case {
    int32_t width, height, margin;
    int result;
  };
  const Case cases[] = {{32, 32, 16, 0}, {32, 32, 15, 1}, {32, 32, 0, 1}, {32, 32, -1, 0},
                        {64, 32, 16, 0}, {32, 64, 16, 0}, {64, 48, 23, 1}};
  uint8_t id = 20;
  for (const Case& c : cases) {
    CLevelFields fields;
    fields.width = c.width;
    fields.height = c.height;
    fields.margin = c.margin;
    fields.terrain = teren1.identity;
    ++id;
    pal::Guid identity = MountRaw("M" + std::to_string(id), LevelBytes(fields), kLevelFileKind, id);
    CWorld loaded;
    EXPECT_EQ(LoadLevelIntoWorld(&loaded, identity, 0, 0), c.result)
        << c.width << "x" << c.height << " margin " << c.margin;
  }

  // A level record that has a size takes only the level of that size and identity.
  CLevelFields fields;
  fields.terrain = teren1.identity;
  pal::Guid identity = MountRaw("Sized", LevelBytes(fields), kLevelFileKind, 40);
  CLevelInfo record;
  record.flags = 1;
  record.width = 32;
  record.height = 32;
  record.levelIdentity = identity;
  CWorld matching(&record);
  EXPECT_EQ(LoadLevelIntoWorld(&matching, identity, 0, 0), 1);
  record.height = 48;
  CWorld otherSize(&record);
  EXPECT_EQ(LoadLevelIntoWorld(&otherSize, identity, 0, 0), 0);
  record.height = 32;
  record.levelIdentity = Identity(41);
  CWorld otherLevel(&record);
  EXPECT_EQ(LoadLevelIntoWorld(&otherLevel, identity, 0, 0), 0);
}

TEST_F(LevelFile, CutOrLyingFilesFailAndWriteNothingOutsideTheArea) {
  CLevelFields fields;
  fields.terrain = teren1.identity;
  std::string good = LevelBytes(fields);
  struct Case {
    std::string what;
    std::string bytes;
    int left = 0, top = 0;
    bool refusedAtOnce = false;  // sizes or a place off the grid: the world is left as it was
  };
  std::vector<Case> cases;
  for (size_t n = 0; n < good.size(); n += n < 40 ? 1 : 211)
    cases.push_back({"cut to " + std::to_string(n), good.substr(0, n)});
  cases.push_back({"cut before the last byte", good.substr(0, good.size() - 1)});
  auto sizes = [&](uint32_t w, uint32_t h) { return Dword(w) + Dword(h) + good.substr(8); };
  for (uint32_t w : {0u, 8u, 24u, 272u, 4096u, 0x7FFFFFF0u, 0xFFFFFFF0u, 0x80000000u})
    cases.push_back({"width " + std::to_string(w), sizes(w, 32), 0, 0, true});
  cases.push_back({"height 0x10000010", sizes(32, 0x10000010), 0, 0, true});
  cases.push_back({"past the grid's right edge", good, 240, 0, true});
  cases.push_back({"past the grid's bottom edge", good, 0, 240, true});
  cases.push_back({"off the grid's left", good, -16, 0, true});
  cases.push_back({"a place not on a multiple of 16", good, 8, 0, true});
  std::string longName = good;
  std::string count = Dword(0x7FFFFFF0);
  longName.replace(12, 4, count);
  cases.push_back({"a name longer than the file", longName});
  ASSERT_LT(cases.size(), 190u);  // identities 61 and on
  uint8_t id = 60;
  for (Case& c : cases) {
    ++id;
    MountRaw("Bad" + std::to_string(id), c.bytes, kLevelFileKind, id);
  }

  id = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillGrid();
    CWorld loaded;
    ASSERT_EQ(LoadLevelIntoWorld(&loaded, Identity(++id), c.left, c.top), 0);
    // What was read may stay in the area the file asked for, and nothing is written elsewhere.
    if (loaded.area != CGridRect()) EXPECT_EQ(loaded.area, (CGridRect{0, 0, 32, 32}));
    EXPECT_EQ(ChangedOutside(loaded.area), 0);
    if (c.refusedAtOnce) {
      EXPECT_EQ(loaded.levelInfo.flags, 0u);
      EXPECT_EQ(loaded.levelName, CNarrowStr());
      EXPECT_EQ(ChangedOutside(CGridRect()), 0);
    }
  }
}

TEST_F(LevelFile, NamesWithAPathAndWorldsWithoutALevelAreRefused) {
  ASSERT_EQ(world->SetArea(32, 32, 0, 0), 1);
  for (const char* name : {"", "a\\b", "a/b", "..", "x..y", "C:x", "\\root", "/root", "tab\there"}) {
    EXPECT_EQ(world->SaveLevel(name, pal::Guid(), 0), 0) << name;
  }
  CWorld empty;
  EXPECT_EQ(empty.SaveLevel("Empty", pal::Guid(), 0), 0);
  world->margin = 16;  // half the width: the level could not be read back
  EXPECT_EQ(world->SaveLevel("Margin", pal::Guid(), 0), 0);
  world->margin = 15;
  EXPECT_FALSE(std::filesystem::exists(dir.Native("out")) && !std::filesystem::is_empty(dir.Native("out")));
  EXPECT_EQ(world->SaveLevel("Fine name", pal::Guid(), 0), 1);
}

TEST_F(LevelFile, ASaveThatFailsLeavesTheOlderFileAsItWas) {
  ASSERT_EQ(world->SetArea(16, 16, 0, 0), 1);
  world->margin = 4;
  ASSERT_EQ(world->SaveLevel("Keep", pal::Guid(), 0), 1);
  std::string kept = dir.ReadFile("out/Levels/Keep.lnd");

  // A big level of noise, written while files may not grow past a few kilobytes.
  ASSERT_EQ(world->SetArea(256, 256, 0, 0), 1);
  CRandom random;
  for (auto& row : TerrainHeights)
    for (uint16_t& h : row) h = static_cast<uint16_t>(random.Next());
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 8192;
  auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int result = world->SaveLevel("Keep", pal::Guid(), 0);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(world->terrainModified, 1);
  EXPECT_EQ(dir.ReadFile("out/Levels/Keep.lnd"), kept);
  for (const auto& entry : std::filesystem::directory_iterator(dir.Native("out")))
    EXPECT_TRUE(entry.is_directory()) << "left behind: " << entry.path();
}

// The demo data's level, made and written as the demo build does, reads back on the demo terrain
// with its features, and every terrain kind in it has tiles in that terrain.
TEST_F(LevelFile, TheDemoLevelReadsBackOnTheDemoTerrain) {
  CTerrainSource terrain;
  CWorld loaded;
  ReadDemoLevel(&loaded, &terrain);
  if (HasFatalFailure()) return;
  EXPECT_EQ(loaded.area, (CGridRect{0, 0, 64, 64}));
  EXPECT_EQ(loaded.levelName, CNarrowStr("Demo Isle"));
  EXPECT_EQ(loaded.margin, 8);
  EXPECT_EQ(LoadedTerrainIdentity.bytes, terrain.identity.bytes);
  EXPECT_EQ(TerrainHeights[20][20], 2048 + 600);  // the hill's top
  EXPECT_EQ(TerrainHeights[44][44], 2048 - 400);  // the hollow
  EXPECT_EQ(TerrainHeights[2][60], 2048);
  EXPECT_EQ(LiquidLevelMap[40][40], 1800);
  EXPECT_EQ(ResourceMap[44][30], 120);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      int k = TerrainKindMap[y][x];
      EXPECT_TRUE(k == 0 || k == 1 || k == 2 || k == 3 || k == 5) << x << "," << y << " kind " << k;
    }
  }
}

}  // namespace

namespace {

// The demo level read and reset with the world's installed fix-up and regions, as the game flow
// loads it: every inner cell tiled from its corners' variants, splits in both tables, the margin
// band closed, regions built; the tile map is kept as a regression check.
TEST_F(LevelFile, TheDemoLevelResetRunsTheFixUpAndTheRegions) {
  CTerrainSource terrain;
  CWorld loaded;
  ReadDemoLevel(&loaded, &terrain);
  if (HasFatalFailure()) return;

  ResetAsTheGameFlowDoes(&loaded);

  const int m = loaded.margin;
  uint32_t hash = 2166136261u;
  for (int y = 0; y < 63; ++y) {
    for (int x = 0; x < 63; ++x) {
      uint32_t tile = TerrainTileMap[y][x];
      hash = (hash ^ tile) * 16777619u;
      EXPECT_EQ((tile & 0x8000) != 0, (TerrainKindMap[y][x] & 0x80) != 0) << x << "," << y;
      bool inner = m < y && y < 64 - m - 1 && m < x && x < 64 - m - 1;
      if (!inner) {
        EXPECT_EQ(CellWordTable[y][x] & 0xF, 15u) << x << "," << y;
        continue;
      }
      const int kinds[4] = {TerrainKindMap[y][x] & 7, TerrainKindMap[y][x + 1] & 7, TerrainKindMap[y + 1][x + 1] & 7,
                            TerrainKindMap[y + 1][x] & 7};
      uint16_t list[kMaxTerrainTiles];
      int n = GetTileVariants(kinds, 0, list, 0);
      bool found = false;
      for (int i = 0; i < n; ++i) found = found || (list[i] & 0x1FF) == (tile & 0x1FF);
      EXPECT_TRUE(found) << x << "," << y << " tile " << (tile & 0x1FF);
    }
  }
  EXPECT_EQ(hash, 1465869731u) << "the demo level's tile map changed";
  EXPECT_GT(RegionLists[0][1][1].GetSize(), 0);
  ReleaseRegionLists();
}

// The ground the demo fights on, as the reset level gives it: water cells (liquid over the
// ground, a water kind in the cell word), slopes (a dry cell whose corners differ) and a flat
// square (sixteen dry cells on one height) inside the margin.
TEST_F(LevelFile, TheDemoLevelHasWaterSlopesAndFlatGround) {
  CTerrainSource terrain;
  CWorld loaded;
  ReadDemoLevel(&loaded, &terrain);
  if (HasFatalFailure()) return;
  ResetAsTheGameFlowDoes(&loaded);

  auto water = [](int x, int y) {
    int kind = CellKindNibble(CellWordTable[y][x]);
    return LiquidLevelAt(x, y) > TerrainHeights[y][x] && kind >= 8 && kind <= 10;  // 8-10: water kinds
  };
  auto dry = [](int x, int y) { return LiquidLevelAt(x, y) <= TerrainHeights[y][x]; };
  auto rise = [](int x, int y) {  // the highest corner over the lowest
    int corners[4] = {TerrainHeights[y][x], TerrainHeights[y][x + 1], TerrainHeights[y + 1][x], TerrainHeights[y + 1][x + 1]};
    return *std::max_element(corners, corners + 4) - *std::min_element(corners, corners + 4);
  };
  const int m = loaded.margin;
  int waterCells = 0, slopes = 0, flatSquares = 0;
  for (int y = m + 1; y < 64 - m - 1; ++y) {
    for (int x = m + 1; x < 64 - m - 1; ++x) {
      waterCells += water(x, y);
      slopes += dry(x, y) && rise(x, y) >= 64;
    }
  }
  for (int sy = (m + 3) / 4; sy < (64 - m) / 4 - 1; ++sy) {
    for (int sx = (m + 3) / 4; sx < (64 - m) / 4 - 1; ++sx) {
      bool flat = true;
      for (int v = 0; v < 4; ++v)
        for (int u = 0; u < 4; ++u) flat = flat && dry(4 * sx + u, 4 * sy + v) && rise(4 * sx + u, 4 * sy + v) == 0;
      flatSquares += flat;
    }
  }
  EXPECT_GE(waterCells, 16) << "a lake";
  EXPECT_GE(slopes, 16) << "a hill or a hollow";
  EXPECT_GE(flatSquares, 4) << "flat ground";
  ReleaseRegionLists();
}

}  // namespace
