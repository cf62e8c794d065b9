// The world's grid reset and rebuild over its area and over rectangles, the texture redraws, and
// the two load passes that use them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/world/world_fixture.h"

namespace {

using vt_test::CallLog;
using vt_test::CRecordingObject;
using vt_test::WorldTest;

constexpr uint16_t kFlatClass = ((2048 + 384) >> 1) | 1 << 12;
constexpr uint16_t kClosedFlat = ((2048 + 384) >> 1) | 0xF000;

class WorldGrid : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    for (auto& row : TerrainHeights) {
      for (uint16_t& height : row) height = kGroundHeight;
    }
    memset(LowerLevelMap, 64, sizeof LowerLevelMap);
  }
  // The log lines without the loading phases.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : fakes->log) {
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  // The terrain previews drawn and the map panel's mask refreshes.
  std::vector<std::string> TextureLines() const {
    std::vector<std::string> lines = Lines("preview");
    for (const std::string& line : Lines("panel masks")) lines.push_back(line);
    return lines;
  }
};

TEST_F(WorldGrid, AResetGivesTheMarginBandTheClosedWordAndOpensTheLowerLevelInside) {
  LowerLevelMap[30][30] = 63;
  LowerLevelMap[31][30] = 64;
  LevelHeights[1][30][30] = LevelHeights[1][31][30] = 2560;
  LowerLevelMap[17][17] = 0;  // in the band: closed all the same
  CellWordTable[40][40] = 0x1234;
  CellWordTable[10][10] = 0x1234;  // outside the area
  ASSERT_EQ(world->ResetGrids(3, 0), 1);

  for (int y = 16; y < 80; ++y) {
    for (int x = 16; x < 80; ++x) {
      bool band = y < 20 || y >= 76 || x < 20 || x >= 76;
      uint32_t expected = band ? 255u : x == 30 && y == 30 ? kLowerLevelOpen : 0u;
      ASSERT_EQ(CellWordTable[y][x], expected) << x << "," << y;
    }
  }
  EXPECT_EQ(LevelHeights[1][30][30], kGroundHeight);
  EXPECT_EQ(LevelHeights[1][31][30], 2560);
  EXPECT_EQ(CellWordTable[10][10], 0x1234u);
  EXPECT_EQ(Lines("slopes"), std::vector<std::string>{});  // flag bit 1: no rebuild
}

TEST_F(WorldGrid, AResetClearsTheDerivedTablesOfTheAreaOnly) {
  auto fill = [](int x, int y) {
    TerrainClassMap[y][x] = 7;
    CellOccupancyBits[y][x] = 7;
    CellFootprintMap[y][x] = 7;
    TerrainTileMap[y][x] = 7;
    RegionPlanes[3][y][x] = 7;
    HalfCellLight[y][x / 2] = 7;
    SquarePlayerCounts[y / 4][x / 4][15] = 7;
    SquarePlayerMask[y / 4][x / 4] = 7;
    CloudMap[y / 4][x / 4] = 7;
  };
  fill(16, 16);
  fill(79, 79);
  fill(15, 40);  // one cell left of the area
  fill(80, 12);  // one square right of the area and above it
  ASSERT_EQ(world->ResetGrids(1 | 2, 0), 1);
  for (int at : {16, 79}) {
    EXPECT_EQ(TerrainClassMap[at][at] | CellOccupancyBits[at][at] | CellFootprintMap[at][at], 0);
    EXPECT_EQ(TerrainTileMap[at][at] | RegionPlanes[3][at][at] | HalfCellLight[at][at / 2], 0u);
    EXPECT_EQ(
        SquarePlayerCounts[at / 4][at / 4][15] | SquarePlayerMask[at / 4][at / 4] | CloudMap[at / 4][at / 4],
        0);
  }
  EXPECT_EQ(TerrainClassMap[40][15], 7);
  EXPECT_EQ(HalfCellLight[40][7], 7);
  EXPECT_EQ(SquarePlayerMask[3][20], 7);
  EXPECT_EQ(CloudMap[3][20], 7);
}

