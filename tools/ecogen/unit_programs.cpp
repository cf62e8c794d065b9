// The five default unit scripts: each waits in state 0, carries out the stop, move and attack
// orders, and (the armed ones) keeps its weapons on the nearest enemy.
#include "tools/ecogen/demo_programs.h"
#include "tools/ecogen/script_writer.h"
#include "world/object_creation.h"

namespace {

using namespace script_value;

// Natives the unit scripts call.
constexpr int32_t kTraceString = 9;
constexpr int32_t kFindNearestEnemy = 26;
constexpr int32_t kStartMoveCommand2 = 66;
constexpr int32_t kIsCommandDone = 91;
constexpr int32_t kFinishOrder = 92;
constexpr int32_t kStartWait = 94;
constexpr int32_t kSetWeaponTarget = 126;

// Order functions and the frame.
constexpr int32_t kStopOrder = 5;
constexpr int32_t kMoveOrder = 7;
constexpr int32_t kAttackOrder = 8;
constexpr int32_t kMoving = CScriptWriter::kFirstVariable;  // 1 while a move order runs
constexpr int32_t kEnemy = kMoving + 4;                     // this step's enemy, never kept
constexpr int32_t kFrameSize = kEnemy + 4;
constexpr int32_t kWaitSteps = 15;

// State 0: a finished move ends its order; an armed unit then aims at the nearest enemy.
void WaitingState(CScriptWriter& w, bool armed) {
  w.BeginState(0);
  int32_t aim = w.NewLabel();
  int32_t done = w.NewLabel();
  w.JumpIfZero(IntVar(kMoving), aim);
  w.CallOn(Host(), kIsCommandDone, {});
  w.JumpIfZero(IntResult(), aim);
  w.Set(kMoving, Int(0));
  w.CallOn(Host(), kFinishOrder, {Int(0)});
  w.Bind(aim);
  if (armed) {
    w.CallOn(Host(), kFindNearestEnemy, {});
    w.Set(kEnemy, ObjectResult());
    w.JumpIfZero(ObjectVar(kEnemy), done);
    w.CallOn(Host(), kSetWeaponTarget, {Int(-1), ObjectVar(kEnemy), Int(0)});
  }
  w.Bind(done);
  w.End(Int(kWaitSteps));
}

void Orders(CScriptWriter& w, bool armed) {
  w.BeginFunction(kStopOrder, 0);
  w.Set(kMoving, Int(0));
  w.CallOn(Host(), kStartWait, {Int(1)});
  w.End(Int(0));

  // The move runs on (result 1) until state 0 sees it done.
  w.BeginFunction(kMoveOrder, 3);
  w.Call(kTraceString, {w.Text("move;")});
  w.CallOn(Host(), kStartMoveCommand2, {IntArg(0), IntArg(1), IntArg(2)});
  w.Set(kMoving, Int(1));
  w.End(Int(1));

  w.BeginFunction(kAttackOrder, 1);
  if (armed) {
    w.Call(kTraceString, {w.Text("attack;")});
    w.CallOn(Host(), kSetWeaponTarget, {Int(-1), ObjectArg(0), Int(0)});
  }
  w.End(Int(0));
}

void Serializing(CScriptWriter& w) {
  w.BeginFunction(1, 0);
  w.SerializeInt(kMoving);
  w.End(Int(0));
}

bool UnitScript(CEcoBuilder& eco, bool armed) {
  eco.SetFrameSize(kFrameSize);
  CScriptWriter w(eco);
  w.SetScratch(kEnemy, 1);
  WaitingState(w, armed);
  Orders(w, armed);
  Serializing(w);
  return eco.ok();
}

bool ArmedScript(CEcoBuilder& eco) { return UnitScript(eco, true); }
bool UnarmedScript(CEcoBuilder& eco) { return UnitScript(eco, false); }

}  // namespace

// The kinds the default-script test reads: 2 armed, 3 armed in the air, 4 unarmed in the air,
// 5 unarmed (flying units and arcade enemies count as unarmed ground classes there).
void AddUnitPrograms(std::vector<CEcoProgram>* programs) {
  struct Unit {
    const char* path;
    bool armed;
    uint32_t kind;
  };
  static const Unit kUnits[] = {
      {"Scripts/Units/ArmedGround.eco", true, 2}, {"Scripts/Units/UnarmedGround.eco", false, 5},
      {"Scripts/Units/ArmedAir.eco", true, 3},    {"Scripts/Units/UnarmedAir.eco", false, 4},
      {"Scripts/Units/FlyingUnit.eco", false, 5},
  };
  for (int n = 0; n < 5; ++n) {
    CEcoProgram program{kUnits[n].path, kUnits[n].armed ? ArmedScript : UnarmedScript, kUnits[n].kind};
    program.identity = DefaultScriptIdentity(n);
    programs->push_back(program);
  }
}
