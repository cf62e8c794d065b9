// The preparation of each view's visible terrain and its fog.
#include "scene/terrain_preparation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "scene/environment_file.h"
#include "scene/render_switches.h"
#include "scene/terrain_grids.h"
#include "scene/terrain_textures.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/player.h"
#include "world/world.h"

namespace {

// Finds the terrain vertices the camera sees and lights them for drawing. PrepareTerrainFrame
// floods outward from the camera's ground point, turns what was seen into VisibleRect, sizes the
// vertex arrays to it, then applies shadows, light and shade and publishes the records.
// ComputeTerrainFog afterwards writes fog and eye distance into those same records. Both work on
// g_fill and ViewDistance, so the fog pass must follow a successful preparation of the same view.
// The vertex arrays are indexed relative to the rectangle, while heights, flags and slope factors
// use map coordinates.
constexpr float kMaxViewDistance = 266.0f;
constexpr uint8_t kProcessed = 1;
constexpr int kLavaLand = 2;

// The world's area (right and bottom as given) and its inner bounds, inclusive.
struct CBounds {
  // The raw sides serve the border tests of HiddenWeight; the inner ones are clamped to 0..255,
  // which the packed fill stack needs.
  int areaLeft, areaTop, areaRight, areaBottom;
  int left, top, right, bottom;
  bool Inside(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// What one fill pass gathers.
struct CFillState {
  CBounds bounds;
  float groundX, groundY;
  int minX, minY, maxX, maxY;
  float largestDepth;
};
// Set up by PrepareTerrainFrame, widened by the fill and still read by ComputeTerrainFog through
// GroundDistance and HiddenWeight, so it describes one view at a time.
CFillState g_fill;

// Drops one vertex on each side: an area of 0 to 64 gives 1 to 63, and 0 to 256 gives 1 to 255.
// False without a world or when no inner vertex remains.
bool GetBounds(CBounds* b) {
  const CWorld* world = WorldSlots.current;
  if (!world) return false;
  const CGridRect& a = world->area;
  *b = {a.left, a.top, a.right, a.bottom, std::max(a.left + 1, 0), std::max(a.top + 1, 0), std::min(a.right - 1, 255),
        std::min(a.bottom - 1, 255)};
  return b->left <= b->right && b->top <= b->bottom;
}

// max + min / 2 of the two distances to the camera's ground point.
float GroundDistance(int x, int y) {
  // Approximates the straight distance without a square root: offsets of 3 and 4 give 4 + 1.5 =
  // 5.5, where the exact length is 5.
  float dx = fabsf(static_cast<float>(x) - g_fill.groundX), dy = fabsf(static_cast<float>(y) - g_fill.groundY);
  return std::max(dx, dy) + 0.5f * std::min(dx, dy);
}

// Projects the point at height z (map units) with the current camera's fill constants; false
// when it lies outside the vertical half-extent `v` or behind the eye.
bool Projects(int x, int y, float z, float v, float* depth) {
  // The ground position is shifted and rotated into a sideways part a and a part b that, together
  // with the height, gives the depth and the vertical screen position. The depth is written even
  // when the result is false, and TestSurfaceVertex uses it when another of its points is in view.
  const CCameraFill& k = CameraFillConstants;
  float xp = static_cast<float>(x) + k.ox, yp = static_cast<float>(y) + k.oy;
  float a = k.r00 * xp + k.r01 * yp, b = k.r10 * xp + k.r11 * yp;
  *depth = k.c - (k.p0 * b + k.p1 * z);
  if (!(*depth > 0)) return false;
  float sx = a * k.f / *depth, sy = (k.p2 * b + k.p3 * z) * k.f / *depth;
  return sx >= -1 && sx <= 1 && sy >= -v && sy <= v;
}

bool UnderLiquid(int x, int y) { return TerrainHeights[y][x] < LiquidLevelAt(x, y); }

// The visited value of a vertex the fill sees, 0 when it does not.
uint8_t TestSurfaceVertex(int x, int y) {
  if (GroundDistance(x, y) > ViewDistance + 3) return 0;
  int ground = TerrainHeights[y][x], liquid = LiquidLevelAt(x, y);
  float h = static_cast<float>(ground) / 256, depth = 0, raisedDepth = 0, liquidDepth = 0;
  float v = CameraFillConstants.v;
  bool seen = Projects(x, y, h, v, &depth);
  // A vertex whose own ground is out of view still counts when the point five map units above it
  // is in view.
  seen = Projects(x, y, h + 5, v, &raisedDepth) || seen;
  float largest = std::max(0.0f, depth);
  if (liquid > 0) {
    seen = Projects(x, y, static_cast<float>(liquid) / 256, v, &liquidDepth) || seen;
    largest = std::max(largest, liquidDepth);
  }
  if (!seen) return 0;
  g_fill.largestDepth = std::max(g_fill.largestDepth, largest);
  if (ground >= liquid) return kVertexVisibleDry;
  // Ground 100 under liquid 400 differs by 300, more than one map unit, and is deep; under liquid
  // 356 the difference is exactly 256 and the vertex is only wet.
  return liquid - ground > 256 ? kVertexVisibleDeep : kVertexVisibleWet;
}

uint8_t TestUndergroundVertex(int x, int y) {
  float depth = 0;
  // Every vertex is tested at the fixed height 8 with a slightly wider vertical limit, so the
  // terrain heights play no part here.
  if (!Projects(x, y, 8.0f, CameraFillConstants.v + 0.05f, &depth)) return 0;
  g_fill.largestDepth = std::max(g_fill.largestDepth, depth);
  return kVertexVisibleDry;
}

void Push(CGrowableArray<uint16_t>& stack, int& count, int x, int y) {
  // The stack grows: a vertex can be pushed by each of its neighbours before it is processed.
  if (count >= stack.GetSize()) stack.SetSize(std::max(65536, 2 * stack.GetSize()));
  // Row in the high byte, column in the low one: x 3, y 2 becomes 515. Coordinates outside 0..255
  // would spill into each other, so callers check the bounds first.
  stack[count++] = static_cast<uint16_t>(y << 8 | x);
}

// A flood fill over the eight neighbours with its own stack instead of recursion. It reaches only
// vertices connected to the start through visible ones, and a start that is outside the bounds or
// not visible gives 0 and changes neither flags nor extent.
int Fill(int startX, int startY, CGrowableArray<uint16_t>& stack, uint8_t (*test)(int, int)) {
  const CBounds& b = g_fill.bounds;
  if (!b.Inside(startX, startY)) return 0;
  int count = 0, found = 0;
  Push(stack, count, startX, startY);
  while (count > 0) {
    uint16_t v = stack[--count];
    int x = v & 255, y = v >> 8;
    uint8_t& flag = TerrainVertexFlag(x, y);
    // The flag is the only mark of a visit, so each non-zero value a test returns must contain the
    // kProcessed bit; without it the fill would go round in circles.
    if (flag & kProcessed) continue;
    uint8_t value = test(x, y);
    if (!value) continue;
    flag = value;
    found = 1;
    g_fill.minX = std::min(g_fill.minX, x), g_fill.maxX = std::max(g_fill.maxX, x);
    g_fill.minY = std::min(g_fill.minY, y), g_fill.maxY = std::max(g_fill.maxY, y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((dx || dy) && b.Inside(x + dx, y + dy) && !(TerrainVertexFlag(x + dx, y + dy) & kProcessed))
          Push(stack, count, x + dx, y + dy);
  }
  return found;
}

// The rectangle around what the fill saw; the arrays follow only a changed rectangle.
void StoreRectangle() {
  const CBounds& b = g_fill.bounds;
  // One extra vertex on each side, cut off at the bounds: columns 10 to 20 seen give 9 to 21, a
  // width of 13.
  CVisibleRect r{std::max(b.left, g_fill.minX - 1), std::min(g_fill.maxX + 1, b.right),
                 std::max(b.top, g_fill.minY - 1), std::min(g_fill.maxY + 1, b.bottom)};
  const CVisibleRect old = VisibleRect;
  // With the same rectangle the arrays already fit, and the depth scale also keeps its earlier
  // value.
  if (r.x0 == old.x0 && r.x1 == old.x1 && r.y0 == old.y0 && r.y1 == old.y1) return;
  VisibleRect = r;
  int width = r.x1 - r.x0 + 1, count = r.x1 < r.x0 || r.y1 < r.y0 ? 0 : width * (r.y1 - r.y0 + 1);
  TerrainVertexState.records.SetSize(count);
  TerrainVertexState.count = count;
  TerrainVertexState.rowStride = width;
  TerrainLight.SetSize(count);
  TerrainScreenVertices.SetSize(count);
  WaterLight.SetSize(count);
  if (g_fill.largestDepth > 0) {
    // The scale leaves a fifth of headroom beyond the farthest depth seen: a depth of 100 gives
    // 1/120. The projection is then updated with the new camera scale.
    float scale = 1.0f / (1.2f * g_fill.largestDepth);
    currentCamera.depthScale = scale;
    SceneDepthScale = scale;
    UpdateProjection();
  }
}

// The rectangle of the view with its arrays, row by row.
struct CFrameRect {
  int x0, x1, y0, y1, width, count;
  int Index(int x, int y) const { return (y - y0) * width + (x - x0); }
};

bool GetFrameRect(CFrameRect* out) {
  const CVisibleRect r = VisibleRect;
  // Needs at least two vertices each way, so the -1 rectangle of a reset view fails here too.
  if (r.x0 < 0 || r.y0 < 0 || r.x0 >= r.x1 || r.y0 >= r.y1 || r.x1 > 255 || r.y1 > 255) return false;
  int width = r.x1 - r.x0 + 1, count = width * (r.y1 - r.y0 + 1);
  if (TerrainVertexState.records.GetSize() < count || TerrainLight.GetSize() < count ||
      TerrainScreenVertices.GetSize() < count)
    return false;
  *out = {r.x0, r.x1, r.y0, r.y1, width, count};
  return true;
}

int ShadowSteps(float along, float sz) {
  if (!(sz > 0)) return along > 0 ? 256 : along < 0 ? -256 : 0;
  return static_cast<int>(std::clamp(32 * along / sz, -256.0f, 256.0f));
}

// Vertices whose way towards the sun meets higher ground lose the sun, and their edge
// neighbours half of it.
void CastSunShadows(const CFrameRect& r) {
  const float* sun = DayLight.sunDirection;
  float sx = sun[0], sy = sun[1], sz = sun[2];
  int nx = ShadowSteps(sx, sz), ny = ShadowSteps(sy, sz);
  bool alongX = abs(ny) < abs(nx);
  int major = alongX ? abs(nx) : abs(ny), minor = alongX ? abs(ny) : abs(nx);
  // A sun almost overhead takes no whole step and casts no shadow. Leaving here also keeps the
  // division by along below from meeting zero.
  if (major == 0) return;
  float along = alongX ? sx : sy;
  // Climb of the ray per step on the major axis, in height units: equal parts along and up give
  // 256, one map unit per vertex.
  int rise = sz > 0 ? static_cast<int>(fabsf(256 * sz / along)) : 0;
  int stepX = nx < 0 ? -1 : 1, stepY = ny < 0 ? -1 : 1;
  const CBounds& b = g_fill.bounds;
  ProjectedTerrainVertex* p = &TerrainScreenVertices[0];
  for (int y = r.y0; y <= r.y1; ++y) {
    for (int x = r.x0; x <= r.x1; ++x) {
      int ray = TerrainHeights[y][x], cx = x, cy = y, accumulator = 0;
      bool shadow = false;
      for (int step = 0; step < major && !shadow; ++step) {
        int& a = alongX ? cx : cy;
        int& m = alongX ? cy : cx;
        a += alongX ? stepX : stepY;
        // An integer line walk: with major 32 and minor 16 the ray moves on the minor axis at
        // every second step.
        accumulator += minor;
        if (accumulator >= major) {
          m += alongX ? stepY : stepX;
          accumulator -= major;
        }
        ray += rise;
        // The limit is the world's inner bounds and not the rectangle, so hills outside the view
        // still throw shadows into it.
        if (!b.Inside(cx, cy)) break;
        shadow = TerrainHeights[cy][cx] > ray;
      }
      if (!shadow) continue;
      p[r.Index(x, y)].sunFactor = 0;
      if (x > r.x0) p[r.Index(x - 1, y)].sunFactor -= 0.5f;
      if (x < r.x1) p[r.Index(x + 1, y)].sunFactor -= 0.5f;
      if (y > r.y0) p[r.Index(x, y - 1)].sunFactor -= 0.5f;
      if (y < r.y1) p[r.Index(x, y + 1)].sunFactor -= 0.5f;
    }
  }
  // Neighbours may push a factor below zero: three shadowed neighbours leave 1 - 1.5 = -0.5.
  // Clamping only after all vertices are done makes the result independent of the scan order.
  for (int i = 0; i < r.count; ++i) p[i].sunFactor = std::max(0.0f, p[i].sunFactor);
}

uint32_t ViewingSideBits() {
  const CGameController* controller = GameModeObject();
  return controller ? controller->viewingSideBits : ViewingSide;
}

// 0 (explored) to 8 (hidden all round): the cell of the vertex and, on a cell's border, the
// neighbouring cell; cells beyond the inner bounds count as hidden.
int HiddenWeight(int x, int y, int level, uint32_t side) {
  // Cells are 4 x 4 vertices, and each axis adds 0 to 4. For x 8, y 9 in an explored cell with a
  // hidden cell to the left, x gives 0 + 3 and y gives 0, so the weight is 3.
  const CBounds& b = g_fill.bounds;
  auto hidden = [&](int cx, int cy) { return (SquareExploredMasks[level][cy][cx] & side) ? 1 : 0; };
  int f = hidden(x >> 2, y >> 2);
  auto term = [&](int v, int lo, int hi, bool alongX) {
    int cx = x >> 2, cy = y >> 2;
    if (v % 4 == 0) {
      if (v < lo + 4) return f + 3;
      return f + 3 * (alongX ? hidden((x - 4) >> 2, cy) : hidden(cx, (y - 4) >> 2));
    }
    if (v % 4 == 3) {
      if (v > hi - 5) return f + 3;
      return f + 3 * (alongX ? hidden((x + 4) >> 2, cy) : hidden(cx, (y + 4) >> 2));
    }
    return 4 * f;
  };
  return term(x, b.areaLeft, b.areaRight, true) + term(y, b.areaTop, b.areaBottom, false);
}

bool OnBlackEdge(const CFrameRect& r, int x, int y) {
  const CBounds& b = g_fill.bounds;
  // Only a rectangle side that coincides with the inner bounds counts; a side that merely ends the
  // view inside the world keeps its light.
  return (x == r.x0 && r.x0 == b.left) || (x == r.x1 && r.x1 == b.right) || (y == r.y0 && r.y0 == b.top) ||
         (y == r.y1 && r.y1 == b.bottom);
}

float Height(int x, int y) { return static_cast<float>(TerrainHeights[y][x]); }

// The sun's share at the vertex: its facing towards the sun, its shadow and its slope.
float SunShare(int x, int y, float sunFactor) {
  const float* sun = DayLight.sunDirection;
  // Height differences across the vertex stand for its slope, with neighbours clamped to the grid.
  // Ground rising towards the sun's side loses light, and a slope factor of 0 leaves the vertex
  // without sun.
  float dx = Height(std::min(x + 1, 255), y) - Height(std::max(x - 1, 0), y);
  float dy = Height(x, std::min(y + 1, 255)) - Height(x, std::max(y - 1, 0));
  float k = (256 * sun[2] - (dy * sun[1] + dx * sun[0])) * sunFactor * SlopeFactors[y * 256 + x];
  return std::clamp(k, 0.0f, 1.0f);
}

void LightVertex(const CFrameRect& r, int x, int y, bool underground, bool lava, int fogMode, int level,
                 uint32_t side) {
  const CRendererFields& f = RendererOps;
  int i = r.Index(x, y);
  TerrainVertexRecord& state = TerrainVertexState.records[i];
  ProjectedTerrainVertex& projected = TerrainScreenVertices[i];
  float c = f.colourScale;
  if (fogMode == 1) {
    // Weight 3 leaves five eighths of the full shade; beyond the view distance the weight is 8 and
    // the shade 0.
    int w = GroundDistance(x, y) > ViewDistance ? 8 : HiddenWeight(x, y, level, side);
    state.shade = c * static_cast<float>(8 - w) / 8;
  } else {
    state.shade = c;
  }
  // A cloud value of 255 halves the sun factor, and 0 leaves it as it was.
  if (CloudShadows) projected.sunFactor *= static_cast<float>(510 - CloudMap[y >> 2][x >> 2]) / 510;
  state.light[0] = state.light[1] = state.light[2] = 0;
  float* colour = &TerrainLight[i].r;
  if (underground) {
    for (int k = 0; k < 3; ++k) colour[k] = f.ambientColour[k];
    return;
  }
  float k = SunShare(x, y, projected.sunFactor);
  if (!UnderLiquid(x, y)) {
    for (int n = 0; n < 3; ++n) colour[n] = f.ambientColour[n] + k * f.sunColour[n];
    return;
  }
  // Deeper water takes more of the under-water light; lava is not tinted by depth.
  float depth = lava ? 0 : static_cast<float>(LiquidLevelAt(x, y) - TerrainHeights[y][x]) / 256;
  // In full sun this blends linearly from the dry colour at depth 0 to the under-water ambient
  // plus under-water sun at a depth of one map unit. Lava's depth of 0 therefore gives the dry
  // formula.
  for (int n = 0; n < 3; ++n)
    colour[n] = f.ambientColour[n] + k * (f.sunColour[n] + depth * f.underwaterSunColour[n]) +
                depth * (f.underwaterAmbient[n] - f.ambientColour[n] - f.sunColour[n]);
}

void AddLavaGlow(const CFrameRect& r) {
  for (int y = r.y0; y <= r.y1; ++y) {
    for (int x = r.x0; x <= r.x1; ++x) {
      if (!UnderLiquid(x, y)) continue;
      // Glow adds up: a vertex with lava on itself and all eight neighbours gains 0.3 + 0.8 = 1.1
      // red. It must run after LightVertex, which assigns the colour and would wipe it out.
      TerrainLight[r.Index(x, y)].r += 0.3f;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dy) && x + dx >= r.x0 && x + dx <= r.x1 && y + dy >= r.y0 && y + dy <= r.y1)
            TerrainLight[r.Index(x + dx, y + dy)].r += 0.1f;
    }
  }
}

// The passes over the inner vertices of the rectangle: each value above 0 becomes the mean of
// its 3 x 3 neighbourhood as the pass found it, at most `ceiling`. The values are worked on in
// two plain buffers and the 3 x 3 sums built from row sums.
void Smooth(const CFrameRect& r, float TerrainVertexRecord::*field, float ceiling) {
  if (FogSmoothPasses <= 0 || r.width < 3 || r.count < 3 * r.width) return;
  static CGrowableArray<float> current, next, rowSums;
  current.SetSize(r.count);
  next.SetSize(r.count);
  rowSums.SetSize(r.count);
  TerrainVertexRecord* records = &TerrainVertexState.records[0];
  for (int i = 0; i < r.count; ++i) current[i] = records[i].*field;
  float *a = &current[0], *b = &next[0], *h = &rowSums[0];
  const int w = r.width, rows = r.count / w;
  for (int pass = 0; pass < FogSmoothPasses; ++pass) {
    // Border vertices and zeros are not written below, so they have to be carried over before the
    // buffers swap.
    for (int i = 0; i < r.count; ++i) b[i] = a[i];
    for (int y = 0; y < rows; ++y)
      for (int x = 1; x < w - 1; ++x) h[y * w + x] = a[y * w + x - 1] + a[y * w + x] + a[y * w + x + 1];
    for (int y = 1; y < rows - 1; ++y) {
      for (int x = 1; x < w - 1; ++x) {
        int i = y * w + x;
        // A zero stays zero yet still pulls its neighbours down: three zeros among nine values of
        // 255 give 1530 / 9 = 170.
        if (a[i] > 0) b[i] = std::min((h[i - w] + h[i] + h[i + w]) / 9, ceiling);
      }
    }
    std::swap(a, b);
  }
  // After the swaps a points to the last result, which lies in either buffer depending on whether
  // the number of passes is odd or even.
  for (int i = 0; i < r.count; ++i) records[i].*field = a[i];
}

void Publish(const CFrameRect& r) {
  // Hands out the live records and not a copy, so the fog written later by ComputeTerrainFog shows
  // up there too.
  PublishedTerrainRect = {r.y1 - r.y0 + 1, r.width, &TerrainVertexState.records[0], r.y1, r.y0, r.x1, r.x0};
}

int Level() { return IsViewUnderground() ? 1 : 0; }

}  // namespace

int FindVisibleVertices(int x, int y) { return Fill(x, y, SurfaceFillStack, TestSurfaceVertex); }

int FindVisibleVerticesUnderground(int x, int y) {
  return Fill(x, y, UndergroundFillStack, TestUndergroundVertex);
}

int PrepareTerrainFrame() {
  if (!TerrainTexturesLoaded) return 0;
  float m = MinDrawDistance;
  // The lower limit grows with the cube of the minimum draw distance: 64 gives 4 + 5 = 9.
  ViewDistance = std::clamp(ViewDistance, m * m * m / 65536 + 5, kMaxViewDistance);
  if (!GetBounds(&g_fill.bounds)) return 0;
  UpdateProjection();
  memset(TerrainVertexFlags, 0, sizeof TerrainVertexFlags);
  // An inverted, empty extent, so that the first visible vertex sets all four sides.
  g_fill.minX = g_fill.minY = 256;
  g_fill.maxX = g_fill.maxY = 0;
  g_fill.largestDepth = 0;
  g_fill.groundX = -currentCamera.axisGroundX;
  g_fill.groundY = -currentCamera.axisGroundY;
  bool underground = IsViewUnderground();
  int gx = static_cast<int>(g_fill.groundX), gy = static_cast<int>(g_fill.groundY);
  // The corners of the grid cell around the ground point are tried in turn, since the first may be
  // out of view while another is seen. A failed try leaves no trace for the next.
  const int starts[4][2] = {{gx, gy}, {gx + 1, gy}, {gx, gy + 1}, {gx + 1, gy + 1}};
  for (const auto& start : starts) {
    int found = underground ? FindVisibleVerticesUnderground(start[0], start[1])
                            : FindVisibleVertices(start[0], start[1]);
    if (found) {
      StoreRectangle();
      break;
    }
  }
  CFrameRect r;
  if (!GetFrameRect(&r)) return 0;
  // Full sun is the starting value CastSunShadows subtracts from, and the value LightVertex uses
  // when shadows are off.
  for (int i = 0; i < r.count; ++i) TerrainScreenVertices[i].sunFactor = 1.0f;
  if (IsRenderFlagSet(eSwitchTerrainShadows) && !underground) CastSunShadows(r);
  int fogMode = GetEffectiveFogMode();
  const CWorld* world = WorldSlots.current;
  bool lava = world && world->levelInfo.landKind == kLavaLand;
  int level = underground ? 1 : 0;
  uint32_t side = ViewingSideBits();
  for (int y = r.y0; y <= r.y1; ++y) {
    for (int x = r.x0; x <= r.x1; ++x) {
      // Outside fog mode 2 the world's rim is black. Its shade of 0 survives the smoothing and
      // darkens the vertices beside it.
      if (fogMode != 2 && OnBlackEdge(r, x, y)) {
        int i = r.Index(x, y);
        TerrainLight[i] = {0, 0, 0};
        TerrainVertexState.records[i] = TerrainVertexRecord{};
        continue;
      }
      LightVertex(r, x, y, underground, lava, fogMode, level, side);
    }
  }
  if (lava && !underground) AddLavaGlow(r);
  Smooth(r, &TerrainVertexRecord::shade, RendererOps.colourScale);
  Publish(r);
  return 1;
}

void ComputeTerrainFog() {
  CFrameRect r;
  if (!GetFrameRect(&r)) return;
  int fogMode = GetEffectiveFogMode();
  bool atmospheric = IsRenderFlagSet(eSwitchAtmosphericFog) && fogMode == 2;
  float ex = 0, ey = 0, ez = 0;
  GetEyePosition(&ex, &ey, &ez);
  const float scale = DayLight.fogScale, exponent = DayLight.fogExponent, offset = DayLight.fogOffset;
  float largest = 0;
  TerrainVertexRecord* records = &TerrainVertexState.records[0];
  const bool hiddenFog = fogMode == 2;
  const int level = Level();
  const uint32_t side = ViewingSideBits();
  for (int y = r.y0; y <= r.y1; ++y) {
    for (int x = r.x0; x <= r.x1; ++x) {
      TerrainVertexRecord& v = records[r.Index(x, y)];
      float surface = static_cast<float>(GroundOrLiquidAt(x, y)) / 256;
      float d[3] = {fabsf(ex - static_cast<float>(x)), fabsf(ey - static_cast<float>(y)), fabsf(ez - surface)};
      std::sort(d, d + 3);
      // The sorted differences are weighted 1, 1/2 and 1/4: offsets of 8, 4 and 2 give 10.5.
      v.eyeDistance = d[2] + d[1] / 2 + d[0] / 4;
      float ground = GroundDistance(x, y);
      largest = std::max(largest, ground);
      v.fog = 255;
      if (atmospheric)
        v.fog = ground > ViewDistance ? 0 : 255 - std::clamp(scale * powf(v.eyeDistance, exponent) + offset, 0.0f, 255.0f);
      if (hiddenFog) {
        // A weight of 0 gives 256, which the minimum holds at 255; a weight of 3 gives 160, and 8
        // gives 0.
        v.fog = std::min(v.fog, static_cast<float>((8 - HiddenWeight(x, y, level, side)) * 32));
        if (ground > ViewDistance) v.fog = 0;
      }
    }
  }
  if (hiddenFog) Smooth(r, &TerrainVertexRecord::fog, 255.0f);
  // Allows the same margin of 3 as the surface fill: a farthest vertex at 60 lowers a distance of
  // 100 to 63. It is changed only after the loop, which compares each vertex with the old value.
  if (largest + 3 < ViewDistance) ViewDistance = largest + 3;
}

void BeginTerrainPick() { TerrainPick = {1, 1000.0f, -1, -1, -1}; }

// Only the switch is cleared, so the picked result can still be read afterwards.
void EndTerrainPick() { TerrainPick.enabled = 0; }
