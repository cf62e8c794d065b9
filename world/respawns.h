// The delayed artefact respawns of a world, with their stored form.
#pragma once

#include <cstdint>

#include "core/array.h"

struct CRespawn {
  int32_t type;  // the artefact's type handle
  int32_t x;
  int32_t y;
  int32_t level;
  int32_t value1;
  int32_t value2;
  int32_t countdown;  // in steps
};

// Stored as a count, a grow step, then per entry the type's name (length 0 for none) and six
// dwords; a name no longer known reads back as no type.
class CRespawnArray : public CGrowableArray<CRespawn> {
 public:
  int Save(CStream& stream) override;
  int Load(CStream& stream) override;
};
