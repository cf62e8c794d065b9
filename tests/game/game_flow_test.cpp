// The least game flow: a campaign begun from the console, the simulation step's order through
// recording hooks and neighbours, the interface step's loads, and the day clock and quit request
// of its script-interface answers, and the graphics layer's cameras behind the script interface.
#include "game/game_flow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "game/place_object.h"
#include "game/script_game_flow.h"
#include "game/state_checksum.h"
#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "media/keyboard_mouse.h"
#include "scene/render_switches.h"
#include "scene/world_renderer.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/script_neighbours.h"
#include "tests/scriptapi/script_interface_fixture.h"
#include "tests/scriptapi/tracing_program.h"
#include "tests/support/recording_script_neighbours.h"
#include "world/game_flow_state.h"
#include "world/world.h"
#include "world/world_services.h"

namespace {

using Log = std::vector<std::string>;
using vt_test::TakeScreenText;

// Shared by the hooks and the logging host, so the entries show the order in which GameStep
// reaches them. The hooks are lambdas without captures, hence a global.
Log g_log;
// The world a test puts in slot 0, or null when it makes none; TearDown works out who has to
// delete it.
CWorld* g_world = nullptr;

// A host that logs its ticks and whether its world was current then.
class CLoggingHost : public CMissionHostBase {
 public:
  explicit CLoggingHost(CWorld* world) : m_world(world) {}
  // The check is made at the moment of the tick, so the entry shows whether GameStep made this
  // world current before calling its host.
  void Tick(int) override { g_log.push_back(WorldSlots.current == m_world ? "world tick (current)" : "world tick"); }

 private:
  CWorld* m_world;
};

// The program leaves a trace in the screen text: "f3," for function 3, "f4:2," for function 4
// called with 2, "s1," for the first step of its state and "e0:3," for the mission chosen event
// with 3.
std::string CampaignProgram() {
  vt_test::CTracingProgram p;
  p.CountingState();
  p.Function(3, 0);
  p.Function(4, 1);
  p.Event(eCampaignEventMissionChosen, 1);
  return p.Bytes();
}

class GameFlowTest : public vt_test::ScriptInterfaceTest {
 protected:
  void SetUp() override {
    ScriptInterfaceTest::SetUp();
    SetMissionHostFactory([](CWorld* world, CScriptInstance*) -> CMissionHostBase* { return new CLoggingHost(world); });
    SetScriptGameFlow(&flow);
    Mount({Member("Scripts\\Campaigns\\Demo.eco", 1, CampaignProgram())});
    CGameFlowHooks& hooks = GameFlowHooks();
    // The entry holds the tick and the script text taken at this moment. Text traced before the
    // budget hook therefore lands in this entry, which proves that the campaign ran first.
    hooks.advanceRouteSearchBudget = [] { g_log.push_back("budget " + std::to_string(GameTick) + " " + TakeScreenText()); };
    hooks.tickGameMode = [] { g_log.push_back("game mode"); };
    hooks.refreshMapPanel = [] { g_log.push_back("map panel"); };
    hooks.startStopSimulation = [](int flag) {
      g_log.push_back("simulation " + std::to_string(flag));
      return 1;
    };
    // Cleared last, so a test starts without entries from the set-up.
    g_log.clear();
  }
  void TearDown() override {
    // The shutdown ends the worlds still in their slots.
    bool inSlot = g_world && WorldSlots.slots[0] == g_world;
    ShutdownCampaignGameData();
    EXPECT_EQ(WorldSlots.slots[0], nullptr);
    WorldSlots = CWorldSlots();
    // A world that was in slot 0 has already been ended by the shutdown, and deleting it here
    // would free it twice.
    if (!inSlot) delete g_world;
    g_world = nullptr;
    GameFlowHooks() = CGameFlowHooks();
    // The flow is a member of this fixture, so the global pointer to it must be gone before the
    // fixture is destroyed.
    SetScriptGameFlow(nullptr);
    ScriptArcade().SetArcadePlayerCount(1);
    GameState = kGameStateNothingLoaded;
    GameTick = 0;
    DayClock = 0;
    GameFlags = 0;
    DestroyConsole();
    ScriptInterfaceTest::TearDown();
  }

