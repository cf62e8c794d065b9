// The game flow's stand-ins answer as with nothing loaded and keep what they are given.
#include "game/game_flow_stand_ins.h"

#include <gtest/gtest.h>

#include "core/sound/sound_neighbours.h"
#include "gui/gui_game_flow.h"
#include "media/media_neighbours.h"
#include "scene/scene_neighbours.h"
#include "world/game_flow_state.h"

namespace {

class GameFlowStandIns : public testing::Test {
 protected:
  void SetUp() override { InstallGameFlowStandIns(); }
};

// The entries are called while the table is built and compared afterwards, so one wrong answer is
// reported by its entry name and the rest are still checked. Dynamic selection is the one option
// here that starts at 1.
TEST_F(GameFlowStandIns, SceneEntriesAnswerNothingLoaded) {
  ASSERT_NE(GetSceneNeighbours().gameFlow, nullptr);
  CSceneGameFlow& flow = *GetSceneNeighbours().gameFlow;
  struct Case {
    const char* entry;
    uint32_t got;
    uint32_t expected;
  } cases[] = {
      {"InterfaceFlags", flow.InterfaceFlags(), 0},
      {"GetCursorShape", flow.GetCursorShape(), 0},
      {"GetCursorForMapPoint", flow.GetCursorForMapPoint(nullptr, 5, 5), 0},
      {"IsEditorKeyHeld", static_cast<uint32_t>(flow.IsEditorKeyHeld()), 0},
      {"DynamicSelection", static_cast<uint32_t>(flow.GameOptions().dynamicSelection), 1},
      {"MeshShadows", static_cast<uint32_t>(flow.GameOptions().meshShadows), 0},
      {"MeshSpots", static_cast<uint32_t>(flow.GameOptions().meshSpots), 0},
      {"ShinningSideColor", static_cast<uint32_t>(flow.GameOptions().shinningSideColor), 0},
      {"stored detail level", static_cast<uint32_t>(flow.GameOptions().storedDetailLevel), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.entry;
  // The 7s are there to be overwritten: zeros afterwards show that the call wrote both words.
  uint32_t selectors[2] = {7, 7};
  flow.InterfaceFrameSelectors(selectors);
  EXPECT_EQ(selectors[0], 0u);
  EXPECT_EQ(selectors[1], 0u);
}

// GameOptions hands out a reference, so what is written through it must be readable when the flow
// is fetched again from the neighbours.
TEST_F(GameFlowStandIns, TheyKeepWhatTheyAreGiven) {
  CSceneGameFlow& flow = *GetSceneNeighbours().gameFlow;
  flow.GameOptions().meshShadows = 1;
  flow.GameOptions().storedDetailLevel = 2;
  EXPECT_EQ(GetSceneNeighbours().gameFlow->GameOptions().meshShadows, 1);
  EXPECT_EQ(GetSceneNeighbours().gameFlow->GameOptions().storedDetailLevel, 2);
  // Puts the default options back, so the values written above do not stay in the shared object.
  flow.GameOptions() = CSceneGameOptions();

  // Panes outside the four are ignored rather than written past the table.
  flow.SetViewTunnelMode(-1, 1);
  // -1 and 4 are the nearest values outside panes 0 to 3. There is no result to compare; the calls
  // only have to return.
  flow.SetViewTunnelMode(4, 1);
  flow.CloseHelpWindow();
}

TEST_F(GameFlowStandIns, SoundAndInputEntriesAnswerWithoutAProfile) {
  CSoundGameFlow& sound = *GetSoundNeighbours().gameFlow;
  EXPECT_EQ(sound.GetProfileMusicVolume(), 255);
  EXPECT_EQ(sound.GetProfileMainVolume(), 255);
  EXPECT_EQ(sound.GetOptionsSound3D(), 0);
  EXPECT_EQ(sound.GetGameModeMusicController(), nullptr);

  CMediaGameFlow& media = *GetMediaNeighbours().gameFlow;
  EXPECT_EQ(media.GetCursorScale(), 1.0f);
  CInputDeviceRecord record;
  // 99 is a marker: the call answers 0 and must leave it unchanged.
  record.firePrimary = 99;
  EXPECT_EQ(media.GetProfileDeviceRecord(0, &record), 0);
  EXPECT_EQ(record.firePrimary, 99) << "no profile: the record is left alone";
  EXPECT_EQ(media.ForceFeedbackEnabled(), 0);
  EXPECT_EQ(media.JoystickCursorEnabled(), 0);
}

// This test has no fixture and reads process-wide globals, so a test that runs earlier in the same
// process has to put GameState and GameFlags back.
TEST(GameFlowState, StartsWithNothingLoadedAndTheGameModeIsThePlayerTables) {
  EXPECT_EQ(GameState, 5);
  EXPECT_EQ(GameFlags, 0u);
  EXPECT_EQ(GameModeObject(), nullptr);
  CGameController controller;
  EXPECT_EQ(controller.GetAnimationTime(), 0);
  EXPECT_EQ(controller.playerSlotCount, 0);
  EXPECT_EQ(controller.playerSlots[0].helicopter, nullptr);
}

}  // namespace

namespace {

TEST(GameFlowInterface, TheGuiReadsTheWorldsGameFlowState) {
  InstallGameFlowStandIns();
  CGuiGameFlow& flow = GetGuiGameFlow();
  // The checks below are EXPECT and not ASSERT, so these saved values are put back even when one
  // of them fails.
  int savedState = GameState;
  uint32_t savedFlags = GameFlags, savedTick = GameTick;
  GameState = kGameStateFrontEnd;
  GameFlags = 0x24;
  GameTick = 1234;
  EXPECT_EQ(flow.GameState(), kGameStateFrontEnd);
  EXPECT_EQ(flow.GameFlags(), 0x24u);
  EXPECT_EQ(flow.GameTickCounter(), 1234u);
  EXPECT_EQ(flow.HasGameModeObject(), GameModeObject() != nullptr);
  uint32_t selectors[2] = {7, 7};
  flow.InterfaceFrameSelectors(selectors);
  // The OR is 0 only if both words are 0.
  EXPECT_EQ(selectors[0] | selectors[1], 0u);
  GameState = savedState;
  GameFlags = savedFlags;
  GameTick = savedTick;
  SetGuiGameFlow(nullptr);
}

}  // namespace
