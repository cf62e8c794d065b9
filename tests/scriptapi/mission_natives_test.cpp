// The mission natives on a mission host and its world: bound in place of their placeholders, every
// refusal's error line with nothing changed, goals, timers, the mission end, players, briefing and
// console texts through the recording neighbours, map points, signs, the track and artefacts, and
// the stack kept whole from generated code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/native_list.h"
#include "script/native_table.h"
#include "scriptapi/mission_host.h"
#include "scriptapi/script_neighbours.h"
#include "tests/script/script_fixture.h"
#include "tests/scriptapi/script_interface_fixture.h"
#include "tests/scriptapi/tracing_program.h"
#include "tests/support/recording_script_neighbours.h"
#include "world/game_flow_players.h"
#include "world/terrain_state.h"
#include "world/track_network.h"
#include "world/world.h"
#include "world/world_hooks.h"
#include "world/world_slots.h"

namespace {

using Log = std::vector<std::string>;
using vt_test::TakeScreenText;
using vt_test::Word;
// Takes the raw words with the host first, so a test can pass a null host or another host, which
// Call does not allow.
constexpr auto CallWords = vt_test::CallNativeWords;

std::string ErrorLine(const void* host, const std::string& call) {
  // The host is printed as eight upper-case hex digits. For a null host and GetLeft() the line is
  // "Error in script -> (00000000)->GetLeft()".
  char hex[16];
  snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(host)));
  return std::string("Error in script -> (") + hex + ")->" + call;
}

class MissionNativesTest : public vt_test::ScriptInterfaceTest {
 protected:
  void SetUp() override {
    ScriptInterfaceTest::SetUp();
    // The two recorders take the place of the game flow and the arcade, and write the calls they
    // receive into the log.
    SetScriptGameFlow(&flow);
    SetScriptArcade(&arcade);
    world = new CWorld;
    // The area is left 16, top 32, right 80, bottom 96. Left and top belong to it, right and
    // bottom do not, so x runs from 16 to 79 and y from 32 to 95. The four differ so that swapped
    // sides show.
    world->area = {16, 32, 80, 96};
    world->tickCount = 321;
    // Slot 2 is used because a native that wrongly answered 0 or -1 for the world's slot would
    // then be noticed.
    WorldSlots.slots[2] = world;
    host = dynamic_cast<CMissionHost*>(world->GetMissionHost());
    ASSERT_NE(host, nullptr);
  }
  void TearDown() override {
    // The game mode points at the fixture's arcade recorder and not at a real controller, so it is
    // cleared before anything is taken down.
    PlayerTable.gameMode = nullptr;
    WorldSlots = CWorldSlots();
    delete world;  // with the hooks that made its parts
    // Two tests install a hook that reaches into their own variables or log, which must not be
    // called once the test is over.
    WorldHooks().createArtefactByName = nullptr;
    SetScriptGameFlow(nullptr);
    SetScriptArcade(nullptr);
    ScriptInterfaceTest::TearDown();
  }
  // Some object serves as the game-mode object; only its presence counts.
  void WithGameMode() { PlayerTable.gameMode = reinterpret_cast<CGameController*>(&arcade); }

  // Host word first, then the arguments.
  int32_t Call(int32_t n, std::vector<uint32_t> words) {
    words.insert(words.begin(), Word(host));
    return CallWords(n, words);
  }
  // What the host holds that a refused call must leave alone.
  std::string HostState() const {
    // The lists go in by size because the goal natives can grow the list, even when they read; a
    // refused call must not do so.
    std::string s = std::to_string(host->goals.GetSize()) + "/" + std::to_string(host->briefing.GetSize()) + "/" +
                    std::to_string(host->result) + "/" + std::to_string(host->buttonFlags);
    for (uint32_t period : host->timerPeriods) s += "/" + std::to_string(period);
    for (int32_t side : host->gameRect) s += "/" + std::to_string(side);
    return s;
  }

  // Declared before the two recorders that keep its address, so it is built before them and
  // destroyed after them.
  Log log;
  vt_test::CRecordingScriptGameFlow flow{&log};
  vt_test::CRecordingScriptArcade arcade{&log};
  CWorld* world = nullptr;
  CMissionHost* host = nullptr;
};

// Turns a negative script argument into its stack word, for example -1 into 0xFFFFFFFF.
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

