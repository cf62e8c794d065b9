// The answers of drawing slots that a back end has not built yet: a read-back of black pixels and
// terrain decals that append nothing.
#pragma once

#include <cstdint>
#include <cstring>

class CTexture;

// Black pixels, so a screenshot writes what it was given.
inline void StandInReadPixels(int x0, int y0, int x1, int y1, uint32_t* out) {
  if (!out || x1 < x0 || y1 < y0) return;
  memset(out, 0, sizeof(uint32_t) * static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(y1 - y0 + 1));
}

inline int StandInDecal(CTexture*, int, int, int, int, int, float, float, int, float, float, float, float) {
  return -1;
}
inline int StandInDecalColored(CTexture*, int, int, int, int, int, float, float, int, float, float, float,
                               float, const float*, int) {
  return -1;
}
inline int StandInDecalEx(CTexture*, int, int, int, int, int, float, float, int, float, float, float, float,
                          float, int) {
  return -1;
}
