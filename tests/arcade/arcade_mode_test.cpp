// The arcade mode's least form: the game-mode object made once for the player and stored with
// the game, and a mission's end kept with its result until the next interface step answers it
// as the end menu would.
#include "arcade/arcade_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "core/object_stream.h"
#include "game/game_flow.h"
#include "game/script_game_flow.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/mission_host.h"
#include "scriptapi/script_neighbours.h"
#include "tests/core/stream_fixture.h"
#include "tests/scriptapi/script_interface_fixture.h"
#include "tests/scriptapi/tracing_program.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/player.h"
#include "world/track_network.h"
#include "world/world.h"
#include "world/world_hooks.h"
#include "world/world_setup.h"
#include "world/world_slots.h"

namespace {

using Log = std::vector<std::string>;
using vt_test::TakeScreenText;

// The native's number, used both to look the routine up and to call it; the two must agree.
constexpr int32_t kEndMission = 763;

// These are globals because the console output and the pause hook are captureless functions with
// nowhere else to keep what they see.
Log g_log;
std::u16string g_printed;
void KeepOutput(const char16_t* text) { g_printed += text; }

// State 0 counts; events 1 and 2 (the mission's end) trace themselves.
std::string CampaignProgram() {
  vt_test::CTracingProgram p;
  p.CountingState();
  // The 2 is the number of arguments traced: ending mission 4 with result 1 leaves "e1:4:1," and
  // then "e2:4:1,".
  p.Event(eCampaignEventMissionEnding, 2);
  p.Event(eCampaignEventMissionEnded, 2);
  return p.Bytes();
}

// A stored game mode that claims three player slots.
class CWildController : public CGameController {
 public:
  // Calls the flag object's Save and not the controller's, so it can write its own count as the
  // third number, one above kArcadePlayerSlots.
  int Save(CStream& stream) override {
    CFlagObject::Save(stream);
    stream.WriteDword(1).WriteDword(1).WriteDword(kArcadePlayerSlots + 1);
    return 1;
  }
};

class ArcadeModeTest : public vt_test::ScriptInterfaceTest {
 protected:
  void SetUp() override {
    ScriptInterfaceTest::SetUp();
    RegisterWorldClasses();
    Mount({Member("Scripts\\Campaigns\\Demo.eco", 1, CampaignProgram())});
    InstallScriptGameFlow();
    InstallArcadeMode();
    // Stands in for the real pause, so the tests see when the simulation is stopped (1) and
    // resumed (0).
    GameFlowHooks().pauseSimulation = [](int flag) {
      g_log.push_back("pause " + std::to_string(flag));
      return 1;
    };
    CreateConsole();
    GetConsole()->SetOutput(KeepOutput, nullptr);
    // Cleared last, so nothing logged or printed during the set-up counts in a test.
    g_log.clear();
    g_printed.clear();
  }
  void TearDown() override {
    // Runs before the checks and resets below, because the game mode must be gone through the
    // shutdown itself. Tests therefore leave the mode they created alone.
    ShutdownCampaignGameData();
    EXPECT_EQ(GameModeObject(), nullptr) << "the shutdown deletes the game mode";
    RemovePlayers();
    // The slots, hooks, flow and game state are globals, so they go back to their defaults for the
    // next test.
    WorldSlots = CWorldSlots();
    RemoveArcadeMode();
    SetScriptGameFlow(nullptr);
    GameFlowHooks() = CGameFlowHooks();
    GameState = kGameStateNothingLoaded;
    GameTick = 0;
    DestroyConsole();
    ScriptInterfaceTest::TearDown();
  }

  // A started campaign with mission 4 running in slot 0's world, its start trace taken.
  CMissionHost* MissionInSlotZero() {
    EXPECT_EQ(StartCampaign("Demo", 0), 1);
    // Both the current mission and the slot's mission are set, by hand, before the world is added;
    // the 4 is the mission number seen later in the traces.
    Campaign().currentMission = Campaign().slotMission[0] = 4;
    auto* world = new CWorld;
    EXPECT_EQ(AddWorldToSlot(world, 0), 0);
    // Takes the start trace and drops it, so a later TakeScreenText shows just what the test
    // caused.
    TakeScreenText();
    return dynamic_cast<CMissionHost*>(world->GetMissionHost());
  }
  static void EndMission(CMissionHost* host, int32_t result) {
    // Goes through the native's own entry with its arguments as 32-bit words, the host first and
    // then the result.
    vt_test::CallRoutineWords(kEndMission, GetNativeRoutine(kEndMission),
                              {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(host)), static_cast<uint32_t>(result)});
  }
};

