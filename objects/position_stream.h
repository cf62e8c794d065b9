// A position in a stored form: three little-endian shorts, x, y and z.
#pragma once

#include <cstdint>

#include "core/stream.h"
#include "core/stream_forms.h"
#include "world/position.h"

// A failed read leaves the point as it was and sets the misuse error; 1 when read.
inline int ReadPosition(CStream& stream, CPosition* point) {
  uint16_t values[3];
  if (!ReadThreeShorts(stream, values)) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  *point = {values[0], values[1], values[2]};
  return 1;
}

inline void WritePosition(CStream& stream, const CPosition& point) {
  const uint16_t values[3] = {point.x, point.y, point.z};
  WriteThreeShorts(stream, values);
}
