// The signs a world shows on its map, with their stored form.
#pragma once

#include <cstdint>

#include "core/array.h"

// The map panel draws and ages the signs; the counter starts at 0.
struct CMapSign {
  int32_t x;
  int32_t y;
  int32_t z;
  int32_t kind;  // the picture
  int32_t time;
  int32_t counter;
};

// Stored as a count, a grow step, then six dwords per sign.
class CSignArray : public CGrowableArray<CMapSign> {
 public:
  int Save(CStream& stream) override;
  int Load(CStream& stream) override;
};
