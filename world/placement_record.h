// Placement records: one object to be made, with its type, equipment, script settings and
// name, independent of any world; and the script choices a saved unit carries.
#pragma once

#include <cstdint>

#include "core/object_base.h"
#include "core/str.h"
#include "platform/guid.h"
#include "world/sorted_array.h"

class CGameObject;

// A script function and the item chosen for it.
struct CScriptChoice {
  int32_t function = 2;
  int32_t item = 0;

  void Load(CStream& stream);
  void Save(CStream& stream) const;
};

// Kept in ascending order of function number.
class CScriptChoiceList : public CSortedArray<CScriptChoice, &CScriptChoice::function> {
 public:
  CScriptChoiceList();
};

// Type handles of the item in an equipment slot and of the item in that item's own slot 0.
struct CEquipmentPair {
  int32_t main = -1;
  int32_t sub = -1;
};

class CPlacementRecord : public CSerializable {
 public:
  static constexpr int kSlots = 4;

  CPlacementRecord() = default;
  // A record of the object's type and equipment (FromObject).
  explicit CPlacementRecord(const CGameObject* object) { FromObject(object); }

  // Null: a copy of a fresh record, name and choices included. Otherwise the object's type and
  // the types of its equipment, every other number back to its default and the identity zero;
  // the name and the choices stay.
  void FromObject(const CGameObject* object);
  // Copies every field; the name is shared.
  void Assign(const CPlacementRecord& other);

  // Field by field; types by record name. A record that cannot be read leaves this one as it was.
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;

  bool HasScriptIdentity() const;

  int32_t placementNumber = -1;  // handed to the created object, which keeps it nowhere
  int32_t valueB = -1;
  int32_t type = -1;
  uint32_t classFlags = 0;  // GetPlacementClassFlags, when a player saves its units
  int32_t valueC = 0;
  int32_t valueD = 0;
  int32_t valueE = -1;
  pal::Guid scriptIdentity;  // all zero: the default script of the class
  CEquipmentPair equipment[kSlots];
  CWideStr name;
  CScriptChoiceList choices;
};

// Bits 0-2 the movement class of the type (1 ground or no unit, 2 kind 2, 4 the air kinds 3 to
// 5), then 0x10 when any equipment item is of type kind 2, else 0x20; 0 without a type.
uint32_t GetPlacementClassFlags(const CPlacementRecord& record);
// The type's translated name followed by the short names of its equipment items.
CNarrowStr GetTypeText(const CPlacementRecord& record);

// Bits 3-5 of a unit record's cell 34.
int GetMovementKind(const class CParamRecord& record);
