// The mission host: its events and timers run from a generated mission program that traces them
// on the debug screen, its player slots by the world slot and attach rules, and its stored form
// with golden bytes, a round trip that keeps the script running, and cut or hostile records.
#include "scriptapi/mission_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/native_list.h"
#include "script/script_instance.h"
#include "script/script_library.h"
#include "script/script_program.h"
#include "script/script_program_cache.h"
#include "scriptapi/scriptapi_setup.h"
#include "tests/core/stream_fixture.h"
#include "tests/scriptapi/tracing_program.h"
#include "tests/support/le_bytes.h"
#include "tests/support/world_fakes.h"
#include "world/class_registry.h"
#include "world/game_flow_players.h"
#include "world/player.h"
#include "world/player_group.h"
#include "world/weather.h"
#include "world/world.h"
#include "world/world_setup.h"
#include "world/world_slots.h"

namespace {

using vt_test::Dword;
using vt_test::Number;
using vt_test::ScreenText;
using vt_test::TakeScreenText;

// The value is unlike the 0 that OnPlayerEvent gives when no event runs, so a test can tell the
// script's answer from no answer.
constexpr int32_t kArtefactAnswer = 77;

// A mission program: state 0 counts its steps and traces them; events 0 to 15 trace themselves
// (event 10 answers kArtefactAnswer); function 0 traces "f0,"; function 1 stores the counter.
CScriptProgram* MissionProgram() {
  // Function 0 is what the host's destructor runs as its clean-up, and function 1 is what lets the
  // step counter go into a saved record. The second argument of Event is the number of arguments
  // the event receives, so event 10 traces two of them and the timer events 0 to 7 trace none.
  vt_test::CTracingProgram p;
  p.CountingState();
  p.Function(0, 0);
  p.SerializingFunction1();
  for (int32_t n = 0; n < 8; ++n) p.Event(n, 0);
  p.Event(eMissionEventArtefact, 2, kArtefactAnswer);
  p.Event(eMissionEventUnitLeft, 1);
  p.Event(eMissionEventBuildingLeft, 1);
  p.Event(eMissionEventWorldEnd, 0);
  p.Event(eMissionEventCreated, 0);
  p.Event(eMissionEventTrack, 1);
  return p.Link();
}

class MissionHostTest : public ::testing::Test {
 protected:
  // The hooks must be in place before a test makes a world, because a world gets its CMissionHost
  // from the installed factory. The native table is reset first so that the library registers into
  // a known state.
  void SetUp() override {
    vt_test::RegisterProbeClasses();
    InstallWorldHooks();
    ResetNativeTable();
    RegisterScriptLibrary();
    ASSERT_EQ(RegisterScriptProgramClass(), 1);
    ASSERT_EQ(RegisterScriptInterfaceClasses(), 1);
    ClearDebugScreen();
  }
  // The order matters. Players go while their worlds still exist, and the slots are emptied before
  // the worlds are deleted. The instances in those worlds hold references to the program, so the
  // cache can be empty after both the worlds and the fixture's own reference are gone. The hooks
  // and registries go last.
  void TearDown() override {
    RemovePlayers();
    WorldSlots = CWorldSlots();
    for (CWorld* world : worlds) delete world;
    ReleaseProgram();
    EXPECT_EQ(GetScriptProgramCache().GetCount(), 0) << "a test left a program cached";
    RemoveScriptInterfaceHooks();
    ClearClassRegistry();
    UnregisterScriptLibrary();
    ReleaseNativeRegistryHolders();
    ResetNativeTable();
    ClearDebugScreen();
  }

  // A world whose host the installed factory made, around an instance of the mission program
  // when asked; the test deletes it.
  CWorld* NewWorld(bool withScript) {
    // The instance takes its own reference to the program, so the fixture's reference stays and is
    // released separately. Several worlds of one test share the same program.
    CScriptInstance* instance = nullptr;
    if (withScript) {
      if (!program) program = MissionProgram();
      instance = CScriptInstance::Create(program, nullptr);
    }
    auto* world = new CWorld(nullptr, instance);
    worlds.push_back(world);
    return world;
  }
  // Gives null when the world has a plain base host, which the factory test uses to see that the
  // hooks are gone.
  static CMissionHost* HostOf(CWorld* world) { return dynamic_cast<CMissionHost*>(world->GetMissionHost()); }

