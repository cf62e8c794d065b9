// The step tables of unit movement other than the curve shapes, and the curve point lookup.
#include "objects/movement/unit_movement_tables.h"

#include <algorithm>

namespace {

// Per octant: where p0 and p1 go (x = sx * (swap ? p1 : p0), y likewise), and the heading as
// base + sign * p2.
struct COctant {
  bool swap;
  int sx, sy;
  int base, sign;
};
// The first four rows turn the shape by quarter turns; the last four mirror it, which is why their
// heading runs backwards with sign -1.
constexpr COctant kOctants[8] = {
    {false, 1, 1, 0, 1},    {true, -1, 1, 64, 1},  {false, -1, -1, 128, 1}, {true, 1, -1, 192, 1},
    {false, -1, 1, 0, -1},  {true, -1, -1, 64, -1}, {false, 1, -1, 128, -1}, {true, 1, 1, 192, -1},
};

}  // namespace

CCurvePoint CurvePoint(uint8_t code, int index) {
  // An index past either end is held at the first or last point.
  const CCurvePoint& p = kCurveShapes[CurveShape(code) % kCurveShapeCount][std::clamp(index, 0, kLastCurvePoint)];
  const COctant& o = kOctants[CurveOctant(code)];
  // The cast wraps the heading into a 256-unit circle: 192 + 70 becomes 6, and -10 becomes 246.
  // The reverse bit turns the heading by half a circle but leaves the position alone.
  int heading = o.base + o.sign * p.heading + ((code & kCurveReverse) ? 128 : 0);
  return {o.sx * (o.swap ? p.y : p.x), o.sy * (o.swap ? p.x : p.y), static_cast<uint8_t>(heading)};
}

int AnchorIndex(uint16_t x, uint16_t y) {
  for (int k = 0; k <= kAnchorCentre; ++k) {
    // Only the low bytes, the place within the cell, are compared, and they must match exactly; 9
    // means no anchor.
    if ((x & 0xFF) == kAnchorX[k] && (y & 0xFF) == kAnchorY[k]) return k;
  }
  return 9;
}

int HeadingIndex(uint8_t heading) {
  for (int d = 0; d < 8; ++d) {
    if (kMoveHeading[d] == heading) return d;
  }
  return kNoMove;
}

int NearestHeadingIndex(uint8_t heading) {
  int h = HeadingIndex(heading);
  // Rounds to the nearest multiple of 32, halves upward: 70 gives 64, and 250 wraps round to 0.
  return h != kNoMove ? h : HeadingIndex(static_cast<uint8_t>((heading + 16) & 0xE0));
}

const uint8_t kThroughCurves[8][8] = {
    {0xFF, 0x03, 0xFE, 0xB3, 0x40, 0x00, 0x02, 0x42}, {0x83, 0xFF, 0x13, 0xFE, 0x52, 0x50, 0x10, 0x12},
    {0xFE, 0x93, 0xFF, 0x23, 0x22, 0x62, 0x60, 0x20}, {0x33, 0xFE, 0xA3, 0xFF, 0x30, 0x32, 0x72, 0x70},
    {0xC0, 0xD2, 0xA2, 0xB0, 0xFF, 0x01, 0xFE, 0xB1}, {0x80, 0xD0, 0xE2, 0xB2, 0x81, 0xFF, 0x11, 0xFE},
    {0x82, 0x90, 0xE0, 0xF2, 0xFE, 0x91, 0xFF, 0x21}, {0xC2, 0x92, 0xA0, 0xF0, 0x31, 0xFE, 0xA1, 0xFF},
};

const uint8_t kCentreCurves[8][8] = {
    {0x08, 0x05, 0xFF, 0x45, 0x44, 0x04, 0xFF, 0xFF}, {0x55, 0x18, 0x15, 0xFF, 0xFF, 0x54, 0x14, 0xFF},
    {0xFF, 0x65, 0x28, 0x25, 0xFF, 0xFF, 0x64, 0x24}, {0x35, 0xFF, 0x75, 0x38, 0x34, 0xFF, 0xFF, 0x74},
    {0x36, 0xFF, 0xFF, 0x46, 0x39, 0x37, 0xFF, 0x47}, {0x56, 0x06, 0xFF, 0xFF, 0x57, 0x09, 0x07, 0xFF},
    {0xFF, 0x66, 0x16, 0xFF, 0xFF, 0x67, 0x19, 0x17}, {0xFF, 0xFF, 0x76, 0x26, 0x27, 0xFF, 0x77, 0x29},
};

const uint8_t kShapeTimeFactor[kCurveShapeCount] = {17, 10, 10, 15, 17, 17, 20, 17, 8, 8};

const uint8_t kBaseTimes[kAnimationClasses][7] = {
    {3, 8, 8, 0, 0, 8, 0},
    {3, 4, 4, 4, 4, 8, 0},
    {3, 3, 3, 3, 8, 8, 8},
};

const uint8_t kAnimationFrames[kAnimationClasses][14] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 102, 108},
    {108, 120, 120, 132, 6, 30, 30, 78, 78, 102, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

CStepTarget EntryAnchorTarget(uint16_t x, uint16_t y, int direction) {
  // The unit enters the next cell on the side facing the one it leaves, hence the anchor of the
  // opposite direction. The high byte moves by one cell; the old low byte is discarded.
  int entry = kOppositeMove[direction];
  return {static_cast<uint16_t>((((x & 0xFF00) + 256 * kMoveDx[direction]) & 0xFF00) | kAnchorX[entry]),
          static_cast<uint16_t>((((y & 0xFF00) + 256 * kMoveDy[direction]) & 0xFF00) | kAnchorY[entry]),
          kMoveHeading[direction]};
}

CFramePair GroundStepFrames(int animationClass, int kind, int turn) {
  // The kind must be 0 to 5. Kind 0 has two frame pairs, and a turn of 0 or less takes the second.
  constexpr int kFirst[6] = {0, 4, 8, 10, 12, 6};
  int first = kind == 0 && turn <= 0 ? 2 : kFirst[kind];
  // Kinds 3 and 4 share row 0 whatever the class: kind 3 gives frames 0 and 6, kind 4 gives 102
  // and 108.
  int row = kind == 3 || kind == 4 ? 0 : animationClass;
  return {kAnimationFrames[row][first], kAnimationFrames[row][first + 1]};
}

int GroundStepTicks(int animationClass, int kind, uint32_t factor, uint8_t curve, int direction) {
  // The factors are in 64ths. Class 1, kind 1, factor 16 on a curve of shape 1 gives 4 * 16 * 10 /
  // 64 = 10 ticks. Kind 0 ignores the curve, and without a curve directions 4 to 7 take the
  // diagonal factor.
  int v = kBaseTimes[animationClass][kind] * static_cast<int>(factor);
  if (kind == 0)
    v *= kStraightTimeFactor;
  else if (IsCurve(curve))
    v *= kShapeTimeFactor[CurveShape(curve)];
  else
    v *= direction / 4 ? kDiagonalTimeFactor : kStraightTimeFactor;
  // A step of 0 ticks would apply nothing and be planned again every tick.
  return std::max(v / 64, 1);
}
