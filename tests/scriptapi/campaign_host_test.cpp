// The campaign host: a generated campaign program that traces its entries on the debug screen,
// started, ticked with its timers and chosen mission, through the end of a mission and queued
// loads against recording neighbours, reset and cleared, and its stored form with golden bytes,
// a mid-campaign round trip and cut or hostile records.
#include "scriptapi/campaign_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_instance.h"
#include "script/script_program.h"
#include "scriptapi/mission_host.h"
#include "scriptapi/script_neighbours.h"
#include "tests/core/stream_fixture.h"
#include "tests/scriptapi/script_interface_fixture.h"
#include "tests/scriptapi/tracing_program.h"
#include "tests/support/le_bytes.h"
#include "tests/support/recording_script_neighbours.h"
#include "world/game_flow_state.h"
#include "world/world.h"

namespace {

using vt_test::Dword;
using vt_test::TakeScreenText;
using Log = std::vector<std::string>;

// 0x1800 is 6144, which is 3 * 2048 and no multiple of 100. The tests count on this: the first
// tick after a start at 6145 fires neither a period of 100 nor one of 3.
constexpr uint32_t kBeginTime = 0x1800;

// State 0 counts; functions 0, 3 and 4 and events 0 to 11 trace themselves; function 1 keeps
// the counter.
std::string CampaignProgram() {
  vt_test::CTracingProgram p;
  p.CountingState();
  p.SerializingFunction1();
  p.Function(0, 0);
  p.Function(3, 0);
  p.Function(4, 1);
  // The second argument is the number of parameters the trace prints after the event number, as in
  // "e0:5," here or "e3:6:-2:8," for the notify event with three.
  p.Event(eCampaignEventMissionChosen, 1);
  p.Event(eCampaignEventMissionEnding, 2);
  p.Event(eCampaignEventMissionEnded, 2);
  p.Event(eCampaignEventNotify, 3);
  // The timers take consecutive event numbers from 4 up, so timer 0 traces as "e4," and timer 1 as
  // "e5,".
  for (int32_t i = 0; i < kCampaignTimers; ++i) p.Event(eCampaignEventTimer0 + i, 0);
  return p.Bytes();
}

// A mission script that does nothing.
std::string MissionProgram() {
  vt_test::CTracingProgram p;
  p.Function(0, 0);
  return p.Bytes();
}

// The callbacks given to the recording neighbours are lambdas without captures, so they hand what
// they saw to the tests through these globals.
CWorld* g_removed = nullptr;
std::string g_screenAtRemoval;
uint32_t g_flagsDuringLoad = 0;
int g_requeues = 0;

// Runs the campaign host on mounted demo files, with two neighbours that append their calls to one
// log. Two outputs are compared: the screen text shows what the scripts ran, the log shows what
// the host asked of the game. Taking the screen text also empties it, so an expectation covers
// just what was traced since the last take.
class CampaignHostTest : public vt_test::ScriptInterfaceTest {
 protected:
  void SetUp() override {
    ScriptInterfaceTest::SetUp();
    SetScriptGameFlow(&flow);
    SetScriptArcade(&arcade);
    // Only M1 has both a script and a level here. The names "Gone" and "Missing" used by the tests
    // have no member, which drives the lookups that fail.
    Mount({Member("Scripts\\Campaigns\\Demo.eco", 1, CampaignProgram()),
           Member("Scripts\\Campaigns\\M1.eco", 2, MissionProgram()),
           Member("Levels\\M1.mis", 3, "mission")});
    GameTick = kBeginTime;
    GameFlags = 0;
    g_removed = nullptr;
    g_requeues = 0;
  }
  void TearDown() override {
    // Comes first because destroying the instance runs its function 0, which still needs the
    // script interface and the neighbours in place.
    ResetCampaign();
    SetScriptGameFlow(nullptr);
    SetScriptArcade(nullptr);
    // The slots are emptied before the world is deleted, so that no slot points at freed memory.
    WorldSlots = CWorldSlots();
    delete world;
    GameTick = 0;
    ScriptInterfaceTest::TearDown();
  }

