// The formatted-text natives: a six-argument goal text (three ints, three strings) called from
// generated code, against one FormatText call of the same text with the arguments ready.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_programs.h"
#include "core/format_text.h"
#include "script/native_list.h"
#include "script/native_table.h"
#include "script/script_instance.h"
#include "script/script_library.h"
#include "script/script_program.h"
#include "scriptapi/mission_host.h"
#include "scriptapi/script_natives.h"
#include "tools/ecobuilder/eco_builder.h"

namespace {

using Op = CX86Operand;

constexpr char kKey[] = "Goal <%0>: <%3> at <%1>,<%2> for <%4> and <%5>";
// RegisterGoal2 with (int, int, int, string, string, string): kinds 0b000111.
constexpr int32_t kGoalMember = 587 + 127 - 64 - 7;

// Function 3 sets goal 0's text through the member, the arguments pushed last to first.
CScriptProgram* MakeGoalProgram() {
  CEcoBuilder b(GetNativeWords);
  b.SetFrameSize(16);
  uint32_t strings[3] = {b.AddString("tanks"), b.AddString("Vera"), b.AddString("dawn")};
  uint32_t key = b.AddString(kKey);
  b.BeginFunction(3);
  b.Emit(kX86Push, Op::Reg(kX86Ebx));
  b.Emit(kX86Mov, Op::Reg(kX86Ebx), Op::Mem(kX86Esp, 8));
  for (int k = 2; k >= 0; --k) b.PushDataAddress(strings[k]);
  for (int32_t value : {-7, 1024, 12}) b.Emit(kX86Push, Op::Addr(value));
  b.PushDataAddress(key);
  b.Emit(kX86Push, Op::Addr(0));  // goal 0
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Ebx, -12));
  b.Emit(kX86Push, Op::Reg(kX86Eax));
  b.CallNative(kGoalMember, 9);
  b.Emit(kX86Pop, Op::Reg(kX86Ebx));
  b.Ret(4);

  return LinkBenchProgram(b);
}

struct CBenchMission {
  CMissionHost host;
  CScriptInstance* instance = nullptr;

  CBenchMission() {
    BindTextNatives();
    RegisterScriptLibrary();
    instance = CScriptInstance::Create(MakeGoalProgram(), &host);
    CScriptInstance::CallFunction(instance, 3);
    if (host.goals.GetSize() != 1 || host.goals[0].text.IsEmpty()) std::abort();
  }
};

CBenchMission& Mission() {
  static CBenchMission mission;
  return mission;
}

void BM_SixArgumentGoalMember(benchmark::State& state) {
  CBenchMission& mission = Mission();
  for (auto _ : state) CScriptInstance::CallFunction(mission.instance, 3);
  benchmark::DoNotOptimize(mission.host.goals[0].text.c_str());
}
BENCHMARK(BM_SixArgumentGoalMember);

// The same text from FormatText alone, with wide arguments ready.
void BM_FormatTextSameText(benchmark::State& state) {
  Mission();
  for (auto _ : state) {
    CWideStr text;
    FormatText(text, kKey, u"12", u"1024", u"-7", u"tanks", u"Vera", u"dawn", static_cast<const char16_t*>(nullptr));
    benchmark::DoNotOptimize(text.c_str());
  }
}
BENCHMARK(BM_FormatTextSameText);

}  // namespace
