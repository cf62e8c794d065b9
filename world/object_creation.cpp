// Objects made from types and placement records, and the default script identities.
#include "world/object_creation.h"

#include "core/file_system.h"
#include "core/str_convert.h"
#include "world/class_registry.h"
#include "world/game_object.h"
#include "world/object_hooks.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/placement_record.h"

namespace {

// Weapon records: the weapon kind; kinds 5 and 6 are point defence.
constexpr int kCellWeaponKind = 29;

// A null record or one outside the weapon class answers false before the kind cell is read,
// because that cell is taken as a weapon kind for weapon records only.
bool IsArmingWeapon(const CParamRecord* record) {
  if (!record || !IsKindOf(record->GetClassId(), kClassIdWeapon)) return false;
  int32_t kind = record->GetCell(kCellWeaponKind);
  return kind != 5 && kind != 6;
}

// Movement kinds 3, 4 and 5 count as air; a type without a record counts as not in the air.
bool IsAirKind(const CParamRecord* record) {
  if (!record) return false;
  int kind = GetMovementKind(*record);
  return kind >= 3 && kind <= 5;
}

// An unknown type falls back to the plain game object class, so a caller gets a class id even when
// there is no record.
uint32_t ClassOfType(int32_t type) {
  const CParamRecord* record = GetParamRecord(type);
  return record ? record->GetClassId() : kClassIdGameObject;
}

// The two flying classes get 4 whatever the flags. Otherwise being unarmed adds 1 and moving
// through the air adds 2: armed on the ground is 0, unarmed 1, armed in the air 2, unarmed in the
// air 3. Classes other than the unit arrive with both flags 0 and so end at 1.
int DefaultScriptNumber(uint32_t classId, int armed, int airKind) {
  if (classId == kClassIdFlyingUnit || classId == kClassIdArcadeEnemy) return 4;
  return (armed ? 0 : 1) + (airKind ? 2 : 0);
}

// Creates the part of the type and mounts it on the object (`onPart`: on the part in the slot).
bool MountPart(CGameObject& object, int32_t type, int slot, int onPart) {
  CGameObject* part = CreateObjectByType(type);
  if (!part) return false;
  bool mounted = object.AttachEquipment(part, slot, onPart) != 0;
  // The second initialisation runs only once the part sits on its owner.
  if (mounted) part->Init2(-1);
  // Drops the creation's reference on success and failure alike, so a mounted part lives on only
  // through a reference held by its owner.
  ReleasePersistentRef(part);
  return mounted;
}

// The record's program, else the default one of its class; null when neither loads.
CScriptProgram* LoadPlacementScript(const CPlacementRecord& record) {
  CScriptProgram* program = nullptr;
  if (record.HasScriptIdentity()) program = ScriptServices().LoadByIdentity(record.scriptIdentity);
  // Reached both when the record names no program and when the named one does not load.
  if (!program) {
    pal::Guid identity;
    GetDefaultScriptIdentity(record, &identity);
    program = ScriptServices().LoadByIdentity(identity);
  }
  return program;
}

// A given name wins. Without one, only a record numbered -1 is named after its type; a numbered
// record without a name leaves the object's name alone.
void NameFromPlacement(CGameObject& object, const CPlacementRecord& record) {
  if (!ObjectHooks().setMovableName) return;
  if (!record.name.IsEmpty())
    ObjectHooks().setMovableName(&object, record.name);
  else if (record.placementNumber == -1)
    ObjectHooks().setMovableName(&object, NarrowToWide(GetTypeText(record)));
}

// Steps 2 to 4 of the creation from a placement record, on the object made in step 1.
bool CompleteFromPlacement(CGameObject& object, const CPlacementRecord& record) {
  for (int i = 0; i < CPlacementRecord::kSlots; ++i) {
    const CEquipmentPair& pair = record.equipment[i];
    if (pair.main == -1) continue;
    // The main part goes first because the sub part is mounted on whatever the slot holds. A pair
    // without a main part is skipped even if it names a sub part.
    if (!MountPart(object, pair.main, i, 0)) return false;
    if (pair.sub != -1 && !MountPart(object, pair.sub, i, 1)) return false;
  }
  if (IsKindOf(object.GetClassId(), kClassIdMovable)) {
    CScriptProgram* program = LoadPlacementScript(record);
    if (!program) return false;
    object.AttachScript(program);
    // Gives back the reference that the load returned; the object has been handed the program by
    // now.
    ScriptServices().Release(program);
    NameFromPlacement(object, record);
  }
  // Comes last, when the equipment and, for movables, the script and name are already in place.
  object.ApplyPlacement(record);
  return true;
}

}  // namespace

CGameObject* CreateObjectByType(int32_t type) {
  const CParamRecord* record = GetParamRecord(type);
  if (!record) return nullptr;
  CGameObject* object = AsGameObject(CreateObjectById(record->GetClassId()));
  // Init decides whether the type suits the object; when it refuses, the new object is released
  // here and the caller sees only null.
  if (object && !object->Init(type)) {
    ReleasePersistentRef(object);
    return nullptr;
  }
  return object;
}

