// The unit natives as unit scripts call them: one simulation step of 2,000 unit instances whose
// state calls GetSquareX, GetDistance, Random, IsEnemy and GetUnitHP on real unit bases of three
// players, one of them the others' enemy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/bench_programs.h"
#include "core/debug_screen.h"
#include "script/native_list.h"
#include "script/native_table.h"
#include "script/script_instance.h"
#include "script/script_library.h"
#include "scriptapi/script_natives.h"
#include "world/player.h"
#include "world/player_group.h"
#include "world/unit_base.h"

namespace {

constexpr int kUnits = 2000;
constexpr int kNativesPerState = 5;
constexpr int kSides = 3;
constexpr int32_t kGetUnitHP = 51;

struct CBenchSides {
  CPlayer players[kSides];
  CPlayerGroup groups[kSides];

  CBenchSides() {
    for (int n = 0; n < kSides; ++n) {
      if (!players[n].Init(static_cast<uint16_t>(1u << n), 5 + n, 0, 2, 0, nullptr)) std::abort();
      groups[n].SetPlayer(&players[n]);
      groups[n].SetSideBit(static_cast<uint16_t>(1u << n));
    }
    players[0].SetEnemy(2, 1);
    players[1].SetEnemy(2, 1);
    players[2].SetEnemy(0, 1);
  }
  ~CBenchSides() {
    for (CPlayerGroup& group : groups) group.SetPlayer(nullptr);
  }
};

struct CBenchUnits {
  CBenchSides sides;
  std::vector<CUnitBase*> units;
  std::vector<CScriptInstance*> instances;
  CScriptProgram* program = nullptr;

  CBenchUnits() {
    BindMapObjectNatives();
    RegisterScriptLibrary();
    CEcoBuilder b(GetNativeWords);
    EmitUnitState(b, kGetUnitHP);
    program = LinkBenchProgram(b);
    for (int i = 0; i < kUnits; ++i) {
      auto* unit = new CUnitBase;
      unit->SetPositionRaw(
          {static_cast<uint16_t>((i % 200) * 256 + 128), static_cast<uint16_t>((i / 200) * 2560), 0}, {});
      unit->hp = static_cast<uint16_t>(100 + i % 50);
      unit->player = &sides.groups[i % kSides];
      units.push_back(unit);
    }
    for (int i = 0; i < kUnits; ++i) {
      CScriptInstance* instance = CScriptInstance::Create(program, static_cast<CPersistentObject*>(units[i]));
      // The object each one asks about: another unit, of any side.
      instance->Frame()[2] = static_cast<uint32_t>(
          reinterpret_cast<uintptr_t>(static_cast<CPersistentObject*>(units[(i * 7 + 1) % kUnits])));
      instances.push_back(instance);
    }
    // A native left to its placeholder would print an error line and time the debug screen.
    CScriptInstance::Tick(instances[0]);
    if (GetDebugCursor() != 0 || instances[0]->Frame()[3] == 0) std::abort();
  }
};

CBenchUnits& Units() {
  static CBenchUnits* units = new CBenchUnits;  // kept to the end: the natives may still run
  return *units;
}

void BM_TickScriptedUnits(benchmark::State& state) {
  TickInstances(state, Units().instances, kNativesPerState);
}
BENCHMARK(BM_TickScriptedUnits)->Unit(benchmark::kMicrosecond);

}  // namespace
