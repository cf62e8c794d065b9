// The arctangent table and the heading from one point toward another.
#include "scriptapi/heading.h"

#include <cstdlib>

// HeadingOf finds a heading in whole numbers: it divides the shorter side by the longer, looks the
// angle up here and unfolds it by the signs of dx and dy. There are 257 entries because equal
// sides give index 256.
const std::array<uint8_t, 257> kArcTangentSteps = {
    0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3,
    3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6,
    6, 6, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 9, 9, 9, 9, 9,
    9, 10, 10, 10, 10, 10, 10, 10, 11, 11, 11, 11, 11, 11, 11, 12, 12, 12, 12, 12,
    12, 12, 13, 13, 13, 13, 13, 13, 13, 14, 14, 14, 14, 14, 14, 14, 15, 15, 15, 15,
    15, 15, 15, 16, 16, 16, 16, 16, 16, 16, 17, 17, 17, 17, 17, 17, 17, 17, 18, 18,
    18, 18, 18, 18, 18, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20, 20, 20, 20, 20,
    20, 21, 21, 21, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22, 22, 22, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 24, 24, 24, 24, 24, 24, 24, 24, 24, 25, 25, 25, 25,
    25, 25, 25, 25, 25, 25, 26, 26, 26, 26, 26, 26, 26, 26, 26, 27, 27, 27, 27, 27,
    27, 27, 27, 27, 27, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 29, 29, 29, 29,
    29, 29, 29, 29, 29, 29, 29, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 31, 31,
    31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 32, 32, 32, 32, 32, 32, 32,
};

int HeadingOf(int dx, int dy) {
  // Two equal points end here too and give 64. Handling both axes first also keeps the divisors
  // below from being 0.
  if (dy == 0) return dx >= 0 ? 64 : 192;
  if (dx == 0) return dy < 0 ? 0 : 128;
  int ax = std::abs(dx), ay = std::abs(dy);
  bool xLarger = ax >= ay;
  // The product is 64 bits wide, as a large side times 256 can overflow an int.
  int angle = xLarger ? kArcTangentSteps[static_cast<int64_t>(ay) * 256 / ax]
                      : kArcTangentSteps[static_cast<int64_t>(ax) * 256 / ay];
  int heading;
  // Example: dx 3, dy -4 gives index 192, angle 26 and heading 26.
  if (dx > 0 && dy < 0) heading = xLarger ? 64 - angle : angle;
  else if (dx > 0) heading = xLarger ? 64 + angle : 128 - angle;
  else if (dy > 0) heading = xLarger ? 192 - angle : 128 + angle;
  else heading = xLarger ? 192 + angle : 256 - angle;
  // Turns 256 into 0, as for dx -1, dy -1000.
  return heading & 0xFF;
}
