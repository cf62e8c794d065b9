// The world model's class registrations, its hooks and its clean-up.
#include "world/world_setup.h"

#include "world/area_effect.h"
#include "world/class_registry.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/grid_regions.h"
#include "world/tile_fixup.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/map_object.h"
#include "world/marker_object.h"
#include "world/object_hooks.h"
#include "world/order.h"
#include "world/player.h"
#include "world/player_group.h"
#include "world/resource_cache.h"
#include "world/static_unit.h"
#include "world/track_network.h"
#include "world/unit_base.h"
#include "world/unit_hooks.h"
#include "world/unit_search.h"
#include "world/weather.h"
#include "world/world.h"
#include "world/world_hooks.h"

namespace {

// Start-up glue that ties the world's classes to the layers that call them through function
// pointers. RegisterWorldClasses hands this table to the class registry, and InstallWorldHooks
// fills the object, map, world and unit hook tables with the small adapters defined here. The unit
// hooks start from a player group and mostly pass the question on to its player.
// CleanUpWorldObjects is the counterpart for the end of the run.
CClassRegistration g_classes[] = {
    {nullptr, kClassIdAreaEffect, NewObjectOf<CAreaEffect>},
    {nullptr, kClassIdGameController, NewObjectOf<CGameController>},
    {nullptr, kClassIdGameObject, NewObjectOf<CGameObject>},
    {nullptr, kClassIdMapObject, NewObjectOf<CMapObject>},
    {nullptr, kClassIdMarkerObject, NewObjectOf<CMarkerObject>},
    {nullptr, kClassIdOrder, NewObjectOf<COrder>},
    {nullptr, kClassIdPlayer, NewObjectOf<CPlayer>},
    {nullptr, kClassIdPlayerGroup, NewObjectOf<CPlayerGroup>},
    {nullptr, kClassIdUnitBase, NewObjectOf<CUnitBase>},
    {nullptr, kClassIdStaticUnit, NewObjectOf<CStaticUnit>},
    {nullptr, kClassIdWorld, NewObjectOf<CWorld>},
};

CWorld* WorldOfGroup(CPlayerGroup* group) { return group->GetWorld(); }

void DamagePiece(CGameObject* piece, const CPosition& position, int damage, uint32_t damageFlags) {
  // A null piece, or one that is not a map object, fails the cast and takes no damage.
  if (auto* object = dynamic_cast<CMapObject*>(piece)) object->TakeDamage(position, 0, damage, 0, damageFlags);
}

// Squares the viewing player has not explored yet.
int SquareHiddenFromViewer(int squareX, int squareY, int level) {
  // Squares off the grid and levels other than 0 and 1 count as not hidden, and are turned away
  // before the arrays are indexed.
  if (!IsGridSquare(squareX, squareY) || level < 0 || level > 1) return 0;
  // A set bit means the side has not explored the square: a mask of 0x5 hides it from viewing side
  // 0x4 but not from 0x2.
  return (SquareExploredMasks[level][squareY][squareX] & ViewingSide) != 0;
}

// What units ask of their group's player, or the answer without one.
template <class T>
T OfPlayer(const CPlayerGroup* group, T (*answer)(const CPlayer&), T none) {
  // A null group and a group without a player both lead to the fallback answer.
  CPlayer* player = group ? group->GetPlayer() : nullptr;
  return player ? answer(*player) : none;
}

void InstallPlayerUnitHooks() {
  CUnitHooks& hooks = UnitHooks();
  hooks.playerFlags = [](const CPlayerGroup* group) {
    // The type is spelled out because a lambda converts to a function pointer only once the
    // parameter type is fixed; it cannot be deduced from the lambda.
    return OfPlayer<int32_t>(group, [](const CPlayer& p) { return p.GetPlayerFlags(); }, 0);
  };
  hooks.sideColour = [](const CPlayerGroup* group) {
    // The cast makes the lambda's return type exactly uint8_t, which the conversion to the
    // function pointer requires.
    return OfPlayer<uint8_t>(group, [](const CPlayer& p) { return static_cast<uint8_t>(p.GetSideColour()); }, 0);
  };
  hooks.alliesMask = [](const CPlayerGroup* group) {
    return OfPlayer<uint16_t>(group, [](const CPlayer& p) { return p.GetAllies(); }, 0);
  };
  hooks.maskB = [](const CPlayerGroup* group) {
    return OfPlayer<uint16_t>(group, [](const CPlayer& p) { return p.GetMaskB(); }, 0);
  };
  hooks.brokenMask = [](const CPlayerGroup* group) {
    return OfPlayer<uint16_t>(group, [](const CPlayer& p) { return p.GetBroken(); }, 0);
  };
  // From here to pickBuildingNear the hooks use the group directly, so it must not be null, unlike
  // in the player hooks above.
  hooks.hasController = [](const CPlayerGroup* group) { return group->GetController() ? 1 : 0; };
  hooks.playSpeech = [](CPlayerGroup* group, CSoundBank* bank, int kind, int badlyDamaged) {
    group->PlaySpeech(bank, kind, badlyDamaged);
  };
  hooks.playSpeechAlso = [](CPlayerGroup* group, CSoundBank* bank, int kind, int spare, int badlyDamaged) {
    group->PlaySpeechAlso(bank, kind, spare, badlyDamaged);
  };
  hooks.findNearestBuilding = [](CPlayerGroup* group, int spare, int cellX, int cellY) {
    return group->FindNearestBuilding(spare, cellX, cellY);
  };
  hooks.pickBuildingNear = [](CPlayerGroup* group, int spare, int cellX, int cellY) {
    return group->PickBuildingNear(spare, cellX, cellY);
  };
  hooks.sideAmmunitionType = [](const CPlayerGroup* group, int32_t type) {
    // The player check is written out because the lookup needs type, and a lambda that captures
    // cannot become the plain function pointer OfPlayer takes. Without a player the answer is -1.
    CPlayer* player = group ? group->GetPlayer() : nullptr;
    return player ? player->GetResearch().FindTypeInSortedListA(type) : -1;
  };
}

uint16_t SurfaceWalkingHeight(int cellX, int cellY) {
  // Heights come from level 0, and a cell off the grid gets the ground height instead of an array
  // read.
  return IsGridCell(cellX, cellY) ? LevelHeights[0][cellY][cellX] : kGroundHeight;
}

}  // namespace

