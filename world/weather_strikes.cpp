// The weather's strikes: lightning from storm clouds and single bolts, meteors from meteor-rain
// clouds and single meteors, launched through the world's projectile hook.
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/math_tables.h"
#include "core/ref_ptr.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/weather.h"
#include "world/world.h"
#include "world/world_hooks.h"

namespace {

constexpr int32_t kLightningLaunchValue = 16;
constexpr int32_t kMeteorRise = 4096;
constexpr int32_t kMeteorCeiling = 7936;

// The grid test comes first, so a cell that passes can index the terrain tables even if the area
// reaches past the grid.
bool InArea(const CGridRect& area, int32_t x, int32_t y) {
  return IsGridCell(x, y) && area.Contains(x, y);
}

// Single strikes take their strength from the caller; TypeIndex needs 0 to 10 to stay within the
// category's records.
int32_t Strength(int32_t strength) { return strength < 0 ? 0 : strength > 10 ? 10 : strength; }

// The record of the category for a strike strength 0..10.
int32_t TypeIndex(int32_t count, int32_t strength) { return (count - 1) * strength / 10; }

// The level picks the table row and must be 0 to 10; loading a cloud refuses any other.
int32_t DrawStrikeStrength(const CCloud& cloud) {
  return LightningStrengthTable[cloud.level][GameGenerator.Next() % 20];
}

// The higher of the cell's terrain and its water surface.
uint16_t TargetHeight(int32_t x, int32_t y) {
  uint16_t ground = TerrainHeights[y][x], water = LiquidLevelAt(x, y);
  return ground > water ? ground : water;
}

CPosition CellCentre(int32_t x, int32_t y, int32_t z) {
  return {static_cast<uint16_t>(x * 256 + 128), static_cast<uint16_t>(y * 256 + 128), static_cast<uint16_t>(z)};
}

// A point drawn within the cloud's radius around its centre: first the distance, then the heading.
void DrawPointInCloud(const CCloud& cloud, int32_t* x, int32_t* y) {
  // The + 1 lets the edge itself be drawn. All distances are equally likely, so points gather
  // toward the centre.
  const int32_t r = GameGenerator.Next() % (cloud.radius + 1);
  const int h = GameGenerator.Next() & 0xFF;
  *x = SaturateInt32(int64_t{cloud.x} + Nearest(SinTable[h] * static_cast<float>(r)));
  *y = SaturateInt32(int64_t{cloud.y} - Nearest(CosTable[h] * static_cast<float>(r)));
}

// A start coordinate whose cell lies outside [low, high) comes back to the nearest edge cell.
int32_t KeepInCells(int32_t v, int32_t low, int32_t high) {
  // Without this a negative start would wrap to the far side when cut to 16 bits. high is
  // exclusive: 256 gives 65280, the start of cell 255.
  if ((v >> 8) < low) return low * 256;
  if ((v >> 8) >= high) return high * 256 - 256;
  return v;
}

}  // namespace

// Draws a point in the cloud, moves it to the highest cell nearby and sends a bolt there. A point
// outside the area ends the strike with no second try, so a cloud reaching over the edge strikes
// less often.
void CWeather::StormStrike(const CCloud& cloud) {
  int32_t px = 0, py = 0;
  DrawPointInCloud(cloud, &px, &py);
  if (!InArea(m_world->area, px, py)) return;
  const int32_t z = FindStrikePoint(&px, &py);
  const CPosition position = CellCentre(px, py, z);
  const int32_t s = DrawStrikeStrength(cloud);
  SpawnLightning(position, TypeIndex(lightningTypeCount, s), cloud.owner);
}

int32_t CWeather::FindStrikePoint(int32_t* px, int32_t* py) {
  // One time in three the reach is 4 to 6 cells, otherwise 6 to 8.
  const int32_t reach = GameGenerator.Next() % 3 == 0 ? 4 + GameGenerator.Next() % 3 : 6 + GameGenerator.Next() % 3;
  const CGridRect& area = m_world->area;
  const int32_t cx = *px, cy = *py;
  int32_t best = 0;
  for (int32_t y = cy - reach < area.top ? area.top : cy - reach; y <= cy + reach && y < area.bottom; ++y) {
    for (int32_t x = cx - reach < area.left ? area.left : cx - reach; x <= cx + reach && x < area.right; ++x) {
      const int32_t h = CellGroundHeight(x, y, 0);
      // Equal heights keep the first cell met, row by row from the top. If no height is above 0,
      // the caller's point stays as it was.
      if (h <= best) continue;
      best = h;
      *px = x;
      *py = y;
    }
  }
  return best;
}