  // A started campaign whose start trace is taken.
  void StartDemo(int32_t param = 2) {
    ASSERT_EQ(StartCampaign("Demo", param), 1);
    TakeScreenText();
    log.clear();
  }
  // Missions 0 ("M1"), 1 (a script name with no file) and 2 (no script name).
  static void AddMissions() {
    // The argument is the highest index wanted, not a count: 2 gives records 0 to 2. Record 2 is
    // left as grown, with an empty script name.
    ASSERT_EQ(GrowMissionTable(2), 1);
    CMissionTable& table = Campaign().missionTable;
    table[0].scriptName = "M1";
    table[0].levelName = "M1";
    table[1].scriptName = "Gone";
    table[1].levelName = "Gone";
  }
  static void Queue(int32_t slot, int32_t mission, int32_t mode = -1) {
    Campaign().loadQueue.Add({slot, mission, mode});
  }
  // A world in slot 0 whose mission host has the result.
  void MissionWorld(int32_t result) {
    // The fixture owns this world and deletes it in TearDown. The recording neighbour only notes a
    // removal, so the pointer stays valid after the host has asked for one.
    world = new CWorld;
    dynamic_cast<CMissionHost*>(world->GetMissionHost())->result = result;
    WorldSlots.slots[0] = world;
  }