TEST_F(ArcadeModeTest, TheGameModeIsMadeOnceAndAimedAtEachNewPlayer) {
  CPlayer* two = CreateSessionPlayer(2, 2, 0, 0, 0, 1, 0);
  CPlayer* zero = CreateSessionPlayer(0, 0, 0, 0, 0, 1, 0);
  ASSERT_TRUE(two && zero);
  EXPECT_EQ(GameModeObject(), nullptr);
  ScriptArcade().CreateArcadeMode(two, 1);
  CGameController* mode = GameModeObject();
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode, PlayerTable.gameMode);
  // The side becomes a bit: side 2 gives 1 << 2 = 4, and side 0 below gives 1 << 0 = 1.
  EXPECT_EQ(mode->viewingSideBits, 4u);
  EXPECT_EQ(mode->viewingAllyMask, two->GetAllies());
  ScriptArcade().CreateArcadeMode(zero, 0);
  EXPECT_EQ(GameModeObject(), mode) << "the one there is taken over";
  EXPECT_EQ(mode->viewingSideBits, 1u);
}

// The track of the slot's world starts (its first segment current, at its start); the other
// slots' tracks and a world without segments stay idle.
TEST_F(ArcadeModeTest, TheGameModeStartsTheTrackOfItsSlotsWorld) {
  // The hooks must be in place before the worlds are made, since a CWorld gets its track network
  // while it is constructed; they are put back right after.
  WorldHooks().newTrackNetwork = NewTrackNetwork;
  WorldHooks().deleteTrackNetwork = DeleteTrackNetwork;
  CWorld* worlds[3] = {new CWorld, new CWorld, new CWorld};
  WorldHooks() = CWorldHooks();
  // Four points on a straight line, 1024 apart, make the one segment that worlds 0 and 1 get;
  // world 2 gets none.
  const CArrayPoint line[4] = {{512, 512, 0}, {1536, 512, 0}, {2560, 512, 0}, {3584, 512, 0}};
  for (int n = 0; n < 3; ++n) {
    ASSERT_NE(worlds[n]->trackNetwork, nullptr);
    if (n < 2) ASSERT_EQ(worlds[n]->trackNetwork->AddSegment(0, line, 0, kSegmentStart), 0);
    // Forced to idle after the segment is added, so a current segment of 0 later can only come
    // from the game mode.
    worlds[n]->trackNetwork->current = -1;
    // Put straight into the slot, without AddWorldToSlot, as this test needs no campaign or
    // mission.
    WorldSlots.slots[n] = worlds[n];
  }
  // No player is needed for the track to start; the second argument picks the slot.
  ScriptArcade().CreateArcadeMode(nullptr, 1);
  EXPECT_EQ(worlds[1]->trackNetwork->GetCurrentSegment(), 0);
  EXPECT_EQ(worlds[1]->trackNetwork->GetCurveParameter(), 0.0f);
  EXPECT_EQ(worlds[0]->trackNetwork->GetCurrentSegment(), -1) << "another slot's track stays";
  ScriptArcade().CreateArcadeMode(nullptr, 2);
  EXPECT_EQ(worlds[2]->trackNetwork->GetCurrentSegment(), -1) << "no segments, nothing starts";
  EXPECT_EQ(worlds[2]->trackNetwork->GetCurveParameter(), -1.0f);
  // The test made these worlds, so it deletes them and clears the slots, leaving no dangling
  // pointers for TearDown.
  for (CWorld*& world : WorldSlots.slots) {
    delete world;
    world = nullptr;
  }
}

