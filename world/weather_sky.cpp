// The weather's sky: cloud discs painted into the cloud map, the drift of rain and snow clouds
// with the wind, their overlaps and ends, the snow on the objects under them and the gusts.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "world/class_registry.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/weather.h"
#include "world/world.h"

namespace {

// Snow taken off an object in one pass when the cover over it is below kSnowCoverStep.
constexpr int32_t kSnowMeltStep = 3;
constexpr int32_t kSnowCoverStep = 50;
constexpr uint16_t kSnowlessHeight = 8192;

int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }
int32_t ClampCover(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

bool IsRainOrSnow(const CCloud& cloud) { return cloud.type == eCloudRain || cloud.type == eCloudSnow; }

// The world's squares, kept on the grid.
struct CSquareSpan {
  int32_t left, top, right, bottom;  // inclusive
};
// The area's right and bottom are exclusive, hence the - 1: an area from 0 to 128 gives squares 0
// to 31. An empty area at 0 gives a right of -1, so loops over the span do nothing.
CSquareSpan AreaSquares(const CGridRect& area) {
  return {static_cast<int32_t>(Max(area.left / 4, 0)), static_cast<int32_t>(Max(area.top / 4, 0)),
          static_cast<int32_t>(Min(area.right / 4 - 1, kGridSquares - 1)),
          static_cast<int32_t>(Min(area.bottom / 4 - 1, kGridSquares - 1))};
}

// Snow on one object of a square whose cover gives `inc`; whether the level was changed.
bool SettleSnow(CMapObject& object, int32_t cover, int32_t inc) {
  // The level climbs by inc but not above the cover: with cover 120 and inc 2, a level of 119 ends
  // at 120. A level already above the cover drops to it in one pass.
  if (inc > 0) {
    int32_t level = object.snowLevel + inc;
    object.snowLevel = static_cast<uint8_t>(level < cover ? level : cover);
    return true;
  }
  // The test keeps the subtraction from passing zero, where the byte would wrap: 7 melts to 4,
  // then 1, then 0.
  if (object.snowLevel > kSnowMeltStep) {
    object.snowLevel = static_cast<uint8_t>(object.snowLevel - kSnowMeltStep);
    return true;
  }
  object.snowLevel = 0;
  return false;
}

}  // namespace

void CWeather::PaintDisc(int32_t cx, int32_t cy, int32_t r, int32_t v, bool add) {
  // Only a strength read from a saved world takes away more than full cover.
  v = std::clamp<int32_t>(v, -255, 255);
  // Division truncates toward zero for both signs, so a disc of -51 takes off the same 38 and 25
  // that a disc of 51 added.
  const int32_t threeQuarter = v * 75 / 100;
  const int32_t half = v * 50 / 100;
  const CSquareSpan squares = AreaSquares(m_world->area);
  // Worked in 64 bits, since a centre near the 32-bit limits would overflow when the radius is
  // added. A disc wholly off the world leaves an empty range and paints nothing.
  const int64_t left = Max(int64_t{cx} - r, squares.left), right = Min(int64_t{cx} + r, squares.right);
  const int64_t top = Max(int64_t{cy} - r, squares.top), bottom = Min(int64_t{cy} + r, squares.bottom);
  for (int64_t y = top; y <= bottom && left <= right; ++y) {
    const int64_t dy = std::llabs(cy - y);
    // Radius 1 is the 3 x 3 square; every other radius the rounded-down circle.
    const int64_t w = r == 1 ? 1 : IntegerSqrt(static_cast<uint64_t>(int64_t{r} * r - dy * dy));
    for (int64_t x = Max(left, cx - w); x <= Min(right, cx + w); ++x) {
      const int64_t dx = std::llabs(cx - x);
      // Distance is estimated as the longer side plus half the shorter: 3 and 2 give 4, the
      // three-quarter ring for radius 5. With radius 1 the centre itself lies at r - 1, so no
      // square of that disc gets the full value.
      const int64_t d = Max(dx, dy) + Min(dx, dy) / 2;
      const int32_t value = d < r - 1 ? v : d == r - 1 ? threeQuarter : half;
      uint8_t& entry = CloudMap[y][x];
      entry = static_cast<uint8_t>(ClampCover(add ? entry + value : value));
    }
  }
}

