// The campaign natives and the natives shared by campaign and mission scripts: bound in place of
// their placeholders, the mission table's edge cases, mission loads, timers and players, the
// broadcast to campaign and mission scripts, the neighbours they drive in order, and the stack
// kept whole with every argument out of range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/native_list.h"
#include "script/native_table.h"
#include "script/script_instance.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/mission_host.h"
#include "scriptapi/script_neighbours.h"
#include "tests/script/script_fixture.h"
#include "tests/scriptapi/script_interface_fixture.h"
#include "tests/scriptapi/tracing_program.h"
#include "tests/support/recording_script_neighbours.h"
#include "tools/parc/par_source.h"
#include "world/game_flow_players.h"
#include "world/param_database.h"
#include "world/player.h"
#include "world/game_flow_state.h"
#include "world/world.h"
#include "world/world_slots.h"

namespace {

using Log = std::vector<std::string>;
using vt_test::TakeScreenText;

// Native n called as compiled code calls it, from C++.
template <class... A>
int32_t Call(int32_t n, A... arguments) {
  // Under the stdcall convention the routine itself removes its arguments from the stack, and
  // nothing checks the cast. The number and types of the arguments at each call must therefore
  // match the native exactly, and a null string has to be cast to a char pointer first.
  auto routine = reinterpret_cast<int32_t(VT_STDCALL*)(A...)>(GetNativeTable()[n]);
  return routine(arguments...);
}

class ScriptNativesTest : public vt_test::ScriptInterfaceTest {
 protected:
  void SetUp() override {
    ScriptInterfaceTest::SetUp();
    SetScriptGameFlow(&flow);
    SetScriptGraphics(&graphics);
    SetScriptScene(&scene);
    SetScriptArcade(&arcade);
    SetScriptSound(&sound);
    SetScriptGui(&gui);
    // Several natives act differently by game state, so each test starts as if in a mission and
    // changes this where it needs another one.
    GameState = kGameStateMission;
  }
  void TearDown() override {
    RemovePlayers();
    ResetCampaign();
    // The slots are emptied before the worlds are deleted, so that no slot points at a deleted
    // world.
    WorldSlots = CWorldSlots();
    for (CWorld* world : worlds) delete world;
    // Released after the worlds, whose script instances were made from this program. The base
    // class then checks that no program is left in the cache.
    if (program) program->Release();
    SetScriptGameFlow(nullptr);
    SetScriptGraphics(nullptr);
    SetScriptScene(nullptr);
    SetScriptArcade(nullptr);
    SetScriptSound(nullptr);
    SetScriptGui(nullptr);
    // The state and the flags are globals and outlast the fixture, so they are put back for the
    // next test.
    GameState = kGameStateNothingLoaded;
    GameFlags = 0;
    ScriptInterfaceTest::TearDown();
  }

  // A world in the slot, with a mission script tracing its broadcast events when asked.
  CWorld* SlotWorld(int slot, bool withScript) {
    CScriptInstance* instance = nullptr;
    if (withScript) {
      // The program is made once and shared by the worlds with a script; the fixture keeps its own
      // reference until TearDown.
      if (!program) {
        vt_test::CTracingProgram p;
        // Broadcast k arrives in a mission script as event 16 + k with four arguments.
        for (int32_t k = 0; k < 8; ++k) p.Event(16 + k, 4);
        program = p.Link();
      }
      instance = CScriptInstance::Create(program, nullptr);
    }
    auto* world = new CWorld(nullptr, instance);
    // The fixture owns the world; the slot only points at it.
    worlds.push_back(world);
    WorldSlots.slots[slot] = world;
    return world;
  }
  static void Missions(int count) {
    // Fills records 0 to count - 1, so a test knows that count is the first index past the table.
    for (int i = 0; i < count; ++i) Call(801, i, "L", "S", "key", 0, 0, 0, 0, 0, 0);
  }

