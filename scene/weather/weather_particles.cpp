// Rain and snow particles: spawning by cloud cover, motion, survival, restarts and drawing.
#include "scene/weather/weather_particles.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "graphics/camera.h"
#include "graphics/frame_statistics.h"
#include "graphics/renderer_ops.h"
#include "scene/environment_file.h"
#include "scene/render_switches.h"
#include "scene/terrain_textures.h"
#include "scene/weather/weather_cells.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/world.h"

// Simulates and draws rain and snow for the current camera preset. DrawParticles checks that the
// weather applies, lets AssignWeatherCells give the visible cells their blocks, fixes the frame's
// speeds and colours in one CParticleFrame and runs DrawBlock on each cell, which spawns, moves,
// restarts and draws in a single pass. Rain and snow use the same blocks, so a change between them
// carries on with the particles already there. With WeatherAnimation at 0, particles are drawn but
// neither spawned nor moved.
int32_t WeatherAnimation = 1;

namespace {

constexpr float kRainFall = 0.3f, kSnowFall = 0.05f;
constexpr float kWindScale = 0.025f;
constexpr float kFlakeRise = 0.05f;
constexpr float kRestartHeightRange = 32000;

// What one frame of a kind of particle needs, fixed for the frame.
struct CParticleFrame {
  bool snow;
  bool animate;
  float vx, vy, fall;  // per frame; particle k falls fall x (1 + (k mod 8) x 0.08)
  float length;        // frames of motion a rain streak spans
  float head[4], tail[4];
  int spawnRange;  // thousandths of the eye height
  CWeatherRect rect;
};

// The colours are cut off at 1 before scaling, while the fourth value counts in 255ths.
void ScaleColour(const float* in, float* out) {
  float range = RendererOps.colourScale;
  for (int c = 0; c < 3; ++c) out[c] = std::min(in[c], 1.0f) * range;
  out[3] = in[3] * range / 255;
}

CParticleFrame MakeFrame(bool snow, const CWorld& world) {
  CParticleFrame f{};
  f.snow = snow;
  f.animate = WeatherAnimation != 0;
  // The first frames have no measured rate yet.
  float rate = smoothedFps >= 1 ? smoothedFps : 1;
  // Makes speed independent of the frame rate: at 20 fps m is 1 and rain falls 0.3 a frame, at 60
  // fps m is 3 and it falls 0.1, both 6 map units a second.
  float m = rate * 0.05f;
  f.vx = static_cast<float>(world.wind[0]) * kWindScale / m;
  f.vy = static_cast<float>(world.wind[1]) * kWindScale / m;
  f.fall = -(snow ? kSnowFall : kRainFall) / m;
  // The speeds were divided by m, so multiplying by it here keeps a streak's map length the same
  // whatever the frame rate.
  f.length = m * RainDropLengthFactor;
  ScaleColour(snow ? DayLight.snowflake : DayLight.rainDrop, f.head);
  ScaleColour(snow ? DayLight.snowflakeEnd : DayLight.rainDropEnd, f.tail);
  float ex, ey, ez;
  GetEyePosition(&ex, &ey, &ez);
  // An eye below 0.001 would leave no range to draw from.
  float range = ez * 1000;
  // The cap keeps the conversion within int, and the minimum of 1 keeps RandomIn from taking a
  // remainder by zero.
  f.spawnRange = range >= 1 ? static_cast<int>(std::min(range, 1e9f)) : 1;
  f.rect = CurrentWeatherRect();
  return f;
}

// `range` must be positive. The result stays below range / unit: (64, 64) gives 0 to 63/64, so
// PlaceInCell stays inside its cell.
float RandomIn(int range, float unit) { return static_cast<float>(RuntimeRand() % range) / unit; }

void PlaceInCell(float* p, const WeatherCellBlock& b) {
  p[0] = b.cellX + RandomIn(64, 64);
  p[1] = b.cellY + RandomIn(64, 64);
}

bool Survives(const CWeatherRect& r, const float* p) {
  // Must come before the height lookups, which it bounds: CurrentWeatherRect keeps x1 and y1 at
  // 255 or less, so x + 1 and y + 1 reach 255 at most.
  if (!(p[0] >= r.x0 && p[0] < r.x1 && p[1] >= r.y0 && p[1] < r.y1)) return false;
  int x = static_cast<int>(p[0]), y = static_cast<int>(p[1]);
  float z = p[2] * 256;
  return z >= TerrainHeights[y][x] && z >= TerrainHeights[y][x + 1] && z >= TerrainHeights[y + 1][x] &&
         z >= TerrainHeights[y + 1][x + 1];
}

bool OnScreen(const CProjectedPoint& p) {
  return p.Z > 0 && p.Z < 1 && p.sx >= 0 && p.sx < RendererOps.screenWidthF && p.sy >= 0 &&
         p.sy < RendererOps.screenHeightF;
}

void DrawParticle(const CParticleFrame& f, const float* p, float fall) {
  CProjectedPoint head = ProjectWorldPoint(p);
  if (!OnScreen(head)) return;
  const float a[3] = {head.sx, head.sy, head.Z};
  if (f.snow) {
    const float above[3] = {p[0], p[1], p[2] + kFlakeRise};
    CProjectedPoint top = ProjectWorldPoint(above);
    float dx = std::fabs(top.sx - head.sx), dy = std::fabs(top.sy - head.sy);
    // Approximates the length of (dx, dy) without a square root: 3 and 2 give 4. The clamp then
    // holds the flake to 2 to 6 pixels.
    float size = std::clamp(std::max(dx, dy) + std::min(dx, dy) / 2, 2.0f, 6.0f);
    const float b[3] = {head.sx + size, head.sy, head.Z}, c[3] = {head.sx, head.sy + size, head.Z};
    RendererOps.RenderTriangleRgba(a, f.head, 0, 0, b, f.tail, 0, 0, c, f.tail, 0, 0);
    return;
  }
  const float back[3] = {p[0] - f.vx * f.length, p[1] - f.vy * f.length, p[2] - fall * f.length};
  CProjectedPoint tail = ProjectWorldPoint(back);
  const float b[3] = {head.sx + 1, head.sy, head.Z}, c[3] = {tail.sx, tail.sy, tail.Z};
  RendererOps.RenderTriangleRgba(a, f.head, 0, 0, b, f.head, 0, 0, c, f.tail, 0, 0);
}

// Spawns, moves and draws the particles of one cell's block.
void DrawBlock(const CParticleFrame& f, WeatherCellBlock& b, int wanted) {
  // At most one new particle per block and frame, so a cell fills gradually; the newcomer already
  // moves in the loop below.
  if (f.animate && b.count < wanted) {
    float* p = b.particles[b.count++];
    PlaceInCell(p, b);
    p[2] = RandomIn(f.spawnRange, 1000);
  }
  for (int k = 0; k < b.count;) {
    float* p = b.particles[k];
    float fall = f.fall * (1 + static_cast<float>(k % 8) * 0.08f);
    if (f.animate) {
      p[0] += f.vx;
      p[1] += f.vy;
      p[2] += fall;
      if (!Survives(f.rect, p)) {
        // Thinner cloud cover takes effect only as particles die: a surplus one is dropped instead
        // of restarted.
        if (b.count > wanted) {
          // The last particle takes the place and moves on in this same pass.
          std::copy_n(b.particles[--b.count], 3, p);
          continue;
        }
        PlaceInCell(p, b);
        p[2] = RandomIn(static_cast<int>(kRestartHeightRange), 1000);
      }
    }
    DrawParticle(f, p, fall);
    ++k;
  }
}

void DrawParticles(bool snow) {
  const CWorld* world = WorldSlots.current;
  if (!TerrainTexturesLoaded || !world || !CurrentWeatherCells()) return;
  if (snow ? !IsRenderFlagSet(eSwitchSnow) || !world->IsSnowing()
           : !IsRenderFlagSet(eSwitchRain) || !world->GetWeatherState())
    return;
  // Leaves before AssignWeatherCells, so the stored rectangle and its blocks survive while nothing
  // is visible.
  if (CurrentWeatherRect().Cells() == 0) return;
  AssignWeatherCells();
  CWeatherPresetCells& cells = *CurrentWeatherCells();
  const CParticleFrame f = MakeFrame(snow, *world);
  const CWeatherRect& r = f.rect;
  RendererOps.RenderSetTexture(0);
  RendererOps.RenderBlendAlpha();
  for (int x = r.x0; x < r.x1; ++x) {
    for (int y = r.y0; y < r.y1; ++y) {
      // One cloud entry covers 4 x 4 cells. The division truncates: 255 wants 15 particles, 128
      // wants 7, and anything below 17 none.
      int wanted = CloudMap[y >> 2][x >> 2] * 15 / 255;
      DrawBlock(f, cells.blocks[cells.cellBlocks[(y - r.y0) * r.Width() + x - r.x0]], wanted);
    }
  }
  RendererOps.RenderBlendOff();
}

}  // namespace

void DrawRainDrops() { DrawParticles(false); }
void DrawSnowflakes() { DrawParticles(true); }