TEST_F(ArcadeModeTest, TheGameModeIsStoredWithEveryFieldAndAWildSlotCountIsRefused) {
  CGameController mode;
  mode.SetFlags(0x11);
  mode.viewingSideBits = 4;
  mode.viewingAllyMask = 6;
  mode.playerSlotCount = 2;
  // The values differ from field to field, so two fields swapped in Save or Load would show.
  mode.playerSlots[1] = {nullptr, 1, 0x9, {5, 6, 7, 8}, 1.5f};
  mode.SetDragRectCorners(1, 2, 3, 4);
  mode.missionEnding = 1;
  const std::string bytes = vt_test::WrittenObjectBytes([&](CObjectStream& out) { out.WriteObjectRef(&mode); });
  CGameController* read = nullptr;
  EXPECT_EQ(vt_test::ReadObjectBytes(bytes, [&](CObjectStream& in) { in.ReadObjectRef(read); }), eStreamOk);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetFlags(), 0x11u);
  EXPECT_EQ(read->viewingSideBits, 4u);
  EXPECT_EQ(read->viewingAllyMask, 6u);
  EXPECT_EQ(read->playerSlotCount, 2);
  EXPECT_EQ(read->playerSlots[1].powerUpMask, 0x9u);
  EXPECT_EQ(read->playerSlots[1].powerUpTime[3], 8);
  EXPECT_EQ(read->playerSlots[1].heading, 1.5f);
  EXPECT_EQ(read->dragCorners[3], 4);
  EXPECT_EQ(read->missionEnding, 1);
  // Comparing the bytes also covers what is not checked singly above, such as the first three drag
  // corners.
  const std::string again = vt_test::WrittenObjectBytes([&](CObjectStream& out) { out.WriteObjectRef(read); });
  EXPECT_TRUE(again == bytes) << "stored again the same";
  // The object made by the reader belongs to the caller, so the test deletes it.
  delete read;

  CWildController wildMode;
  const std::string wild = vt_test::WrittenObjectBytes([&](CObjectStream& out) { out.WriteObjectRef(&wildMode); });
  CGameController* refused = nullptr;
  // Reading must report an error and leave the pointer null, so no half-read game mode reaches the
  // caller.
  EXPECT_NE(vt_test::ReadObjectBytes(wild, [&](CObjectStream& in) { in.ReadObjectRef(refused); }), eStreamOk);
  EXPECT_EQ(refused, nullptr);
}

TEST_F(ArcadeModeTest, AMissionEndKeepsItsResultAndIsAnsweredAtTheNextInterfaceStep) {
  CMissionHost* host = MissionInSlotZero();
  ScriptArcade().CreateArcadeMode(nullptr, 0);
  // The native only keeps the result, pauses and sets missionEnding; the world stays in its slot
  // until InterfaceStep sees that flag.
  EndMission(host, 1);
  EXPECT_EQ(host->result, 1) << "the result the mission set stays";
  EXPECT_EQ(g_log, Log{"pause 1"});
  EXPECT_EQ(GameModeObject()->missionEnding, 1);
  EXPECT_EQ(TakeScreenText(), "") << "nothing ends inside the native";
  EXPECT_NE(WorldSlots.slots[0], nullptr);

  g_log.clear();
  InterfaceStep(0);
  // "s2" is the counting state's tick. Event 1 comes before the world leaves the slot and event 2
  // after it, both with mission 4 and result 1.
  EXPECT_EQ(TakeScreenText(), "s2,e1:4:1,e2:4:1,") << "the campaign's tick, then the end around the removal";
  EXPECT_EQ(WorldSlots.slots[0], nullptr);
  EXPECT_EQ(Campaign().lastResult, 1);
  EXPECT_NE(g_printed.find(u"Mission ended: result 1"), std::u16string::npos);
  EXPECT_EQ(g_log, Log{"pause 0"}) << "the simulation goes on";
  EXPECT_EQ(GameModeObject()->missionEnding, 0);

  g_log.clear();
  g_printed.clear();
  // The first step cleared missionEnding, so a second one must neither end nor resume anything
  // again.
  InterfaceStep(0);
  EXPECT_EQ(TakeScreenText(), "");
  EXPECT_TRUE(g_log.empty()) << "answered once";
  EXPECT_TRUE(g_printed.empty());
}

TEST_F(ArcadeModeTest, WithoutAGameModeAnEndedMissionOnlyKeepsItsResultAndPauses) {
  CMissionHost* host = MissionInSlotZero();
  EndMission(host, 0);
  EXPECT_EQ(host->result, 0);
  EXPECT_EQ(g_log, Log{"pause 1"});
  ArcadeBeginMissionEnd(0);  // as the native would call it: no game mode, nothing starts
  g_log.clear();
  InterfaceStep(0);
  // Even the campaign's "s2" tick of the previous test is absent, and no "pause 0" follows, so the
  // simulation stays paused.
  EXPECT_EQ(TakeScreenText(), "");
  EXPECT_NE(WorldSlots.slots[0], nullptr) << "the mission goes on";
  EXPECT_TRUE(g_log.empty());
  EXPECT_TRUE(g_printed.empty());
}

}  // namespace
