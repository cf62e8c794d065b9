// Script instances: one simulation step of 2,000 unit instances whose state calls five cheap
// natives, and the cost of entering a function or an absent event.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "core/debug_screen.h"
#include "script/native_list.h"
#include "script/native_table.h"
#include "script/script_instance.h"
#include "script/script_library.h"
#include "script/script_program.h"
#include "tools/ecobuilder/eco_builder.h"

namespace {

using Op = CX86Operand;

constexpr int kInstances = 2000;
constexpr int kNativesPerState = 5;

struct CBenchUnit {
  int32_t x, hp, team;
};

CBenchUnit* Unit(uint32_t host) { return reinterpret_cast<CBenchUnit*>(static_cast<uintptr_t>(host)); }

// Cheap stand-ins for the unit natives the state calls; Random is the runtime's own.
int32_t VT_NATIVE GetDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) noexcept {
  int32_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  return dx > dy ? dx + dy / 2 : dy + dx / 2;
}
int32_t VT_NATIVE GetSquareX(uint32_t host) noexcept { return Unit(host)->x >> 8; }
int32_t VT_NATIVE IsEnemy(uint32_t host, uint32_t other) noexcept {
  return other && Unit(host)->team != Unit(other)->team;
}
int32_t VT_NATIVE GetHP(uint32_t host) noexcept { return Unit(host)->hp; }

// The unit state of bench_programs.h, with the stand-in hit points at 900.
CScriptProgram* MakeUnitProgram() {
  CEcoBuilder b(GetNativeWords);
  EmitUnitState(b, 900);
  // Functions 3 and 7 of 0 and 6 arguments return their frame's word 1.
  for (int32_t n : {3, 7}) {
    b.BeginFunction(n);
    b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Esp, 4));
    b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Eax, 4));
    b.Ret(n == 3 ? 4 : 28);
  }

  return LinkBenchProgram(b);
}

struct CBenchWorld {
  std::vector<CBenchUnit> units;
  std::vector<CScriptInstance*> instances;
  CScriptProgram* program = nullptr;

  CBenchWorld() : units(kInstances) {
    BindNative<0>(GetDistance);
    BindNative<49>(GetSquareX);
    BindNative<87>(IsEnemy);
    BindNative<900>(GetHP);
    RegisterScriptLibrary();
    program = MakeUnitProgram();
    for (int i = 0; i < kInstances; ++i) {
      units[i] = {i * 300, 100 + i % 50, i % 3};
      CScriptInstance* instance = CScriptInstance::Create(program, &units[i]);
      instance->Frame()[2] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&units[(i * 7) % kInstances]));
      instances.push_back(instance);
    }
    // A native left to its placeholder would print an error line and time the debug screen.
    CScriptInstance::Tick(instances[0]);
    if (GetDebugCursor() != 0 || instances[0]->Frame()[3] == 0) std::abort();
  }
};

CBenchWorld& World() {
  static CBenchWorld world;
  return world;
}

void BM_TickUnitInstances(benchmark::State& state) { TickInstances(state, World().instances, kNativesPerState); }
BENCHMARK(BM_TickUnitInstances)->Unit(benchmark::kMicrosecond);

void BM_CallFunctionNoArguments(benchmark::State& state) {
  CScriptInstance* instance = World().instances[0];
  for (auto _ : state) benchmark::DoNotOptimize(CScriptInstance::CallFunction(instance, 3));
}
BENCHMARK(BM_CallFunctionNoArguments);

void BM_CallFunctionSixArguments(benchmark::State& state) {
  CScriptInstance* instance = World().instances[0];
  for (auto _ : state) benchmark::DoNotOptimize(CScriptInstance::CallFunction6(instance, 7, 1, 2, 3, 4, 5, 6));
}
BENCHMARK(BM_CallFunctionSixArguments);

void BM_SendEventAbsent(benchmark::State& state) {
  CScriptInstance* instance = World().instances[0];
  for (auto _ : state) benchmark::DoNotOptimize(CScriptInstance::SendEvent4(instance, 2, 1, 2, 3, 4));
}
BENCHMARK(BM_SendEventAbsent);

}  // namespace