// Adds the wind since the last update to the drift, moves the cloud by whole squares, then
// repaints it. lastUpdate is only read here, so the caller must advance it or the same steps count
// twice.
void CWeather::DriftCloud(CCloud& cloud, bool additive) {
  const int64_t dt = int64_t{cloud.age} - cloud.lastUpdate;
  // Wind 16 over 64 steps adds 256, a quarter of a square.
  cloud.driftX = SaturateInt32(cloud.driftX + m_world->wind[0] * dt / 4);
  cloud.driftY = SaturateInt32(cloud.driftY + m_world->wind[1] * dt / 4);
  const int32_t oldX = cloud.x, oldY = cloud.y;
  bool moved = false;
  // The shift rounds down, so any negative accumulator moves the cloud at once.
  for (auto [place, drift] : {std::pair{&cloud.x, &cloud.driftX}, std::pair{&cloud.y, &cloud.driftY}}) {
    const int32_t step = *drift >> 10;
    if (step == 0) continue;
    *place = SaturateInt32(int64_t{*place} + step);
    *drift += *drift > 0 ? -1024 : 1024;
    moved = true;
  }
  // strength still holds the value last painted, so the old disc comes off at that value; this is
  // why the new strength is stored only at the end.
  if (moved && !additive && cloud.strength > 0) AddCloudDisc(oldX, oldY, cloud.radius, -cloud.strength);
  const int32_t s = cloud.CurrentStrength();
  if (additive)
    AddCloudDisc(cloud.x, cloud.y, cloud.radius, s);
  else if (moved || s != cloud.strength)
    SetCloudDisc(cloud.x, cloud.y, cloud.radius, s);
  cloud.strength = s;
}

void CWeather::UpdateOverlaps() {
  bool any = false;
  for (int i = 0; i < clouds.GetSize(); ++i) {
    CCloud& a = clouds[i];
    if (!IsRainOrSnow(a)) continue;
    a.overlaps = 0;
    for (int j = 0; j < clouds.GetSize(); ++j) {
      const CCloud& b = clouds[j];
      if (j == i || !IsRainOrSnow(b)) continue;
      const int64_t dx = int64_t{a.x} - b.x, dy = int64_t{a.y} - b.y;
      // The rounded-down distance must be below the sum of the radii: offsets 6 and 6 give 8, an
      // overlap for radii 5 and 4, while 9 and 0 give 9 and do not count.
      if (IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)) < int64_t{a.radius} + b.radius) {
        a.overlaps = 1;
        any = true;
        break;
      }
    }
  }
  // Set only on the change from some overlap to none, so overlapping must still hold the previous
  // result here and is updated afterwards.
  if (overlapping && !any) finalRefresh = 1;
  overlapping = any ? 1 : 0;
  if (any) refreshCountdown = rainCount > 0 ? 40 : 60;
}

void CWeather::OnCloudEnded(const CCloud& cloud) {
  switch (cloud.type) {
    case eCloudRain:
    case eCloudSnow:
      AddCloudDisc(cloud.x, cloud.y, cloud.radius, -cloud.strength);
      --(cloud.type == eCloudRain ? rainCount : snowCount);
      // Clamping makes taking cover off inexact: 200 plus 100 is held at 255, and minus 100 leaves
      // 155. Clearing the map after the last rain or snow cloud drops such leftovers, so the count
      // has to be lowered first.
      if (rainCount == 0 && snowCount == 0) ClearCloudMap();
      break;
    case eCloudLightning:
      --stormCount;
      break;
    case eCloudMeteorRain:
      --meteorCount;
      break;
    case eCloudWind:
      --windCount;
      break;
  }
}

int CWeather::SnowPass() {
  bool changed = false;
  const CSquareSpan squares = AreaSquares(m_world->area);
  for (int sy = squares.top; sy <= squares.bottom; ++sy) {
    for (int sx = squares.left; sx <= squares.right; ++sx) {
      const int32_t cover = CloudMap[sy][sx];
      // Cover below 50 gives 0 and lets snow melt; 50 gives 1 a pass and the full 255 gives 5.
      const int32_t inc = cover / kSnowCoverStep;
      WalkSquareList(sx, sy, [&](CGameObject* object) {
        if (IsKindOf(object->GetClassId(), kClassIdTransient) || object->parent || object->z >= kSnowlessHeight)
          return false;
        // The |= runs SettleSnow for every object that gets here; a short-circuiting || would stop
        // settling after the first change.
        if (auto* mapObject = dynamic_cast<CMapObject*>(object)) changed |= SettleSnow(*mapObject, cover, inc);
        return false;
      });
    }
  }
  return changed ? 1 : 0;
}

// A random walk: each call moves either axis by -1, 0 or 1 and holds it within -4 to 4, so the
// gust stays near the wind.
void CWeather::Gust() {
  gustX += GameGenerator.Next() % 3 - 1;
  gustX = gustX < -4 ? -4 : gustX > 4 ? 4 : gustX;
  gustY += GameGenerator.Next() % 3 - 1;
  gustY = gustY < -4 ? -4 : gustY > 4 ? 4 : gustY;
  const int64_t gx = int64_t{m_world->wind[0]} + gustX, gy = int64_t{m_world->wind[1]} + gustY;
  m_world->gust[0] = SaturateInt32(gx);
  m_world->gust[1] = SaturateInt32(gy);
  // The length comes from the sums before saturation: 6 and 8 give 10.
  m_world->gust[2] = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(gx * gx + gy * gy)));
}
