// The underground view's terrain pass.
#include "scene/tunnels/underground_terrain.h"

#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "scene/quad_codes.h"
#include "scene/render_switches.h"
#include "scene/terrain_cells.h"
#include "scene/terrain_textures.h"
#include "scene/tunnels/tunnel_file.h"
#include "scene/tunnels/tunnel_walls.h"
#include "world/level_grid.h"

namespace {

// Draws the underground view: visible cells become flat floor quads at one fixed height, with
// arrows, symbols and opaque walls on top. The stages of DrawUndergroundTerrain depend on their
// order: the style table is read first, LightVertices turns its lights into TerrainLight colours,
// ProjectVertices fills TerrainScreenVertices, and DrawCells reads both through FloorCorners. The
// walls take their colours from TerrainLight too, so lighting must be finished before the first
// cell is drawn.
constexpr float kFloorHeight = 8.0f;
constexpr float kFloorInset = 1.0f / 64.0f;
constexpr uint8_t kVisitedVisible = 2;
constexpr uint8_t kTunnelsForbidden = 65;
constexpr int kSymbolShift = 27;

float Clamp01(float c) { return c < 0 ? 0 : c > 1 ? 1 : c; }

// Raises a corner's dynamic light to at least the light's colour.
void RaiseLight(const CCellRect& r, int x, int y, const TunnelLight& light) {
  // Vertices run one past the cells, so x1 and y1 are still valid; a corner farther out is
  // dropped.
  if (!light.defined || x < r.x0 || x > r.x1 || y < r.y0 || y > r.y1) return;
  float* dynamic = TerrainVertexState.records[r.Index(x, y)].light;
  // The maximum per channel, not a sum, so the result at a shared corner does not depend on the
  // order of the walls.
  for (int c = 0; c < 3; ++c)
    if (dynamic[c] < light.Rgb()[c]) dynamic[c] = light.Rgb()[c];
}

// The lights of tunnel vertex (x, y) on its wall sides, the cell's corners taken clockwise.
void LightTunnelVertex(const CCellRect& r, int x, int y) {
  int number = LowerLevelMap[y][x];
  if (number >= kTunnelStyleCount) return;
  const TunnelStyleRecord& style = TunnelStyle[number];
  const int corners[4][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
  // Entry n lies across the edge from corner n to the next: side 1 runs from (x + 1, y) to (x + 1,
  // y + 1) and faces cell (x + 1, y).
  const int outward[4][2] = {{x, y - 1}, {x + 1, y}, {x, y + 1}, {x - 1, y}};
  for (int side = 0; side < 4; ++side) {
    if (IsTunnelVertex(outward[side][0], outward[side][1])) continue;
    const int* first = corners[side];
    const int* second = corners[(side + 1) % 4];
    RaiseLight(r, first[0], first[1], style.light1);
    RaiseLight(r, second[0], second[1], style.light2);
  }
}

void LightVertices(const CCellRect& r) {
  int count = r.width * (r.y1 - r.y0 + 1);
  for (int i = 0; i < count; ++i) TerrainLight[i] = {TunnelAmbientLevel[0], TunnelAmbientLevel[1], TunnelAmbientLevel[2]};
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x)
      if (IsTunnelVertex(x, y)) LightTunnelVertex(r, x, y);
  // A separate pass, since a tunnel vertex visited later can still raise a corner of an earlier
  // one. The sum is clamped before shading: ambient 0.4 plus light 0.8 at shade 0.5 gives 0.5, not
  // 0.6.
  for (int i = 0; i < count; ++i) {
    const TerrainVertexRecord& state = TerrainVertexState.records[i];
    TerrainRgb& c = TerrainLight[i];
    c = {Clamp01(c.r + state.light[0]) * state.shade, Clamp01(c.g + state.light[1]) * state.shade,
         Clamp01(c.b + state.light[2]) * state.shade};
  }
}

void ProjectVertices(const CCellRect& r) {
  for (int y = r.y0; y <= r.y1; ++y) {
    for (int x = r.x0; x <= r.x1; ++x) {
      float p[3];
      ProjectMapPoint(static_cast<float>(x), static_cast<float>(y), kFloorHeight, p);
      ProjectedTerrainVertex& out = TerrainScreenVertices[r.Index(x, y)];
      out.x = p[0];
      out.y = p[1];
      out.depth = p[2];
    }
  }
}

CCellCorners FloorCorners(const CCellRect& r, int x, int y) {
  static constexpr int kDx[4] = {0, 1, 1, 0}, kDy[4] = {0, 0, 1, 1};
  CCellCorners c;
  for (int j = 0; j < 4; ++j) {
    int i = r.Index(x + kDx[j], y + kDy[j]);
    const ProjectedTerrainVertex& p = TerrainScreenVertices[i];
    c.pos[j][0] = p.x;
    c.pos[j][1] = p.y;
    c.pos[j][2] = p.depth;
    // Points into TerrainLight without copying, so the colours must stay put until the cell is
    // drawn.
    c.colour[j] = &TerrainLight[i].r;
    c.fog[j] = TerrainVertexState.records[i].fog;
  }
  return c;
}

void DrawFloor(const CCellRect& r, const CCellCorners& c, int x, int y, bool arrows) {
  bool tunnel = IsTunnelVertex(x, y);
  int number = LowerLevelMap[y][x];
  bool symbol = (CellWordAt(x, y) >> kSymbolShift) != 0;
  if (!tunnel && !symbol && !arrows && number != kTunnelsForbidden) return;
  const CSceneTerrainTextures& t = SceneTerrainTextures;
  // A tunnel wins over the forbidden mark; a cell drawn only for its symbol or the arrows gets the
  // allowed texture.
  CTexture* texture = tunnel ? t.tunnelFloor : number == kTunnelsForbidden ? t.tunnelForbidden : t.tunnelAllowed;
  uint32_t frame = tunnel ? static_cast<uint32_t>(number) : 0;
  float eye = TerrainVertexState.records[r.Index(x, y)].eyeDistance;
  // Farther cells bind with a lower priority, in whole steps: an eye distance of 10000 gives 2.6,
  // cut to 2 below the base.
  uint32_t priority = TerrainBindPriority() - static_cast<uint32_t>(static_cast<int>(eye / 3840));
  DrawCellTexture(c, texture, frame, priority, kFloorInset, false);
}

void DrawCells(const CCellRect& r, bool arrows) {
  uint32_t priority = TerrainBindPriority();
  bool walls = IsRenderFlagSet(eSwitchTunnels);
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      if (!CellHasVisited(x, y, kVisitedVisible)) continue;
      CCellCorners c = FloorCorners(r, x, y);
      // Picking covers cells whose floor DrawFloor leaves out as well.
      PickCell(c, x, y, 1, true);
      DrawFloor(r, c, x, y, arrows);
      if (arrows) DrawCellArrows(c, x, y, priority);
      DrawCellSymbol(c, x, y, priority);
      if (walls && IsTunnelVertex(x, y)) DrawOpaqueTunnelWalls(x, y);
    }
  }
}

}  // namespace

void DrawUndergroundTerrain() {
  if (!IsRenderFlagSet(eSwitchUnderground)) {
    ComputeQuadCodes();
    return;
  }
  TerrainPick.bestDepth = 10000.0f;
  ReadTunnelFileOnce();
  CCellRect r;
  if (!GetCellRect(&r)) return;
  LightVertices(r);
  ComputeQuadCodes();
  bool arrows = IsArrowsOverlayOn();
  if (arrows && !TerrainLayerTextures.arrows) TerrainLayerTextures.arrows = LoadTexture("Textures\\Arrows.tex", 1);
  ProjectVertices(r);
  DrawCells(r, arrows);
}
