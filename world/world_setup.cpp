// The world model's class registrations and its clean-up.
#include "world/world_setup.h"

#include "world/class_registry.h"
#include "world/game_object.h"
#include "world/resource_cache.h"

namespace {

CClassRegistration g_classes[] = {
    {nullptr, kClassIdGameObject, NewObjectOf<CGameObject>},
};

}  // namespace

int RegisterWorldClasses() {
  return RegisterClasses(g_classes, static_cast<int>(sizeof g_classes / sizeof g_classes[0]));
}

void CleanUpWorldObjects() { ReleaseHeldSoundPacks(); }
