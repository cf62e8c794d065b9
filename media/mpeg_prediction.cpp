// The movie decoder's motion-compensated prediction from the reference picture.
#include "media/mpeg_prediction.h"

#include <algorithm>
#include <cstring>

// Builds a predicted block in two steps: it copies a patch one sample larger than the block each
// way, then averages neighbouring samples for half-pixel moves. Clamping happens only while
// copying, so the averaging needs no bounds checks.
void PredictBlock(const uint8_t* reference, int width, int height, int x, int y, int dx, int dy, int size,
                  uint8_t* target) {
  // The shift rounds down, so the half bit always adds: dx = -3 gives -2 and a half, which is
  // -1.5.
  int left = x + (dx >> 1), top = y + (dy >> 1);
  bool halfX = dx & 1, halfY = dy & 1;
  // 16 samples plus the one that half-pixel averaging reads beyond the block.
  constexpr int kPatchWidth = 17;
  uint8_t patch[kPatchWidth * kPatchWidth];
  for (int r = 0; r <= size; ++r) {
    const uint8_t* source = reference + std::clamp(top + r, 0, height - 1) * width;
    uint8_t* out = patch + r * kPatchWidth;
    if (left >= 0 && left + size < width) {
      std::memcpy(out, source + left, size + 1);
    } else {
      for (int c = 0; c <= size; ++c) out[c] = source[std::clamp(left + c, 0, width - 1)];
    }
  }
  for (int r = 0; r < size; ++r) {
    const uint8_t* a = patch + r * kPatchWidth;
    const uint8_t* c = a + kPatchWidth;
    uint8_t* out = target + r * width;
    for (int i = 0; i < size; ++i) {
      if (halfX && halfY) {
        out[i] = uint8_t((a[i] + a[i + 1] + c[i] + c[i + 1] + 2) >> 2);
      } else if (halfX) {
        out[i] = uint8_t((a[i] + a[i + 1] + 1) >> 1);
      } else if (halfY) {
        out[i] = uint8_t((a[i] + c[i] + 1) >> 1);
      } else {
        out[i] = a[i];
      }
    }
  }
}