TEST_F(WorldGrid, DeferredRebuildsWaitForTheFinalResetWhichRebuildsBothLevels) {
  ASSERT_EQ(world->ResetGrids(0x80000001, 1), 1);
  EXPECT_EQ(Lines("slopes"), (std::vector<std::string>{"slopes 16,16,80,80 0", "slopes 16,16,80,80 0"}));
  EXPECT_TRUE(world->worldFlags & kWorldRebuildDeferred);

  fakes->log.clear();
  TerrainClassMap[40][40] = 0x1111;
  EXPECT_EQ(world->RebuildGrid({36, 36, 44, 44}, 0, 1), 1);
  EXPECT_EQ(fakes->log, CallLog{});
  EXPECT_EQ(TerrainClassMap[40][40], 0x1111);

  ASSERT_EQ(world->ResetGrids(0, 0), 1);
  EXPECT_FALSE(world->worldFlags & kWorldRebuildDeferred);
  EXPECT_EQ(Lines("slopes").size(), 2u);
  EXPECT_EQ(TerrainClassMap[40][40], kFlatClass);

  // A failed rebuild of level 0 fails the reset before level 1 is tried.
  fakes->log.clear();
  services.lightResult = 0;
  EXPECT_EQ(world->ResetGrids(0x80000000, 0), 0);
  EXPECT_EQ(Lines("slopes"), (std::vector<std::string>{"slopes 16,16,80,80 0"}));
  EXPECT_FALSE(world->worldFlags & kWorldRebuildDeferred);
}

TEST_F(WorldGrid, ARebuildRunsTheFixUpRegionsClassesLightTextureAndPanelInOrder) {
  static int fixUpAnswer;
  fixUpAnswer = 1;
  WorldHooks().fixUpTiles = [](CWorld*, const CGridRect& r, int level) {
    CRecordingObject::Log("fix-up " + vt_test::RectText(r) + " " + std::to_string(level));
    return fixUpAnswer;
  };
  WorldHooks().rebuildRegions = [](CWorld*, const CGridRect& r, int level) {
    CRecordingObject::Log("regions " + std::to_string(level));
  };
  world->worldFlags = kWorldShown;  // a new world defers its rebuilds until its first reset
  world->terrainTexture = reinterpret_cast<CTexture*>(0x200);
  services.panelWorld = world;
  services.logPhases = true;
  const CGridRect r{40, 40, 48, 44};
  EXPECT_EQ(world->RebuildGrid(r, 0, 1), 1);
  EXPECT_EQ(fakes->log,
            (CallLog{"fix-up 40,40,48,44 0", "phase 8", "regions 0", "phase 9", "phase 10",
                     "slopes 40,40,48,44 0", "texture 40,40,48,44", "panel rect 40,40,48,44 0", "phase 11"}));

  // Level 1: no classes, no texture; a fix-up that changed nothing leaves the regions.
  fakes->log.clear();
  fixUpAnswer = 0;
  services.lightResult = 5;
  EXPECT_EQ(world->RebuildGrid(r, 1, 1), 5);
  EXPECT_EQ(fakes->log, (CallLog{"fix-up 40,40,48,44 1", "phase 8", "phase 9", "slopes 40,40,48,44 0",
                                 "panel rect 40,40,48,44 1"}));

  // No redraw asked, or a world not shown: no texture.
  fakes->log.clear();
  world->RebuildGrid(r, 0, 0);
  world->worldFlags &= ~kWorldShown;
  world->RebuildGrid(r, 0, 1);
  EXPECT_EQ(Lines("texture"), std::vector<std::string>{});
  world->terrainTexture = nullptr;
}

