// The world model's class registrations, its hooks and its clean-up.
#include "world/world_setup.h"

#include "world/class_registry.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/map_object.h"
#include "world/marker_object.h"
#include "world/object_hooks.h"
#include "world/player_group.h"
#include "world/resource_cache.h"
#include "world/static_unit.h"
#include "world/unit_base.h"
#include "world/unit_search.h"
#include "world/world.h"

namespace {

CClassRegistration g_classes[] = {
    {nullptr, kClassIdGameObject, NewObjectOf<CGameObject>},
    {nullptr, kClassIdMapObject, NewObjectOf<CMapObject>},
    {nullptr, kClassIdMarkerObject, NewObjectOf<CMarkerObject>},
    {nullptr, kClassIdUnitBase, NewObjectOf<CUnitBase>},
    {nullptr, kClassIdStaticUnit, NewObjectOf<CStaticUnit>},
    {nullptr, kClassIdWorld, NewObjectOf<CWorld>},
};

CWorld* WorldOfGroup(CPlayerGroup* group) { return group->GetWorld(); }

void DamagePiece(CGameObject* piece, const CPosition& position, int damage, uint32_t damageFlags) {
  if (auto* object = dynamic_cast<CMapObject*>(piece)) object->TakeDamage(position, 0, damage, 0, damageFlags);
}

uint16_t SurfaceWalkingHeight(int cellX, int cellY) {
  return IsGridCell(cellX, cellY) ? LevelHeights[0][cellY][cellX] : kGroundHeight;
}

}  // namespace

int RegisterWorldClasses() {
  return RegisterClasses(g_classes, static_cast<int>(sizeof g_classes / sizeof g_classes[0]));
}

void InstallWorldHooks() {
  CObjectHooks& hooks = ObjectHooks();
  hooks.worldOfPlayer = WorldOfGroup;
  hooks.takeDamage = DamagePiece;
  hooks.walkingHeight = SurfaceWalkingHeight;
  MapHooks().worldArea = GetWorldArea;
}

void CleanUpWorldObjects() {
  ReleaseHeldSoundPacks();
  FreeCandidateList();
  FreeSquareObjectLists();
}
