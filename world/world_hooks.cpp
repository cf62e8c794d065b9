// The world's hooks into the world model's later classes.
#include "world/world_hooks.h"

CWorldHooks& WorldHooks() {
  static CWorldHooks hooks;
  return hooks;
}
