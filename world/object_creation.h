// Creation of world objects from a type or a placement record, and the classification that
// chooses the default script program of a unit.
#pragma once

#include <cstdint>

#include "platform/guid.h"

class CGameObject;
class CPlacementRecord;
class CPlayerGroup;

// Each returns a new object with reference count 1, owned by the caller, or null; on any failure
// whatever was built is released.

// The class of the type's record (cell 0), then Init with the type.
CGameObject* CreateObjectByType(int32_t type);
// As CreateObjectByType; then SetPlayer when a player is given, and Init2(-1) when asked.
CGameObject* CreateObjectOfType(int32_t type, CPlayerGroup* player, int init2);
// The object, its equipment, its script program (movables) and the rest of the record.
CGameObject* CreateObjectFromPlacement(const CPlacementRecord& record, CPlayerGroup* player);

// The class id of the record's type or of the object. For the unit class itself (exactly
// kClassIdUnit) also whether it carries a weapon other than point defence and whether it moves
// through the air; both 0 for any other class.
uint32_t ClassifyPlacement(const CPlacementRecord& record, int* armed, int* airKind);
uint32_t ClassifyObject(const CGameObject& object, int* armed, int* airKind);

// The identity of the default script program of the class: EA EA EA EA 10 20 10 20, seven
// zeros and a number, 0 to 3 for units by arms and air kind, 4 for flying units and arcade
// enemies, 1 for everything else.
pal::Guid DefaultScriptIdentity(int number);
void GetDefaultScriptIdentity(const CPlacementRecord& record, pal::Guid* out);
// 1 when the identity names a script file whose header kind is the default script's kind for
// the object's classification (2 armed, 3 armed in the air, 4 unarmed in the air, 5 unarmed).
int IsDefaultScriptFor(const pal::Guid& identity, const CGameObject* object);