  // May be called twice: the pointer is cleared, so a test can drop the reference early and
  // TearDown then finds nothing to release.
  void ReleaseProgram() {
    if (program) program->Release();
    program = nullptr;
  }

  std::vector<CWorld*> worlds;
  CScriptProgram* program = nullptr;
};

TEST_F(MissionHostTest, TheFactoryAndTheRegistryMakeHostsThatStartAsNewMissions) {
  CMissionHost* made = HostOf(NewWorld(false));
  ASSERT_NE(made, nullptr);
  // The second way to get a host is by class id, as a stream does when it reads one. Both ways
  // must give the same starting values; just the world pointer differs.
  CSerializable* created = CreateObjectById(kClassIdMissionHost);
  auto* empty = dynamic_cast<CMissionHost*>(created);
  ASSERT_NE(empty, nullptr);
  for (CMissionHost* host : {made, empty}) {
    EXPECT_EQ(host->GetClassId(), kClassIdMissionHost);
    EXPECT_EQ(host->result, 1);
    EXPECT_EQ(host->hasTicked, 0);
    EXPECT_EQ(host->buttonFlags, 0u);
    EXPECT_EQ(host->instance, nullptr);
    for (uint32_t period : host->timerPeriods) EXPECT_EQ(period, kTimerNever);
    for (int32_t side : host->gameRect) EXPECT_EQ(side, 0);
    for (CPlayerGroup* slot : host->playerSlots) EXPECT_EQ(slot, nullptr);
  }
  EXPECT_EQ(made->world, worlds[0]);
  EXPECT_EQ(empty->world, nullptr);
  // This host belongs to no world, so nobody else deletes it, while the factory's host goes with
  // its world.
  delete created;

  RemoveScriptInterfaceHooks();
  CWorld* plain = NewWorld(false);
  EXPECT_EQ(HostOf(plain), nullptr) << "without the factory a world gets the base host";
}

TEST_F(MissionHostTest, WithoutAnInstanceNothingIsRaisedAndTicksOnlyMarkTheHost) {
  CWorld* world = NewWorld(false);
  CMissionHost* host = HostOf(world);
  // A period of 1 would be due on every step, so an empty screen at the end shows that the missing
  // instance, and not the period, keeps the timer quiet.
  host->timerPeriods[0] = 1;
  for (int step = 0; step < 3; ++step) world->Tick(step);
  EXPECT_EQ(host->hasTicked, 1);
  EXPECT_EQ(host->OnPlayerEvent(5, 0), 0);
  host->OnObjectEvent11(nullptr);
  host->OnTrackEvent(2);
  world->EndMission();
  EXPECT_EQ(ScreenText(), "");
}

TEST_F(MissionHostTest, AnInstanceGetsEventFourteenThenStatesAndDueTimersInIndexOrder) {
  CWorld* world = NewWorld(true);
  CMissionHost* host = HostOf(world);
  ASSERT_NE(host->instance, nullptr);
  EXPECT_EQ(host->instance->host, host);
  EXPECT_EQ(host->instance->Frame()[1], 0x10000u);
  // Event 14 is raised while the world and its host are being made, before the test calls anything
  // on them.
  EXPECT_EQ(TakeScreenText(), "e14,");

  // Periods are set in the order 5, 2, 7 so that a trace in index order cannot come from the order
  // of setting.
  host->timerPeriods[5] = 50;
  host->timerPeriods[2] = 50;
  host->timerPeriods[7] = 30;
  host->timerPeriods[1] = 0;  // only a saved game holds one: never, and no division by zero
  // A timer is due when the step number is a multiple of its period, and the state runs before the
  // timers. Step 30 gives "s30,e7,", step 50 gives "s50,e2,e5,", and step 150, a multiple of both
  // 50 and 30, gives "s150,e2,e5,e7,".
  for (int32_t t = 1; t <= 150; ++t) {
    world->Tick(0);
    std::string expected = "s" + std::to_string(t) + ",";
    if (t % 50 == 0) expected += "e2,e5,";
    if (t % 30 == 0) expected += "e7,";
    ASSERT_EQ(TakeScreenText(), expected) << "world step " << t;
  }
}

TEST_F(MissionHostTest, EventsCarryTheirArgumentsAndTheArtefactEventItsAnswer) {
  CWorld* world = NewWorld(true);
  // The world is put into slot 1 directly, so nothing attaches players to its host. The player is
  // therefore added to the world by hand and the host's slots are refreshed afterwards; without
  // the refresh player 3 would be unknown to the event.
  WorldSlots.slots[1] = world;
  CPlayer* player = CreateSessionPlayer(3, 3, 0, 16, 0, 1, 0);
  player->AddToWorld(world);
  CMissionHost* host = HostOf(world);
  host->RefreshPlayerSlots();
  ClearDebugScreen();

  EXPECT_EQ(host->OnPlayerEvent(9, 3), kArtefactAnswer);
  // The script does not get the player number 3 but the player's group in this world, which is
  // part 1 because the world is in slot 1.
  EXPECT_EQ(TakeScreenText(), "e10:9:" + Number(player->GetPart(1)) + ",");
  EXPECT_EQ(host->OnPlayerEvent(9, 4), 0) << "no player 4";
  EXPECT_EQ(host->OnPlayerEvent(9, 16), 0);
  EXPECT_EQ(TakeScreenText(), "");

  // The host passes the object pointer on to the script as a plain word, so the addresses of two
  // ints are enough here. An event that read from the object would break this test.
  int unit = 0, building = 0;
  host->OnObjectEvent11(reinterpret_cast<CGameObject*>(&unit));
  host->OnObjectEvent12(reinterpret_cast<CGameObject*>(&building));
  host->OnTrackEvent(4);
  host->OnTrackEvent(-1);
  EXPECT_EQ(TakeScreenText(), "e11:" + Number(&unit) + ",e12:" + Number(&building) + ",e15:4,e15:-1,");

  ASSERT_NE(host->playerSlots[3], nullptr);
  world->EndMission();
  EXPECT_EQ(TakeScreenText(), "e13,");
  // The end of the mission also drops the host's player groups; the assertion before EndMission
  // proves that slot 3 was filled until then.
  for (CPlayerGroup* slot : host->playerSlots) EXPECT_EQ(slot, nullptr);
}

TEST_F(MissionHostTest, TheDestructorRunsTheCleanUpOnce) {
  CWorld* world = NewWorld(true);
  ClearDebugScreen();
  // The list is emptied first because this test deletes the world itself and TearDown would delete
  // it a second time.
  worlds.clear();
  delete world;
  EXPECT_EQ(ScreenText(), "f0,");
  EXPECT_EQ(program->GetRefCount(), 1) << "the instance let go of its program";
}

TEST_F(MissionHostTest, PlayersTakeSlotsByTheWorldSlotAndTheirAttachFlag) {
  CWorld* first = NewWorld(false);
  CWorld* second = NewWorld(false);
  CWorld* outside = NewWorld(false);
  // The sixth argument is the attach flag, 0 for player 2 and 1 for player 5. Both players exist
  // before the worlds enter their slots, so it is AddWorldToSlot that attaches them.
  CPlayer* plain = CreateSessionPlayer(2, 2, 0, 16, 0, 0, 0);
  CPlayer* flagged = CreateSessionPlayer(5, 5, 0, 16, 0, 1, 0);
  ASSERT_EQ(AddWorldToSlot(first), 0);
  ASSERT_EQ(AddWorldToSlot(second), 1);
  CMissionHost* inFirst = HostOf(first);
  CMissionHost* inSecond = HostOf(second);

  EXPECT_EQ(inFirst->playerSlots[2], plain->GetPart(0)) << "slot 0 takes every player";
  EXPECT_EQ(inFirst->playerSlots[5], flagged->GetPart(0));
  EXPECT_EQ(inSecond->playerSlots[2], nullptr) << "other slots only players with the attach flag";
  EXPECT_EQ(inSecond->playerSlots[5], flagged->GetPart(1));
  // The comparison above would also hold for two null pointers, so the part is checked on its own.
  // The same goes for player 2 after the refresh.
  ASSERT_NE(flagged->GetPart(1), nullptr);

  second->SyncFlagsFromGameMode();
  EXPECT_EQ(inSecond->playerSlots[2], plain->GetPart(1)) << "a refresh takes every existing player";
  ASSERT_NE(plain->GetPart(1), nullptr);

  CMissionHost* loose = HostOf(outside);
  // The slot is filled by hand so that DetachPlayer has something it could wrongly clear, while
  // the empty slot 5 shows whether AttachPlayer did anything.
  loose->playerSlots[2] = plain->GetPart(0);
  loose->AttachPlayer(flagged);
  loose->DetachPlayer(plain);
  EXPECT_EQ(loose->playerSlots[2], plain->GetPart(0)) << "a world in no slot leaves its slots alone";
  EXPECT_EQ(loose->playerSlots[5], nullptr);

  // Removing the player must clear it from the hosts of both worlds it was attached to and leave
  // player 2 in place.
  RemoveSessionPlayer(5);
  EXPECT_EQ(inFirst->playerSlots[5], nullptr);
  EXPECT_EQ(inSecond->playerSlots[5], nullptr);
  EXPECT_EQ(inFirst->playerSlots[2], plain->GetPart(0));
  WorldSlots = CWorldSlots();
  // The pointer put in by hand comes out again before TearDown removes the player that owns the
  // group.
  loose->playerSlots[2] = nullptr;
}

TEST_F(MissionHostTest, SpeechStaysOffWhileTheHostsBitTwoIsSet) {
  vt_test::CWorldFakes fakes;
  CWorld* world = NewWorld(false);
  CPlayer* player = CreateSessionPlayer(2, 2, 0, 16, 0, 0, 0);
  ASSERT_EQ(AddWorldToSlot(world), 0);
  CPlayerGroup* group = player->GetPart(0);
  ASSERT_NE(group, nullptr);
  // The bank is handed through to the recording fake, so its address matters to nobody.
  auto* bank = reinterpret_cast<CSoundBank*>(0x40);
  group->PlaySpeech(bank, 0, 7);
  EXPECT_EQ(fakes.log, vt_test::CallLog{"play 0 7"});
  fakes.log.clear();
  // A second bit is set as well, so the check has to mask the speech bit and cannot compare the
  // whole word.
  HostOf(world)->buttonFlags = kHostSpeechOff | 0x1;
  group->PlaySpeech(bank, 0, 7);
  group->PlaySpeechAlso(bank, 1, 0, 7);
  EXPECT_TRUE(fakes.log.empty());
  // The fakes end with this function, before TearDown runs, so the players and slots that may
  // still call them are cleared here.
  RemovePlayers();
  WorldSlots = CWorldSlots();
}

// A host with one of each list entry, without instance, world or players.
void FillSmallHost(CMissionHost* host) {
  // Entry 0 of the goals keeps its defaults, so the record covers an empty text as well as a
  // filled one. Timer 0 gets period 0, a value the SetTimer native replaces, to show that the
  // stored form keeps it unchanged. The result of -1 covers a negative number.
  host->hasTicked = 1;
  host->goals.SetSize(2);
  host->goals[1].text = u"Go";
  host->goals[1].state = 2;
  host->goals[1].enabled = 1;
  host->briefing.Add(CWideStr(u"Hi"));
  host->buttonFlags = 0x5;
  host->result = -1;
  for (int i = 0; i < kMissionTimers; ++i) host->timerPeriods[i] = 10 * i;
  const int32_t rect[4] = {16, 32, 240, 0};
  std::memcpy(host->gameRect, rect, sizeof rect);
}

std::string SaveHost(CMissionHost* host) {
  return vt_test::WrittenObjectBytes([&](CStream& out) { WriteObjectRef(out, host); });
}

// The host a record gives, or null; the stream's error in `error`.
CMissionHost* LoadHost(const std::string& bytes, int32_t* error) {
  // Stays null when the record is refused. A host that was read belongs to the caller, who deletes
  // it.
  CMissionHost* host = nullptr;
  *error = vt_test::ReadObjectBytes(bytes, [&](CStream& in) { ReadObjectRef(in, host); });
  return host;
}

std::string Wide(const std::u16string& text) {
  // A text is stored as its length in characters and then two bytes for each character, low byte
  // first, with no terminator. "Hi" becomes 02 00 00 00 48 00 69 00.
  std::string bytes = Dword(static_cast<uint32_t>(text.size()));
  for (char16_t c : text) bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

std::string SmallHostRecord() {
  // The bytes are written out by hand from the values of FillSmallHost, so a change there needs
  // the same change here. The offsets in the hostile count test also depend on this layout.
  std::string record = Dword(1) + Dword(kClassIdMissionHost);
  for (int i = 0; i < kMissionPlayerSlots; ++i) record += Dword(0);
  record += Dword(0) + Dword(1) + Dword(0);                           // no instance, has ticked, no world
  record += Dword(2) + Dword(0) + Wide(u"") + Dword(0) + Dword(0);    // goals: count, step, entry 0
  record += Wide(u"Go") + Dword(2) + Dword(1);                        // entry 1
  record += Dword(1) + Dword(0) + Wide(u"Hi");                        // briefing
  record += Dword(5) + Dword(static_cast<uint32_t>(-1));              // flags, result
  for (int i = 0; i < kMissionTimers; ++i) record += Dword(10 * i);
  record += Dword(16) + Dword(32) + Dword(240) + Dword(0);
  return record;
}

TEST_F(MissionHostTest, ASmallHostIsStoredItemByItemAndReadBackToTheSameBytes) {
  auto* host = new CMissionHost;
  FillSmallHost(host);
  std::string bytes = SaveHost(host);
  // Comparing with the handmade record, and not just reading back, catches a mistake that saving
  // and loading share and that would cancel out in a round trip.
  EXPECT_EQ(bytes, SmallHostRecord());
  delete host;

  int32_t error = -1;
  CMissionHost* loaded = LoadHost(bytes, &error);
  ASSERT_EQ(error, eStreamOk);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->hasTicked, 1);
  ASSERT_EQ(loaded->goals.GetSize(), 2);
  EXPECT_EQ(loaded->goals[1].text, u"Go");
  EXPECT_EQ(loaded->goals[1].state, 2);
  ASSERT_EQ(loaded->briefing.GetSize(), 1);
  EXPECT_EQ(loaded->briefing[0], u"Hi");
  EXPECT_EQ(loaded->timerPeriods[0], 0u);
  EXPECT_EQ(loaded->timerPeriods[7], 70u);
  EXPECT_EQ(loaded->gameRect[2], 240);
  EXPECT_EQ(SaveHost(loaded), bytes);
  delete loaded;
}

TEST_F(MissionHostTest, AHostRestoredWithItsInstanceAndWorldRunsOnWhereItStopped) {
  CWorld* world = NewWorld(true);
  ReleaseProgram();  // the instance's is then the only reference, as in a game's saved graph
  CMissionHost* host = HostOf(world);
  // With period 2 the timer is due at step 2, before the save, and next at step 4, the first step
  // after it. The saved point lies between two firings.
  host->timerPeriods[4] = 2;
  for (int step = 0; step < 3; ++step) world->Tick(0);
  ClearDebugScreen();
  std::string bytes = vt_test::WrittenObjectBytes([&](CStream& out) {
    // World and host refer to each other, so both go through one stream. On reading, the second
    // reference must give the same object that the world already brought back.
    WriteObjectRef(out, world);
    WriteObjectRef(out, host);
  });

  CWorld* loadedWorld = nullptr;
  CMissionHost* loaded = nullptr;
  ASSERT_EQ(vt_test::ReadObjectBytes(bytes,
                                     [&](CStream& in) {
                                       ReadObjectRef(in, loadedWorld);
                                       ReadObjectRef(in, loaded);
                                     }),
            eStreamOk);
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loadedWorld, nullptr);
  // TearDown deletes the loaded world too, and its host with it, so the test must not delete the
  // host.
  worlds.push_back(loadedWorld);
  EXPECT_EQ(loaded->world, loadedWorld);
  EXPECT_EQ(loadedWorld->GetMissionHost(), loaded) << "the world brings its host back";
  EXPECT_EQ(TakeScreenText(), "") << "a restored host raises no event 14";
  ASSERT_NE(loaded->instance, nullptr);
  EXPECT_EQ(loaded->instance->host, loaded);

