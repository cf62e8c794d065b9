// The writer of placement lines: a live object's line in the form the mission reader reads.
#include "world/class_ids.h"
#include "world/class_registry.h"
#include "world/game_object.h"
#include "world/param_database.h"
#include "world/placement_hooks.h"
#include "world/placement_lines.h"
#include "world/player_group.h"

namespace {

const char* RecordName(int32_t type) {
  const CParamRecord* record = GetParamRecord(type);
  return record ? record->GetName() : nullptr;
}

// An item counts as a default if it matches any of the four slots, not just the one it sits in.
bool IsDefaultItemOf(const CGameObject& building, int32_t type) {
  for (int i = 0; i < 4; ++i) {
    if (GetDefaultItem(building.record, i) == type) return true;
  }
  return false;
}

// " # " and the names of the items in the slots, main@sub where an equipment item carries one;
// a building leaves out the items of its defaults.
void AppendEquipment(const CGameObject& object, CNarrowStr* line) {
  bool building = IsKindOf(object.GetClassId(), kClassIdBuilding);
  bool first = true;
  for (int i = 0; i < 4; ++i) {
    const CGameObject* item = object.GetEquipment(i);
    const char* name = item ? RecordName(item->typeId) : nullptr;
    if (!name || (building && IsDefaultItemOf(object, item->typeId))) continue;
    // The mark goes before the first name actually written, giving "type # A@B C". Without a name
    // there is no mark, which the reader accepts since it needs only the fields up to the type.
    line->Append(first ? " # " : " ");
    line->Append(name);
    first = false;
    const CGameObject* sub =
        IsKindOf(item->GetClassId(), kClassIdEquipment) ? item->GetEquipment(0) : nullptr;
    const char* subName = sub ? RecordName(sub->typeId) : nullptr;
    if (subName) {
      line->Append("@");
      line->Append(subName);
    }
  }
}

}  // namespace

int ExportObjectLine(CGameObject* object, int originX, int originY, CNarrowStr* line) {
  *line = CNarrowStr();
  uint32_t classId = object->GetClassId();
  if (IsKindOf(classId, kClassIdTransient) || IsKindOf(classId, kClassIdStaticUnit) ||
      IsKindOf(classId, kClassIdEditorStartMarker))
    return 0;
  // A hook that answers 0 lets the piece fall through to the general form below.
  if (IsKindOf(classId, kClassIdPassiveObject) && PlacementHooks().exportPiece &&
      PlacementHooks().exportPiece(object, line))
    return 1;
  // A line without its type's name could never be read back.
  const char* typeName = RecordName(object->typeId);
  // The hook may have left text in the line, so it is emptied again.
  if (!typeName) {
    *line = CNarrowStr();
    return 0;
  }
  bool unit = IsKindOf(classId, kClassIdUnitBase);
  CPlayerGroup* owner = unit ? object->GetPlayer() : nullptr;
  int maxHp = object->GetMaxHP();
  // Cells are 256 units wide, and the origin is subtracted because the mission reader adds it
  // back. Adding 32 rounds the heading to the nearest quarter turn: 40 becomes 64, and 230 wraps
  // to 0. Hit points become a whole percentage, 45 of 60 giving 75, and a maximum of 0 is never
  // divided by.
  FormatString(*line, "%i, %i, %i, %i, %i, %i, %i, %i, %i", (object->x >> 8) - originX,
               (object->y >> 8) - originY, object->z >> 13, (object->heading + 32) & 0xC0,
               owner ? owner->GetPlayerNumber() : 0, maxHp ? object->GetHP() * 100 / maxHp : 0, 0, 0, -1);
  if (IsKindOf(classId, kClassIdFlyingUnit)) {
    int32_t number = 0;
    uint32_t flags = 0;
    if (PlacementHooks().getFlyingState) PlacementHooks().getFlyingState(object, &number, &flags);
    // The nine numbers are copied out first because the line is both source and target here. Two
    // more make the eleven of the "arcade" form.
    CNarrowStr head = *line;
    FormatString(*line, "arcade %s, %d, %d", head.c_str(), number, static_cast<int>(flags));
  }
  // Four more numbers make the thirteen by which the reader tells a building from a plain object.
  if (IsKindOf(classId, kClassIdBuilding)) line->Append(", -1, -1, -1, -1");
  line->Append(" ");
  line->Append(typeName);
  if (unit) AppendEquipment(*object, line);
  return 1;
}
