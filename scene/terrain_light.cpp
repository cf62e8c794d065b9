// The terrain light grid.
#include "scene/terrain_light.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "scene/terrain_grids.h"
#include "world/level_grid.h"
#include "world/game_flow_state.h"
#include "world/world.h"

namespace {

// The visible rectangle with its records, when it has one and all its records.
struct CLitRect {
  int x0, x1, y0, y1, width;
  TerrainVertexRecord* records;

  TerrainVertexRecord& At(int x, int y) const { return records[(y - y0) * width + (x - x0)]; }
  int Index(int x, int y) const { return (y - y0) * width + (x - x0); }
};

bool GetLitRect(CLitRect* out) {
  const CVisibleRect r = VisibleRect;
  if (r.x0 < 0 || r.y0 < 0 || r.x1 < r.x0 || r.y1 < r.y0 || r.x1 >= 256 || r.y1 >= 256) return false;
  int width = r.x1 - r.x0 + 1;
  if (TerrainVertexState.records.GetSize() < width * (r.y1 - r.y0 + 1)) return false;
  *out = {r.x0, r.x1, r.y0, r.y1, width, &TerrainVertexState.records[0]};
  return true;
}

void Add(TerrainVertexRecord& v, const float* colour, float weight) {
  for (int c = 0; c < 3; ++c) v.light[c] += weight * colour[c];
}

void Raise(TerrainVertexRecord& v, const float* colour, float k) {
  for (int c = 0; c < 3; ++c) v.light[c] = std::max(v.light[c], k * colour[c]);
}

// The share of a light at distance d (1/256 units); below 0.05 none.
float Share(float intensity, int d) {
  float units = static_cast<float>(d) / 256;
  float k = intensity / (units * units + 1);
  return k < 0.05f ? 0.0f : k;
}

// The window of columns or rows from `before` before the point's vertex up to `after` after it,
// the upper end excluded, clipped to lo..hi (hi excluded too).
void Window(int position, int before, int after, int lo, int hi, int* from, int* to) {
  *from = std::max(lo, (position >> 8) - before);
  *to = std::min((position >> 8) + after, hi);
}

// The mesh lights' distance estimate; at least 256 even at the vertex.
int MeshDistance(int a, int b) {
  if (a <= 256) {
    if (b >= 256) return b + a / 4 + 128;
    return b > a ? b / 2 + a / 4 + 256 : b / 4 + a / 2 + 256;
  }
  if (b < a) return b <= 256 ? a + b / 4 + 128 : a + b / 2 + 64;
  return b + a / 2 + 64;
}

void LightMeshWindow(int x, int y, const float* colour, float intensity, int before, int after) {
  CLitRect r;
  if (!GetLitRect(&r)) return;
  int i0, i1, j0, j1;
  Window(x, before, after, r.x0, r.x1, &i0, &i1);
  Window(y, before, after, r.y0, r.y1, &j0, &j1);
  for (int j = j0; j < j1; ++j)
    for (int i = i0; i < i1; ++i) Raise(r.At(i, j), colour, Share(intensity, MeshDistance(abs(x - 256 * i), abs(y - 256 * j))));
}

// The line walked along one axis (the major one, upward), its vertices on that axis from
// `lo` to `hi`; `at` gives the record of (major, minor).
template <class At>
void WalkLine(int major0, int minor0, int major1, int minor1, int lo, int hi, int minorLo, int minorHi,
              const float* colour, At at) {
  if (major1 < major0) {
    std::swap(major0, major1);
    std::swap(minor0, minor1);
  }
  if (major1 == major0) return;
  float slope = static_cast<float>(minor1 - minor0) / static_cast<float>(major1 - major0);
  for (int m = std::max(major0 >> 8, lo); m <= std::min(major1 >> 8, hi); ++m) {
    float t = static_cast<float>(m * 256 - major0) * slope / 256 + static_cast<float>(minor0) / 256;
    int u = static_cast<int>(t);
    float f = t - static_cast<float>(u);
    if (u < minorLo || u > minorHi) continue;
    Add(at(m, u), colour, 1 - f);
    if (u != minorHi) Add(at(m, u + 1), colour, f);
  }
}

}  // namespace

