// The units' descriptions for saved units: filled from a unit and applied to a new one.
#include "objects/saved_unit_code.h"

#include "objects/movable.h"
#include "world/class_registry.h"
#include "world/map_object.h"
#include "world/player.h"
#include "world/unit_hooks.h"

namespace {

// Copies a unit's hit points and rounds into a description and puts them back on a new unit.
// StoreUnit and RestoreUnit walk the same eight positions through ItemAt, so word 1 + p means the
// same weapon place in both directions. A restored unit must already carry its equipment, because
// the rounds go to the items found on it.
bool IsWeapon(const CGameObject* item) { return item && IsKindOf(item->GetClassId(), kClassIdWeapon); }

// The item of rounds position p: slot p / 2, odd positions the item in its slot 0.
CGameObject* ItemAt(const CGameObject& unit, int position) {
  // Position 5 is slot 2 and then that item's own slot 0. An empty slot gives null for both of its
  // positions.
  CGameObject* item = unit.GetEquipment(position / 2);
  if (item && (position & 1)) item = item->GetEquipment(0);
  return item;
}

constexpr int kRoundsPositions = 8;

}  // namespace

void CSavedUnitCode::StoreUnit(CGameObject* unit, CUnitDescription* description) {
  if (IsKindOf(unit->GetClassId(), kClassIdMovable))
    static_cast<CMovable*>(unit)->FillPlacementRecord(&description->record);
  else
    description->record.FromObject(unit);
  description->state[0] = unit->GetHP();
  for (int p = 0; p < kRoundsPositions; ++p) {
    CGameObject* item = ItemAt(*unit, p);
    // Positions without a weapon get 0, so no word keeps an old value.
    description->state[1 + p] = IsWeapon(item) ? item->GetRounds() : 0;
  }
}

int CSavedUnitCode::FindPlacementNear(CWorld* world, CGameObject* object, int level, int* cellX, int* cellY) {
  return 0;
}

void CSavedUnitCode::RestoreUnit(CGameObject* object, const CUnitDescription& description, int cellX, int cellY,
                                 int level) {
  // The class is tested before the cast because hp belongs to map objects; the stored word is cut
  // to 16 bits.
  if (IsKindOf(object->GetClassId(), kClassIdMapObject))
    static_cast<CMapObject*>(object)->hp = static_cast<uint16_t>(description.state[0]);
  for (int p = 0; p < kRoundsPositions; ++p) {
    CGameObject* item = ItemAt(*object, p);
    // A position that holds no weapon now is skipped, and its stored word is dropped.
    if (IsWeapon(item) && UnitHooks().setWeaponRounds) UnitHooks().setWeaponRounds(item, description.state[1 + p]);
  }
  object->PlaceAtCell(cellX, cellY, level, 0, 1);
}
