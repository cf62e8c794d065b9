// What the kind of an object's parameter type tells the drawing.
#pragma once

#include <cstdint>

#include "world/param_database.h"
#include "world/param_records.h"

// Units and buildings show at their own cell alone only when their type is of kind 0x4000 or
// 0x8000; others are looked for over their whole footprint.
inline int IsPointVisibleKind(int32_t typeHandle) {
  const CParamType* type = typeHandle < 0 ? nullptr : GetParamType(typeHandle >> 16);
  int32_t kind = type ? type->GetKind() : 0;
  return kind == 0x4000 || kind == 0x8000 ? 1 : 0;
}
