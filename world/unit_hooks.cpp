// The unit base's hooks into classes that come later.
#include "world/unit_hooks.h"

CUnitHooks& UnitHooks() {
  static CUnitHooks hooks;
  return hooks;
}