TEST_F(WorldGrid, TheClassMapSmoothsInsideTheBorderAndClosesTheBorder) {
  // A plateau 640 above the base, a bump of 64 at one corner point, a spike and a raised edge
  // column of corner points at the area's left.
  for (int y = 40; y <= 50; ++y) {
    for (int x = 40; x <= 50; ++x) TerrainHeights[y][x] = 2048 + 640;
  }
  TerrainHeights[30][30] = 2048 + 64;
  TerrainHeights[60][60] = 2048 + 4000;
  for (int y = 16; y < 80; ++y) TerrainHeights[y][16] = 3000;
  for (auto& row : TerrainClassMap) {
    for (uint16_t& value : row) value = 0xABCD;
  }
  world->ResetGrids(0, 0);

  EXPECT_EQ(TerrainClassMap[45][45], ((2688 + 384) >> 1) | 3 << 12);  // high ground
  EXPECT_EQ(TerrainClassMap[30][30], ((2050 + 384) >> 1) | 3 << 12);  // above its smoothed height
  EXPECT_EQ(TerrainClassMap[35][35], kFlatClass);
  // The spike's smoothed height is held at 96 below its own.
  EXPECT_EQ(TerrainClassMap[60][60], ((3048 - 96 + 384) >> 1) | 3 << 12);
  // The 2-cell border is closed with the stored height, whatever it is.
  EXPECT_EQ(TerrainClassMap[40][17], kClosedFlat);
  EXPECT_EQ(TerrainClassMap[40][78], kClosedFlat);
  EXPECT_EQ(TerrainClassMap[16][40], kClosedFlat);
  EXPECT_EQ(TerrainClassMap[40][16], ((3000 + 384) >> 1) | 0xF000);
  // The first cell inside takes its own height for the raised neighbours at the edge.
  EXPECT_EQ(TerrainClassMap[40][18], kFlatClass);
  // Outside the area nothing changes.
  EXPECT_EQ(TerrainClassMap[40][15], 0xABCD);
  EXPECT_EQ(TerrainClassMap[80][40], 0xABCD);
}

TEST_F(WorldGrid, ARebuiltRectangleReachesTwoCellsBeyondItOnEachSide) {
  world->ResetGrids(0, 0);
  for (auto& row : TerrainClassMap) {
    for (uint16_t& value : row) value = 0xABCD;
  }
  world->RebuildGrid({40, 40, 44, 44}, 0, 0);
  EXPECT_EQ(TerrainClassMap[38][38], kFlatClass);
  EXPECT_EQ(TerrainClassMap[45][45], kFlatClass);
  EXPECT_EQ(TerrainClassMap[37][40], 0xABCD);
  EXPECT_EQ(TerrainClassMap[40][46], 0xABCD);
  world->RebuildGrid({16, 16, 20, 20}, 0, 0);  // at the area's corner
  EXPECT_EQ(TerrainClassMap[14][14], 0xABCD);
  EXPECT_EQ(TerrainClassMap[16][16], kClosedFlat);
  EXPECT_EQ(TerrainClassMap[21][21], kFlatClass);
}

TEST_F(WorldGrid, RedrawAreaDrawsOnlyAShownWorldsTextureUnlessSkipped) {
  struct Case {
    bool shown;
    bool texture;
    int skip;
    bool drawn;
  };
  const Case cases[] = {
      {true, true, 0, true}, {true, true, 1, false}, {false, true, 0, false}, {true, false, 0, false}};
  for (const Case& c : cases) {
    fakes->log.clear();
    world->worldFlags = c.shown ? kWorldShown : 0;
    world->terrainTexture = c.texture ? reinterpret_cast<CTexture*>(0x200) : nullptr;
    EXPECT_EQ(world->RedrawArea({20, 20, 24, 24}, c.skip), 1);
    EXPECT_EQ(Lines("texture").size(), c.drawn ? 1u : 0u) << c.shown << c.texture << c.skip;
  }
  world->terrainTexture = nullptr;
}

