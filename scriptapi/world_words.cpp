// The world-model lookups the script interface builds for itself over the world's grid.
#include "scriptapi/world_words.h"

#include "world/level_grid.h"
#include "world/map_object.h"

namespace {

bool StandsOn(const CMapObject& object, int cellX, int cellY, int layer) {
  if (!object.singleCell) return object.OccupiesCell(cellX, cellY, layer) != 0;
  // Positions carry 8 fraction bits per cell and 13 per layer: x 0x1280 is cell 18, z 8192 is
  // layer 1.
  return object.x >> 8 == cellX && object.y >> 8 == cellY && object.z >> 13 == layer;
}

}  // namespace

CMapObject* FindMapObjectAt(int cellX, int cellY, int layer) {
  if (!IsGridCell(cellX, cellY) || layer < 0 || layer > 1) return nullptr;
  CMapObject* found = nullptr;
  // A square's list covers 4 x 4 cells, so cells 12 to 15 share square 3 and StandsOn must pick
  // out the exact cell.
  WalkSquareList(cellX / kSquareCells, cellY / kSquareCells, [&](CGameObject* entry) {
    auto* object = dynamic_cast<CMapObject*>(entry->GetQueryObject());
    if (object && object->IsAlive() && StandsOn(*object, cellX, cellY, layer)) found = object;
    return found != nullptr;
  });
  if (found) found->AddRef();
  return found;
}