  // The world's own state (its tick counter and weather) is not this test's: it goes on by hand.
  loadedWorld->tickCount = world->tickCount + 1;
  if (loadedWorld->weather) loadedWorld->weather->Tick();
  // The restored host is ticked alone and the old one through its world, yet both must trace
  // "s4,e4,". The 4 shows that the script's counter came back as 3, and e4 that the timer period
  // did too.
  loaded->Tick(0);
  world->Tick(0);
  std::string original = TakeScreenText();
  EXPECT_EQ(original, "s4,e4,s4,e4,");
  // After the extra step both graphs are saved again. Equal bytes also cover state that the trace
  // does not show.
  EXPECT_EQ(vt_test::WrittenObjectBytes([&](CStream& out) {
              WriteObjectRef(out, world);
              WriteObjectRef(out, host);
            }),
            vt_test::WrittenObjectBytes([&](CStream& out) {
              WriteObjectRef(out, loadedWorld);
              WriteObjectRef(out, loaded);
            }));
}

TEST_F(MissionHostTest, EveryCutOfARecordIsRefusedWithNothingLeftBehind) {
  std::string record = SmallHostRecord();
  // The cuts run from the empty record to one byte short of the whole, so a read that ends inside
  // any item must fail.
  for (size_t cut = 0; cut < record.size(); ++cut) {
    int32_t error = eStreamOk;
    CMissionHost* host = LoadHost(record.substr(0, cut), &error);
    EXPECT_EQ(host, nullptr) << "cut at " << cut;
    EXPECT_NE(error, eStreamOk) << "cut at " << cut;
    // A refused record gives null, for which delete does nothing; this matters just when the
    // expectation above has failed.
    delete host;
  }
}