int RegisterWorldClasses() {
  // The count follows from the table's size, so a new row needs no other change here.
  return RegisterClasses(g_classes, static_cast<int>(sizeof g_classes / sizeof g_classes[0]));
}

void InstallWorldHooks() {
  CObjectHooks& hooks = ObjectHooks();
  // Despite the hook's name, the function installed here takes a player group.
  hooks.worldOfPlayer = WorldOfGroup;
  hooks.takeDamage = DamagePiece;
  hooks.walkingHeight = SurfaceWalkingHeight;
  MapHooks().squareHidden = SquareHiddenFromViewer;
  MapHooks().worldArea = GetWorldArea;
  WorldHooks().newTrackNetwork = NewTrackNetwork;
  WorldHooks().deleteTrackNetwork = DeleteTrackNetwork;
  WorldHooks().newWeather = NewWeather;
  WorldHooks().deleteWeather = DeleteWeather;
  // The hook's second argument is dropped, as the weather's tick takes none; the weather must not
  // be null.
  WorldHooks().tickWeather = [](CWeather* weather, int) { weather->Tick(); };
  WorldHooks().redrawCloudMap = [](CWeather* weather) { weather->Redraw(); };
  InstallPlayerUnitHooks();
  InstallAreaEffectHooks();
  // The lambda gives the member function the plain form the hook calls, with the world as first
  // argument.
  WorldHooks().rebuildRegions = [](CWorld* world, const CGridRect& rect, int level) {
    world->RebuildRegions(rect, level);
  };
  WorldHooks().clearBlockRegions = ClearBlockRegions;
  WorldHooks().fixUpTiles = FixTerrainTiles;
}

void CleanUpWorldObjects() {
  RemovePlayers();
  ReleaseHeldSoundPacks();
  FreeCandidateList();
}
