// The scene's neighbours: the chain of no nodes before the units' walk, the recording forms that
// later scene tests install, and the synthetic level read back from the world tables.
#include "scene/scene_neighbours.h"

#include <gtest/gtest.h>

#include "tests/support/neighbour_recorders.h"
#include "tests/support/synthetic_level.h"
#include "world/player.h"
#include "world/world.h"

namespace {

// Checks the table of interfaces through which the scene reaches its neighbours, and the builder
// that writes a synthetic level into the world's global grids. The recording forms replace the
// game flow and arcade entries for as long as their object lives and write the calls they receive
// to one log. The level tests write through chained calls and read the raw tables back, which are
// indexed by row first, as [y][x].
TEST(SceneNeighbours, AttachedEffectsHaveNoNodesUntilTheUnitsWalkIsInstalled) {
  CAttachedEffectNodes* nodes = GetSceneNeighbours().effectNodes;
  ASSERT_NE(nodes, nullptr);
  CAttachedEffectNode node;
  node.heading = 7;
  EXPECT_EQ(nodes->GetNodeCount(nullptr), 0);
  EXPECT_EQ(nodes->GetNode(nullptr, 0, &node), 0);
  EXPECT_EQ(node.heading, 7) << "a refused node is left as it was";
}

TEST(SceneNeighbours, RecordingFormsAreInstalledLogInOrderAndAreTakenOutAgain) {
  CSceneNeighbours before = GetSceneNeighbours();
  {
    // The inner block sets the lifetime: the constructor installs the forms, and the destructor
    // puts the former pointers back before the last two checks.
    vt_test::CRecordingNeighbours fakes;
    ASSERT_EQ(GetSceneNeighbours().gameFlow, &fakes.scene);
    ASSERT_EQ(GetSceneNeighbours().arcade, &fakes.arcade);
    fakes.scene.cursorShape = 0x24000000;
    fakes.scene.mapCursorShape = 12;
    fakes.scene.selectors[0] = fakes.scene.selectors[1] = 0x00010001;
    fakes.arcade.nukeRounds = 3;

    CSceneGameFlow& flow = *GetSceneNeighbours().gameFlow;
    CSceneArcade& arcade = *GetSceneNeighbours().arcade;
    flow.SetSessionState(4);
    EXPECT_EQ(flow.GetCursorShape(), 0x24000000u);
    EXPECT_EQ(flow.GetCursorForMapPoint(nullptr, 10, -1), 12u);
    uint32_t selectors[2] = {};
    flow.InterfaceFrameSelectors(selectors);
    EXPECT_EQ(selectors[1], 0x00010001u);
    flow.SetViewTunnelMode(1, 1);
    EXPECT_EQ(arcade.GetNukeRounds(1), 3);
    EXPECT_EQ(arcade.ArcadeHudPulseColour(1.0f), 0xFFFFFFu);
    const CArcadePlayerSlot* slots = nullptr;
    EXPECT_EQ(arcade.GetPlayerSlots(&slots), 0);
    arcade.DrawHud();
    flow.DrawInterfaceOverlay();

    // Game flow and arcade calls share this log, so their order across both interfaces is checked
    // too. Arguments are part of the entry: a null map point is written as "none" and 1.0f as
    // "1.00".
    const vt_test::NeighbourLog expected = {
        "SetSessionState 4",         "GetCursorShape",        "GetCursorForMapPoint none 10 -1",
        "InterfaceFrameSelectors",   "SetViewTunnelMode 1 1", "GetNukeRounds 1",
        "ArcadeHudPulseColour 1.00", "GetPlayerSlots",        "DrawHud",
        "DrawInterfaceOverlay"};
    EXPECT_EQ(fakes.log, expected);
  }
  EXPECT_EQ(GetSceneNeighbours().gameFlow, before.gameFlow);
  EXPECT_EQ(GetSceneNeighbours().arcade, before.arcade);
}

TEST(SyntheticLevel, WhatItDescribesIsWhatTheWorldTablesHold) {
  CWorld world;
  vt_test::CSyntheticLevel(&world, {16, 32, 80, 96})
      .Heights({16, 32, 80, 96}, 2048)
      .Heights({20, 40, 22, 42}, 3000)
      .Liquid({30, 50, 32, 51}, 0x3FFF)  // only the low 13 bits are the level
      .LiquidKind(2)
      .CellKind({30, 50, 32, 51}, 4)
      .CellBits({30, 50, 31, 51}, 0x08000000)
      .Tunnel({40, 60, 42, 61}, 9)
      .Hidden(1, {5, 6, 7, 7}, 0x0003)
      .Clouds({63, 63, 70, 70}, 200);  // clipped to the 64 x 64 squares

  EXPECT_EQ(world.GetArea(), (CGridRect{16, 32, 80, 96}));
  EXPECT_EQ(world.levelInfo.landKind, 2);
  EXPECT_EQ(TerrainHeights[32][16], 2048);
  // The smaller rectangle was written after the large one, so its 3000 replaces 2048 there.
  EXPECT_EQ(TerrainHeights[41][21], 3000);
  EXPECT_EQ(TerrainHeights[42][21], 2048) << "bottom is exclusive";
  EXPECT_EQ(TerrainHeights[0][0], 0) << "outside the area the grid stays clear";
  EXPECT_EQ(LiquidLevelMap[50][31], 0x1FFF);
  // Kind and bits are combined in one word: cell 30 holds 0x08000000 | 4. The bits' rectangle ends
  // before x = 31, so the next cell keeps the plain 4.
  EXPECT_EQ(CellWordTable[50][30], 0x08000004u);
  EXPECT_EQ(CellWordTable[50][31], 4u);
  EXPECT_EQ(LowerLevelMap[60][41], 9);
  EXPECT_EQ(CellWordTable[60][41] & kLowerLevelOpen, kLowerLevelOpen);
  // The first index is the side given to Hidden. The rectangle {5, 6, 7, 7} covers x 5 and 6 but
  // only row 6, which is why row 7 stays 0 below.
  EXPECT_EQ(SquareExploredMasks[1][6][6], 3);
  EXPECT_EQ(SquareExploredMasks[0][6][6], 0);
  EXPECT_EQ(SquareExploredMasks[1][7][6], 0);
  EXPECT_EQ(CloudMap[63][63], 200);
  EXPECT_EQ(CloudMap[62][63], 0);

  vt_test::CSyntheticLevel(nullptr);
  EXPECT_EQ(TerrainHeights[41][21], 0) << "a new level starts from a cleared grid";
  EXPECT_EQ(SquareExploredMasks[1][6][6], 0);
}

}  // namespace
