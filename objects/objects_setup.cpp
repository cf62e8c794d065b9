// The class registrations of this folder.
#include "objects/objects_setup.h"

#include "objects/attached_effect.h"
#include "objects/debris.h"
#include "objects/explosion.h"
#include "objects/movable.h"
#include "objects/passive_object.h"
#include "objects/saved_unit_code.h"
#include "objects/projectile.h"
#include "objects/touch_object.h"
#include "objects/transient.h"
#include "world/object_hooks.h"
#include "world/object_services.h"
#include "world/class_registry.h"

namespace {

CClassRegistration g_classes[] = {
    {nullptr, kClassIdPassiveObject, NewObjectOf<CPassiveObject>},
    {nullptr, kClassIdTouchObject, NewObjectOf<CTouchObject>},
    {nullptr, kClassIdTransient, NewObjectOf<CTransient>},
    {nullptr, kClassIdExplosion, NewObjectOf<CExplosion>},
    {nullptr, kClassIdAttachedExplosion, NewObjectOf<CAttachedExplosion>},
    {nullptr, kClassIdDebris, NewObjectOf<CDebris>},
    {nullptr, kClassIdAttachedEffect, NewObjectOf<CAttachedEffect>},
    {nullptr, kClassIdMovable, NewObjectOf<CMovable>},
    {nullptr, kClassIdProjectile, NewObjectOf<CProjectile>},
};

CSavedUnitCode g_savedUnitCode;

void InstallMovableHooks() {
  ObjectHooks().setMovableName = SetMovableName;
  SetSavedUnitServices(&g_savedUnitCode);
}

void InstallEffectHooks() {
  CObjectHooks& hooks = ObjectHooks();
  hooks.markExplosionCell = [](CGameObject* explosion) { MarkCellFootprint(*explosion); };
  hooks.launchDebris = LaunchDebris;
}

}  // namespace

int RegisterObjectClasses() {
  InstallPassiveObjectHooks();
  InstallEffectHooks();
  InstallMovableHooks();
  InstallAttachedEffectHooks();
  InstallProjectileHooks();
  return RegisterClasses(g_classes, static_cast<int>(sizeof g_classes / sizeof g_classes[0]));
}