CGameObject* CreateObjectOfType(int32_t type, CPlayerGroup* player, int init2) {
  CGameObject* object = CreateObjectByType(type);
  if (!object) return nullptr;
  // A null player is no failure: the object then simply stays without one. The player is set
  // before Init2 runs.
  if (player && !object->SetPlayer(player)) {
    ReleasePersistentRef(object);
    return nullptr;
  }
  if (init2) object->Init2(-1);
  return object;
}

CGameObject* CreateObjectFromPlacement(const CPlacementRecord& record, CPlayerGroup* player) {
  int armed = 0, airKind = 0;
  // Only the class id matters here; the two flags are filled because the call requires somewhere
  // to put them.
  CGameObject* object = AsGameObject(CreateObjectById(ClassifyPlacement(record, &armed, &airKind)));
  if (!object) return nullptr;
  // The order is fixed by the short circuit: the player is set only after Init succeeded, and a
  // failure of either skips the remaining steps.
  bool made = object->Init(record.type) && (!player || object->SetPlayer(player));
  if (made) {
    object->Init2(-1);
    object->TakePlacementNumber(record.placementNumber);
    made = CompleteFromPlacement(*object, record);
  }
  // Single exit for failures, including a part or script that failed halfway; parts already
  // mounted are not taken off one by one.
  if (!made) {
    ReleasePersistentRef(object);
    return nullptr;
  }
  return object;
}

uint32_t ClassifyPlacement(const CPlacementRecord& record, int* armed, int* airKind) {
  uint32_t classId = ClassOfType(record.type);
  *armed = *airKind = 0;
  // An exact comparison, not IsKindOf: classes derived from the unit return here with both flags
  // 0.
  if (classId != kClassIdUnit) return classId;
  *airKind = IsAirKind(GetParamRecord(record.type));
  for (const CEquipmentPair& pair : record.equipment) {
    if (pair.main == -1) continue;
    // Either half of a pair is enough. A main part of kind 5 does not arm the unit, but a sub part
    // of kind 1 on it does.
    if (IsArmingWeapon(GetParamRecord(pair.main)) ||
        (pair.sub != -1 && IsArmingWeapon(GetParamRecord(pair.sub))))
      *armed = 1;
  }
  return classId;
}

// Answers the same question as ClassifyPlacement, but from the parts now mounted on a living
// object, so the result can change as equipment changes.
uint32_t ClassifyObject(const CGameObject& object, int* armed, int* airKind) {
  uint32_t classId = object.GetClassId();
  *armed = *airKind = 0;
  if (classId != kClassIdUnit) return classId;
  *airKind = IsAirKind(object.record);
  for (int i = 0; i < CPlacementRecord::kSlots; ++i) {
    const CGameObject* part = object.GetEquipment(i);
    if (!part) continue;
    // The part's own slot 0 is looked at as the counterpart of the record's sub part.
    const CGameObject* child = part->GetEquipment(0);
    if (IsArmingWeapon(part->record) || (child && IsArmingWeapon(child->record))) *armed = 1;
  }
  return classId;
}

pal::Guid DefaultScriptIdentity(int number) {
  pal::Guid identity;
  const uint8_t head[8] = {0xEA, 0xEA, 0xEA, 0xEA, 0x10, 0x20, 0x10, 0x20};
  for (int i = 0; i < 8; ++i) identity.bytes[i] = head[i];
  // The number goes into the last byte; bytes 8 to 14 stay as the new identity had them.
  identity.bytes[15] = static_cast<uint8_t>(number);
  return identity;
}

void GetDefaultScriptIdentity(const CPlacementRecord& record, pal::Guid* out) {
  int armed = 0, airKind = 0;
  uint32_t classId = ClassifyPlacement(record, &armed, &airKind);
  *out = DefaultScriptIdentity(DefaultScriptNumber(classId, armed, airKind));
}

int IsDefaultScriptFor(const pal::Guid& identity, const CGameObject* object) {
  const CFileSystem* files = GetFileSystem();
  if (!files) return 0;
  CNarrowStr name = files->NameFromIdentity(identity);
  if (files->GetFileTime(name.c_str()) == 0) return 0;
  CFileLocation location;
  // A failed lookup gives kind 0, which matches none of the expected kinds 2 to 5.
  uint32_t kind = files->Lookup(name.c_str(), &location, nullptr) ? location.kind : 0;
  if (!object) return 0;
  int armed = 0, airKind = 0;
  ClassifyObject(*object, &armed, &airKind);
  // These header kinds are not the numbers of DefaultScriptNumber: an armed air unit has script
  // number 2 but kind 3. An object that is not exactly a unit has both flags 0 and expects 5.
  uint32_t expected = armed ? (airKind ? 3 : 2) : (airKind ? 4 : 5);
  return kind == expected ? 1 : 0;
}
