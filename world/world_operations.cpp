// The world's services: weather commands and queries, the cloud map and daylight, the newest
// area effect, map points and signs, and the display flags shared by the worlds.
#include "world/world.h"

#include "world/game_flow_state.h"
#include "world/object_services.h"
#include "world/terrain_state.h"
#include "world/weather.h"
#include "world/world_services.h"
#include "world/world_slots.h"

namespace {

// Weather commands go straight to the world's weather object and answer 0 when there is none,
// while map points are kept as one packed 32-bit word per key. A flag change runs through
// SetFlagsAllWorlds, which stores the flags here, copies the game mode bits to the other worlds in
// the slots and has AfterFlagsChanged react in each. That step draws the terrain texture of a
// world that has just become shown, and the texture is drawn again only when forced or when the
// loaded terrain differs.
constexpr uint32_t kShownBit = 0x400000;
constexpr uint32_t kMapPointLevel = 0x10000;
constexpr int kMapPointValueShift = 17;
constexpr uint32_t kMapPointValueMask = 0xFFF;
constexpr int kHeavyRainCover = 204;

// True only when the bit goes from off to on; a world that was already shown, or is being hidden,
// gives false.
bool JustShown(uint32_t before, uint32_t after) { return !(before & kShownBit) && (after & kShownBit); }

}  // namespace

int CWorld::Rain(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                 int32_t intensity) {
  return weather ? weather->Rain(x, y, radius, growth, active, decay, intensity, -1) : 0;
}

int CWorld::Snow(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                 int32_t intensity) {
  return weather ? weather->Snow(x, y, radius, growth, active, decay, intensity) : 0;
}

int CWorld::Storm(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                  int32_t rainIntensity, int32_t frequency, int32_t level, CPlayer* owner) {
  return weather ? weather->Storm(x, y, radius, growth, active, decay, rainIntensity, frequency, level, owner) : 0;
}

int CWorld::MeteorRain(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                       int32_t frequency, int32_t level, int32_t direction, int32_t elevation, CPlayer* owner) {
  if (!weather) return 0;
  return weather->MeteorRain(x, y, radius, growth, active, decay, frequency, level, direction, elevation, owner);
}

int CWorld::Wind(int32_t growth, int32_t active, int32_t decay, int32_t strength, int32_t direction) {
  return weather ? weather->Wind(growth, active, decay, strength, direction) : 0;
}

int CWorld::RemoveCloud(int32_t x, int32_t y) { return weather ? weather->RemoveCloud(x, y) : 0; }

int CWorld::Lighting(int32_t x, int32_t y, int32_t strength, CPlayer* owner) {
  return weather ? weather->Lighting(x, y, strength, owner) : 0;
}

int CWorld::Meteor(int32_t x, int32_t y, int32_t strength, CPlayer* owner) {
  return weather ? weather->Meteor(x, y, strength, owner) : 0;
}

int CWorld::GetWeatherState() const { return weather && weather->IsRaining() ? 1 : 0; }

int CWorld::IsSnowing() const { return weather && weather->IsSnowing() ? 1 : 0; }

int CWorld::IsUnderHeavyRain(int x, int y, int flag) const {
  // The cell is checked before it is used as an index, and cloud cover counts only while it rains.
  if (flag != 0 || !IsGridCell(x, y) || !GetWeatherState()) return 0;
  // The map holds one value per square, so cell coordinates are divided first; a cover of 204
  // counts as heavy, 203 does not.
  return CloudMap[y / kSquareCells][x / kSquareCells] >= kHeavyRainCover ? 1 : 0;
}

void CWorld::ClearCloudMap() {
  // The last square is taken from the last cell inside the area: a bottom of 16 ends at square 15
  // / 4 = 3, a bottom of 18 at 17 / 4 = 4.
  for (int sy = area.top / 4; sy <= (area.bottom - 1) / 4; ++sy) {
    for (int sx = area.left / 4; sx <= (area.right - 1) / 4; ++sx) {
      if (IsGridSquare(sx, sy)) CloudMap[sy][sx] = 0;
    }
  }
}

CPersistentObject* CWorld::GetLastAreaEffect() const {
  int n = areaEffects.GetSize();
  return n > 0 ? areaEffects[n - 1] : nullptr;
}

// Bits 0-7 hold x and bits 8-15 hold y, both relative to the area's corner, bit 16 the level and
// bits 17-28 the value. With the corner at 64, 32, the point 70, 40 on level 1 with value 5 packs
// to 0xB0806.
void CWorld::SetMapPoint(uint32_t key, int x, int y, int level, int32_t value) {
  // Each field kept to its bits, so a point outside the area cannot spill into the others.
  uint32_t packed = (uint32_t(x - area.left) & 0xFF) | (uint32_t(y - area.top) & 0xFF) << 8 |
                    (level != 0 ? kMapPointLevel : 0) | (uint32_t(value) & kMapPointValueMask) << kMapPointValueShift;
  mapPoints.Set(key, packed);
}

