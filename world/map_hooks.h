// The operations of classes that come later (the world, the players, passive pieces, attached
// effects, units and flying units) that map objects and the level grid call. Each of those
// classes sets its hooks from its set-up function; a hook left null gives the answer noted.
#pragma once

#include <cstdint>

class CGameObject;
class CMapObject;
class CWorld;
struct CGridRect;

struct CMapHooks {
  // The world's area in cells; 0 (no area) when null.
  int (*worldArea)(const CWorld* world, CGridRect* area) = nullptr;
  // Whether the square is still unexplored by the player whose view is shown; 0 when null.
  int (*squareHidden)(int squareX, int squareY, int level) = nullptr;
  // The top height of a passive piece; its own height when null.
  int (*passiveTopHeight)(const CMapObject* piece) = nullptr;
  // The attached effect follows the object from now on; nothing when null.
  void (*attachEffect)(CGameObject* effect, CMapObject* object) = nullptr;
  // A flying unit's bank while it moves, else 0; 0 when null.
  uint8_t (*bankAngle)(const CMapObject* unit) = nullptr;
  // Whether the unit holds that occupancy bit of its cell; 0 when null.
  int (*holdsOccupancyBit)(const CMapObject* unit, int bit) = nullptr;
  // Whether the unit is stepping into the cell on the level; 0 (no unit entering) when null.
  int (*isEnteringCell)(const CMapObject* unit, int cellX, int cellY, int level) = nullptr;
};

// The hooks map objects call; tests put their own and clear them again.
CMapHooks& MapHooks();

// The current world's area; 0 and an empty area when there is no current world or no area.
int GetCurrentWorldArea(CGridRect* area);