  // Declared before the two recorders that hold its address, so it is destroyed after them.
  Log log;
  vt_test::CRecordingScriptGameFlow flow{&log};
  vt_test::CRecordingScriptArcade arcade{&log};
  CWorld* world = nullptr;
};

TEST_F(CampaignHostTest, AStartRunsFunctionsThreeAndFourAndOneTickWithTheWorldSlotsClosed) {
  CCampaignState& c = Campaign();
  // Opened beforehand so that the 0 read back below can only come from the start.
  c.worldSlotMask = 0xF;
  ASSERT_EQ(StartCampaign("Demo", 2), 1);
  // Function 3 runs first, then function 4 with the start parameter 2, then one tick of state 0,
  // which counts to 1.
  EXPECT_EQ(TakeScreenText(), "f3,f4:2,s1,");
  ASSERT_NE(c.instance, nullptr);
  EXPECT_EQ(c.instance->host, nullptr);
  EXPECT_EQ(c.instance->Frame()[1], 0x10000u);
  EXPECT_EQ(c.instance->program->GetRefCount(), 1) << "the start's own reference was dropped";
  EXPECT_EQ(GetWorldSlotMask(), 0u);
  EXPECT_EQ(GetCurrentMission(), -1);
  EXPECT_EQ(c.startParam, 2);
  EXPECT_EQ(c.pendingEvent, -1);
  // 0x7FFFFFFF is the idle period: no game time used in these tests is a multiple of it.
  for (uint32_t period : c.timerPeriods) EXPECT_EQ(period, 0x7FFFFFFFu);
  for (int32_t mission : c.slotMission) EXPECT_EQ(mission, -1);

  ResetCampaign();
  EXPECT_EQ(TakeScreenText(), "f0,") << "the reset destroys the instance";
  EXPECT_EQ(StartCampaign("Missing", 1), 0);
  EXPECT_EQ(c.instance, nullptr);
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(CampaignHostTest, TimersFireOnMultiplesOfGameTimeInIndexOrderBeforeTheChosenMission) {
  StartDemo();
  CCampaignState& c = Campaign();
  c.timerPeriods[0] = 1;
  c.timerPeriods[2] = 100;
  // Set after timer 2 on purpose: both fire at 6200, and "e5," before "e6," shows that the index
  // decides the order, not the order of setting.
  c.timerPeriods[1] = 100;
  c.timerPeriods[3] = 0;  // only a saved game holds one: never, and no division by zero
  SetPendingCampaignEvent(5);
  // Set between two identical calls, so the 0 expected next shows that choosing a mission clears
  // this word.
  c.optionWord = 1;
  SetPendingCampaignEvent(5);
  EXPECT_EQ(c.optionWord, 0);
  // The start already counted 1, so the first tick here traces "s2,". Game time runs from 6145 to
  // 6200, and 6200 = 62 * 100 is the only multiple of 100 on the way.
  for (int32_t step = 2; GameTick < 6200; ++step) {
    ++GameTick;
    CampaignTick();
    std::string expected = "s" + std::to_string(step) + ",e4,";
    if (GameTick == 6200) expected += "e5,e6,";
    // The chosen mission is sent once, on the first tick, after the timer events; the pending
    // event then goes back to -1.
    if (step == 2) expected += "e0:5,";
    ASSERT_EQ(TakeScreenText(), expected) << "game time " << GameTick;
    if (step == 2) {
      EXPECT_EQ(c.pendingEvent, -1);
      EXPECT_EQ(c.autosaveRequested, 1);
      // Called twice but logged once: the first call uses up the autosave request.
      RunPendingMissionAction();
      RunPendingMissionAction();
      EXPECT_EQ(log, Log{"autosave"});
    }
  }
}

TEST_F(CampaignHostTest, AnEndedMissionSendsOneBeforeAndTwoAfterItsWorldIsRemoved) {
  StartDemo();
  CCampaignState& c = Campaign();
  c.currentMission = 4;
  c.slotMission[0] = 4;
  MissionWorld(3);
  // Takes the screen text at the moment of removal, which splits the trace in two: what is taken
  // here ran while the world still existed, and the rest ran afterwards.
  flow.onRemove = [](CWorld* removed) {
    g_removed = removed;
    g_screenAtRemoval = TakeScreenText();
  };
  SignalMissionEndAlt();
  EXPECT_EQ(c.endFromPanel, 1);
  CampaignTick();
  EXPECT_EQ(g_removed, world);
  // The event carries mission 4 and the result 3 that was put in the world's mission host.
  EXPECT_EQ(g_screenAtRemoval, "s2,e1:4:3,");
  EXPECT_EQ(TakeScreenText(), "e2:4:3,");
  EXPECT_EQ(log, Log{"remove worlds 0"});
  EXPECT_EQ(c.lastResult, 3);
  EXPECT_EQ(c.slotMission[0], -1);
  EXPECT_EQ(c.endRequested, 0);
  EXPECT_EQ(c.endFromPanel, 0);
  EXPECT_EQ(c.autosaveRequested, 1);
}

TEST_F(CampaignHostTest, AnEndWithSlotZeroEmptyOnlyClearsTheSignalsAndTheSlot) {
  StartDemo();
  CCampaignState& c = Campaign();
  // A leftover mission number with no world behind it: it is cleared without an ending event, a
  // removal or an autosave.
  c.slotMission[0] = 2;
  SignalMissionEnd();
  CampaignTick();
  EXPECT_EQ(TakeScreenText(), "s2,");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(c.slotMission[0], -1);
  EXPECT_EQ(c.endRequested, 0);
  EXPECT_EQ(c.autosaveRequested, 0);
}

TEST_F(CampaignHostTest, QueuedLoadsRunWithTheirScriptsAndBadEntriesAreSkipped) {
  StartDemo();
  AddMissions();
  CCampaignState& c = Campaign();
  Queue(0, 0);
  Queue(4, 0);   // no such slot
  Queue(-1, 0);
  Queue(1, 9);   // past the table
  Queue(1, 2);   // no script name
  Queue(2, 1, 0);  // its script is missing: loaded without one
  // Copies the game flags while a load is running, because the loading flag is already cleared
  // when the pass returns.
  flow.onLoad = [](int) { g_flagsDuringLoad = GameFlags; };
  flow.infoPanelHidden = 1;
  RunQueuedMissionLoads();
  // Six entries were queued and two load. The view hiding and the restoring calls stand once
  // around the whole pass, not around each load. The second load has an empty name because no
  // level named "Gone" is mounted.
  EXPECT_EQ(log, (Log{"hide views 1", "load M1.mis with script flags 15 slot 0 mode -1",
                      "load  without script flags 15 slot 2 mode 0", "hide views 0", "camera value",
                      "arcade camera 1", "restart frame time", "init interface 640x480 InterfaceUSA"}));
  EXPECT_EQ(g_flagsDuringLoad & kGameFlagLoadingMissions, kGameFlagLoadingMissions);
  EXPECT_EQ(GameFlags & kGameFlagLoadingMissions, 0u);
  EXPECT_EQ(c.loadQueue.GetSize(), 0);
  EXPECT_EQ(c.slotMission[0], 0);
  // Both entries for slot 1 were skipped, so it keeps -1, while slot 2 gets its mission although
  // that one has no script.
  EXPECT_EQ(c.slotMission[1], -1);
  EXPECT_EQ(c.slotMission[2], 1);
  EXPECT_EQ(c.autosaveRequested, 1);
  EXPECT_EQ(TakeScreenText(), "f0,") << "the unloaded mission's instance was destroyed";

  log.clear();
  RunQueuedMissionLoads();
  EXPECT_TRUE(log.empty()) << "an empty queue does nothing";
}

TEST_F(CampaignHostTest, LoadsQueuedDuringAPassRunInItUpToTheCap) {
  StartDemo();
  AddMissions();
  CCampaignState& c = Campaign();
  // Each load queues one more, as a new mission's script can from campaign event 3.
  flow.onLoad = [](int) {
    // The first two loads queue another and the third only counts, so one queued entry leads to
    // three loads and the counter ends at 3.
    if (g_requeues++ < 2) Campaign().loadQueue.Add({1, 0, 0});
  };
  Queue(0, 0);
  RunQueuedMissionLoads();
  EXPECT_EQ(g_requeues, 3);
  EXPECT_EQ(c.loadQueue.GetSize(), 0);
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[1], "load M1.mis with script flags 15 slot 0 mode -1");
  EXPECT_EQ(log[2], "load M1.mis with script flags 15 slot 1 mode 0");

  flow.onLoad = nullptr;
  // Record 2 has no script name, so these entries are skipped, yet they still count towards the
  // cap. With a cap of 64 this loop adds 65 and the next line one more, 66 in all, and the first
  // pass leaves 2.
  for (int i = 0; i < kMaxLoadsPerPass + 1; ++i) Queue(0, 2);
  Queue(3, 2);
  ASSERT_EQ(c.loadQueue.GetSize(), 66);
  RunQueuedMissionLoads();
  ASSERT_EQ(c.loadQueue.GetSize(), 2) << "the rest waits for the next interface step";
  // The entry queued last is still last, so the leftovers keep their order.
  EXPECT_EQ(c.loadQueue[1].worldSlot, 3);
  RunQueuedMissionLoads();
  EXPECT_EQ(c.loadQueue.GetSize(), 0);
  TakeScreenText();
}

TEST_F(CampaignHostTest, GrowingTheTableAddsEmptyRecordsWithoutLinksAndRefusesWildIndexes) {
  CMissionTable& table = Campaign().missionTable;
  // Index 1 gives two records, and index 3 below extends them to four.
  ASSERT_EQ(GrowMissionTable(1), 1);
  table[0].flags = 0x35;
  ASSERT_EQ(GrowMissionTable(3), 1);
  ASSERT_EQ(table.GetSize(), 4);
  EXPECT_EQ(table[0].flags, 0x35u) << "records already there are kept";
  for (int i = 2; i < 4; ++i) {
    EXPECT_TRUE(table[i].scriptName.IsEmpty());
    EXPECT_EQ(table[i].flags, 0u);
    for (int32_t link : table[i].links) EXPECT_EQ(link, -1);
  }
  EXPECT_EQ(GrowMissionTable(1), 1);
  EXPECT_EQ(table.GetSize(), 4) << "never shrinks";
  // The largest index is refused as well; adding 1 to it for a record count would overflow a
  // signed 32-bit value.
  for (int32_t wild : {-1, kMaxMissions, 0x7FFFFFFF}) {
    EXPECT_EQ(GrowMissionTable(wild), 0) << wild;
    EXPECT_EQ(table.GetSize(), 4);
  }
}

TEST_F(CampaignHostTest, ResetEndsTheCampaignButKeepsWhatTheNextStartSetsAndClearEmptiesTheRest) {
  StartDemo();
  AddMissions();
  CCampaignState& c = Campaign();
  Queue(1, 0);
  c.timerPeriods[2] = 9;
  c.currentMission = 1;
  c.slotMission[1] = 1;
  // 0 is a real mission here, as -1 means none pending, so the check after the reset can tell a
  // kept value from a cleared one.
  c.pendingEvent = 0;
  c.optionWord = c.screenStyle = 7;
  c.campaignFlags = 0x30;
  c.endRequested = 1;
  EXPECT_EQ(ResetCampaign(), 1);
  EXPECT_EQ(TakeScreenText(), "f0,");
  EXPECT_EQ(log, Log{"briefing flags cleared"});
  EXPECT_EQ(c.instance, nullptr);
  EXPECT_EQ(c.missionTable.GetSize(), 0);
  // A reset opens all four world slots, whereas a start closes them.
  EXPECT_EQ(c.worldSlotMask, 0xFu);
  EXPECT_EQ(c.endRequested + c.optionWord + c.screenStyle, 0);
  EXPECT_EQ(c.campaignFlags, 0u);
  EXPECT_EQ(c.loadQueue.GetSize(), 1);
  EXPECT_EQ(c.timerPeriods[2], 9u);
  EXPECT_EQ(c.currentMission, 1);
  EXPECT_EQ(c.slotMission[1], 1);
  EXPECT_EQ(c.pendingEvent, 0);

  ClearCampaignQueue();
  EXPECT_EQ(c.loadQueue.GetSize(), 0);
  c.autosaveRequested = 1;
  ClearCampaign();
  EXPECT_EQ(c.autosaveRequested, 0);
  // A reset only brings the size to 0; after the full clear the table holds no storage either.
  EXPECT_EQ(c.missionTable.GetData(), nullptr);
}

TEST_F(CampaignHostTest, TheMissionScriptFileIsLookedUpAndNotifiesCarryTheCurrentMission) {
  StartDemo();
  CMissionRecord record{};
  record.scriptName = "M1";
  EXPECT_EQ(std::string(FindMissionScriptFile(record).View()), "M1.eco");
  record.scriptName = "Gone";
  EXPECT_TRUE(FindMissionScriptFile(record).IsEmpty());
  Campaign().currentMission = 6;
  // Only two values are passed; the host puts the current mission 6 in front of them.
  SendCampaignEvent3(-2, 8);
  EXPECT_EQ(TakeScreenText(), "e3:6:-2:8,");
}

// A state with a table of one record and a queue of one entry, without an instance.
void FillSmallState() {
  CCampaignState& c = Campaign();
  c.currentMission = 0;
  c.optionWord = 1;
  GrowMissionTable(0);
  CMissionRecord& r = c.missionTable[0];
  r.scriptName = "M1";
  r.levelName = "L";
  r.description = u"Go";
  r.flags = 0x31;
  r.groupMask = 2;
  r.longitude = -10;
  r.latitude = 45;
  r.values[1] = 7;
  r.links[0] = 1;
  for (int i = 0; i < kCampaignTimers; ++i) c.timerPeriods[i] = i == 3 ? 50 : 0x7FFFFFFF;
  c.pendingEvent = -1;
  c.worldSlotMask = 1;
  c.endRequested = 0;
  c.endFromPanel = 0;
  c.startParam = 2;
  for (int i = 0; i < kCampaignWorldSlots; ++i) c.slotMission[i] = i == 0 ? 0 : -1;
  c.screenStyle = 9;
  c.lastResult = 1;
  // Has the top and bottom bits set, so a store that lost either end of the 32-bit word would
  // show.
  c.campaignFlags = 0x80000001;
  c.loadQueue.Add({1, 0, -1});
}

std::string SmallStateRecord() {
  // The current mission and the option word come first, which puts the table count at byte 8,
  // where the hostile record test overwrites it. The autosave request has no place in the record.
  std::string r = Dword(0) + Dword(1);
  r += Dword(1) + Dword(0);                                      // table: count, step
  r += vt_test::CountedText("M1") + vt_test::CountedText("L");   // names
  // The count is in characters, not bytes: 2 characters take 4 bytes. The explicit length keeps
  // the zero bytes, which would otherwise end the string after "G".
  r += Dword(2) + std::string("G\0o\0", 4);                      // description
  r += Dword(0x31) + Dword(2) + Dword(static_cast<uint32_t>(-10)) + Dword(45);
  r += Dword(0) + Dword(7) + Dword(0) + Dword(0);                // values
  r += Dword(1) + Dword(0xFFFFFFFF) + Dword(0xFFFFFFFF) + Dword(0xFFFFFFFF);  // links
  for (int i = 0; i < kCampaignTimers; ++i) r += Dword(i == 3 ? 50 : 0x7FFFFFFF);
  r += Dword(0xFFFFFFFF);                                        // pending event
  r += Dword(0);                                                 // no instance
  r += Dword(1) + Dword(0) + Dword(0) + Dword(2);                // mask, end, panel, start
  r += Dword(0) + Dword(0xFFFFFFFF) + Dword(0xFFFFFFFF) + Dword(0xFFFFFFFF);
  r += Dword(9) + Dword(1) + Dword(0x80000001);
  // Count, step, then slot 1, mission 0 and mode -1: five words, so the queue count sits 20 bytes
  // before the end.
  r += Dword(1) + Dword(0) + Dword(1) + Dword(0) + Dword(0xFFFFFFFF);  // queue
  return r;
}

std::string SaveState() {
  return vt_test::WrittenObjectBytes([](CStream& out) { EXPECT_EQ(SaveCampaignState(out), 1); });
}

TEST_F(CampaignHostTest, ASmallStateIsStoredItemByItemAndReadBackToTheSameBytes) {
  FillSmallState();
  std::string bytes = SaveState();
  EXPECT_EQ(bytes, SmallStateRecord());
  ResetCampaign();
  // A reset leaves the queue alone, so it is emptied separately; otherwise the entry checked after
  // loading could be the old one.
  ClearCampaignQueue();
  log.clear();
  int result = 0;
  EXPECT_EQ(vt_test::ReadObjectBytes(bytes, [&](CStream& in) { result = LoadCampaignState(in); }), eStreamOk);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(log, Log{"briefing flags cleared"}) << "loading resets first";
  EXPECT_EQ(Campaign().missionTable[0].description, u"Go");
  EXPECT_EQ(Campaign().loadQueue[0].worldSlot, 1);
  EXPECT_EQ(SaveState(), bytes);
}

TEST_F(CampaignHostTest, AStateSavedMidCampaignRunsOnAsIfNoSaveHadHappened) {
  StartDemo();
  Campaign().timerPeriods[1] = 3;
  SetPendingCampaignEvent(2);
  // 6147 = 3 * 2049, so timer 1 fires on the next tick. Game time is not changed again, so the
  // tick after loading meets the same condition.
  GameTick = 6147;
  std::string bytes = SaveState();
  // This tick uses up pending mission 2 and moves the counter to 2. The same trace after loading
  // therefore needs both values back from the saved bytes, the counter through the script's
  // function 1.
  CampaignTick();
  std::string before = TakeScreenText();
  EXPECT_EQ(before, "s2,e5,e0:2,");

  ResetCampaign();
  TakeScreenText();
  int result = 0;
  EXPECT_EQ(vt_test::ReadObjectBytes(bytes, [&](CStream& in) { result = LoadCampaignState(in); }), eStreamOk);
  ASSERT_EQ(result, 1);
  ASSERT_NE(Campaign().instance, nullptr);
  CampaignTick();
  EXPECT_EQ(TakeScreenText(), before);
}

TEST_F(CampaignHostTest, CutAndHostileRecordsFailCleanly) {
  std::string record = SmallStateRecord();
  // Tries each proper prefix, from no bytes up to one byte short of the full record.
  for (size_t cut = 0; cut < record.size(); ++cut) {
    int32_t error = vt_test::ReadObjectBytes(record.substr(0, cut), [](CStream& in) { LoadCampaignState(in); });
    EXPECT_NE(error, eStreamOk) << "cut at " << cut;
  }
  const size_t tableAt = 8, queueAt = record.size() - 20;
  for (size_t at : {tableAt, queueAt}) {
    // One count is the largest signed value and the other is -1 when read as signed, so both a
    // huge and a negative count must be refused.
    for (uint32_t count : {0x7FFFFFFFu, 0xFFFFFFFFu}) {
      std::string hostile = record;
      hostile.replace(at, 4, Dword(count));
      EXPECT_EQ(vt_test::ReadObjectBytes(hostile, [](CStream& in) { LoadCampaignState(in); }), eStreamMisuse)
          << at << " " << count;
      // With a bad queue count the valid table record has been read already, so an empty table is
      // expected only when the table count itself is bad.
      if (at == tableAt) {
        EXPECT_EQ(Campaign().missionTable.GetSize(), 0);
      }
      EXPECT_EQ(Campaign().loadQueue.GetSize(), 0);
    }
  }
}

}  // namespace
