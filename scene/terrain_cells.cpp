// The cells of the visible rectangle as the lava, underground and tunnel-wall passes draw them.
#include "scene/terrain_cells.h"

#include "graphics/terrain_geometry.h"
#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "scene/render_switches.h"
#include "world/level_grid.h"

namespace {

// Gives the cell passes their shared steps: checking the visible rectangle, reading cell words,
// projecting points, picking, and drawing textures over a cell. A pass needs GetCellRect to
// succeed before it indexes the per-vertex arrays. Arrows and symbols take their frames from the
// cell words and are drawn through DrawCellTexture, so they share its corner order and fog.
constexpr float kArrowsInset = 1.0f / 32.0f;
constexpr int kSymbolShift = 27;

float Min(float a, float b) { return b < a ? b : a; }
float Max(float a, float b) { return b > a ? b : a; }

// A cheap rejection by the corners' bounding box, edges included; a cursor inside the box may
// still miss both triangles.
bool PickInsideBox(const CCellCorners& c) {
  float minX = c.pos[0][0], maxX = minX, minY = c.pos[0][1], maxY = minY;
  for (int j = 1; j < 4; ++j) {
    minX = Min(minX, c.pos[j][0]);
    maxX = Max(maxX, c.pos[j][0]);
    minY = Min(minY, c.pos[j][1]);
    maxY = Max(maxY, c.pos[j][1]);
  }
  return pickX >= minX && pickX <= maxX && pickY >= minY && pickY <= maxY;
}

}  // namespace

bool GetCellRect(CCellRect* out) {
  const CVisibleRect r = VisibleRect;
  if (r.x0 < 0 || r.y0 < 0 || r.x1 < r.x0 || r.y1 < r.y0 || r.x1 >= kGridCells || r.y1 >= kGridCells) return false;
  // Columns 10..13 and rows 20..21 give width 4 and count 8; Index(12, 21) is then 1 * 4 + 2 = 6.
  int width = r.x1 - r.x0 + 1, count = width * (r.y1 - r.y0 + 1);
  if (TerrainVertexState.records.GetSize() < count || TerrainLight.GetSize() < count ||
      TerrainScreenVertices.GetSize() < count)
    return false;
  *out = {r.x0, r.x1, r.y0, r.y1, width};
  return true;
}

uint32_t CellWordAt(int x, int y) { return IsGridCell(x, y) ? CellWordTable[y][x] : 0; }

int IsTunnelVertex(int x, int y) { return (CellWordAt(x, y) & kLowerLevelOpen) ? 1 : 0; }

int CellHasVisited(int x, int y, uint8_t bit) {
  uint8_t any = TerrainVertexFlag(x, y) | TerrainVertexFlag(x + 1, y) | TerrainVertexFlag(x + 1, y + 1) |
                TerrainVertexFlag(x, y + 1);
  return (any & bit) ? 1 : 0;
}

void ProjectMapPoint(float x, float y, float height, float* out) {
  const float w[3] = {x, y, height};
  CProjectedPoint p = ProjectWorldPoint(w);
  out[0] = p.sx;
  out[1] = p.sy;
  out[2] = p.Z;
}

int PickCell(const CCellCorners& c, int x, int y, int kind, bool boxFirst) {
  if (!TerrainPick.enabled || (boxFirst && !PickInsideBox(c))) return 0;
  // PickQuad's corners run (x, y), (x, y + 1), (x + 1, y), (x + 1, y + 1).
  if (!PickQuad(pickX, pickY, &TerrainPick.bestDepth, c.pos[0], c.pos[3], c.pos[1], c.pos[2], RendererOps.screenYDown))
    return 0;
  TerrainPick.x = x;
  TerrainPick.y = y;
  TerrainPick.kind = kind;
  return 1;
}

void DrawCellTexture(const CCellCorners& c, CTexture* texture, uint32_t frame, uint32_t priority, float inset,
                     bool turned) {
  if (!texture || !RendererOps.RenderTriangleFog) return;
  BindTexture(texture, frame, priority);
  // With an inset of 1/32 and a scale of 1 the range is 0.03125 to 0.96875. Swapping the ends
  // reverses u and v together, which is a half turn and not a mirror image.
  float s = RendererOps.texCoordScale, lo = inset * s, hi = (1 - inset) * s;
  if (turned) {
    float t = lo;
    lo = hi;
    hi = t;
  }
  const float u[4] = {lo, hi, hi, lo}, v[4] = {lo, lo, hi, hi};
  const int a = 0, b = 1, d = 2, e = 3;
  // The two triangles share the diagonal from corner 0 to corner 2.
  RendererOps.RenderTriangleFog(c.pos[a], c.colour[a], u[a], v[a], c.fog[a], c.pos[b], c.colour[b], u[b], v[b],
                                c.fog[b], c.pos[d], c.colour[d], u[d], v[d], c.fog[d]);
  RendererOps.RenderTriangleFog(c.pos[a], c.colour[a], u[a], v[a], c.fog[a], c.pos[d], c.colour[d], u[d], v[d],
                                c.fog[d], c.pos[e], c.colour[e], u[e], v[e], c.fog[e]);
}

void DrawCellArrows(const CCellCorners& c, int x, int y, uint32_t priority) {
  CTexture* arrows = TerrainLayerTextures.arrows;
  if (!arrows) return;
  // Bits 8..11 of the cell's own word form a mask that serves directly as the frame number, 1..15;
  // 0 draws nothing.
  uint32_t first = (CellWordAt(x, y) >> 8) & 15;
  // The second mask takes one bit from each of four neighbours. If only (x + 1, y) has its bit 9
  // set, the result is frame 2. Neighbours outside the grid add 0, so border cells need no special
  // case.
  uint32_t second = ((CellWordAt(x, y + 1) >> 8) & 1) | ((CellWordAt(x + 1, y) >> 9) & 1) << 1 |
                    ((CellWordAt(x + 1, y + 1) >> 10) & 1) << 2 | ((CellWordAt(x - 1, y + 1) >> 11) & 1) << 3;
  if (first) DrawCellTexture(c, arrows, first, priority, kArrowsInset, false);
  if (second) DrawCellTexture(c, arrows, second, priority, kArrowsInset, true);
}

void DrawCellSymbol(const CCellCorners& c, int x, int y, uint32_t priority) {
  // The top five bits hold the symbol number, 0 for none. A word of 0x18000000 gives 3 and so
  // reads SymbolFrameTable[2].
  uint32_t n = CellWordAt(x, y) >> kSymbolShift;
  if (!n || !TerrainLayerTextures.symbols) return;
  DrawCellTexture(c, TerrainLayerTextures.symbols, static_cast<uint32_t>(SymbolFrameTable[n - 1]), priority,
                  kArrowsInset, false);
}

uint32_t TerrainBindPriority() { return 4096 - (IsRenderFlagSet(eSwitchLowResTextures) ? 1 : 0); }
