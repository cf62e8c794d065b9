// The arcade mode's stand-ins answer as with no arcade game running.
#include "arcade/arcade_stand_ins.h"

#include <gtest/gtest.h>

#include "scene/scene_neighbours.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"

namespace {

// Pins the answers the arcade interface gives once InstallArcadeStandIns has put its object into
// the scene neighbours. Each test installs first, then calls through that shared pointer; the
// second also swaps a game mode into the global PlayerTable and takes it out again.
TEST(ArcadeStandIns, EveryEntryAnswersNoArcadeGame) {
  InstallArcadeStandIns();
  ASSERT_NE(GetSceneNeighbours().arcade, nullptr);
  CSceneArcade& arcade = *GetSceneNeighbours().arcade;
  struct Case {
    const char* entry;
    int64_t got;
    int64_t expected;
  } cases[] = {
      {"ArcadeHudPulseColour", arcade.ArcadeHudPulseColour(1.0f), 0xFFFFFF},
      {"GetAutoTarget", arcade.GetAutoTarget(0) != nullptr, 0},
      {"GetNukeRounds", arcade.GetNukeRounds(1), 0},
      {"IsEnemyReloading", arcade.IsEnemyReloading(nullptr), 0},
      {"GetEnemyReloadPercent", arcade.GetEnemyReloadPercent(nullptr), 0},
      {"GetEnemyReloadModel", arcade.GetEnemyReloadModel() != nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.entry;
  arcade.DrawHud();
}

TEST(ArcadeStandIns, PlayerSlotsAreTheGameModesOwn) {
  InstallArcadeStandIns();
  CSceneArcade& arcade = *GetSceneNeighbours().arcade;
  // A pointer value that is neither null nor a real slot shows that the call itself wrote null; it
  // is never dereferenced.
  const CArcadePlayerSlot* slots = reinterpret_cast<const CArcadePlayerSlot*>(1);
  EXPECT_EQ(arcade.GetPlayerSlots(&slots), 0);
  EXPECT_EQ(slots, nullptr) << "no game mode, no slots";

  CGameController mode;
  mode.playerSlotCount = 1;
  mode.playerSlots[0].powerUpMask = 0x5;
  PlayerTable.gameMode = &mode;
  EXPECT_EQ(GameModeObject(), &mode);
  EXPECT_EQ(arcade.GetPlayerSlots(&slots), 1);
  EXPECT_EQ(slots, mode.playerSlots);
  EXPECT_EQ(slots[0].powerUpMask, 0x5u);
  // mode is a local, so the global pointer must be cleared before the test returns.
  PlayerTable.gameMode = nullptr;
}

}  // namespace