int LightTerrainLine(int x0, int y0, int x1, int y1, float red, float green, float blue) {
  CLitRect r;
  if (!GetLitRect(&r)) return 1;
  const float colour[3] = {red, green, blue};
  if (abs(x1 - x0) < abs(y1 - y0)) {
    WalkLine(y0, x0, y1, x1, r.y0, r.y1, r.x0, r.x1, colour, [&](int row, int column) -> TerrainVertexRecord& {
      return r.At(column, row);
    });
  } else {
    WalkLine(x0, y0, x1, y1, r.x0, r.x1, r.y0, r.y1, colour, [&](int column, int row) -> TerrainVertexRecord& {
      return r.At(column, row);
    });
  }
  return 1;
}

void LightTerrainAround(int x, int y, int z, float red, float green, float blue) {
  CLitRect r;
  if (!GetLitRect(&r)) return;
  const float colour[3] = {red, green, blue};
  int i0, i1, j0, j1;
  Window(x, 5, 7, r.x0, r.x1, &i0, &i1);
  Window(y, 5, 7, r.y0, r.y1, &j0, &j1);
  for (int j = j0; j < j1; ++j) {
    for (int i = i0; i < i1; ++i) {
      int d[3] = {abs(x - 256 * i), abs(y - 256 * j), abs(z - GroundOrLiquidAt(i, j))};
      std::sort(d, d + 3);
      Raise(r.At(i, j), colour, Share(1.0f, d[2] + d[1] / 2 + d[0] / 4));
    }
  }
}

void LightTerrainAroundMesh(int x, int y, const float* colour, float intensity) {
  LightMeshWindow(x, y, colour, intensity, 5, 7);
}

void LightTerrainSmall(int x, int y, const float* colour, float intensity) {
  LightMeshWindow(x, y, colour, intensity, 2, 3);
}

void SampleTerrainLight(int x, int y, float* rgb) {
  CLitRect r;
  if (!GetLitRect(&r)) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    return;
  }
  x = std::clamp(x, r.x0, r.x1);
  y = std::clamp(y, r.y0, r.y1);
  int k = r.Index(x, y);
  bool underLiquid = TerrainHeights[y][x] < LiquidLevelAt(x, y);
  const float* base = nullptr;
  if (underLiquid && WaterLight.GetSize() > k) {
    base = &WaterLight[k].r;
  } else if (TerrainLight.GetSize() > k) {
    base = &TerrainLight[k].r;
  }
  for (int c = 0; c < 3; ++c) rgb[c] = (base ? base[c] : 0.0f) + r.records[k].light[c];
}

int RecomputeSlopeFactors(const CGridRect& rect, int skip) {
  const CWorld* world = WorldSlots.current;
  if (skip || !world) return 1;
  const CGridRect& a = world->area;
  if (a.left < 0 || a.top < 0 || a.right > 256 || a.bottom > 256) return 1;
  int i0 = std::max(rect.left + 1, a.left + 1), i1 = std::min(rect.right - 1, a.right - 1);
  int j0 = std::max(rect.top + 1, a.top + 1), j1 = std::min(rect.bottom - 1, a.bottom - 1);
  auto column = [](int x, int from, int to) {
    for (int y = from; y <= to; ++y) SlopeFactors[y * 256 + x] = 0;
  };
  auto row = [](int y, int from, int to) {
    for (int x = from; x <= to; ++x) SlopeFactors[y * 256 + x] = 0;
  };
  // The area's inner border has no slope: its outer neighbours lie off the area.
  if (i0 == a.left + 1) column(i0++, j0, j1);
  if (i1 == a.right - 1) column(i1--, j0, j1);
  if (j0 == a.top + 1) row(j0++, i0, i1);
  if (j1 == a.bottom - 1) row(j1--, i0, i1);
  // Up to the last inner column and row themselves, which would otherwise keep a stale factor.
  for (int y = j0; y <= j1; ++y) {
    for (int x = i0; x <= i1; ++x) {
      float dx = static_cast<float>(TerrainHeights[y][x + 1] - TerrainHeights[y][x - 1]);
      float dy = static_cast<float>(TerrainHeights[y + 1][x] - TerrainHeights[y - 1][x]);
      SlopeFactors[y * 256 + x] = 1.0f / sqrtf(dx * dx + dy * dy + 65536);
    }
  }
  return 1;
}