TEST_F(MissionHostTest, HostileListCountsAreRefusedBeforeTheyClaimMemory) {
  // The first 8 bytes are the reference and the class id, followed by the player slots and three
  // more words. With 16 slots the goal count is at 8 + 4 * 19 = 84.
  const size_t goalsAt = 8 + 4 * (kMissionPlayerSlots + 3);
  // Past the goals lie their count and step (8 bytes), the empty entry 0 (4 + 4 + 4) and entry 1
  // with "Go" (4 + 4 + 8). From 84 this gives 84 + 36 = 120.
  const size_t briefingAt = goalsAt + 8 + 12 + 16;
  struct Case {
    const char* what;
    size_t at;
    uint32_t count;
  } cases[] = {
      {"goals", goalsAt, 0x7FFFFFFF}, {"goals", goalsAt, 0xFFFFFFFF},
      {"briefing", briefingAt, 0x7FFFFFFF}, {"briefing", briefingAt, 0xFFFFFFFF},
  };
  // The two counts are the largest positive number and, read as signed, -1. Both must be refused
  // for the count itself, hence the exact error code and not just some failure as for a cut
  // record.
  for (const Case& c : cases) {
    std::string record = SmallHostRecord();
    // Four bytes replace four, so everything else in the record stays valid and in its place.
    record.replace(c.at, 4, Dword(c.count));
    int32_t error = eStreamOk;
    CMissionHost* host = LoadHost(record, &error);
    EXPECT_EQ(host, nullptr) << c.what << " " << c.count;
    EXPECT_EQ(error, eStreamMisuse) << c.what << " " << c.count;
    delete host;
  }
}

TEST_F(MissionHostTest, AGoalListThatCannotBeReadKeepsTheOldEntries) {
  CTextEntryArray goals;
  goals.SetSize(1);
  goals[0].text = u"Old";
  // A complete entry follows the impossible count, so a loader that began to fill the list before
  // checking the count would overwrite "Old" with "New".
  std::string bytes = Dword(0x7FFFFFFF) + Dword(0) + Wide(u"New") + Dword(1) + Dword(1);
  int32_t error = vt_test::ReadBytes(bytes, [&](CStream& in) { EXPECT_EQ(goals.Load(in), 0); });
  EXPECT_EQ(error, eStreamMisuse);
  ASSERT_EQ(goals.GetSize(), 1);
  EXPECT_EQ(goals[0].text, u"Old");
}

}  // namespace
