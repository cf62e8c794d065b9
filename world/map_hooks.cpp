// The map objects' hooks into classes that come later.
#include "world/map_hooks.h"

#include "world/game_flow_state.h"
#include "world/level_grid.h"

CMapHooks& MapHooks() {
  static CMapHooks hooks;
  return hooks;
}

int GetCurrentWorldArea(CGridRect* area) {
  *area = CGridRect();
  CWorld* world = WorldSlots.current;
  if (!world || !MapHooks().worldArea || !MapHooks().worldArea(world, area)) {
    *area = CGridRect();
    return 0;
  }
  return 1;
}