  // Declared before the flow that points to it, so it is built first and destroyed last.
  Log flowLog;
  vt_test::CRecordingScriptGameFlow flow{&flowLog};
};

std::u16string g_printed;
// Appends, so a test clears g_printed before each command whose output it wants to see alone.
void KeepOutput(const char16_t* text) { g_printed += text; }

TEST_F(GameFlowTest, TheConsoleBeginsACampaignOrSaysThereIsNone) {
  CreateConsole();
  g_printed.clear();
  GetConsole()->SetOutput(KeepOutput, nullptr);
  RegisterGameFlowConsoleEntries();
  // A value other than 0, so the check below can tell that a refused campaign did not restart the
  // tick.
  GameTick = 5;
  // Execute answers 1 for a missing campaign too; the failure shows only in the printed text and
  // the unchanged state.
  EXPECT_EQ(GetConsole()->Execute("Game.BeginCampaign Missing 1"), 1);
  EXPECT_NE(g_printed.find(u"Game.BeginCampaign: no campaign Missing"), std::u16string::npos);
  EXPECT_EQ(GameState, kGameStateNothingLoaded);
  EXPECT_EQ(GameTick, 5u);
  EXPECT_TRUE(g_log.empty());

  g_printed.clear();
  EXPECT_EQ(GetConsole()->Execute("Game.BeginCampaign Demo 2"), 1);
  EXPECT_EQ(g_printed.find(u"no campaign"), std::u16string::npos);
  // Function 3 runs first, then function 4 with the 2 from the command line, then one step of the
  // state.
  EXPECT_EQ(TakeScreenText(), "f3,f4:2,s1,");
  EXPECT_EQ(GameState, kGameStateMission);
  // 0x1800 is 6144, and the day clock starts at the same value. The first step afterwards is
  // therefore tick 6145, as the step test below expects.
  EXPECT_EQ(GameTick, 0x1800u);
  EXPECT_EQ(DayClock, 0x1800u);
  EXPECT_EQ(g_log, Log{"simulation 1"});
}

TEST_F(GameFlowTest, TheConsoleSetsOrSwitchesTheDetailLevel) {
  CreateConsole();
  g_printed.clear();
  GetConsole()->SetOutput(KeepOutput, nullptr);
  RegisterGameFlowConsoleEntries();
  // The renderer's flags are global, so they are kept here and put back at the end.
  int32_t renderFlags = RendererOps.renderFlags;
  struct Case {
    const char* line;
    float lowResDistance;
    int lowResTextures;
  } cases[] = {
      {"Game.DetailLevel 0", 25.0f, 1},
      {"Game.DetailLevel 1", 25.0f, 1},  // not a level: nothing changes
      {"Game.DetailLevel 2", 400.0f, 0},
      {"Game.DetailLevel 0", 25.0f, 1},
      {"Game.DetailLevel", 400.0f, 0},  // the stored level 0 switches to high detail
      {"Game.DetailLevel low", 400.0f, 0},
  };
  // The rows depend on their order, as each starts from the level the last one left. Level 1 still
  // shows the 25 and 1 of level 0, and "low" still shows the 400 and 0 that the switch before it
  // set.
  for (const Case& c : cases) {
    EXPECT_EQ(GetConsole()->Execute(c.line), 1) << c.line;
    EXPECT_EQ(WorldRendererSettings.lowResDistance, c.lowResDistance) << c.line;
    EXPECT_EQ(RenderSwitches[eSwitchLowResTextures], c.lowResTextures) << c.line;
  }
  EXPECT_NE(g_printed.find(u"Game.DetailLevel: low is not a level"), std::u16string::npos);
  WorldRendererSettings = CWorldRendererSettings();
  ResetRenderSwitches();
  RendererOps.renderFlags = renderFlags;
}

TEST_F(GameFlowTest, TheConsolePrintsTheStateChecksumWithTheTick) {
  CreateConsole();
  g_printed.clear();
  GetConsole()->SetOutput(KeepOutput, nullptr);
  RegisterGameFlowConsoleEntries();
  GameTick = 1234;
  EXPECT_EQ(GetConsole()->Execute("Game.Checksum"), 1);
  char expected[64];
  // The tick is printed in decimal and the checksum as 16 hexadecimal digits with leading zeros.
  std::snprintf(expected, sizeof expected, "checksum 1234 %016llx",
                static_cast<unsigned long long>(ComputeStateChecksum()));
  std::u16string wide(expected, expected + std::strlen(expected));
  EXPECT_NE(g_printed.find(wide), std::u16string::npos);
  // Flips a single bit of the day clock. The tick stays 1234, so the old line can be missing from
  // the new output only because the checksum differs.
  DayClock ^= 1;
  g_printed.clear();
  GetConsole()->Execute("Game.Checksum");
  EXPECT_EQ(g_printed.find(wide), std::u16string::npos) << "the state changed";
}

TEST_F(GameFlowTest, ShowLevelWaitsForTheInterfaceStepAndSaysWhenTheLevelIsMissing) {
  CreateConsole();
  g_printed.clear();
  GetConsole()->SetOutput(KeepOutput, nullptr);
  RegisterGameFlowConsoleEntries();
  // The command only stores the request and answers 1, so a missing level cannot be reported until
  // InterfaceStep tries to load it.
  EXPECT_EQ(GetConsole()->Execute("Game.ShowLevel Missing under"), 1);
  EXPECT_EQ(g_printed.find(u"could not be loaded"), std::u16string::npos) << "nothing before the step";
  InterfaceStep(0);
  EXPECT_NE(g_printed.find(u"Game.ShowLevel: level Missing could not be loaded"), std::u16string::npos);
  EXPECT_EQ(WorldSlots.slots[0], nullptr);
  EXPECT_EQ(GameState, kGameStateNothingLoaded);
  g_printed.clear();
  InterfaceStep(0);
  EXPECT_TRUE(g_printed.empty()) << "the request ran once";
}

TEST_F(GameFlowTest, PlaceObjectWaitsForTheInterfaceStepAndRefusesWhatItCannotPlace) {
  CreateConsole();
  g_printed.clear();
  GetConsole()->SetOutput(KeepOutput, nullptr);
  RegisterGameFlowConsoleEntries();
  // The y is missing, so the usage is printed at once and no interface step is needed.
  GetConsole()->Execute("Game.PlaceObject CRATE 4");
  EXPECT_NE(g_printed.find(u"Game.PlaceObject: <type> <x> <y>"), std::u16string::npos);
  g_printed.clear();
  // A complete line is stored without looking for a world; that check comes in the step.
  GetConsole()->Execute("Game.PlaceObject CRATE 4 5");
  EXPECT_EQ(g_printed.find(u"Game.PlaceObject:"), std::u16string::npos) << "nothing before the step";
  InterfaceStep(0);
  EXPECT_NE(g_printed.find(u"Game.PlaceObject: CRATE has no world to go into"), std::u16string::npos);
  // With a world current, the direct call gets past the world check and reaches the check of the
  // type name.
  CWorld world;
  WorldSlots.current = &world;
  g_printed.clear();
  EXPECT_EQ(PlaceObject("NO_SUCH_TYPE", 4, 5), 0);
  EXPECT_NE(g_printed.find(u"NO_SUCH_TYPE is not a parameter type"), std::u16string::npos);
  // The world is a local, so the global pointer must not outlive it.
  WorldSlots.current = nullptr;
  g_printed.clear();
  InterfaceStep(0);
  EXPECT_EQ(g_printed.find(u"Game.PlaceObject:"), std::u16string::npos) << "the request ran once";
}

TEST_F(GameFlowTest, AStepInPlayRunsTheCampaignBudgetPlayersWorldsAndGameModeInOrder) {
  ASSERT_EQ(BeginCampaign("Demo", 0, 2), 1);
  EXPECT_EQ(ScriptArcade().GetArcadePlayerCount(), 2);
  // Drops the text traced while the campaign began, so the budget entry below holds only what the
  // step itself traced.
  TakeScreenText();
  flowLog.clear();
  // On the heap because the shutdown in TearDown ends a world that is still in its slot.
  g_world = new CWorld;
  WorldSlots.slots[0] = g_world;
  g_log.clear();
  SetPendingCampaignEvent(3);
  GameStep(0);
  // The tick goes from 6144 to 6145 before the budget hook runs. The campaign has by then taken
  // its second step and received the event with 3; the world and the game mode follow.
  EXPECT_EQ(g_log, (Log{"budget 6145 s2,e0:3,", "world tick (current)", "game mode"}));
  EXPECT_EQ(WorldSlots.current, nullptr) << "the world is current only while it ticks";
  EXPECT_TRUE(flowLog.empty());
  g_log.clear();
  GameStep(0);
  // The autosave is asked for in one step and carried out in the next, so the flow's log was still
  // empty after the first.
  EXPECT_EQ(flowLog, Log{"autosave"}) << "the chosen mission asked for the autosave";
  EXPECT_EQ(g_log, (Log{"budget 6146 s3,", "world tick (current)", "game mode"}));

  int panels = 0;
  // These are ticks 6147 to 6157. Eleven steps in a row hold exactly one refresh wherever the
  // count of 11 stands, and the refresh has to be the last entry of its step.
  for (int i = 0; i < 11; ++i) {
    g_log.clear();
    GameStep(0);
    panels += g_log.back() == "map panel";
  }
  EXPECT_EQ(panels, 1) << "every 11th step";
  TakeScreenText();
}

TEST_F(GameFlowTest, OutsidePlayOnlyTheGameModeTicks) {
  // The tick is set to 7 for each state and must still be 7 after the step, so neither the
  // campaign nor the clock advances in them.
  for (int state : {kGameStateEditor, kGameStateFrontEnd, kGameStateNothingLoaded}) {
    GameState = state;
    GameTick = 7;
    g_log.clear();
    GameStep(0);
    EXPECT_EQ(g_log, Log{"game mode"}) << state;
    EXPECT_EQ(GameTick, 7u);
  }
}

TEST_F(GameFlowTest, TheInterfaceStepRunsTheQueuedLoads) {
  Campaign().loadQueue.Add({0, 5, -1});  // past the empty table: skipped
  InterfaceStep(0);
  EXPECT_EQ(Campaign().loadQueue.GetSize(), 0);
  // The views are hidden before anything else, even though the only queued load is skipped. With
  // an empty queue the second step makes no call at all.
  EXPECT_EQ(flowLog.front(), "hide views 1");
  flowLog.clear();
  InterfaceStep(0);
  EXPECT_TRUE(flowLog.empty());
}

TEST_F(GameFlowTest, TheLeastAnswersMoveTheDayClockAskToQuitAndRebuildTheInterface) {
  // Replaces the recording flow of SetUp with the real answers; TearDown takes them out again.
  InstallScriptGameFlow();
  constexpr uint32_t kDay = 0x4000;
  // The clock only moves forward, to the next time the phase comes round. Phase 10 lies 640 ticks
  // into the day, 64 ticks to a unit: from 100 the same day's 640 is ahead, but from 640 or 700 it
  // is the next day's.
  struct Case {
    uint32_t clock;
    int32_t phase;
    uint32_t expected;
  } cases[] = {
      {3 * kDay, 0, 4 * kDay},              // at the start of a day: a whole day on
      {3 * kDay + 100, 10, 3 * kDay + 640},
      {3 * kDay + 640, 10, 4 * kDay + 640},  // already there
      {3 * kDay + 700, 10, 4 * kDay + 640},
  };
  for (const Case& c : cases) {
    DayClock = c.clock;
    ScriptGameFlow().SetDayClockPhase(c.phase);
    EXPECT_EQ(DayClock, c.expected) << c.clock << " " << c.phase;
  }
  ScriptGameFlow().RequestQuitOnMenu(0);
  EXPECT_EQ(GameFlags & 0x200000u, 0x200000u);
  ScriptGameFlow().InitInterface(320, 200, "InterfaceUSA", 0);
  // 320 * 8 / 2 is 1280 across, and 200 * 8 / 2 is 800 down.
  EXPECT_EQ(InputCursor.x, 320 * 8 / 2) << "the rebuilt interface centres the cursor";
  EXPECT_EQ(InputCursor.y, 200 * 8 / 2);
}

// The script interface's camera calls reach the graphics layer's cameras.
TEST(ScriptGraphics, SavesAndRestoresTheGraphicsLayersCameras) {
  InstallScriptGraphics();
  SetCameraCount(2);
  CameraPresetArray.SetSize(1);
  // Preset 0 names camera 1, so saving and restoring preset 0 has to follow this index to reach
  // the camera changed below.
  CameraPresetArray[0].cameraIndex = 1;
  CameraArray[1].x = 12.5f;
  ScriptGraphics().SaveCameraState(0);
  // Overwritten after the save, so the 12.5 can come back only from the preset.
  CameraArray[1].x = 99;
  ScriptGraphics().RestoreCameraState(0);
  EXPECT_EQ(CameraArray[1].x, 12.5f);
  ScriptGraphics().ReleaseTextureImages();  // no textures registered: nothing to free
  SetCameraCount(0);
  CameraPresetArray.SetSize(0, -1, 1);
  SetScriptGraphics(nullptr);
}

}  // namespace
