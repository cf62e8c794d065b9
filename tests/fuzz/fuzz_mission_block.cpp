// The world block of a mission read into a world of 32 x 32 cells whose level is flat: the first
// byte gives the reader's flags (resource scale and the placement reader's bit), the rest is the
// block after its level record.
#include "core/math_tables.h"
#include "tests/fuzz/fuzz_input.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/world.h"
#include "world/world_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const bool ready = [] {
    BuildMathTables();
    RegisterWorldClasses();
    InstallWorldHooks();
    return true;
  }();
  (void)ready;
  ClearLevelGrid();
  CWorld world;
  world.area = {16, 16, 48, 48};
  WorldSlots.current = &world;
  vt_fuzz::CInputStream input(data + 1, size - 1);
  world.ReadMission(input.stream, data[0]);
  WorldSlots = CWorldSlots();
  ClearLevelGrid();
  return 0;
}
