// The units' part of the players' saved units: a unit's description filled from it (its record,
// hit points and rounds per slot) and applied to the unit made again from it.
#pragma once

#include "world/object_services.h"

class CSavedUnitCode : public CSavedUnitServices {
 public:
  // The record (a movable's with its name, script and choices), word 0 the hit points, words 1
  // to 8 the rounds of each slot's item and of the item in its slot 0 (0 for no weapon).
  void StoreUnit(CGameObject* unit, CUnitDescription* description) override;
  // No place is searched here yet: always 0.
  int FindPlacementNear(CWorld* world, CGameObject* object, int level, int* cellX, int* cellY) override;
  // The hit points and rounds back, then the object placed at the cell.
  void RestoreUnit(CGameObject* object, const CUnitDescription& description, int cellX, int cellY,
                   int level) override;
};
