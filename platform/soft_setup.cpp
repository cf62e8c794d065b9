// Triangle setup of the software rasterizer: coverage by fixed-point edges and attribute planes.
#include "platform/soft_setup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pal {

namespace {

constexpr int kSubBits = 8;
constexpr int64_t kSub = 1 << kSubBits;
// Margin of the guard band around the clip rectangle. With kMaxTargetSize this keeps snapped
// coordinates within 2^22 and edge values within 2^47.
constexpr double kGuard = 8192;

struct Point {
  double x, y;
};

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// The library's floor is a slow call on this target: within 32 bits it is done inline.
int64_t Snap(double v) {
  double s = v * kSub + 0.5;
  if (!(std::fabs(s) < 2147483647.0)) return static_cast<int64_t>(std::floor(s));
  int32_t i = static_cast<int32_t>(s);
  return s < i ? i - 1 : i;
}

void CoverSnapped(const int64_t xs[3], const int64_t ys[3], const RasterRect& clip, SpanFn span,
                  void* context) {
  int64_t X[3] = {xs[0], xs[1], xs[2]}, Y[3] = {ys[0], ys[1], ys[2]};
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (area == 0) return;
  if (area < 0) {
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
  }
  // Edge i from vertex i to i + 1: E = dx (py - ay) - dy (px - ax) >= 0 inside. Pixels on an
  // edge belong to it only when it is a top edge (flat, interior below) or a left edge.
  int64_t ax[3], ay[3], edx[3], edy[3], bias[3];
  for (int i = 0; i < 3; ++i) {
    int j = (i + 1) % 3;
    ax[i] = X[i];
    ay[i] = Y[i];
    edx[i] = X[j] - X[i];
    edy[i] = Y[j] - Y[i];
    bool topLeft = edy[i] < 0 || (edy[i] == 0 && edx[i] > 0);
    bias[i] = topLeft ? 0 : -1;
  }
  int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
  int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
  int64_t rowFirst = std::max<int64_t>(CeilDiv(minY, kSub), clip.y0);
  int64_t rowLast = std::min<int64_t>(FloorDiv(maxY, kSub), clip.y1 - 1);
  int64_t colFirst = std::max<int64_t>(CeilDiv(minX, kSub), clip.x0);
  int64_t colLast = std::min<int64_t>(FloorDiv(maxX, kSub), clip.x1 - 1);
  for (int64_t py = rowFirst; py <= rowLast; ++py) {
    int64_t lo = colFirst, hi = colLast;
    for (int i = 0; i < 3 && lo <= hi; ++i) {
      // E as a function of px: c + a px.
      int64_t a = -edy[i] * kSub;
      int64_t c = edx[i] * (py * kSub - ay[i]) + edy[i] * ax[i] + bias[i];
      if (a > 0) {
        lo = std::max(lo, CeilDiv(-c, a));
      } else if (a < 0) {
        hi = std::min(hi, FloorDiv(c, -a));
      } else if (c < 0) {
        hi = lo - 1;
      }
    }
    if (lo <= hi) span(context, static_cast<int>(py), static_cast<int>(lo), static_cast<int>(hi));
  }
}

// Intersection of segment a-b with a line of the guard, computed from the same end whichever
// way round the edge is walked, so two triangles sharing the edge get the same point. That end
// is the one nearer the line: stepping from a far end (1e36 away) loses the other coordinate.
Point Cross(Point a, Point b, bool vertical, double at) {
  if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
  double da = std::fabs((vertical ? a.x : a.y) - at), db = std::fabs((vertical ? b.x : b.y) - at);
  if (db < da) std::swap(a, b);
  double t = vertical ? (at - a.x) / (b.x - a.x) : (at - a.y) / (b.y - a.y);
  Point p = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
  if (vertical)
    p.x = at;
  else
    p.y = at;
  return p;
}

// Clips a convex polygon to one side of a guard line (Sutherland-Hodgman).
int ClipSide(const Point* in, int n, Point* out, bool vertical, double at, bool keepBelow) {
  auto inside = [&](const Point& p) {
    double v = vertical ? p.x : p.y;
    return keepBelow ? v <= at : v >= at;
  };
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Point& a = in[i];
    const Point& b = in[(i + 1) % n];
    bool ia = inside(a), ib = inside(b);
    if (ia) out[m++] = a;
    if (ia != ib) out[m++] = Cross(a, b, vertical, at);
  }
  return m;
}

}  // namespace

void CoverTriangle(const double x[3], const double y[3], const RasterRect& clip, SpanFn span, void* context) {
  if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
  double gx0 = clip.x0 - kGuard, gx1 = clip.x1 + kGuard, gy0 = clip.y0 - kGuard, gy1 = clip.y1 + kGuard;
  bool inGuard = true;
  for (int i = 0; i < 3; ++i) inGuard = inGuard && x[i] >= gx0 && x[i] <= gx1 && y[i] >= gy0 && y[i] <= gy1;
  if (inGuard) {
    int64_t X[3] = {Snap(x[0]), Snap(x[1]), Snap(x[2])}, Y[3] = {Snap(y[0]), Snap(y[1]), Snap(y[2])};
    CoverSnapped(X, Y, clip, span, context);
    return;
  }
  Point a[8] = {{x[0], y[0]}, {x[1], y[1]}, {x[2], y[2]}}, b[8];
  int n = ClipSide(a, 3, b, true, gx0, false);
  n = ClipSide(b, n, a, true, gx1, true);
  n = ClipSide(a, n, b, false, gy0, false);
  n = ClipSide(b, n, a, false, gy1, true);
  // A fan over the clipped polygon; its inner edges are shared, so the fill rule covers them once.
  for (int i = 1; i + 1 < n; ++i) {
    int64_t X[3] = {Snap(a[0].x), Snap(a[i].x), Snap(a[i + 1].x)};
    int64_t Y[3] = {Snap(a[0].y), Snap(a[i].y), Snap(a[i + 1].y)};
    CoverSnapped(X, Y, clip, span, context);
  }
}

Plane MakePlane(const double x[3], const double y[3], double a0, double a1, double a2) {
  Plane p;
  p.at0 = a0;
  double x1 = x[1] - x[0], y1 = y[1] - y[0], x2 = x[2] - x[0], y2 = y[2] - y[0];
  double area = x1 * y2 - x2 * y1;
  if (area == 0 || !std::isfinite(area)) return p;
  double d1 = a1 - a0, d2 = a2 - a0;
  p.dx = (d1 * y2 - d2 * y1) / area;
  p.dy = (d2 * x1 - d1 * x2) / area;
  return p;
}

}  // namespace pal