TEST_F(MissionNativesTest, TheMissionNativesReplaceTheirPlaceholders) {
  // The numbers are collected first so that one failure names all natives that were left unbound.
  std::vector<int32_t> placeholders;
  for (int32_t n = 713; n <= 767; ++n) {
    if (GetNativeTable()[n] == GetPlaceholderNative(n)) placeholders.push_back(n);
  }
  EXPECT_TRUE(placeholders.empty()) << "still placeholders: " << ::testing::PrintToString(placeholders);
}

// With a null host (NotifyCampaign: no campaign) every word count comes off the stack again.
TEST_F(MissionNativesTest, EveryMissionNativeKeepsTheStackWholeFromGeneratedCode) {
  // The word count comes from the native's own list entry, so an implementation that takes another
  // number of words off the stack disagrees with its declaration here.
  for (int32_t n = 713; n <= 767; ++n) CallWords(n, std::vector<uint32_t>(kNativeList[n].Words(), 0u));
  EXPECT_EQ(log, Log{"counter 0"}) << "SetCounter alone does not use the host";
}

// Each row: the native, its words after the host, whether the host is null, and the line.
TEST_F(MissionNativesTest, EveryRefusalWritesItsRowsLineAndChangesNothing) {
  // The game mode is present so that the refusals come from the null host or a bad argument.
  // Without it some natives do nothing and write no line.
  WithGameMode();
  struct Row {
    int32_t n;
    std::vector<uint32_t> words;
    bool nullHost;
    const char* call;
  };
  static const char kKey[] = "goal.key";
  // Many rows sit one step outside a limit: timer 8, goal 1024, goal state 3, level 2, damage 101,
  // x 15 and 80, y 31 and 96. The line does not always show all arguments: 739 leaves out its
  // second, 730 its last, and the console text natives print none. A null text appears as (null).
  const Row rows[] = {
      {766, {}, true, "GetWorldNum()"},
      {764, {2, 10}, true, "SetTimer(2,10)"},
      {764, {8, 10}, false, "SetTimer(8,10)"},
      {764, {2, U(-5)}, false, "SetTimer(2,-5)"},
      {764, {U(-1), 10}, false, "SetTimer(-1,10)"},
      {763, {4}, true, "EndMission(4)"},
      {762, {}, true, "GetMissionTime()"},
      {761, {3}, true, "GetPlayer(3)"},
      {713, {0}, true, "IsPlayerActive(0)"},
      {713, {2}, false, "IsPlayerActive(2)"},
      {713, {U(-1)}, false, "IsPlayerActive(-1)"},
      {720, {}, true, "GetTerrainType()"},
      {728, {1, Word(kKey)}, true, "RegisterGoal(1,'goal.key')"},
      {728, {U(-1), Word(kKey)}, false, "RegisterGoal(-1,'goal.key')"},
      {728, {1024, 0}, false, "RegisterGoal(1024,'(null)')"},
      {760, {U(-2), 1}, false, "EnableGoal(-2,1)"},
      {760, {1, 1}, true, "EnableGoal(1,1)"},
      {759, {0, 3}, false, "SetGoalState(0,3)"},
      {759, {0, U(-1)}, false, "SetGoalState(0,-1)"},
      {759, {U(-1), 1}, false, "SetGoalState(-1,1)"},
      {758, {U(-1)}, false, "GetGoalState(-1)"},
      {758, {0x7FFFFFFF}, false, "GetGoalState(2147483647)"},
      {737, {1024}, false, "IsGoalEnabled(1024)"},
      {737, {0}, true, "IsGoalEnabled(0)"},
      {727, {0}, false, "AddBriefing('(null)')"},
      {727, {Word(kKey)}, true, "AddBriefing('goal.key')"},
      {738, {1}, true, "EnableMissionGoalsButton(1)"},
      {740, {1}, true, "EnableEndMissionButton(1)"},
      {739, {1, 7}, true, "EnableEndMissionButton(1)"},
      {757, {1, 2, 3, 4, 5, 6, 7}, true, "Rain(1,2,3,4,5,6,7)"},
      {756, {1, 2, 3, 4, 5, 6, 7}, true, "Snow(1,2,3,4,5,6,7)"},
      {755, {1, 2, 3, 4, 5, 6, 7, 8, 9}, true, "Storm(1,2,3,4,5,6,7,8,9)"},
      {754, {1, 2, 3, 4, 5, 6, 7, 8}, true, "MeteorRain(1,2,3,4,5,6,7,8)"},
      {753, {1, 2, 3, 4, 5}, true, "Wind(1,2,3,4,5)"},
      {752, {1, 2}, true, "RemoveCloud(1,2)"},
      {751, {1, 2, 3}, true, "Lighting(1,2,3)"},
      {750, {1, 2, 3}, true, "Meteor(1,2,3)"},
      {749, {4, 20, 40, 0, 3}, true, "KillArea(4,20,40,0,3)"},
      {749, {0x10000, 20, 40, 0, 3}, false, "KillArea(65536,20,40,0,3)"},
      {749, {4, 80, 40, 0, 3}, false, "KillArea(4,80,40,0,3)"},
      {749, {4, 15, 40, 0, 3}, false, "KillArea(4,15,40,0,3)"},
      {749, {4, 20, 96, 0, 3}, false, "KillArea(4,20,96,0,3)"},
      {749, {4, 20, 31, 0, 3}, false, "KillArea(4,20,31,0,3)"},
      {749, {4, 20, 40, 2, 3}, false, "KillArea(4,20,40,2,3)"},
      {748, {4, 20, 40, U(-1), 3}, false, "ClearArea(4,20,40,-1,3)"},
      {748, {4, 20, 40, 0, 3}, true, "ClearArea(4,20,40,0,3)"},
      {747, {4, 20, 40, 0, 3, 101}, false, "DamageArea(4,20,40,0,3,101)"},
      {747, {4, 20, 40, 0, 3, U(-1)}, false, "DamageArea(4,20,40,0,3,-1)"},
      {747, {4, 20, 40, 0, 3, 50}, true, "DamageArea(4,20,40,0,3,50)"},
      {746, {80, 40}, false, "GetUnit(80,40)"},
      {746, {20, 40}, true, "GetUnit(20,40)"},
      {745, {20, 40, 2}, false, "GetUnit(20,40,2)"},
      {745, {20, 100, 0}, false, "GetUnit(20,100,0)"},
      {744, {}, true, "GetLeft()"},
      {743, {}, true, "GetRight()"},
      {742, {}, true, "GetTop()"},
      {741, {}, true, "GetBottom()"},
      {717, {0, 0, U(-1), 0}, false, "SetGameRect(0,0,-1,0)"},
      {717, {1, 2, 3, 4}, true, "SetGameRect(1,2,3,4)"},
      {735, {1}, true, "PointExist(1)"},
      {731, {Word(kKey), 1, 2, 3, 4, 5}, false, "CreateArtefact('goal.key',1,2,3,4,5)"},
      {731, {Word(kKey), 1, 2, 0, 4, 5}, true, "CreateArtefact('goal.key',1,2,0,4,5)"},
      {730, {Word(kKey), 1, 2, 2, 4, 5, 6}, false, "CreateArtefact2('goal.key',1,2,2,4,5)"},
      {729, {1, 2, 0, 0, 0}, false, "CreatePassive('(null)')"},
      {729, {1, 2, 0, 0, Word(kKey)}, true, "CreatePassive('goal.key')"},
      {736, {}, true, "CallCamera()"},
      {724, {1, 2, 3, 4}, true, "AddConsoleTextDisplay()"},
      {723, {1}, true, "AddConsoleTextDisplay()"},
      {726, {1, Word(kKey)}, true, "SetConsoleText()"},
      {725, {1, 2, Word(kKey)}, true, "SetConsoleTextCol()"},
      {719, {1, 2, 3, 4, 5}, true, "AddWorldMapSign()"},
      {718, {1, 2, 3}, true, "RemoveWorldMapSign()"},
      {722, {0}, true, "EnableUnitSounds(0)"},
      {721, {0}, true, "EnableBuildingSounds(0)"},
  };
  int hooked = 0;
  // The hook is a lambda without captures, so it reaches the counter through a static pointer, set
  // anew on each run.
  static int* s_hooked;
  s_hooked = &hooked;
  WorldHooks().createArtefactByName = [](const char*, int, int, int, int32_t, int32_t, int32_t) { ++*s_hooked; };
  const std::string before = HostState();
  for (const Row& row : rows) {
    std::vector<uint32_t> words = row.words;
    words.insert(words.begin(), row.nullHost ? 0u : Word(host));
    int32_t answer = CallWords(row.n, words);
    // Taking the screen text also empties it, so every row is compared with its own line alone.
    EXPECT_EQ(TakeScreenText(), ErrorLine(row.nullHost ? nullptr : host, row.call)) << row.n;
    // A void native leaves no answer to check. Native 724 answers -1 when refused, because its
    // normal answer is the number of a text; the others answer 0.
    if (kNativeList[row.n].result != kVoidType) EXPECT_EQ(answer, row.n == 724 ? -1 : 0) << row.n;
    EXPECT_EQ(HostState(), before) << row.n;
  }
  // Besides the host's own state, a refused call must not reach the world's artefact hook or a
  // neighbour.
  EXPECT_EQ(hooked, 0);
  EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
}

