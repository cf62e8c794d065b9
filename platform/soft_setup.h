// Triangle setup of the software rasterizer: coverage by fixed-point edges and attribute planes.
#pragma once

#include "platform/soft_target.h"

namespace pal {

// Receives the covered pixels of one row: x0..x1 inclusive.
using SpanFn = void (*)(void* context, int y, int x0, int x1);

// Calls `span` for the pixels whose centres (integer coordinates) the triangle covers, within
// `clip`. Vertices are snapped to 1/256 pixel; a top-left fill rule makes triangles that share
// an edge cover each of its pixels once. Either winding is drawn; zero area covers nothing.
// Triangles reaching far outside are first clipped to a guard band around `clip`, so the
// fixed-point edges never overflow. Positions must be finite.
void CoverTriangle(const double x[3], const double y[3], const RasterRect& clip, SpanFn span, void* context);

// A value over the screen, linear in x and y, through three vertices.
struct Plane {
  double at0 = 0;                                                            // value at vertex 0
  double dx = 0;                                                             // change per pixel along x
  double dy = 0;                                                             // and along y
  double At(double ox, double oy) const { return at0 + dx * ox + dy * oy; }  // offsets from vertex 0
};

// The plane through (x[i], y[i], a[i]); flat when the triangle has no area.
Plane MakePlane(const double x[3], const double y[3], double a0, double a1, double a2);

}  // namespace pal
