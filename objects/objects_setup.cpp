// The class registrations of this folder.
#include "objects/objects_setup.h"

#include "objects/buildings/building.h"
#include "objects/constructions/artefact.h"
#include "objects/effects/attached_effect.h"
#include "objects/constructions/collapsing_construction.h"
#include "objects/constructions/construction_rules.h"
#include "objects/effects/debris.h"
#include "objects/weapons/equipment.h"
#include "objects/effects/explosion.h"
#include "objects/movable.h"
#include "objects/constructions/passive_object.h"
#include "objects/saved_unit_code.h"
#include "objects/units/flying_unit.h"
#include "objects/units/unit.h"
#include "objects/weapons/projectile.h"
#include "objects/constructions/touch_object.h"
#include "objects/trains/train.h"
#include "objects/effects/transient.h"
#include "objects/weapons/weapon.h"
#include "world/object_hooks.h"
#include "world/object_services.h"
#include "world/class_registry.h"

namespace {

// Puts this folder's code within reach of the world code: a table pairs class ids with factory
// functions, and the hook installers fill in function pointers and one service object.
// RegisterObjectClasses is the single way in. It runs the installers first and hands the table to
// the class registry last, then returns the registry's result. The table and the service object
// have static storage, so pointers to them stay good for the whole run.
CClassRegistration g_classes[] = {
    {nullptr, kClassIdPassiveObject, NewObjectOf<CPassiveObject>},
    {nullptr, kClassIdTouchObject, NewObjectOf<CTouchObject>},
    {nullptr, kClassIdTrain, NewObjectOf<CTrain>},
    {nullptr, kClassIdArtefact, NewObjectOf<CArtefact>},
    {nullptr, kClassIdCollapsingConstruction, NewObjectOf<CCollapsingConstruction>},
    {nullptr, kClassIdAnimatedTouchObject, NewObjectOf<CAnimatedTouchObject>},
    {nullptr, kClassIdTransient, NewObjectOf<CTransient>},
    {nullptr, kClassIdExplosion, NewObjectOf<CExplosion>},
    {nullptr, kClassIdAttachedExplosion, NewObjectOf<CAttachedExplosion>},
    {nullptr, kClassIdDebris, NewObjectOf<CDebris>},
    {nullptr, kClassIdAttachedEffect, NewObjectOf<CAttachedEffect>},
    {nullptr, kClassIdMovable, NewObjectOf<CMovable>},
    {nullptr, kClassIdUnit, NewObjectOf<CUnit>},
    {nullptr, kClassIdFlyingUnit, NewObjectOf<CFlyingUnit>},
    {nullptr, kClassIdProjectile, NewObjectOf<CProjectile>},
    {nullptr, kClassIdEquipment, NewObjectOf<CEquipment>},
    {nullptr, kClassIdWeapon, NewObjectOf<CWeapon>},
    {nullptr, kClassIdBuilding, NewObjectOf<CBuilding>},
};

// Its address is handed out by InstallMovableHooks, so it must live as long as anything that may
// save or restore a unit.
CSavedUnitCode g_savedUnitCode;

void InstallMovableHooks() {
  ObjectHooks().setMovableName = SetMovableName;
  SetSavedUnitServices(&g_savedUnitCode);
}

void InstallEffectHooks() {
  CObjectHooks& hooks = ObjectHooks();
  // The hook passes a pointer and the marking function wants a reference, so the lambda
  // dereferences it; the hook's caller must pass an explosion that is not null.
  hooks.markExplosionCell = [](CGameObject* explosion) { MarkCellFootprint(*explosion); };
  hooks.launchDebris = LaunchDebris;
}

}  // namespace

int RegisterObjectClasses() {
  // The installers run before the registry learns the classes, so an object made through the
  // registry finds its hooks in place.
  InstallWeaponHooks();
  InstallBuildingHooks();
  InstallPassiveObjectHooks();
  InstallTrainHooks();
  InstallConstructionRuleHooks();
  InstallEffectHooks();
  InstallMovableHooks();
  InstallUnitHooks();
  InstallFlyingUnitHooks();
  InstallAttachedEffectHooks();
  InstallArtefactHooks();
  InstallProjectileHooks();
  InstallWeatherStrikeHooks();
  // The count is taken from the array itself, now 18 rows, so a new row needs no change here. This
  // works while g_classes is an array in this scope and not a pointer.
  return RegisterClasses(g_classes, static_cast<int>(sizeof g_classes / sizeof g_classes[0]));
}