namespace {

// Coordinates are rebuilt from the area's corner, so the area must be the one the point was packed
// with. The level comes back as 0 or 1 and the value as 0 to 4095, so a stored -1 reads as 4095.
void UnpackMapPoint(const CGridRect& area, uint32_t packed, int* x, int* y, int* level, int32_t* value) {
  *x = area.left + int(packed & 0xFF);
  *y = area.top + int((packed >> 8) & 0xFF);
  *level = (packed & kMapPointLevel) ? 1 : 0;
  *value = int32_t((packed >> kMapPointValueShift) & kMapPointValueMask);
}

}  // namespace

int CWorld::FindMapPoint(uint32_t key, int* x, int* y, int* level, int32_t* value) const {
  uint32_t packed = 0;
  // A missing key leaves the caller's outputs untouched.
  if (!mapPoints.Find(key, &packed)) return 0;
  UnpackMapPoint(area, packed, x, y, level, value);
  return 1;
}

intptr_t CWorld::NextMapPoint(intptr_t iterator, uint32_t* key, int* x, int* y, int* level, int32_t* value) const {
  // An empty map returns 0 without writing the key or the other outputs.
  if (!mapPoints.GetCount()) return 0;
  uint32_t packed = 0;
  intptr_t next = mapPoints.Next(iterator, key, &packed);
  UnpackMapPoint(area, packed, x, y, level, value);
  return next;
}

void CWorld::AddMapSign(int32_t x, int32_t y, int32_t z, int32_t kind, int32_t time) {
  CMapSignPictures pictures;
  bool hasPictures = GameFlowServices().GetMapSignPictures(&pictures) != 0;
  // Kind 0 is the fallback when there are no pictures or the kind is out of range.
  if (!hasPictures || kind < 0 || kind >= pictures.count) kind = 0;
  int32_t timeValue = -1;
  if (time >= 0) {
    // With a picture value of 4, a time of 10 is stored as (10 - 1) / 4 = 2; without pictures it
    // is stored as 9. A negative time is stored as -1.
    timeValue = time - 1;
    if (hasPictures) {
      // The range is tested again because the fallback kind 0 is itself out of range when the
      // count is 0.
      int32_t per = pictures.values && kind < pictures.count ? pictures.values[kind] : 0;
      timeValue = per >= 1 ? timeValue / per : 0;
    }
  }
  mapSigns.Add(CMapSign{x, y, z, kind, timeValue, 0});
}

void CWorld::RemoveMapSign(int32_t x, int32_t y, int32_t z) {
  for (int i = 0; i < mapSigns.GetSize(); ++i) {
    CMapSign& sign = mapSigns[i];
    // The sign stays in the array with its time at 0, so indices do not shift, and every sign at
    // the position is marked.
    if (sign.x == x && sign.y == y && sign.z == z) sign.time = 0;
  }
}

// The new flags must already be in worldFlags; before carries the old ones for the comparison.
void CWorld::AfterFlagsChanged(uint32_t before) {
  // No panel refresh is asked for here, since the check below does it.
  if (JustShown(before, worldFlags)) UpdateTerrainTexture(0, 0);
  if (GameFlowServices().GetMapPanelWorld() == this && GameFlowServices().IsMapPanelActive())
    WorldServices().RefreshMapPanelMasks();
}

void CWorld::SetFlagsAllWorlds(uint32_t flags) {
  uint32_t before = worldFlags;
  // The adjusted value can differ from the argument, so the steps below read worldFlags.
  worldFlags = AdjustDisplayBits(flags);
  uint32_t modeFlags = 0;
  // The flags read here are not used; the call only tells whether there is a game mode object to
  // update.
  if (WorldServices().GetGameModeDisplayFlags(&modeFlags))
    WorldServices().SetGameModeDisplayFlags(worldFlags & kWorldGameModeBits);
  for (CWorld* other : WorldSlots.slots) {
    if (!other || other == this) continue;
    uint32_t otherBefore = other->worldFlags;
    // Each other world keeps its own bits outside the game mode mask and takes those inside it
    // from this world.
    other->worldFlags = AdjustDisplayBits((otherBefore & ~kWorldGameModeBits) | (worldFlags & kWorldGameModeBits));
    other->AfterFlagsChanged(otherBefore);
  }
  AfterFlagsChanged(before);
}

void CWorld::UpdateTerrainTexture(int force, int refreshPanel) {
  // A hidden world is not drawn even when force is set.
  if (!IsShown()) return;
  if (!force && terrainTexture && textureTerrainIdentity.bytes == LoadedTerrainIdentity.bytes) return;
  textureTerrainIdentity = LoadedTerrainIdentity;
  {
    // The renderer draws the current world, so this one is made current for the call and the
    // previous one is restored at the end of the block.
    CCurrentWorld current(this);
    WorldServices().RenderTerrainPreview(this, &terrainTexture);
  }
  if (refreshPanel && GameFlowServices().GetMapPanelWorld() == this && IsShown() &&
      WorldServices().GetMapPanelTexture() != terrainTexture)
    WorldServices().RefreshMapPanelMasks();
}