void CWeather::MeteorRainStrike(const CCloud& cloud) {
  int32_t tx = 0, ty = 0;
  DrawPointInCloud(cloud, &tx, &ty);
  if (!InArea(m_world->area, tx, ty)) return;
  const uint16_t tz = TargetHeight(tx, ty);
  const CPosition target = CellCentre(tx, ty, tz);
  // The heading varies by -4 to 3 and the elevation by -4 to -1, so a cloud elevation of 48 to 64
  // gives 44 to 63.
  const int32_t d = cloud.direction + GameGenerator.Next() % 8 - 4;
  const int32_t e = cloud.elevation + GameGenerator.Next() % 4 - 4;
  // Horizontal distance for a rise of 4096 at this elevation: a tangent of 2 gives 2048, eight
  // cells. At 0 and 128 the tangent is zero and the division must be avoided.
  const int32_t dist = e == 0 || e == 128 ? 0 : Nearest(4096.0f / TanTable[e & 0xFF]);
  const CGridRect& area = m_world->area;
  const int32_t sx = target.x + Nearest(SinTable[d & 0xFF] * static_cast<float>(dist));
  const int32_t sy = target.y - Nearest(CosTable[d & 0xFF] * static_cast<float>(dist));
  // A target at 5000 gets a start at 7936, not 9096. The horizontal distance stays that of the
  // full rise, so the path is flatter there.
  const int32_t sz = tz + kMeteorRise < kMeteorCeiling ? tz + kMeteorRise : kMeteorCeiling;
  const CPosition start = {static_cast<uint16_t>(KeepInCells(sx, area.left, area.right)),
                           static_cast<uint16_t>(KeepInCells(sy, area.top, area.bottom)), static_cast<uint16_t>(sz)};
  const int32_t s = DrawStrikeStrength(cloud);
  SpawnMeteor(start, target, TypeIndex(meteorTypeCount, s), cloud.owner);
}

void CWeather::SpawnLightning(const CPosition& position, int32_t index, CPlayer* owner) {
  // This test also stops the index TypeIndex gives for a count of 0, where strength 10 makes -1.
  if (lightningType < 0 || lightningTypeCount <= 0) return;
  CRefPtr<CMapObject> found;
  FindGroundObject(position.x >> 8, position.y >> 8, 0, &found);
  auto launch = WorldHooks().launchWeatherProjectile;
  if (!launch) return;
  // The index replaces the low 16 bits of the type: 0x50003 with index 2 gives 0x50002.
  const int32_t type = (lightningType & ~0xFFFF) | index;
  launch(type, kLightningLaunchValue, position, CAngles{0, 64, 0}, found.GetHeldObject(), position, owner);
}

void CWeather::SpawnMeteor(const CPosition& start, const CPosition& target, int32_t index, CPlayer* owner) {
  if (meteorType < 0 || meteorTypeCount <= 0) return;
  auto launch = WorldHooks().launchWeatherProjectile;
  if (!launch) return;
  int32_t a = std::abs(start.x - target.x), b = std::abs(start.y - target.y), c = std::abs(start.z - target.z);
  // Sorted so that a is the largest and c the smallest.
  if (a < b) std::swap(a, b);
  if (b < c) std::swap(b, c);
  // The swap before this can lift a larger value into b, so a and b are compared once more.
  if (a < b) std::swap(a, b);
  const int32_t type = (meteorType & ~0xFFFF) | index;
  // The length is estimated without a root: sides of 4096, 2048 and 0 give 5120, against a true
  // length of about 4580.
  launch(type, a + b / 2 + c / 4, start, CAngles{}, nullptr, target, owner);
}

// Strikes the given cell itself, with no search for a higher one. The result is 1 for a valid cell
// even when SpawnLightning had nothing to launch.
int CWeather::Lighting(int32_t x, int32_t y, int32_t strength, CPlayer* owner) {
  if (!m_world || !InArea(m_world->area, x, y)) return 0;
  SpawnLightning(CellCentre(x, y, CellGroundHeight(x, y, 0)), TypeIndex(lightningTypeCount, Strength(strength)), owner);
  return 1;
}

// The meteor starts straight above its target, so the length SpawnMeteor passes on is just the
// rise, 4096 unless the ceiling cuts it.
int CWeather::Meteor(int32_t x, int32_t y, int32_t strength, CPlayer* owner) {
  if (!m_world || !InArea(m_world->area, x, y)) return 0;
  const uint16_t tz = TargetHeight(x, y);
  const CPosition target = CellCentre(x, y, tz);
  const int32_t sz = tz + kMeteorRise < kMeteorCeiling ? tz + kMeteorRise : kMeteorCeiling;
  const CPosition start = {target.x, target.y, static_cast<uint16_t>(sz)};
  SpawnMeteor(start, target, TypeIndex(meteorTypeCount, Strength(strength)), owner);
  return 1;
}
