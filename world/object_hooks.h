// The operations of classes that come later (map objects and the level grid, player groups, area
// effects, explosions, debris, movables, trains) that the object root and the unit natives call.
// Each of those classes sets its hooks from its set-up function; a hook left null does nothing.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "world/position.h"

class CGameObject;
class CPersistentObject;
class CPlayerGroup;
class CWorld;

struct CObjectHooks {
  // The world the group belongs to; null without one.
  CWorld* (*worldOfPlayer)(CPlayerGroup* group) = nullptr;
  // A new area effect (made by the class registry) starts: binds the type, stores where it is
  // and queues itself in the world; 0 when nothing was set up.
  int (*initAreaEffect)(CPersistentObject* effect, int32_t type, CWorld* world, const CPosition& position,
                        const CAngles& angles, int value) = nullptr;
  // The area effect makes what one stage type would make and drops it at once.
  void (*cacheAreaEffectStage)(CPersistentObject* effect, CWorld* world, int32_t type) = nullptr;
  // A placed explosion marks its cell in the grid's footprint map.
  void (*markExplosionCell)(CGameObject* explosion) = nullptr;
  // A piece of debris is thrown from the position.
  void (*launchDebris)(CGameObject* debris, const CPosition& position, const CAngles& angles) = nullptr;
  // A passive piece placed as remains takes the damage that destroyed its predecessor.
  void (*takeDamage)(CGameObject* piece, const CPosition& position, int damage,
                     uint32_t damageFlags) = nullptr;
  // The level-0 walking height of a cell; an artefact placed as remains stands on it.
  uint16_t (*walkingHeight)(int cellX, int cellY) = nullptr;
  // A projectile of the type blasts at the position, crediting the source. Null: an area
  // effect's projectile stage is skipped with a line on the debug screen.
  void (*projectileBlastAt)(int32_t type, const CPosition& position, const CAngles& angles,
                            CGameObject* source) = nullptr;
  // A movable takes the name a placement gives it.
  void (*setMovableName)(CGameObject* movable, const CWideStr& name) = nullptr;
  // Trains, set by the trains' set-up; a null hook answers 0. A start toward the cell with the
  // mode and delay (1 when it started), a stop (1 when a running train began to brake), and the
  // car's state (1 following, 2 running, 3 braking, 4 off the level, 5 derailed).
  int (*startTrain)(CGameObject* train, int destX, int destY, int mode, int delay) = nullptr;
  int (*stopTrain)(CGameObject* train) = nullptr;
  int (*trainState)(CGameObject* train) = nullptr;
};

// The hooks the root calls; tests put their own and clear them again.
CObjectHooks& ObjectHooks();

// The world of the object's player (through the worldOfPlayer hook); null without either.
CWorld* GetPlayerWorld(const CGameObject& object);
// A new area effect from the class registry, or null when none is registered.
CPersistentObject* NewAreaEffect();
