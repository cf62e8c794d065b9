// The operations of the world model's later classes (weather, track network, grid regions, tile
// fix-up, area effects, trains, artefacts) that a world calls. Each of those classes sets its
// hooks from its set-up function; a hook left null gives the answer noted, so a world without
// them still ticks.
#pragma once

#include <cstdint>

class CGameObject;
class CPersistentObject;
class CPlayer;
class CTrackNetwork;
class CWeather;
class CWorld;
struct CAngles;
struct CGridRect;
struct CPosition;

struct CWorldHooks {
  // The weather a new world makes and is told about, and its end; no weather when null.
  CWeather* (*newWeather)(CWorld* world) = nullptr;
  void (*deleteWeather)(CWeather* weather) = nullptr;
  // One step of the weather; nothing when null.
  void (*tickWeather)(CWeather* weather, int step) = nullptr;
  // Redraws the cloud map after a load; nothing when null.
  void (*redrawCloudMap)(CWeather* weather) = nullptr;
  // A lightning bolt or meteor of the type launched with the value, placed at the position with
  // the angles, aimed at the target object (null: at the point) and credited to the owner; 1
  // when one was made (0 when null).
  int (*launchWeatherProjectile)(int32_t type, int32_t launchValue, const CPosition& position, const CAngles& angles,
                                 CGameObject* target, const CPosition& targetPoint, CPlayer* owner) = nullptr;
  // The track network a new world makes, and its end; none when null.
  CTrackNetwork* (*newTrackNetwork)(CWorld* world) = nullptr;
  void (*deleteTrackNetwork)(CTrackNetwork* network) = nullptr;

  // The tile fix-up over a rectangle of cells on a level; non-zero when the regions must be
  // rebuilt. 0 when null.
  int (*fixUpTiles)(CWorld* world, const CGridRect& rect, int level) = nullptr;
  // Rebuilds the regions of the rectangle's blocks on the level; nothing when null.
  void (*rebuildRegions)(CWorld* world, const CGridRect& rect, int level) = nullptr;
  // The regions of a block on a level lose their links (and the linked regions their links
  // back) and bit 7 of their flags, and the block's region list is emptied; nothing when null.
  void (*clearBlockRegions)(int blockX, int blockY, int level) = nullptr;
  // A unit's route stamp back to 0 (the route stamp counter wrapped); nothing when null.
  void (*resetRouteStamp)(CGameObject* unit) = nullptr;

  // The world tick of an area effect; 0 when it has ended (and 0 when null).
  int (*tickAreaEffect)(CPersistentObject* effect, CWorld* world) = nullptr;
  // One rail step of a train and its cars; 0 when the train is finished (and 0 when null).
  int (*followRail)(CGameObject* train, CWorld* world) = nullptr;
  // The cars coupled to a car on either side; null when there is none (or no hook).
  CGameObject* (*nextCar)(CGameObject* car) = nullptr;
  CGameObject* (*previousCar)(CGameObject* car) = nullptr;
  // A respawned artefact of the type at the cell, with no player; nothing when null.
  void (*createArtefactAt)(int32_t type, int x, int y, int level, int32_t value1, int32_t value2) = nullptr;
  // A mission artefact of the named record at the cell, for player n (-1 none); nothing when null.
  void (*createArtefactByName)(const char* name, int x, int y, int level, int32_t value1, int32_t value2,
                               int32_t player) = nullptr;
};

// The hooks worlds call; tests put their own and clear them again.
CWorldHooks& WorldHooks();
