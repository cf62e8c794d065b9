// The angle table and the heading, pitch, distance and yaw helpers.
#include "objects/angles.h"

#include <cstdlib>

namespace {

// Turns coordinate differences into byte angles through a table covering an eighth of a turn, and
// steps 24-bit headings toward a goal. HeadingTo and PitchTo choose the octant, pass T the smaller
// component first, and add or subtract its 0 to 32 from a multiple of 64. YawStep takes the
// turning side from YawRateToward and the distance left from Signed24.
constexpr int32_t kTurn24 = 1 << 24;
constexpr int32_t kHalfTurn24 = 0x800000;

// t(p, q) for |p| <= |q|: the table angle of |p| / |q|.
int T(int p, int q) { return AtanTable[(std::abs(p) * 256) / std::abs(q)]; }

// A 24-bit difference as a signed value.
int32_t Signed24(int32_t value) {
  // Masking first handles wrapped differences: 0x100000 - 0xF00000 becomes 0x200000, a short
  // positive turn, while 0xE00000 becomes -0x200000.
  value &= kTurn24 - 1;
  return value >= kHalfTurn24 ? value - kTurn24 : value;
}

}  // namespace

const int16_t AtanTable[257] = {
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

uint8_t HeadingTo(int dx, int dy) {
  // The axis cases return early because T divides by its second argument; a zero move also ends
  // here, with 64.
  if (dy == 0) return dx >= 0 ? 64 : 192;
  if (dx == 0) return dy < 0 ? 0 : 128;
  int angle;
  if (dx > 0 && dy < 0) {
    angle = std::abs(dy) < dx ? 64 - T(dy, dx) : T(dx, dy);
  } else if (dx > 0) {
    angle = dy < dx ? 64 + T(dy, dx) : 128 - T(dx, dy);
  } else if (dy > 0) {
    angle = std::abs(dx) <= dy ? 128 + T(dx, dy) : 192 - T(dy, dx);
  } else {
    angle = std::abs(dx) > std::abs(dy) ? 192 + T(dy, dx) : 256 - T(dx, dy);
  }
  // The cast wraps a full turn: dx = -1, dy = -256 gives 256 - 0, which becomes heading 0.
  return static_cast<uint8_t>(angle);
}

int PitchTo(int dz, int h) {
  if (dz == 0) return 0;
  if (h == 0) return dz >= 0 ? 64 : -64;
  if (dz > 0) return dz < h ? T(dz, h) : 64 - T(h, dz);
  return std::abs(dz) < h ? -T(dz, h) : T(h, dz) - 64;
}

int YawRateToward(int32_t desired, int32_t heading16, int32_t rate) {
  // Equal headings give -rate, yet YawStep then returns `desired`, since a nonzero step exceeds a
  // zero distance.
  bool positive = desired > heading16 ? desired - heading16 < kHalfTurn24 : heading16 - desired >= kHalfTurn24;
  return positive ? rate : -rate;
}

int32_t YawStep(int32_t desired, int32_t heading16, int32_t rate) {
  int32_t yaw = YawRateToward(desired, heading16, rate);
  int32_t e = Signed24(desired - heading16);
  if (std::abs(yaw) <= std::abs(e)) return (heading16 + yaw) & (kTurn24 - 1);
  return desired;
}
