// The tunnel walls of the underground view.
#include "scene/tunnels/tunnel_walls.h"

#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "scene/quad_codes.h"
#include "scene/render_switches.h"
#include "scene/terrain_cells.h"
#include "scene/terrain_textures.h"
#include "world/level_grid.h"

namespace {

constexpr float kFloorHeight = 8.0f;
constexpr float kWallInset = 1.0f / 64.0f;
constexpr uint8_t kVisitedVisible = 2;

// A side seen from the tunnel vertex: the direction it faces (outward) and, for each end, the
// vertex it ends at and the first candidate of its adjoining tunnel.
struct CSideShape {
  int outX, outY;     // outward direction
  int alongX, alongY; // from the first end to the second
  int startX, startY; // the first end's point on the edge line, relative to the vertex
};

// Right, left, lower and upper sides.
constexpr CSideShape kSides[4] = {
    {1, 0, 0, 1, 1, 0},
    {-1, 0, 0, 1, 0, 0},
    {0, 1, 1, 0, 0, 1},
    {0, -1, 1, 0, 0, 0},
};

int TunnelNumberAt(int x, int y) { return LowerLevelMap[y][x]; }

// The adjoining tunnel and shear of one end: `end` 0 looks back along the edge, 1 ahead.
void EndNeighbour(int x, int y, const CSideShape& s, int end, int own, int* tunnel, int* shear) {
  int step = end == 0 ? -1 : 1;
  int ax = x + step * s.alongX, ay = y + step * s.alongY;
  int sign = end == 0 ? 1 : -1;
  if (IsTunnelVertex(ax + s.outX, ay + s.outY)) {
    *tunnel = TunnelNumberAt(ax + s.outX, ay + s.outY);
    *shear = sign;
  } else if (IsTunnelVertex(ax, ay)) {
    *tunnel = TunnelNumberAt(ax, ay);
    *shear = 0;
  } else {
    *tunnel = own;
    *shear = -sign;
  }
  // A damaged neighbour takes this tunnel's look rather than reading past the table.
  if (*tunnel >= kTunnelStyleCount) *tunnel = own;
}

void BuildEnd(const CCellRect& r, int x, int y, const CSideShape& s, int end, int own, TunnelWallCorner* out) {
  int adjoining = own, shear = 0;
  EndNeighbour(x, y, s, end, own, &adjoining, &shear);
  int ex = x + s.startX + end * s.alongX, ey = y + s.startY + end * s.alongY;
  const TerrainRgb& colour = TerrainLight[r.Index(ex, ey)];
  float range = RendererOps.texCoordScale;
  for (int k = 0; k < kTunnelPointCount; ++k) {
    const TunnelPoint &a = TunnelStyle[own].points[k], &b = TunnelStyle[adjoining].points[k];
    float o = (a.offset + b.offset) / 2, h = (a.height + b.height) / 2, v = (a.v + b.v) / 2;
    float bright = (a.brightness + b.brightness) / 2;
    TunnelWallCorner& c = out[k];
    c.pos[0] = static_cast<float>(ex) + o * static_cast<float>(s.outX) + static_cast<float>(shear) * o * static_cast<float>(s.alongX);
    c.pos[1] = static_cast<float>(ey) + o * static_cast<float>(s.outY) + static_cast<float>(shear) * o * static_cast<float>(s.alongY);
    c.pos[2] = kFloorHeight + h;
    c.u = (end == 0 ? kWallInset : 1 - kWallInset) * range;
    c.v = range * (1 - v);
    c.rgb[0] = colour.r * bright;
    c.rgb[1] = colour.g * bright;
    c.rgb[2] = colour.b * bright;
    c.alpha = (a.opacity + b.opacity) / 2;
  }
}

// The side's ends swapped where needed so that every wall's front faces into the tunnel.
bool FacesWithEndsSwapped(const CSideShape& s) { return s.outX < 0 || s.outY > 0; }

template <class Emit>
void EmitBands(const TunnelWallSide& side, Emit emit) {
  for (int k = 0; k + 1 < kTunnelPointCount; ++k) {
    const TunnelWallCorner &a = side.ends[0][k], &b = side.ends[1][k], &c = side.ends[1][k + 1],
                           &d = side.ends[0][k + 1];
    emit(a, b, c);
    emit(a, c, d);
  }
}

struct CScreenCorner {
  float pos[3];
  float rgba[4];
};

CScreenCorner OnScreen(const TunnelWallCorner& c) {
  CScreenCorner s;
  ProjectMapPoint(c.pos[0], c.pos[1], c.pos[2], s.pos);
  s.rgba[0] = c.rgb[0];
  s.rgba[1] = c.rgb[1];
  s.rgba[2] = c.rgb[2];
  s.rgba[3] = c.alpha;
  return s;
}

void DrawWalls(int x, int y, TriangleFogOp op) {
  TunnelWallSide sides[4];
  int count = BuildTunnelWallSides(x, y, sides);
  if (!count || !op || !SceneTerrainTextures.tunnelWall) return;
  BindTexture(SceneTerrainTextures.tunnelWall, TunnelNumberAt(x, y), TerrainBindPriority());
  for (int n = 0; n < count; ++n) {
    EmitBands(sides[n], [op](const TunnelWallCorner& a, const TunnelWallCorner& b, const TunnelWallCorner& c) {
      CScreenCorner p = OnScreen(a), q = OnScreen(b), t = OnScreen(c);
      op(p.pos, p.rgba, a.u, a.v, 255.0f, q.pos, q.rgba, b.u, b.v, 255.0f, t.pos, t.rgba, c.u, c.v, 255.0f);
    });
  }
}

}  // namespace

int BuildTunnelWallSides(int x, int y, TunnelWallSide* sides) {
  CCellRect r;
  if (!GetCellRect(&r) || x < r.x0 || x >= r.x1 || y < r.y0 || y >= r.y1 || !IsTunnelVertex(x, y)) return 0;
  int own = TunnelNumberAt(x, y);
  if (own >= kTunnelStyleCount) return 0;
  int count = 0;
  for (const CSideShape& s : kSides) {
    if (IsTunnelVertex(x + s.outX, y + s.outY)) continue;
    TunnelWallSide& side = sides[count++];
    bool swap = FacesWithEndsSwapped(s);
    BuildEnd(r, x, y, s, 0, own, side.ends[swap ? 1 : 0]);
    BuildEnd(r, x, y, s, 1, own, side.ends[swap ? 0 : 1]);
  }
  return count;
}

void DrawOpaqueTunnelWalls(int x, int y) { DrawWalls(x, y, RendererOps.RenderTriangleFogCulled); }

void DrawTranslucentTunnelWalls() {
  ComputeQuadCodes();
  CCellRect r;
  if (!IsRenderFlagSet(eSwitchUnderground) || !GetCellRect(&r)) return;
  bool translucent = IsRenderFlagSet(eSwitchTransparentTunnels);
  if (!translucent && !IsRenderFlagSet(eSwitchWallLoop)) return;
  bool blending = false;
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      if (!CellHasVisited(x, y, kVisitedVisible) || !IsTunnelVertex(x, y)) continue;
      if (!blending && RendererOps.RenderBlendAlpha) RendererOps.RenderBlendAlpha();
      blending = true;
      if (translucent) DrawWalls(x, y, RendererOps.RenderTriangleRgbaFogCulled);
    }
  }
}