TEST_F(WorldGrid, FinishLoadResetsThenRestoresOtherObjectsBeforeUnitsAndRebuildsOnce) {
  Place("unit", 20, 16, kClassIdUnit);
  Place("rock", 30, 16);
  Place("flyer", 17, 30, kClassIdFlyingUnit);
  Place("crate", 18, 30, kClassIdArtefact);
  LowerLevelMap[40][40] = 10;
  fakes->log.clear();
  world->worldFlags = 0;

  EXPECT_EQ(world->FinishLoad(), 1);
  EXPECT_EQ(fakes->log, (CallLog{"restore rock", "restore crate", "restore unit", "restore flyer",
                                 "slopes 16,16,80,80 0", "slopes 16,16,80,80 0"}));
  EXPECT_EQ(CellWordTable[40][40], kLowerLevelOpen);  // re-initialised
  EXPECT_FALSE(world->worldFlags & kWorldRebuildDeferred);
  EXPECT_EQ(services.phases[7], 1);
  EXPECT_EQ(services.phases[6], 2 * 16 * 16);  // after each square of each pass

  services.lightResult = 0;
  EXPECT_EQ(world->FinishLoad(), 0);
}

TEST_F(WorldGrid, FinishLoadDrawsTheTextureOfAShownWorldUnlessDrawnForTheLoadedTerrain) {
  struct Case {
    uint32_t flags;
    bool texture;
    bool sameTerrain;
    bool panelShowsWorld;
    CallLog expected;
  };
  const Case cases[] = {
      {0, false, false, true, {}},
      {kWorldShown, true, true, true, {}},
      {kWorldShown, true, false, false, {"preview (current)"}},
      {kWorldShown, false, true, true, {"preview (current)", "panel masks"}},
  };
  LoadedTerrainIdentity.bytes[0] = 9;
  CWorld* before = WorldSlots.current = nullptr;
  for (const Case& c : cases) {
    world->worldFlags = c.flags;
    world->terrainTexture = c.texture ? reinterpret_cast<CTexture*>(0x300) : nullptr;
    world->textureTerrainIdentity = c.sameTerrain ? LoadedTerrainIdentity : pal::Guid();
    services.panelWorld = c.panelShowsWorld ? world : nullptr;
    fakes->log.clear();
    world->FinishLoad();
    EXPECT_EQ(TextureLines(), c.expected);
    EXPECT_EQ(WorldSlots.current, before);
    if (!c.expected.empty()) EXPECT_EQ(world->textureTerrainIdentity.bytes[0], 9);
  }
  // The map panel that shows the new texture already needs no refresh.
  world->terrainTexture = nullptr;
  services.panelTexture = services.previewTexture;
  fakes->log.clear();
  world->FinishLoad();
  EXPECT_EQ(TextureLines(), CallLog{"preview (current)"});
  world->terrainTexture = nullptr;
}

TEST_F(WorldGrid, FinishMissionLoadTellsTheObjectsAndRedrawsTheShownWorldsInTheSlots) {
  Place("rock", 30, 16);
  CRecordingObject* part = Place("part", 31, 16);
  part->parent = part;
  Place("unit", 20, 40, kClassIdUnit);
  CWorld* shown = NewWorld({96, 96, 128, 128});
  CWorld* hidden = NewWorld({128, 96, 160, 128});
  shown->worldFlags = kWorldShown;
  hidden->worldFlags = 0;
  ASSERT_EQ(AddWorldToSlot(shown), 0);
  ASSERT_EQ(AddWorldToSlot(hidden), 1);
  world->worldFlags = kWorldRebuildDeferred;
  fakes->log.clear();

  world->FinishMissionLoad();
  EXPECT_EQ(fakes->log, (CallLog{"placed rock", "placed unit", "slopes 16,16,80,80 0", "slopes 16,16,80,80 0",
                                 "preview (current)"}));
  part->parent = nullptr;
}

}  // namespace
