// Shapes of single segments for the level editor: handles from corner headings, headings from
// handles, and the polyline the editor map draws.
#include <cmath>
#include <cstdlib>

#include "core/math_tables.h"
#include "world/track_network.h"

namespace {

float PlanarLength(const CArrayPoint& a, const CArrayPoint& b) {
  float dx = static_cast<float>(b.x) - a.x, dy = static_cast<float>(b.y) - a.y;
  return sqrtf(dx * dx + dy * dy);
}

// The handle from `corner` along heading byte h at distance r, turned away from `away` when it
// points against it.
CArrayPoint HandleFrom(const CArrayPoint& corner, const CArrayPoint& away, uint8_t h, float r) {
  float vx = r * SinTable[h], vy = -r * CosTable[h];
  if (vx * (static_cast<float>(away.x) - corner.x) + vy * (static_cast<float>(away.y) - corner.y) < 0) {
    vx = -vx;
    vy = -vy;
  }
  return {static_cast<uint16_t>(static_cast<int32_t>(corner.x + vx)),
          static_cast<uint16_t>(static_cast<int32_t>(corner.y + vy)), corner.z};
}

// round(256 x atan(k / 256) / (2 pi)) for k = 0..256: the heading steps of one octant.
const uint8_t* OctantTable() {
  static const auto table = [] {
    struct {
      uint8_t steps[257];
    } t{};
    for (int k = 0; k <= 256; ++k)
      t.steps[k] = static_cast<uint8_t>(std::lround(256.0 * std::atan(k / 256.0) / (2 * 3.14159265358979323846)));
    return t;
  }();
  return table.steps;
}

// The curve of a segment with its start as the origin, in x and y.
struct CPlanarCurve {
  float c1[2], c2[2], c3[2];
  int32_t originX, originY;

  explicit CPlanarCurve(const CArrayPoint p[4]) : originX(p[0].x), originY(p[0].y) {
    const float v[2][4] = {{0, static_cast<float>(p[1].x - p[0].x), static_cast<float>(p[2].x - p[0].x),
                            static_cast<float>(p[3].x - p[0].x)},
                           {0, static_cast<float>(p[1].y - p[0].y), static_cast<float>(p[2].y - p[0].y),
                            static_cast<float>(p[3].y - p[0].y)}};
    for (int k = 0; k < 2; ++k) {
      c1[k] = 3 * (v[k][1] - v[k][0]);
      c2[k] = 3 * (v[k][2] - v[k][1]) - c1[k];
      c3[k] = (v[k][3] - v[k][0]) - c1[k] - c2[k];
    }
  }
  CTrackPolylinePoint At(float s) const {
    float x = ((c3[0] * s + c2[0]) * s + c1[0]) * s;
    float y = ((c3[1] * s + c2[1]) * s + c1[1]) * s;
    return {static_cast<int32_t>(x) + originX, static_cast<int32_t>(y) + originY};
  }
};

bool Within(const CTrackPolylinePoint& a, const CTrackPolylinePoint& b, int32_t tolerance) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

// Past this depth the parameter steps are below a float's resolution.
constexpr int kMaxTessellationDepth = 24;

void Subdivide(const CPlanarCurve& curve, float s, float w, CTrackPolylinePoint left, CTrackPolylinePoint right,
               int32_t tolerance, CGrowableArray<CTrackPolylinePoint>* out, int depth) {
  if (Within(left, right, tolerance) || depth >= kMaxTessellationDepth) return;
  CTrackPolylinePoint m = curve.At(s + w / 2);
  if (Within(m, left, tolerance) && Within(m, right, tolerance)) return;
  if ((m.x >> 8) > 254 || (m.y >> 8) > 254) return;
  // A midpoint on an end adds nothing to the set, and a tolerance of 0 would split on for ever.
  if ((m.x == left.x && m.y == left.y) || (m.x == right.x && m.y == right.y)) return;
  out->Add(m);
  Subdivide(curve, s, w / 2, left, m, tolerance, out, depth + 1);
  Subdivide(curve, s + w / 2, w / 2, m, right, tolerance, out, depth + 1);
}

}  // namespace

void PlaceSegmentHandles(CArrayPoint points[4], const uint8_t headings[4], float lengths[2]) {
  const float r = 0.35f * PlanarLength(points[0], points[3]);
  lengths[0] = lengths[1] = r;
  points[1] = HandleFrom(points[0], points[3], headings[0], r);
  points[2] = HandleFrom(points[3], points[0], headings[3], r);
}

uint8_t HeadingByteOf(int32_t dx, int32_t dy) {
  if (dy == 0) return dx < 0 ? 192 : 64;
  if (dx == 0) return dy < 0 ? 0 : 128;
  const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
  const uint8_t* octant = OctantTable();
  // Steps from the quadrant's first axis toward its second.
  auto turn = [&](int64_t alongFirst, int64_t alongSecond) {
    if (alongSecond <= alongFirst) return static_cast<int>(octant[256 * alongSecond / alongFirst]);
    return 64 - octant[256 * alongFirst / alongSecond];
  };
  int h;
  if (dx > 0 && dy < 0) h = turn(ay, ax);        // from up toward right
  else if (dx > 0) h = 64 + turn(ax, ay);        // from right toward down
  else if (dy > 0) h = 128 + turn(ay, ax);       // from down toward left
  else h = 192 + turn(ax, ay);                   // from left toward up
  return static_cast<uint8_t>(h);
}

void SegmentHeading(const CArrayPoint points[4], uint8_t headings[4], float lengths[2]) {
  headings[0] = HeadingByteOf(int32_t{points[1].x} - points[0].x, int32_t{points[1].y} - points[0].y);
  lengths[0] = PlanarLength(points[0], points[1]);
  headings[3] = HeadingByteOf(int32_t{points[2].x} - points[3].x, int32_t{points[2].y} - points[3].y);
  lengths[1] = PlanarLength(points[3], points[2]);
}

void TessellateSegment(const CArrayPoint points[4], int32_t tolerance, CGrowableArray<CTrackPolylinePoint>* out) {
  const CPlanarCurve curve(points);
  const CTrackPolylinePoint first{points[0].x, points[0].y}, last{points[3].x, points[3].y};
  out->Add(first);
  out->Add(last);
  Subdivide(curve, 0, 1, first, last, tolerance < 0 ? 0 : tolerance, out, 0);
}