  Log log;
  vt_test::CRecordingScriptGameFlow flow{&log};
  vt_test::CRecordingScriptGraphics graphics{&log};
  vt_test::CRecordingScriptScene scene{&log};
  vt_test::CRecordingScriptArcade arcade{&log};
  vt_test::CRecordingScriptSound sound{&log};
  vt_test::CRecordingScriptGui gui{&log};
  std::vector<CWorld*> worlds;
  CScriptProgram* program = nullptr;
};

TEST_F(ScriptNativesTest, TheCampaignAndGameNativesReplaceTheirPlaceholders) {
  std::vector<int32_t> placeholders;
  for (int32_t n = 0; n < kNativeCount; ++n) {
    bool ours = (n >= 138 && n <= 162) || (n >= 768 && n <= 806);
    if (ours && GetNativeTable()[n] == GetPlaceholderNative(n)) placeholders.push_back(n);
  }
  EXPECT_TRUE(placeholders.empty()) << "still placeholders: " << ::testing::PrintToString(placeholders);
}

TEST_F(ScriptNativesTest, AddMissionGrowsTheTableOverwritesRecordsAndIgnoresWildIndexes) {
  CMissionTable& table = Campaign().missionTable;
  // Writing record 3 of an empty table grows it to 4 and leaves records 0 to 2 blank. After the
  // name strings come the group, longitude, latitude, values 1 to 3 and two links; links 2 and 3
  // stay at -1.
  Call(803, 3, "Level", "Script", "mission.key", 0x6, 10, -20, 1, 2, 3, 7, 8);
  ASSERT_EQ(table.GetSize(), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(table[i].scriptName.IsEmpty()) << i;
    EXPECT_EQ(table[i].flags, 0u);
    EXPECT_EQ(table[i].links[0], -1);
  }
  const CMissionRecord& r = table[3];
  EXPECT_EQ(r.levelName, "Level");
  EXPECT_EQ(r.scriptName, "Script");
  EXPECT_EQ(r.description, u"mission.key") << "a key without a translation stands for itself";
  EXPECT_EQ(r.groupMask, 6u);
  EXPECT_EQ(r.longitude, 10);
  EXPECT_EQ(r.latitude, -20);
  EXPECT_EQ(r.values[0], 0);
  EXPECT_EQ(r.values[3], 3);
  EXPECT_EQ(r.links[1], 8);
  EXPECT_EQ(r.links[2], -1);
  EXPECT_EQ(r.links[3], -1);

  Call(799, 3, 1);
  Call(800, 3, 1);
  Call(775, 3, 9);
  // The readers answer the flag bit itself, 0x10 or 0x20, and not 1.
  EXPECT_EQ(Call(793, 3), 0x10);
  EXPECT_EQ(Call(794, 3), 0x20);
  EXPECT_EQ(Call(774, 3), 9);
  // Native 805 takes all four links where 803 takes two. The record had both flags set and state
  // 9, so the zero below shows that overwriting starts it afresh.
  Call(805, 3, "L2", "S2", "k", 0, 0, 0, 0, 0, 0, 1, 2, 3, 4);
  EXPECT_EQ(table[3].flags, 0u) << "overwriting clears the flags";
  EXPECT_EQ(table[3].links[3], 4);

  // These are the value below the range, the first one past it and the greatest integer, for which
  // index + 1 would overflow.
  for (int32_t wild : {-1, kMaxMissions, 0x7FFFFFFF}) {
    Call(801, wild, "L", "S", "k", 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(table.GetSize(), 4) << wild;
  }
  struct Read {
    int32_t native, n, expected;
  } reads[] = {{793, 9, 0}, {794, -1, 0}, {774, 4, 0}, {774, -1, 0}};
  // Reads outside the table answer 0 and do not grow it.
  for (const Read& c : reads) EXPECT_EQ(Call(c.native, c.n), c.expected) << c.native << " " << c.n;
  EXPECT_EQ(Call(788, 3, 0), 1);
  // Links run from 0 to 3, and -1 stands for no link.
  EXPECT_EQ(Call(788, 3, 4), -1);
  EXPECT_EQ(Call(788, -1, 0), -1);
  Call(775, 3, 16);
  EXPECT_EQ(Call(774, 3), 0) << "a state above 15 is ignored";
}

TEST_F(ScriptNativesTest, GroupNativesCompareTheMaskedGroupWithTheValueOrWithNonZero) {
  Call(801, 0, "", "", "", 0x1, 0, 0, 0, 0, 0);
  Call(801, 1, "", "", "", 0x3, 0, 0, 0, 0, 0);
  Call(801, 2, "", "", "", 0x4, 0, 0, 0, 0, 0);
  // Group & 3 gives 1, 3 and 0 for the three missions, so only mission 1 equals the value 3 and
  // gets bit 0x20.
  Call(798, 0x3, 0x3, 1);  // group == 3: mission 1 only
  EXPECT_EQ(Call(794, 0) | Call(794, 2), 0);
  EXPECT_EQ(Call(794, 1), 0x20);
  Call(795, 0x1, 1);  // group & 1 != 0: missions 0 and 1
  EXPECT_EQ(Call(793, 0), 0x10);
  EXPECT_EQ(Call(793, 1), 0x10);
  EXPECT_EQ(Call(793, 2), 0);
  // Mission 1 is the one with bit 2 in its group, and it has flag 0x10. Bit 4 leads only to
  // mission 2, which has neither flag yet.
  EXPECT_EQ(Call(792, 0x2), 1);
  EXPECT_EQ(Call(792, 0x4), 0);
  EXPECT_EQ(Call(791, 0x4), 0);
  EXPECT_EQ(Call(790, 0x3, 0x1), 0) << "mission 0 is in the group but not enabled";
  // Group & 3 equals 1 for mission 0 alone. It has flag 0x10 but not 0x20, which is why this
  // native answers 1 and the one before it 0.
  EXPECT_EQ(Call(789, 0x3, 0x1), 1);
  Call(797, 0x4, 1);
  // Group & 7 equals 3 for mission 1 alone, and the last argument 0 clears its flag 0x10. The call
  // before it sets flag 0x20 on mission 2, found through bit 4.
  Call(796, 0x7, 0x3, 0);
  EXPECT_EQ(Call(794, 2), 0x20);
  EXPECT_EQ(Call(793, 1), 0);
}

TEST_F(ScriptNativesTest, LoadMissionReleasesTexturesAndQueuesOnlyTableMissionsOfRealSlots) {
  Missions(5);
  CCampaignState& c = Campaign();
  // The table ends at mission 4, so 99 is not queued, yet the textures are released and the
  // current mission changes.
  Call(786, 0, 99);
  EXPECT_EQ(c.currentMission, 99) << "slot 0 names the current mission even when it is refused";
  EXPECT_EQ(c.loadQueue.GetSize(), 0);
  EXPECT_EQ(log, Log{"release texture images"});
  log.clear();
  // Slots 4 and -1 do not exist. The textures are released all the same, but the current mission
  // stays 99.
  Call(786, 4, 1);
  Call(786, -1, 1);
  EXPECT_EQ(log, (Log{"release texture images", "release texture images"}));
  EXPECT_EQ(c.currentMission, 99);
  log.clear();
  Call(786, 2, 3);
  Call(785, 1, 4);
  Call(785, 0, 2);
  EXPECT_EQ(log, Log{"release texture images"}) << "QueueMissionLoad releases nothing";
  ASSERT_EQ(c.loadQueue.GetSize(), 3);
  // Native 786 queues with mode -1 and 785 with mode 0.
  EXPECT_EQ(c.loadQueue[0].mode, -1);
  EXPECT_EQ(c.loadQueue[1].worldSlot, 1);
  EXPECT_EQ(c.loadQueue[1].mode, 0);
  // Only loads into slot 0 name the current mission: the last call set 2, while those for slots 2
  // and 1 changed nothing.
  EXPECT_EQ(c.currentMission, 2);
}

TEST_F(ScriptNativesTest, CampaignWordsTimersAndPlayersKeepToTheirRanges) {
  CCampaignState& c = Campaign();
  // All periods start from a known 5, so that a write through the indexes 8 or -1 would show in
  // one of them.
  for (uint32_t& period : c.timerPeriods) period = 5;
  Call(782, 8, 10);
  Call(782, -1, 10);
  for (uint32_t period : c.timerPeriods) EXPECT_EQ(period, 5u);
  Call(782, 2, 0);
  Call(782, 3, 10);
  // A period of 0 is stored as the greatest signed value.
  EXPECT_EQ(c.timerPeriods[2], 0x7FFFFFFFu);
  EXPECT_EQ(c.timerPeriods[3], 10u);

  Call(776, 256);
  Call(776, 12);
  EXPECT_EQ(Call(777), 12);
  Call(781, 3);
  EXPECT_EQ(c.optionWord, 3);
  c.startParam = 2;
  EXPECT_EQ(Call(147), 2);
  Call(151, 0x5);
  EXPECT_EQ(Call(150), 5);
  Call(142, 0x30, 1);
  Call(142, 0x10, 0);
  // 0x30 is switched on and then 0x10 off, which leaves 0x20.
  EXPECT_EQ(c.campaignFlags, 0x20u);
  GameTick = 777;
  EXPECT_EQ(Call(806), 777);
  GameTick = 0;

  Call(780, 15, 0, 1, "n");  // players 0..14 only
  Call(780, 3, 99, 1, "n");  // no such race
  Call(780, 3, -1, 0, "n");
  // None of the three refused calls may leave a player in the table, wherever its number points.
  for (int n = 0; n < kPlayerTableSlots; ++n) EXPECT_EQ(GetTablePlayer(n), nullptr);
  CPlayer* player = CreateSessionPlayer(4, 4, 0, 16, 0, 1, 0);
  EXPECT_EQ(Call(779, 4), 4);
  // Colour 16 is out of range and ignored; 9 is taken.
  Call(778, 4, 16);
  Call(778, 4, 9);
  EXPECT_EQ(player->GetSideColour(), 9);
  EXPECT_EQ(Call(779, 5), 0);
  Call(768, 4, "no such entry");
  Call(768, 9, "no such entry");

  GameState = kGameStateMission;
  Call(773, "Parameters\\none.par");  // outside the campaign's start: nothing
  Call(148, 16384);
  Call(148, -1);
  Call(148, 0);
  Call(784, 3);
  // Of the three day phases only 0 gets through: -1 and 16384 lie outside the range. The parameter
  // file leaves no trace in the log either.
  EXPECT_EQ(log, (Log{"day phase 0", "loading steps 3"}));
}

TEST_F(ScriptNativesTest, StartArcadeModeFallsBackToPlayerZeroInSlotZero) {
  CreateSessionPlayer(0, 0, 0, 16, 0, 1, 0);
  CreateSessionPlayer(2, 2, 0, 16, 0, 1, 0);
  // Only slot 1 has a world. When the player is missing, the call falls back to slot 0 as well,
  // although slot 1 would do and slot 0 is empty. Player 16 and slot 4 are out of range, and
  // nothing is started for them.
  SlotWorld(1, false);
  struct Case {
    int32_t p, w;
    const char* logged;  // null: nothing
  } cases[] = {
      {2, 1, "arcade mode player 2 slot 1"},
      {1, 1, "arcade mode player 0 slot 0"},  // no player 1
      {2, 3, "arcade mode player 2 slot 0"},  // no world in slot 3
      {3, 1, "arcade mode player 0 slot 0"},  // past the last player
      {16, 1, nullptr},
      {0, 4, nullptr},
  };
  for (const Case& c : cases) {
    log.clear();
    Call(783, c.p, c.w);
    EXPECT_EQ(log, c.logged ? Log{c.logged} : Log{}) << c.p << " " << c.w;
  }
}

TEST_F(ScriptNativesTest, ABroadcastReachesTheCampaignThenEveryWorldScriptInSlotOrder) {
  vt_test::CTracingProgram campaign;
  // The campaign's events start at 12 and the missions' at 16, so broadcast 2 shows up as e14 and
  // e18.
  for (int32_t k = 0; k < 8; ++k) campaign.Event(12 + k, 4);
  CScriptProgram* campaignProgram = campaign.Link();
  Campaign().instance = CScriptInstance::Create(campaignProgram, nullptr);
  // The instance holds the program from here on, so the test gives up its own reference and leaves
  // nothing in the cache at the end.
  campaignProgram->Release();
  SlotWorld(2, true);
  SlotWorld(1, false);
  SlotWorld(0, true);
  Call(146, 2, 1, -2, 3, 4);
  // The campaign's line comes first, then one for each of the worlds in slots 0 and 2. The world
  // in slot 1 has no script and is passed over.
  EXPECT_EQ(TakeScreenText(), "e14:1:-2:3:4,e18:1:-2:3:4,e18:1:-2:3:4,");
  // Broadcasts run from 0 to 7; one outside that range reaches no script.
  Call(146, 8, 1, 2, 3, 4);
  Call(146, -1, 1, 2, 3, 4);
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(ScriptNativesTest, CameraNativesGoThroughTheirStepsAndStopWhereOneRefuses) {
  SlotWorld(1, false);
  // Angles count 256 to a full turn: 64 becomes 1.5708 and -32 becomes -0.785398. The sixth
  // argument arrives inverted, so 0 here gives tunnel 1, and the 1 in the next call gives tunnel
  // 0. View -1 means the active pane.
  Call(158, 10, 20, 30, 64, -32, 0, 1);
  EXPECT_EQ(log, (Log{"view -1", "show slot 1 in pane active", "view -1", "tunnel 1 pane active", "camera changed -1",
                      "place 10,20,30,1.5708,-0.785398 camera -1 flag 1"}));
  log.clear();
  Call(155, 1, 2, 3, 128, 0, 1, 1, 40, 1, 2);
  EXPECT_EQ(log, (Log{"view 2", "show slot 1 in pane 2", "view -1", "tunnel 0 pane active",
                      "move 40 1,2,3,3.14159,0 turn 1 camera 2"}));

  struct Refused {
    const char* what;
    int32_t slot, view;
    Log logged;
  } refusals[] = {
      {"no world", 0, -1, {}},
      {"no slot", 4, -1, {}},
      {"no view", 1, 3, {}},
      {"outside the mask", 1, 0, {"view 0", "show slot 1 in pane 0 refused"}},
  };
  // Only slot 0 is allowed now, so showing slot 1 is refused. The log then ends at that step,
  // which shows that no camera is placed after a refusal. The other three cases stop before the
  // first step.
  flow.allowedSlots = 0x1;
  for (const Refused& r : refusals) {
    log.clear();
    Call(157, 0, 0, 0, 0, 0, 1, r.slot, r.view);
    EXPECT_EQ(log, r.logged) << r.what;
    log.clear();
    Call(155, 0, 0, 0, 0, 0, 1, r.slot, 5, 0, r.view);
    EXPECT_EQ(log, r.logged) << r.what << ", moving";
  }

  log.clear();
  // Without an argument the natives work on view -1. Views run from -1 to 2, so the calls with 3
  // and -2 log nothing.
  Call(162);
  Call(161);
  Call(160, 2);
  Call(159, -1);
  Call(160, 3);
  Call(159, -2);
  EXPECT_EQ(log, (Log{"save camera -1", "restore camera -1", "save camera 2", "restore camera -1"}));
}

TEST_F(ScriptNativesTest, SoundMusicVideoMessageProfileAndFlagNativesDriveTheirNeighbours) {
  struct Case {
    const char* what;
    int gameState;
    void (*call)();
    Log logged;
  } cases[] = {
      {"sound", 0, [] { Call(144, "click"); }, {"get sample click", "play click", "release click"}},
      {"channel", 0, [] { Call(143, "boom", 3); }, {"get sample boom", "play boom category 3", "release boom"}},
      {"channel out of range", 0, [] { Call(143, "boom", 8); }, {}},
      {"music", 0, [] { Call(145, "theme"); }, {"music theme 000"}},
      {"no music", 0, [] { Call(145, static_cast<const char*>(nullptr)); }, {}},
      {"video", 0, [] { Call(141, "intro.twv"); }, {"loading text intro.twv"}},
      {"video screen, no loose file", 0, [] { Call(149, "gone.twv"); }, {"end message (yes)"}},
      {"text screen in play", 0, [] { Call(138, "cut", "sub", 5); }, {"cutscene cut sub 5 1 -1 -1"}},
      {"text screen in the front end", 4, [] { Call(138, "cut", "sub", 5); }, {"pending cutscene cut sub 5"}},
      {"message", 0, [] { Call(152, "hello.key"); }, {"message hello.key type 0"}},
      {"enable campaign", 0, [] { Call(140, "Two"); }, {"remove disabled Two", "add enabled Two", "save profile"}},
      {"disable campaign", 3, [] { Call(139, "Two"); }, {"remove enabled Two", "add disabled Two", "save profile"}},
      {"campaign lists outside play", 4, [] { Call(140, "Two"); }, {}},
  };
  for (const Case& c : cases) {
    log.clear();
    // Set for each case because some natives choose by it: the text screen is shown at once in
    // state 0 and kept pending in state 4, where the campaign lists are not touched at all.
    GameState = c.gameState;
    c.call();
    EXPECT_EQ(log, c.logged) << c.what;
  }

  GameFlags = 0;
  Call(153, 0);
  Call(154, 0);
  // An argument of 0 sets a bit and any other value tried here clears it. Native 153 has 0x800000
  // and 154 has 0x1000000, so each leaves the other's bit alone.
  EXPECT_EQ(GameFlags, 0x1800000u);
  Call(153, 1);
  EXPECT_EQ(GameFlags, 0x1000000u);
  Call(154, 7);
  EXPECT_EQ(GameFlags, 0u);
}

// Parameter files made by parc's writer: a race with a research entry, and two record files.
TEST_F(ScriptNativesTest, ParameterFilesLoadInTheCampaignsStartAndPlayersTakeTheirRace) {
  // Builds one archive member from text; the number serves both as the file's name and as its
  // identity, so each file needs a different one.
  auto par = [](uint8_t id, const std::string& text) {
    CParFile file;
    std::string error;
    std::string identity = CFileSystem::IdentityToText(Identity(id)).c_str();
    EXPECT_TRUE(ParseParText("identity " + identity + "\n" + text, &file, &error)) << error;
    return Member("Parameters\\" + std::to_string(id) + ".par", id, EncodePar(file));
  };
  Mount({par(1, "type 10 race 0\nrecord HUMANS\ncell 0 \"Humans\"\nresearch OPTICS\n"),
         par(2, "type 1\nrecord ALPHA\n"), par(3, "type 1\nrecord BETA\n")});
  // First tried in the wrong state: the same call that loads the files further down must do
  // nothing here.
  GameState = kGameStateMission;
  Call(771, "Parameters\\1.par", "Parameters\\2.par", "Parameters\\3.par");
  EXPECT_EQ(FindParamType("ALPHA"), -1) << "only while the campaign's start functions run";
  GameState = kGameStateFrontEnd;
  Call(771, "Parameters\\1.par", "Parameters\\2.par", "Parameters\\3.par");
  ASSERT_NE(FindParamType("ALPHA"), -1);
  EXPECT_LT(FindParamType("ALPHA"), FindParamType("BETA")) << "in argument order";
  Call(772, "Parameters\\3.par", "Parameters\\2.par");
  // The files are named in reverse order here, and the type numbers turn round with them. The
  // earlier types are therefore replaced, not kept with new ones added behind.
  EXPECT_GT(FindParamType("ALPHA"), FindParamType("BETA"));
  // Loaded again with the race file first, since the players of race 0 and the OPTICS entry below
  // come from it.
  Call(771, "Parameters\\1.par", "Parameters\\2.par", "Parameters\\3.par");

  GameState = kGameStateMission;
  CurrentProfileName = u"Vera";
  // The third argument makes player 3 a computer (kind 2) and player 5 a human (kind 1). The human
  // takes the profile's name, not the string passed in.
  Call(780, 3, 0, 1, "ignored");
  Call(780, 5, 0, 0, "ignored");
  CurrentProfileName = CWideStr();
  CPlayer* computer = GetTablePlayer(3);
  CPlayer* human = GetTablePlayer(5);
  ASSERT_NE(computer, nullptr);
  ASSERT_NE(human, nullptr);
  EXPECT_EQ(computer->GetKind(), 2);
  EXPECT_EQ(computer->GetSideColour(), 3);
  EXPECT_EQ(computer->GetCreatorValue(), 1);
  EXPECT_EQ(human->GetKind(), 1);
  EXPECT_EQ(human->GetName(), u"Vera");
  Call(768, 3, "OPTICS");
  EXPECT_EQ(computer->GetResearch().GetInvented().Find(FindParamEntry("OPTICS")) >= 0, true);
  // The research goes to the named player only, although both have the same race.
  EXPECT_EQ(human->GetResearch().GetInvented().Find(FindParamEntry("OPTICS")) >= 0, false);
  FreeParameterDatabase();
}

// Generated code pushes every argument of every native out of range (strings name nothing) and
// calls it: the stack is whole afterwards and nothing is printed.
TEST_F(ScriptNativesTest, EveryNativeKeepsTheStackWholeWithArgumentsOutOfRange) {
  static const char kNothing[] = "no such thing";
  // The first value is -7 when read as signed, the second lies far past the tables, and the third
  // is the greatest signed integer, which overflows when anything is added to it.
  const uint32_t values[] = {0xFFFFFFF9u, 99999u, 0x7FFFFFFFu};
  for (int32_t n = 0; n < kNativeCount; ++n) {
    bool ours = (n >= 138 && n <= 162) || (n >= 768 && n <= 806);
    if (!ours) continue;
    const CNativeEntry& entry = kNativeList[n];
    for (uint32_t value : values) {
      std::vector<uint32_t> words;
      // The native's own argument list says which words are strings. Those get a valid address, so
      // that only the name is wrong and not the pointer.
      for (int i = 0; i < entry.argumentCount; ++i)
        words.push_back(entry.arguments[i] == kStringType ? vt_test::Word(kNothing) : value);
      vt_test::CMachineCaller caller(GetNativeTable()[n], words);
      vt_test::MachineCallRecord record = caller.Call();
      EXPECT_EQ(record.espAfter, record.espBefore) << "native " << n;
      EXPECT_EQ(record.ebx, vt_test::kCalleeSaved[0]) << "native " << n;
    }
  }
  EXPECT_EQ(vt_test::ScreenText(), "");
}

}  // namespace
