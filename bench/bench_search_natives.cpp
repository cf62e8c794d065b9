// The search natives as unit scripts call them: CollectObjectsInSight, SortFoundObjects and
// ClearFoundObjects from a script state at sight 8 and 31 over 5,000 units of eight sides spread
// over the 64 x 64 squares, beside the same search called on the unit directly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/bench_crowd.h"
#include "bench/bench_programs.h"
#include "core/debug_screen.h"
#include "script/native_list.h"
#include "script/native_table.h"
#include "script/script_instance.h"
#include "script/script_library.h"
#include "scriptapi/script_natives.h"
#include "world/unit_base.h"
#include "world/unit_search.h"

namespace {

using Op = CX86Operand;

constexpr int kUnits = 5000;
constexpr int kHosts = 64;

// A unit whose sight the benchmark sets.
class CSightedUnit : public CUnitBase {
 public:
  int GetDetectionRange() const override { return sight; }
  int sight = 0;
};

// State 0: CollectObjectsInSight(15, 1, 15), SortFoundObjects, ClearFoundObjects on the host.
CScriptProgram* MakeSearchProgram() {
  CEcoBuilder b(GetNativeWords);
  b.SetFrameSize(16);
  b.BeginState(0);
  b.Emit(kX86Push, Op::Reg(kX86Ebx));
  b.Emit(kX86Mov, Op::Reg(kX86Ebx), Op::Mem(kX86Esp, 8));
  for (int32_t value : {15, 1, 15}) b.Emit(kX86Push, Op::Imm(value));
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Ebx, -12));  // the host
  b.Emit(kX86Push, Op::Reg(kX86Eax));
  b.CallNative(33, 4);
  for (int32_t native : {31, 27}) {
    b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Ebx, -12));
    b.Emit(kX86Push, Op::Reg(kX86Eax));
    b.CallNative(native, 1);
  }
  b.Emit(kX86Xor, Op::Reg(kX86Eax), Op::Reg(kX86Eax));
  b.Emit(kX86Pop, Op::Reg(kX86Ebx));
  b.Ret(4);
  return LinkBenchProgram(b);
}

// The crowd's first units are the hosts, each with its script instance.
struct CCrowd : vt_bench::CCrowd<CSightedUnit> {
  std::vector<CScriptInstance*> instances;

  CCrowd() : vt_bench::CCrowd<CSightedUnit>(kUnits) {
    BindSearchNatives();
    RegisterScriptLibrary();
    CScriptProgram* program = MakeSearchProgram();
    for (int i = 0; i < kHosts; ++i)
      instances.push_back(CScriptInstance::Create(program, static_cast<CPersistentObject*>(units[i])));
    // A native left to its placeholder would print an error line and time the debug screen.
    CScriptInstance::Tick(instances[0]);
    if (GetDebugCursor() != 0) std::abort();
  }
  void SetSight(int sight) {
    for (int i = 0; i < kHosts; ++i) units[i]->sight = sight;
  }
};

CCrowd& Crowd() {
  static CCrowd* crowd = new CCrowd;  // kept to the end: the instances still point at it
  return *crowd;
}

void BM_CollectInSightThroughNatives(benchmark::State& state) {
  CCrowd& crowd = Crowd();
  crowd.SetSight(static_cast<int>(state.range(0)));
  size_t next = 0;
  for (auto _ : state) CScriptInstance::Tick(crowd.instances[next++ % kHosts]);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CollectInSightThroughNatives)->Arg(8)->Arg(31)->Unit(benchmark::kMicrosecond);

void BM_CollectInSightOnTheUnit(benchmark::State& state) {
  CCrowd& crowd = Crowd();
  crowd.SetSight(static_cast<int>(state.range(0)));
  size_t next = 0;
  for (auto _ : state) {
    CSightedUnit* unit = crowd.units[next++ % kHosts];
    unit->CollectTargets(15, 1, 15, unit->GetDetectionRange(), SearchRule::eScripts);
    unit->SortCandidates();
    unit->ClearCandidates();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CollectInSightOnTheUnit)->Arg(8)->Arg(31)->Unit(benchmark::kMicrosecond);

}  // namespace
