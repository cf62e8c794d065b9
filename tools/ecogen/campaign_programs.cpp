// The demo campaign and its two missions: the campaign makes the two players and plays the
// missions one after the other in world slot 0; each mission sets out a goal and a briefing,
// brings in both sides' units with their orders, and ends when the enemy has no units left or
// its time runs out.
#include <vector>

#include "tools/ecogen/demo_programs.h"
#include "tools/ecogen/script_writer.h"

namespace {

using namespace script_value;

constexpr int32_t kTraceString = 9;

// Campaign natives.
constexpr int32_t kSetWorldSlotMask = 151;
constexpr int32_t kShowMessage = 152;
constexpr int32_t kCreatePlayer = 780;
constexpr int32_t kSetCampaignTimer = 782;
constexpr int32_t kStartArcadeMode = 783;
constexpr int32_t kLoadMission = 786;
constexpr int32_t kAddMission = 801;

// Mission, player and unit natives.
constexpr int32_t kGetPlayerNumber = 101;
constexpr int32_t kCreateUnit = 166;
constexpr int32_t kGetNumberOfUnits = 188;
constexpr int32_t kGetScriptData = 203;
constexpr int32_t kSetScriptData = 204;
constexpr int32_t kAddConsoleTextDisplay = 724;
constexpr int32_t kAddBriefing = 727;
constexpr int32_t kSetGoalState = 759;
constexpr int32_t kEnableGoal = 760;
constexpr int32_t kGetPlayer = 761;
constexpr int32_t kEndMission = 763;
constexpr int32_t kSetTimer = 764;
constexpr int32_t kNotifyCampaign = 765;
constexpr int32_t kCommandAttack = 873;
constexpr int32_t kCommandMove = 874;

constexpr int32_t kHumanPlayer = 0;
constexpr int32_t kComputerPlayer = 1;
constexpr int32_t kHumanRace = 1;
constexpr int32_t kComputerRace = 2;
constexpr int32_t kWaitLong = 100000;
constexpr int32_t kMissionCount = 2;
constexpr int32_t kStateWord = 0;  // the frame's state index, which the instance does not store

// The campaign.

constexpr int32_t kDifficulty = CScriptWriter::kFirstVariable;
constexpr int32_t kNextMission = kDifficulty + 4;  // scratch
constexpr int32_t kCampaignFrame = kNextMission + 4;
constexpr int32_t kCampaignTimerPeriod = 1000;

void AddMissions(CScriptWriter& w) {
  w.BeginFunction(3, 0);
  const char* const names[kMissionCount] = {"DemoM1", "DemoM2"};
  const char* const keys[kMissionCount] = {"translateDemoMission1", "translateDemoMission2"};
  for (int32_t n = 0; n < kMissionCount; ++n) {
    CScriptValue name = w.Text(names[n]);
    w.Call(kAddMission,
           {Int(n), name, name, w.Text(keys[n]), Int(1), Int(10 + 20 * n), Int(40), Int(0), Int(0), Int(0)});
  }
  w.End(Int(0));
}

// The campaign's start: both players, world slot 0 only, a timer; the first mission is asked for
// at the campaign's first step, so it loads at the same step however the start-up and the first
// frames fall.
void CampaignStart(CScriptWriter& w) {
  w.BeginState(0);
  w.Call(kTraceString, {w.Text("campaign start;")});
  w.Call(kCreatePlayer, {Int(kHumanPlayer), Int(kHumanRace), Int(0), w.Text("translateDemoPlayerName")});
  w.Call(kCreatePlayer, {Int(kComputerPlayer), Int(kComputerRace), Int(1), w.Text("translateDemoEnemyName")});
  w.Call(kSetWorldSlotMask, {Int(1)});
  w.Call(kSetCampaignTimer, {Int(0), Int(kCampaignTimerPeriod)});
  w.SetState(1);
  w.End(Int(0));
  w.BeginState(1);
  w.Call(kLoadMission, {Int(0), Int(0)});
  w.SetState(2);
  w.End(Int(kWaitLong));
  w.BeginState(2);
  w.End(Int(kWaitLong));
}

void CampaignEvents(CScriptWriter& w) {
  // A mission's notice: its game-mode object, so the mission can end.
  w.BeginEvent(3, 3);
  w.Call(kTraceString, {w.Text("campaign notice;")});
  w.Call(kStartArcadeMode, {Int(kHumanPlayer), Int(0)});
  w.End(Int(0));

  w.BeginEvent(1, 2);
  w.Call(kTraceString, {w.Text("mission ending;")});
  w.End(Int(0));

  // The next mission, or the campaign's last message after the last one.
  w.BeginEvent(2, 2);
  int32_t last = w.NewLabel();
  int32_t done = w.NewLabel();
  w.Call(kTraceString, {w.Text("mission ended;")});
  w.JumpIfEqual(IntArg(0), kMissionCount - 1, last);
  w.Set(kNextMission, IntArg(0));
  w.Add(kNextMission, 1);
  w.Call(kLoadMission, {Int(0), IntVar(kNextMission)});
  w.Jump(done);
  w.Bind(last);
  w.Call(kShowMessage, {w.Text("translateDemoCampaignEnd")});
  w.Bind(done);
  w.End(Int(0));

  w.BeginEvent(4, 0);
  w.Call(kTraceString, {w.Text("campaign timer;")});
  w.End(Int(0));
}

bool DemoCampaign(CEcoBuilder& eco) {
  eco.SetFrameSize(kCampaignFrame);
  CScriptWriter w(eco);
  w.SetScratch(kNextMission, 1);
  AddMissions(w);
  uint32_t choice = eco.AddChoiceDescriptor(
      kDifficulty,
      {"translateDemoDifficultyEasy", "translateDemoDifficultyNormal", "translateDemoDifficultyHard"});
  w.BeginFunction(4, 1, choice);
  w.Set(kDifficulty, IntArg(0));
  w.End(Int(1));
  w.BeginFunction(1, 0);
  w.SerializeInt(kStateWord);
  w.SerializeInt(kDifficulty);
  w.End(Int(0));
  CampaignStart(w);
  CampaignEvents(w);
  return eco.ok();
}

// The missions.

struct CUnitPlace {
  int32_t x, y;
};

struct CMissionPlan {
  const char* goal;
  const char* briefing;
  const char* console;
  int32_t timeLimit;  // world ticks until the mission ends undecided
  // The units' cells are the ones the mission file's track segment wakes (data/demo/levels).
  CUnitPlace humanUnits[3];
  CUnitPlace humanTarget;  // where the human units are ordered to
  CUnitPlace enemyUnits[3];
};

constexpr CMissionPlan kMission1 = {
    "translateDemoGoal1",           "translateDemoBriefing1",
    "translateDemoConsole",         1500,
    {{20, 41}, {23, 41}, {26, 41}}, {30, 34},
    {{41, 23}, {44, 23}, {47, 23}},
};
constexpr CMissionPlan kMission2 = {
    "translateDemoGoal2",           "translateDemoBriefing2",
    "translateDemoConsole",         2400,
    {{17, 38}, {20, 38}, {23, 38}}, {30, 30},
    {{41, 26}, {44, 26}, {47, 26}},
};

constexpr int32_t kStarted = CScriptWriter::kFirstVariable;
constexpr int32_t kEnded = kStarted + 4;
constexpr int32_t kConsole = kEnded + 4;
// Scratch words of one entry: references are never kept from one step to the next.
constexpr int32_t kHuman = kConsole + 4;
constexpr int32_t kEnemy = kHuman + 4;
constexpr int32_t kUnit = kEnemy + 4;
constexpr int32_t kLastHumanUnit = kUnit + 4;
constexpr int32_t kCount = kLastHumanUnit + 4;
constexpr int32_t kMissionFrame = kCount + 4;
constexpr int32_t kGoal = 0;
constexpr int32_t kLossesData = 0;
constexpr int32_t kCheckPeriod = 30;

void MissionCreated(CScriptWriter& w, const CMissionPlan& plan) {
  int32_t goalWithCount = w.Find("RegisterGoal2", {kIntType, kStringType, kIntType});
  w.BeginEvent(14, 0);
  w.Call(kTraceString, {w.Text("mission created;")});
  w.CallOn(Host(), goalWithCount, {Int(kGoal), w.Text(plan.goal), Int(3)});
  w.CallOn(Host(), kEnableGoal, {Int(kGoal), Int(1)});
  w.CallOn(Host(), kAddBriefing, {w.Text(plan.briefing)});
  w.CallOn(Host(), kSetTimer, {Int(0), Int(kCheckPeriod)});
  w.CallOn(Host(), kSetTimer, {Int(1), Int(plan.timeLimit)});
  w.End(Int(0));
}

// One unit of the player in kHuman or kEnemy, left in kUnit (0 when it could not be placed).
void CreateUnit(CScriptWriter& w, int32_t player, CUnitPlace at, const char* type, const char* weapon) {
  w.CallOn(ObjectVar(player), kCreateUnit,
           {Int(at.x), Int(at.y), Int(0), Null(), w.Text(type), w.Text(weapon), Null(), Null(), Null()});
  w.Set(kUnit, ObjectResult());
}

// The first step, with the world in its slot: both sides' units and their orders, then the
// campaign's notice.
void MissionStart(CScriptWriter& w, const CMissionPlan& plan) {
  int32_t consoleText = w.Find("SetConsoleText2", {kIntType, kStringType, kIntType});
  w.BeginState(0);
  int32_t retry = w.NewLabel();
  w.CallOn(Host(), kGetPlayer, {Int(kHumanPlayer)});
  w.Set(kHuman, ObjectResult());
  w.JumpIfZero(ObjectVar(kHuman), retry);
  w.CallOn(Host(), kGetPlayer, {Int(kComputerPlayer)});
  w.Set(kEnemy, ObjectResult());
  w.JumpIfZero(ObjectVar(kEnemy), retry);
  w.Call(kTraceString, {w.Text("units;")});
  w.Set(kLastHumanUnit, Int(0));
  for (const CUnitPlace& at : plan.humanUnits) {
    int32_t skip = w.NewLabel();
    CreateUnit(w, kHuman, at, "HARROW_TANK", "AUTOCANNON");
    w.JumpIfZero(ObjectVar(kUnit), skip);
    w.Set(kLastHumanUnit, ObjectVar(kUnit));
    w.CallOn(ObjectVar(kUnit), kCommandMove, {Int(plan.humanTarget.x), Int(plan.humanTarget.y), Int(0)});
    w.Bind(skip);
  }
  for (const CUnitPlace& at : plan.enemyUnits) {
    int32_t skip = w.NewLabel();
    CreateUnit(w, kEnemy, at, "VARN_LANCER", "ROCKET_TURRET");
    w.JumpIfZero(ObjectVar(kUnit), skip);
    w.JumpIfZero(ObjectVar(kLastHumanUnit), skip);
    w.CallOn(ObjectVar(kUnit), kCommandAttack, {ObjectVar(kLastHumanUnit)});
    w.Bind(skip);
  }
  w.CallOn(Host(), kAddConsoleTextDisplay, {Int(8), Int(8), Int(0), Int(0)});
  w.Set(kConsole, IntResult());
  w.CallOn(ObjectVar(kEnemy), kGetNumberOfUnits, {});
  w.CallOn(Host(), consoleText, {IntVar(kConsole), w.Text(plan.console), IntResult()});
  w.Set(kStarted, Int(1));
  // Told only now, so the game mode's track start wakes the units just made on its cells.
  w.Call(kNotifyCampaign, {Int(0), Int(0)});
  w.SetState(1);
  w.End(Int(1));
  w.Bind(retry);
  w.End(Int(1));
  w.BeginState(1);
  w.End(Int(kWaitLong));
}

// Timer 0 ends the mission won once the enemy has no unit left; timer 1 ends it at the limit.
void MissionTimers(CScriptWriter& w, const CMissionPlan& plan) {
  int32_t consoleText = w.Find("SetConsoleText2", {kIntType, kStringType, kIntType});
  w.BeginEvent(0, 0);
  int32_t quiet = w.NewLabel();
  w.JumpIfZero(IntVar(kStarted), quiet);
  w.JumpIfNotZero(IntVar(kEnded), quiet);
  w.CallOn(Host(), kGetPlayer, {Int(kComputerPlayer)});
  w.Set(kEnemy, ObjectResult());
  w.JumpIfZero(ObjectVar(kEnemy), quiet);
  w.CallOn(ObjectVar(kEnemy), kGetNumberOfUnits, {});
  w.Set(kCount, IntResult());
  w.CallOn(Host(), consoleText, {IntVar(kConsole), w.Text(plan.console), IntVar(kCount)});
  w.JumpIfNotZero(IntVar(kCount), quiet);
  w.Call(kTraceString, {w.Text("goal done;")});
  w.Set(kEnded, Int(1));
  w.CallOn(Host(), kSetGoalState, {Int(kGoal), Int(1)});
  w.CallOn(Host(), kEndMission, {Int(1)});
  w.Bind(quiet);
  w.End(Int(0));

  w.BeginEvent(1, 0);
  int32_t over = w.NewLabel();
  w.JumpIfNotZero(IntVar(kEnded), over);
  w.Call(kTraceString, {w.Text("time up;")});
  w.Set(kEnded, Int(1));
  w.CallOn(Host(), kSetGoalState, {Int(kGoal), Int(2)});
  w.CallOn(Host(), kEndMission, {Int(0)});
  w.Bind(over);
  w.End(Int(0));
}

// Event 11: a unit left its side; the side's script data 0 counts its losses.
void CountLosses(CScriptWriter& w) {
  w.BeginEvent(11, 1);
  int32_t none = w.NewLabel();
  w.CallOn(ObjectArg(0), kGetPlayerNumber, {});
  w.CallOn(Host(), kGetPlayer, {IntResult()});
  w.Set(kUnit, ObjectResult());
  w.JumpIfZero(ObjectVar(kUnit), none);
  w.CallOn(ObjectVar(kUnit), kGetScriptData, {Int(kLossesData)});
  w.Set(kCount, IntResult());
  w.Add(kCount, 1);
  w.CallOn(ObjectVar(kUnit), kSetScriptData, {Int(kLossesData), IntVar(kCount)});
  w.Bind(none);
  w.End(Int(0));
}

bool Mission(CEcoBuilder& eco, const CMissionPlan& plan) {
  eco.SetFrameSize(kMissionFrame);
  CScriptWriter w(eco);
  w.SetScratch(kHuman, (kMissionFrame - kHuman) / 4);
  MissionCreated(w, plan);
  MissionStart(w, plan);
  MissionTimers(w, plan);
  CountLosses(w);
  w.BeginFunction(1, 0);
  for (int32_t variable : {kStateWord, kStarted, kEnded, kConsole}) w.SerializeInt(variable);
  w.End(Int(0));
  return eco.ok();
}

bool DemoMission1(CEcoBuilder& eco) { return Mission(eco, kMission1); }
bool DemoMission2(CEcoBuilder& eco) { return Mission(eco, kMission2); }

}  // namespace

void AddCampaignPrograms(std::vector<CEcoProgram>* programs) {
  programs->push_back({"Scripts/Campaigns/Demo.eco", DemoCampaign});
  programs->push_back({"Scripts/Campaigns/DemoM1.eco", DemoMission1});
  programs->push_back({"Scripts/Campaigns/DemoM2.eco", DemoMission2});
}
