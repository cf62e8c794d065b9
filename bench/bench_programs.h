// Programs the benchmarks generate: built, read and linked against the registered native table,
// the scripted unit's state that several of them time, and the timing of a step of instances.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "script/native_table.h"
#include "script/script_instance.h"
#include "script/script_program.h"
#include "tools/ecobuilder/eco_builder.h"

// Aborts when the program does not build, read or link: a benchmark must not time a broken one.
inline CScriptProgram* LinkBenchProgram(CEcoBuilder& b) {
  std::string bytes;
  if (!b.Build(&bytes)) std::abort();
  uint8_t* block = static_cast<uint8_t*>(std::malloc(bytes.size()));
  std::memcpy(block, bytes.data(), bytes.size());
  int32_t count = static_cast<int32_t>(bytes.size());
  auto* program = new CScriptProgram;
  {
    CMemoryStream stream;
    stream.Open(&block, &count, eStreamRead);
    if (!program->ReadImage(stream) || !program->LinkImage(GetNativeTable())) std::abort();
  }
  std::free(block);
  return program;
}

// State 0 of a scripted unit: GetSquareX(host), GetDistance(x, 3, 7, 9), Random(100),
// IsEnemy(host, frame word 2), then the hit points of the host through native `hpNative`, summed
// into frame word 3; it waits 0, so it runs on every tick.
inline void EmitUnitState(CEcoBuilder& b, int32_t hpNative) {
  using Op = CX86Operand;
  b.SetFrameSize(16);
  b.BeginState(0);
  b.Emit(kX86Push, Op::Reg(kX86Ebx));
  b.Emit(kX86Push, Op::Reg(kX86Esi));
  b.Emit(kX86Mov, Op::Reg(kX86Ebx), Op::Mem(kX86Esp, 12));
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Ebx, -12));  // the host
  b.Emit(kX86Push, Op::Reg(kX86Eax));
  b.CallNative(49, 1);
  b.Emit(kX86Mov, Op::Reg(kX86Esi), Op::Reg(kX86Eax));
  for (int32_t value : {9, 7, 3}) b.Emit(kX86Push, Op::Imm(value));
  b.Emit(kX86Push, Op::Reg(kX86Eax));
  b.CallNative(0, 4);
  b.Emit(kX86Add, Op::Reg(kX86Esi), Op::Reg(kX86Eax));
  b.Emit(kX86Push, Op::Imm(100));
  b.CallNative(2, 1);
  b.Emit(kX86Add, Op::Reg(kX86Esi), Op::Reg(kX86Eax));
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Ebx, 8));
  b.Emit(kX86Push, Op::Reg(kX86Eax));
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Ebx, -12));
  b.Emit(kX86Push, Op::Reg(kX86Eax));
  b.CallNative(87, 2);
  b.Emit(kX86Add, Op::Reg(kX86Esi), Op::Reg(kX86Eax));
  b.Emit(kX86Mov, Op::Reg(kX86Eax), Op::Mem(kX86Ebx, -12));
  b.Emit(kX86Push, Op::Reg(kX86Eax));
  b.CallNative(hpNative, 1);
  b.Emit(kX86Add, Op::Reg(kX86Esi), Op::Reg(kX86Eax));
  b.Emit(kX86Mov, Op::Mem(kX86Ebx, 12), Op::Reg(kX86Esi));
  b.Emit(kX86Xor, Op::Reg(kX86Eax), Op::Reg(kX86Eax));
  b.Emit(kX86Pop, Op::Reg(kX86Esi));
  b.Emit(kX86Pop, Op::Reg(kX86Ebx));
  b.Ret(4);
}

// Ticks every instance once per iteration; the counters give the time per instance tick and per
// native call inside it.
inline void TickInstances(benchmark::State& state, const std::vector<CScriptInstance*>& instances,
                          int nativesPerTick) {
  for (auto _ : state) {
    for (CScriptInstance* instance : instances) CScriptInstance::Tick(instance);
  }
  benchmark::DoNotOptimize(instances[0]->Frame()[3]);
  double count = static_cast<double>(instances.size());
  state.counters["per_tick"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["per_native"] = benchmark::Counter(
      count * nativesPerTick, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
