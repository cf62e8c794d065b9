// The lava surface of a view.
#include "scene/lava_surface.h"

#include "core/array.h"
#include "core/math_tables.h"
#include "core/random.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "scene/terrain_cells.h"
#include "scene/terrain_textures.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/world.h"

namespace {

// Draws the liquid surface of lava levels cell by cell over the visible rectangle. DrawLavaSurface
// first has LightVertices fill one grey per vertex, then builds the corners of each visited cell
// from those colours and the shared terrain vertex records, and passes them on for picking and
// drawing.
constexpr int kLavaLand = 2;
constexpr uint8_t kVisitedUnderLiquid = 4;
constexpr float kLavaInset = 1.0f / 64.0f;

CGrowableArray<TerrainRgb> g_lavaColours;

// A vertex exactly at the liquid level does not count as under it.
bool UnderLiquid(int x, int y) { return TerrainHeights[y][x] < LiquidLevelAt(x, y); }

bool IsLavaLevel() {
  const CWorld* world = WorldSlots.current;
  return world && world->levelInfo.landKind == kLavaLand;
}

void LightVertices(const CCellRect& r) {
  // Both bounds are inclusive because the last cells need the vertices on their far edges.
  g_lavaColours.SetSize(r.width * (r.y1 - r.y0 + 1));
  for (int y = r.y0; y <= r.y1; ++y) {
    for (int x = r.x0; x <= r.x1; ++x) {
      int i = r.Index(x, y);
      TerrainVertexRecord& state = TerrainVertexState.records[i];
      if (UnderLiquid(x, y)) state.light[0] += 1.0f;
      g_lavaColours[i] = {state.shade, state.shade, state.shade};
    }
  }
}

CCellCorners LavaCorners(const CCellRect& r, int x, int y) {
  static constexpr int kDx[4] = {0, 1, 1, 0}, kDy[4] = {0, 0, 1, 1};
  CCellCorners c;
  for (int j = 0; j < 4; ++j) {
    int cx = x + kDx[j], cy = y + kDy[j], i = r.Index(cx, cy);
    ProjectMapPoint(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(LiquidLevelAt(cx, cy)) / 256,
                    c.pos[j]);
    // Points into g_lavaColours, so the corners must be used before the array is resized.
    c.colour[j] = &g_lavaColours[i].r;
    c.fog[j] = TerrainVertexState.records[i].fog;
  }
  return c;
}

}  // namespace

int LavaFrame(int x, int y, uint32_t tick) {
  int r = RandomByteTable[static_cast<uint32_t>(y + (y + 1) * x) & 255];
  // The table value picks a group of four frames and the starting frame within it; the tick
  // advances one frame every 8 ticks. A value of 6 at tick 20 gives (6 + 2) % 4 + 4 * 2 = 8, and
  // the cell stays within frames 8 to 11.
  return static_cast<int>((static_cast<uint32_t>(r) + tick / 8) % 4) + 4 * (r % 4);
}

void DrawLavaSurface() {
  CCellRect r;
  if (!TerrainTexturesLoaded || !IsLavaLevel()) return;
  if (!GetCellRect(&r)) {
    FreeLavaColours();
    return;
  }
  // The seed depends on the rectangle alone, so an unchanged view restarts the same random
  // sequence.
  RuntimeSrand(static_cast<uint32_t>(r.y1) * static_cast<uint32_t>(r.x1) * static_cast<uint32_t>(r.x0) *
               static_cast<uint32_t>(r.y0));
  int arrows = IsArrowsOverlayOn();
  LightVertices(r);
  uint32_t priority = TerrainBindPriority();
  // Stops before y1 and x1, as a cell also uses the vertices at x + 1 and y + 1.
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      if (!CellHasVisited(x, y, kVisitedUnderLiquid)) continue;
      CCellCorners c = LavaCorners(r, x, y);
      PickCell(c, x, y, 0, false);
      DrawCellTexture(c, SceneTerrainTextures.lava, static_cast<uint32_t>(LavaFrame(x, y, GameTick)), priority,
                      kLavaInset, false);
      if (arrows) DrawCellArrows(c, x, y, priority);
      DrawCellSymbol(c, x, y, priority);
    }
  }
}

void FreeLavaColours() { g_lavaColours.SetSize(0, -1, 1); }