TEST_F(MissionNativesTest, GoalNativesGrowTheListEvenWhenTheyOnlyRead) {
  Call(728, {0, Word("first")});
  Call(728, {1, Word("second")});
  // Asking for the state of goal 5 with two goals in the list makes it 5 + 1 = 6 long. Asking for
  // goal 9 later makes it 10.
  EXPECT_EQ(Call(758, {5}), 0);
  ASSERT_EQ(host->goals.GetSize(), 6) << "three new empty goals and goal 5";
  for (int i = 2; i < 6; ++i) {
    EXPECT_TRUE(host->goals[i].text.IsEmpty()) << i;
    EXPECT_EQ(host->goals[i].state, 0);
    EXPECT_EQ(host->goals[i].enabled, 0);
  }
  EXPECT_EQ(host->goals[1].text, u"second");
  Call(759, {1, 2});
  Call(760, {1, 5});
  EXPECT_EQ(Call(758, {1}), 2);
  EXPECT_EQ(Call(737, {1}), 5) << "enabled is stored as given";
  EXPECT_EQ(Call(737, {9}), 0);
  EXPECT_EQ(host->goals.GetSize(), 10);
  // 1023 is the highest number accepted, giving 1024 entries; the refusal rows cover 1024 itself.
  EXPECT_EQ(Call(758, {1023}), 0);
  EXPECT_EQ(host->goals.GetSize(), 1024) << "the last goal number a script may use";
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(MissionNativesTest, TimersButtonsRectangleAndWorldWords) {
  Call(764, {2, 0});
  Call(764, {3, 45});
  EXPECT_EQ(host->timerPeriods[2], 0x7FFFFFFFu) << "period 0 never fires";
  EXPECT_EQ(host->timerPeriods[3], 45u);
  // The second argument becomes the host's result, while the first switches the lowest flag bit.
  Call(739, {1, 7});
  EXPECT_EQ(host->result, 7);
  EXPECT_EQ(host->buttonFlags, 1u);
  // Any value other than 0 switches a button on. The two sound natives work the other way round:
  // their bits mean off, so 0 sets them and all four low bits make 0xF.
  Call(738, {9});
  Call(722, {0});
  Call(721, {0});
  EXPECT_EQ(host->buttonFlags, 0xFu);
  Call(740, {0});
  Call(722, {1});
  // Switching the end button off clears 0x1 and switching unit sounds on clears 0x4, so 0xF
  // becomes 0xA and the other two bits stay.
  EXPECT_EQ(host->buttonFlags, 0xAu);
  // A side of 0 is accepted, whereas the refusal rows show that a negative one is not.
  Call(717, {1, 2, 0, 90});
  EXPECT_EQ((std::vector<int32_t>(host->gameRect, host->gameRect + 4)), (std::vector<int32_t>{1, 2, 0, 90}));
  EXPECT_EQ(Call(766, {}), 2);
  EXPECT_EQ(Call(762, {}), 321);
  EXPECT_EQ(Call(744, {}), 16);
  EXPECT_EQ(Call(742, {}), 32);
  EXPECT_EQ(Call(743, {}), 80);
  EXPECT_EQ(Call(741, {}), 96);
  TerrainSurfaceType = 6;
  EXPECT_EQ(Call(720, {}), 6);
  // The surface type is a global that outlives the test, so it is put back.
  TerrainSurfaceType = 0;
  WorldSlots.slots[2] = nullptr;
  EXPECT_EQ(Call(766, {}), -1) << "a world in no slot";
  // A host without a world is not an error: the natives answer 0 and write no line, unlike for a
  // null host. A world in no slot answers -1 instead.
  CMissionHost loose;
  EXPECT_EQ(CallWords(766, {Word(&loose)}), 0) << "a host without a world";
  EXPECT_EQ(CallWords(762, {Word(&loose)}), 0);
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(MissionNativesTest, EndMissionAndPlayersNeedTheGameModeForTheArcadeParts) {
  // The result is set and the game paused with or without a game mode; the end sequence is what
  // needs one.
  Call(763, {4});
  EXPECT_EQ(host->result, 4);
  EXPECT_EQ(log, Log{"pause 1"}) << "no game mode: no end sequence";
  EXPECT_EQ(Call(713, {0}), 0);
  EXPECT_EQ(TakeScreenText(), ErrorLine(host, "IsPlayerActive(0)"));
  log.clear();
  WithGameMode();
  Call(763, {2});
  EXPECT_EQ(log, (Log{"pause 1", "mission end sequence"}));
  // With one arcade player only the player whose turn it is counts as active, so player 0 is not
  // and player 1 is.
  arcade.activePlayer = 1;
  EXPECT_EQ(Call(713, {0}), 0);
  EXPECT_EQ(Call(713, {1}), 1);
  arcade.SetArcadePlayerCount(2);
  EXPECT_EQ(Call(713, {0}), 1) << "two arcade players are both active";

  // The native hands the stored pointer back as a word without using it, so any address will do.
  // Slot 15 is the last one; 16 and -1 answer 0 without an error line.
  host->playerSlots[15] = reinterpret_cast<CPlayerGroup*>(&log);
  EXPECT_EQ(Call(761, {15}), static_cast<int32_t>(Word(&log)));
  EXPECT_EQ(Call(761, {16}), 0);
  EXPECT_EQ(Call(761, {U(-1)}), 0);
  // Cleared again so that the host does not keep a pointer that is no player group when it is
  // deleted.
  host->playerSlots[15] = nullptr;
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(MissionNativesTest, AddBriefingSwitchesOnlyAPaneWithACameraThenOpensTheWindow) {
  Call(727, {Word("line.one")});
  ASSERT_EQ(host->briefing.GetSize(), 1);
  EXPECT_EQ(host->briefing[0], u"line.one");
  // The order is part of the rule: leave the view, ask whether the active pane has a camera, show
  // the world's slot 2 there, and open the window last.
  EXPECT_EQ(log, (Log{"view -1", "camera of pane active slot -1", "show slot 2 in pane active",
                      "open briefing (null)"}));
  log.clear();
  flow.paneCameraSet = 0;
  Call(727, {Word("line.two")});
  EXPECT_EQ(log, (Log{"view -1", "camera of pane active slot -1", "open briefing (null)"}))
      << "a pane without a camera for its slot shows no world and is left alone";
  log.clear();
  // No slot may be shown now, so the switch itself is refused although the pane has a camera. The
  // text has been added to the briefing in all three cases.
  flow.allowedSlots = 0;
  flow.paneCameraSet = 1;
  Call(727, {Word("line.three")});
  EXPECT_EQ(log.back(), "open briefing (null)") << "a refused switch still opens (or refreshes) the window";
  EXPECT_EQ(host->briefing.GetSize(), 3);
  EXPECT_EQ(host->briefing[2], u"line.three");
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(MissionNativesTest, ConsoleTextsNeedTheGameModeAndReachTheGameFlowInOrder) {
  // Without a game mode the answer is -1, as for a null host, but no error line is written; the
  // empty screen at the end covers this.
  EXPECT_EQ(Call(724, {1, 2, 3, 4}), -1);
  Call(726, {5, Word("k")});
  EXPECT_TRUE(log.empty()) << "without a game mode nothing happens";
  WithGameMode();
  EXPECT_EQ(Call(724, {1, 2, 3, 4}), 5);
  Call(726, {5, Word("hello")});
  Call(725, {5, 3, Word("red")});
  Call(723, {5});
  Call(736, {});
  // The scripts pass no slot number; the natives find slot 2 from the host's world and put it
  // before the script's own arguments.
  EXPECT_EQ(log, (Log{"add console text slot 2 1 2 3 4", "console text slot 2 5 hello",
                      "console text slot 2 5 player 3 red", "remove console text slot 2 5", "view -1",
                      "show slot 2 in pane active"}));
  log.clear();
  // These two natives work with a null host, so their host word is 0 here.
  CallWords(715, {0, U(-1)});
  CallWords(714, {0, Word("Score"), 0, 51, 255, 510});
  // The picture name gets its folder and ending added. The four numbers are divided by 255 and not
  // limited to 1: 51 gives 0.2 and 510 gives 2.
  EXPECT_EQ(log, (Log{"counter -1", "picture Interface\\Score.tex 0.0000 0.2000 1.0000 2.0000"}));
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(MissionNativesTest, MapPointsSignsTrackAndArtefactsReachTheWorldInOrder) {
  world->SetMapPoint(7, 20, 40, 1, 0);
  EXPECT_EQ(Call(735, {7}), 1);
  EXPECT_EQ(Call(734, {7}), 20);
  EXPECT_EQ(Call(733, {7}), 40);
  EXPECT_EQ(Call(732, {7}), 1);
  EXPECT_EQ(TakeScreenText(), "");
  // Asking whether a point exists is a valid question for a missing one, so it writes no line.
  // Reading its coordinates does write one.
  EXPECT_EQ(Call(735, {8}), 0);
  EXPECT_EQ(TakeScreenText(), "");
  // A missing point still gives a usable place, the middle of the area: (16 + 80) / 2 = 48 for x
  // and (32 + 96) / 2 = 64 for y, with level 0.
  EXPECT_EQ(Call(734, {8}), 48) << "the centre of the world's area";
  EXPECT_EQ(TakeScreenText(), ErrorLine(host, "GetPointX(8)"));
  EXPECT_EQ(Call(733, {8}), 64);
  EXPECT_EQ(TakeScreenText(), ErrorLine(host, "GetPointY(8)"));
  EXPECT_EQ(Call(732, {8}), 0);
  EXPECT_EQ(TakeScreenText(), ErrorLine(host, "GetPointZ(8)"));

  Call(719, {30, 50, 1, 0, U(-1)});
  ASSERT_EQ(world->mapSigns.GetSize(), 1);
  EXPECT_EQ(world->mapSigns[0].x, 30);
  EXPECT_EQ(world->mapSigns[0].y, 50);
  EXPECT_EQ(world->mapSigns[0].z, 1);
  Call(718, {30, 50, 1});
  // The sign is found by its position and stays in the list after the removal.
  EXPECT_EQ(world->mapSigns[0].time, 0) << "a removed sign's time goes to 0";

  // The hook takes no captures, so it finds the log through a static pointer. It is set on every
  // run because the log belongs to the fixture object of this test.
  static Log* s_log;
  s_log = &log;
  WorldHooks().createArtefactByName = [](const char* name, int x, int y, int level, int32_t a, int32_t b,
                                         int32_t player) {
    s_log->push_back(std::string(name) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                     std::to_string(level) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                     std::to_string(player));
  };
  Call(731, {Word("CRATE"), 20, 41, 0, 9, 10});
  // Native 731 has no player argument and passes -1. Native 730 has one, but this test creates no
  // players, so player 3 becomes -1 just as 16 does.
  Call(730, {Word("CRATE"), 21, 42, 1, 11, 12, 3});
  Call(730, {Word("CRATE"), 21, 42, 1, 11, 12, 16});
  EXPECT_EQ(log, (Log{"CRATE 20 41 0 9 10 -1", "CRATE 21 42 1 11 12 -1", "CRATE 21 42 1 11 12 -1"}))
      << "a player who does not exist or is above 15 is no player";
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(MissionNativesTest, EnableTrackNodeKeepsToTheNetworksNodes) {
  CTrackNetwork network(world);
  // Builds a straight segment from four points 1024 apart in x at the same y. AddSegment answers
  // the index of the new segment, which is the node number the native takes.
  auto straight = [&](uint16_t y) {
    const CArrayPoint p[4] = {{5120, y, 0}, {6144, y, 0}, {7168, y, 0}, {8192, y, 0}};
    return network.AddSegment(0, p, 0, 0);
  };
  ASSERT_EQ(straight(10240), 0);
  ASSERT_EQ(straight(12288), 1);
  // The world's own network is kept aside and put back at the end. The one built here is a local
  // variable, so the world must not still point at it when TearDown deletes the world.
  CTrackNetwork* own = world->trackNetwork;  // the world's, when the hook made one
  world->trackNetwork = nullptr;
  Call(716, {1, 0});  // no network: nothing
  world->trackNetwork = &network;
  Call(716, {1, 0});
  // 0 disables node 1 and leaves its neighbour alone. Any other value, such as 5 below, enables it
  // again.
  EXPECT_NE(network.Segment(1).flags & kSegmentDisabled, 0);
  EXPECT_EQ(network.Segment(0).flags & kSegmentDisabled, 0);
  Call(716, {1, 5});
  EXPECT_EQ(network.Segment(1).flags & kSegmentDisabled, 0);
  // With two segments 2 is one past the last node and -1 is before the first. These calls and the
  // one with a null host are ignored without an error line.
  Call(716, {2, 0});
  Call(716, {U(-1), 0});
  CallWords(716, {0, 0, 0});
  EXPECT_EQ(network.Segment(0).flags & kSegmentDisabled, 0);
  world->trackNetwork = own;
  EXPECT_EQ(TakeScreenText(), "");
}

}  // namespace
