// The area queries over a world's square lists and the callbacks of the kill, clear and damage
// queries.
#include "world/area_queries.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "world/class_registry.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/player_group.h"
#include "world/world.h"

namespace {

int CellDistance(int dx, int dy) {
  dx = abs(dx);
  dy = abs(dy);
  return std::max(dx, dy) + std::min(dx, dy) / 2;
}

bool IsKept(CGameObject* object, uint16_t sideMask, int x, int y, int level, int radius) {
  CPlayerGroup* player = object->GetPlayer();
  bool side = player && (player->GetSideBit() & sideMask);
  if (!side && (sideMask & kQueryPassivePieces) && IsKindOf(object->GetClassId(), kClassIdPassiveObject)) {
    auto* piece = dynamic_cast<CMapObject*>(object);
    side = piece && piece->IsHittable() == 1;
  }
  if (!side || (object->z >> 13) != level) return false;
  return CellDistance((object->x >> 8) - x, (object->y >> 8) - y) <= radius;
}

// Calls the operation on every alive object of the list, in list order.
template <class Operation>
int ForEachAlive(CQueryList& list, Operation operation) {
  for (int i = 0; i < list.GetSize(); ++i) {
    CGameObject* object = list[i];
    if (object && object->IsAlive()) operation(object);
  }
  return 1;
}

void Damage(CGameObject* object, int amount) {
  if (auto* target = dynamic_cast<CMapObject*>(object))
    target->TakeDamage(target->GetPosition(), 0, amount, 0, 1);
}

}  // namespace

int QueryObjectsInArea(const CWorld* world, uint16_t sideMask, int x, int y, int level, int radius, int extra,
                       QueryCallback callback) {
  if (!world || !callback) return 1;
  const CGridRect& area = world->GetArea();
  // Right shifts of negative values round down, as the square of a cell left of the map.
  int firstColumn = std::max((x - radius) >> 2, area.left >> 2);
  int lastColumn = std::min((x + radius) >> 2, (area.right - 1) >> 2);
  int firstRow = std::max((y - radius) >> 2, area.top >> 2);
  int lastRow = std::min((y + radius) >> 2, (area.bottom - 1) >> 2);
  int squareRadius = (radius + 3) / 4;
  CQueryList list;
  // An object whose footprint spills into several squares is listed in each of them through its
  // markers; it is handed out once, so an area's damage is taken once. Held to the end, so no
  // object made meanwhile can take a handed-out one's address.
  CQueryList handed;
  std::unordered_set<CGameObject*> seen;
  for (int sy = firstRow; sy <= lastRow; ++sy) {
    for (int sx = firstColumn; sx <= lastColumn; ++sx) {
      if (!IsGridSquare(sx, sy) || CellDistance(sx - (x >> 2), sy - (y >> 2)) > squareRadius) continue;
      if (!(SquarePlayerMask[sy][sx] & sideMask) && !(sideMask & kQueryPassivePieces)) continue;
      WalkSquareList(sx, sy, [&](CGameObject* entry) {
        CGameObject* object = entry->GetQueryObject();
        if (object && IsKept(object, sideMask, x, y, level, radius) && seen.insert(object).second) {
          object->AddRef();
          list.Add(object);
          object->AddRef();
          handed.Add(object);
        }
        return false;
      });
      callback(list, extra);
      list.SetSize(0);
    }
  }
  return 1;
}

int KillObjectsCallback(CQueryList& list, int extra) {
  return ForEachAlive(list, [](CGameObject* object) { Damage(object, object->GetHP()); });
}

int ClearObjectsCallback(CQueryList& list, int extra) {
  return ForEachAlive(list, [](CGameObject* object) {
    object->OnKilled();
    object->RemoveFromWorld(0);
  });
}

int DamageObjectsCallback(CQueryList& list, int percent) {
  return ForEachAlive(list,
                      [percent](CGameObject* object) { Damage(object, object->GetHP() * percent / 100); });
}

void KillObjectsInArea(const CWorld* world, uint16_t sideMask, int x, int y, int level, int radius) {
  QueryObjectsInArea(world, sideMask, x, y, level, radius, 0, KillObjectsCallback);
}

void ClearObjectsInArea(const CWorld* world, uint16_t sideMask, int x, int y, int level, int radius) {
  QueryObjectsInArea(world, sideMask, x, y, level, radius, 0, ClearObjectsCallback);
}

void DamageObjectsInArea(const CWorld* world, uint16_t sideMask, int x, int y, int level, int radius,
                         int percent) {
  QueryObjectsInArea(world, sideMask, x, y, level, radius, percent, DamageObjectsCallback);
}
