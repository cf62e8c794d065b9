// The class tests of the natives' hosts and object arguments, which scripts hand over as any
// persistent object: each is tested by its class before it is used as more.
#pragma once

#include "objects/units/unit.h"
#include "world/class_registry.h"
#include "world/map_object.h"
#include "world/unit_base.h"

using NativeHost = CPersistentObject*;

inline bool IsOfClass(NativeHost object, uint32_t classId) {
  return object && IsKindOf(object->GetClassId(), classId);
}

inline CUnitBase* AsUnitBase(NativeHost object) {
  return IsOfClass(object, kClassIdUnitBase) ? static_cast<CUnitBase*>(object) : nullptr;
}

inline CMapObject* AsMapObject(NativeHost object) {
  return IsOfClass(object, kClassIdMapObject) ? static_cast<CMapObject*>(object) : nullptr;
}

inline CUnit* AsUnit(NativeHost object) {
  return IsOfClass(object, kClassIdUnit) ? static_cast<CUnit*>(object) : nullptr;
}
