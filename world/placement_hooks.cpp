// The placement lines' hooks into classes that come later.
#include "world/placement_hooks.h"

CPlacementHooks& PlacementHooks() {
  static CPlacementHooks hooks;
  return hooks;
}
