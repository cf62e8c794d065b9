// Movables: one simulation step of 2,000 idle or waiting movables whose script state returns at
// once, beside the unit base's tick alone; items are movables, so the rate reads as ticks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "objects/movable.h"
#include "script/native_table.h"
#include "script/script_program.h"
#include "tools/ecobuilder/eco_builder.h"

namespace {

using Op = CX86Operand;

constexpr int kMovables = 2000;

// State 0 waits no step, so it runs on every tick.
CScriptProgram* MakeIdleProgram() {
  CEcoBuilder b;
  b.SetFrameSize(16);
  b.BeginState(0);
  b.Emit(kX86Xor, Op::Reg(kX86Eax), Op::Reg(kX86Eax));
  b.Ret(4);
  std::string bytes;
  if (!b.Build(&bytes)) return nullptr;
  std::vector<uint8_t> block(bytes.begin(), bytes.end());
  uint8_t* data = block.data();
  int32_t count = static_cast<int32_t>(block.size());
  CMemoryStream in;
  in.Open(&data, &count, eStreamRead);
  auto* program = new CScriptProgram;
  if (!program->ReadImage(in) || !program->LinkImage(GetNativeTable())) {
    delete program;
    return nullptr;
  }
  return program;
}

template <class T>
void TickAll(benchmark::State& state, std::vector<T*>& objects) {
  for (auto _ : state) {
    for (T* object : objects) benchmark::DoNotOptimize(object->Tick(1));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects.size()));
  for (T* object : objects) ReleasePersistentRef(object);
}

void BM_UnitBaseTick(benchmark::State& state) {
  std::vector<CUnitBase*> units;
  for (int i = 0; i < kMovables; ++i) units.push_back(new CUnitBase);
  TickAll(state, units);
}
BENCHMARK(BM_UnitBaseTick);

// Argument 0: idle movables; 1: movables in a wait that does not end.
void BM_MovableTick(benchmark::State& state) {
  CScriptProgram* program = MakeIdleProgram();
  if (!program) {
    state.SkipWithError("the program does not build");
    return;
  }
  std::vector<CMovable*> movables;
  for (int i = 0; i < kMovables; ++i) {
    auto* movable = new CMovable;
    movable->AttachScript(program);
    movable->m_awake = 1;
    if (state.range(0) == 1) movable->SetCommandWithValue(eCommandWait, 0xFFFF);
    movables.push_back(movable);
  }
  TickAll(state, movables);
  program->Release();
}
BENCHMARK(BM_MovableTick)->Arg(0)->Arg(1);

}  // namespace

