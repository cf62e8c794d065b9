// Placement records, their stored form, class flags and display text.
#include "world/placement_record.h"

#include "core/str_convert.h"
#include "core/stream.h"
#include "core/text_map.h"
#include "core/translation_hook.h"
#include "world/class_registry.h"
#include "world/game_object.h"
#include "world/param_database.h"
#include "world/param_names.h"

namespace {

// Fills, copies, stores and describes placement records, the values from which one object can be
// made. A record is filled from a live object by FromObject or from a stream by Load; Load and the
// null case of FromObject build a temporary record first and hand it to Assign. Load and Save must
// go through the fields in the same order, since the stream carries no field tags. The functions
// at the end look type handles up in the parameter database to work out class flags and display
// text.
bool Good(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

bool ChoiceBefore(const CScriptChoice& a, const CScriptChoice& b) { return a.function < b.function; }

constexpr int kCellMovement = 34;

// The high 16 bits of a handle select the parameter type, so 0x00030002 belongs to type 3. A
// negative handle, as an empty slot has, gives false before any lookup.
bool IsTypeKind(int32_t handle, int32_t kind) {
  const CParamType* type = handle < 0 ? nullptr : GetParamType(handle >> 16);
  return type && type->GetKind() == kind;
}

const char* RecordName(int32_t handle) {
  const CParamRecord* record = GetParamRecord(handle);
  return record ? record->GetName() : nullptr;
}

// " " and the translation of "translateShort" + the item's name (or its type's first record's
// name when that key has none); nothing when the translation is empty.
void AppendShortName(CWideStr& text, int32_t handle) {
  const char* name = RecordName(handle);
  if (!name) return;
  CNarrowStr key = CNarrowStr::Concat("translateShort", CNarrowStr(name));
  if (!HasTranslation(key.c_str())) {
    // The fallback is the first record of the same type, so items without a key of their own share
    // one short name.
    const CParamRecord* first = GetParamType(handle >> 16)->GetRecord(0);
    key = CNarrowStr::Concat("translateShort", CNarrowStr(first->GetName()));
  }
  CWideStr shortName;
  TranslateThroughHook(shortName, key.c_str());
  // Testing before the space goes in keeps an empty translation from leaving a stray blank between
  // names.
  if (shortName.IsEmpty()) return;
  text.Append(u" ");
  text.Append(shortName);
}

}  // namespace

void CScriptChoice::Load(CStream& stream) { stream.ReadDword(function).ReadDword(item); }

void CScriptChoice::Save(CStream& stream) const {
  stream.WriteDword(static_cast<uint32_t>(function)).WriteDword(static_cast<uint32_t>(item));
}

CScriptChoiceList::CScriptChoiceList() : CSortedArray(ChoiceBefore) {}

void CPlacementRecord::FromObject(const CGameObject* object) {
  if (!object) {
    CPlacementRecord fresh;
    Assign(fresh);
    return;
  }
  placementNumber = valueB = -1;
  classFlags = 0;
  valueC = valueD = 0;
  valueE = -1;
  type = object->typeId;
  for (int i = 0; i < kSlots; ++i) {
    const CGameObject* item = object->GetEquipment(i);
    const CGameObject* sub = item ? item->GetEquipment(0) : nullptr;
    equipment[i].main = item ? item->typeId : -1;
    equipment[i].sub = sub ? sub->typeId : -1;
  }
  scriptIdentity = pal::Guid();
}

void CPlacementRecord::Assign(const CPlacementRecord& other) {
  if (&other == this) return;
  placementNumber = other.placementNumber;
  valueB = other.valueB;
  type = other.type;
  classFlags = other.classFlags;
  valueC = other.valueC;
  valueD = other.valueD;
  valueE = other.valueE;
  scriptIdentity = other.scriptIdentity;
  for (int i = 0; i < kSlots; ++i) equipment[i] = other.equipment[i];
  name = other.name;
  // The size comes first because the copy writes by index; copying in index order also keeps the
  // source's sorted order.
  choices.SetSize(other.choices.GetSize());
  for (int i = 0; i < other.choices.GetSize(); ++i) choices[i] = other.choices[i];
}

bool CPlacementRecord::HasScriptIdentity() const {
  for (uint8_t b : scriptIdentity.bytes) {
    if (b) return true;
  }
  return false;
}

int CPlacementRecord::Load(CStream& stream) {
  CPlacementRecord loaded;
  stream.ReadDword(loaded.placementNumber).ReadDword(loaded.valueB);
  ReadTypeName(stream, &loaded.type);
  stream.ReadDword(loaded.classFlags)
      .ReadDword(loaded.valueC)
      .ReadDword(loaded.valueD)
      .ReadDword(loaded.valueE);
  stream.Read(loaded.scriptIdentity.bytes.data(), 16);
  for (CEquipmentPair& pair : loaded.equipment) {
    ReadTypeName(stream, &pair.main);
    ReadTypeName(stream, &pair.sub);
  }
  CWideStr::ReadFrom(stream, loaded.name);
  if (!Good(stream)) return 0;
  // A list that fails to load is turned into a stream error, so that a caller checking only the
  // stream sees the failure too.
  if (!loaded.choices.Load(stream)) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  Assign(loaded);
  return 1;
}

int CPlacementRecord::Save(CStream& stream) {
  stream.WriteDword(static_cast<uint32_t>(placementNumber)).WriteDword(static_cast<uint32_t>(valueB));
  WriteTypeName(stream, type);
  stream.WriteDword(classFlags)
      .WriteDword(static_cast<uint32_t>(valueC))
      .WriteDword(static_cast<uint32_t>(valueD))
      .WriteDword(static_cast<uint32_t>(valueE));
  stream.Write(scriptIdentity.bytes.data(), 16);
  for (const CEquipmentPair& pair : equipment) {
    WriteTypeName(stream, pair.main);
    WriteTypeName(stream, pair.sub);
  }
  CWideStr::WriteTo(stream, name);
  choices.Save(stream);
  return Good(stream) ? 1 : 0;
}

// A cell value of 42 (binary 101010) gives 5; the mask keeps the result within 0 to 7.
int GetMovementKind(const CParamRecord& record) { return (record.GetCell(kCellMovement) >> 3) & 7; }

uint32_t GetPlacementClassFlags(const CPlacementRecord& record) {
  if (record.type == -1) return 0;
  const CParamRecord* type = GetParamRecord(record.type);
  uint32_t flags = 1;
  if (type && IsKindOf(type->GetClassId(), kClassIdUnit)) {
    int kind = GetMovementKind(*type);
    // Kinds 0, 1, 6 and 7 share flag 1 with types that are no unit or have no record.
    flags = kind == 2 ? 2 : kind >= 3 && kind <= 5 ? 4 : 1;
  }
  flags += 0x20;
  for (const CEquipmentPair& pair : record.equipment) {
    if (pair.main == -1) continue;
    // One such item in either place is enough, and a second one changes nothing more. Kind 4
    // starts as 4 + 0x20 = 0x24 and becomes 0x14.
    if (IsTypeKind(pair.main, 2) || (pair.sub != -1 && IsTypeKind(pair.sub, 2)))
      flags = (flags & ~0x20u) | 0x10;
  }
  return flags;
}

CNarrowStr GetTypeText(const CPlacementRecord& record) {
  CWideStr text;
  if (const char* name = RecordName(record.type)) {
    CNarrowStr key = CNarrowStr::Concat("translate", CNarrowStr(name));
    if (!TranslateThroughHook(text, key.c_str())) text = CWideStr();
  }
  // The main items of all slots come before any sub item: A holding a in slot 0 and B in slot 1
  // read as A B a after the type name.
  for (const CEquipmentPair& pair : record.equipment) AppendShortName(text, pair.main);
  for (const CEquipmentPair& pair : record.equipment) AppendShortName(text, pair.sub);
  return WideToNarrow(text);
}
