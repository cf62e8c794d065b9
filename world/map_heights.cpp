// Heights and slopes of map objects on the ground, on liquids and on passive pieces, the surface
// heights of cells, and the layer kinds, walking heights and lights that objects write.
#include "world/map_object.h"

#include <cmath>

#include "core/math_tables.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/map_hooks.h"
#include "world/object_services.h"
#include "world/param_records.h"

namespace {

// Angle steps per radian (256 per turn).
constexpr double kStepsPerRadian = 40.74486710170301;
constexpr int kShoreDepth = 32;   // the shore stands this far below the liquid surface
constexpr int kFlyingLift = 64;   // flying objects stay this far above the ground
constexpr int kLightBase = 384;   // layer heights above this shade the cell
// The furthest a floating object's roll may stray from its target, in angle steps: 16 of 256 is
// 22.5 degrees.
constexpr int kFloatingReach = 16;

// Cell kinds of liquids.
constexpr int kKindShore = 6;
constexpr int kKindWater = 8;
constexpr bool IsLavaKind(int kind) { return kind == 9 || kind == 10; }

// Keeps sample points on the 16-bit map: -40 becomes 0, where a plain cast would wrap to the
// opposite edge.
uint16_t Clamp16(int value) { return static_cast<uint16_t>(value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : value); }

int AngleOf(int rise, int run) {
  // Equal rise and run give 32 steps, an eighth of a turn. The fraction is cut toward zero, and a
  // negative angle wraps when stored in a byte, so -32 is kept as 224. A run of 0 is allowed and
  // gives a quarter turn for any rise but 0.
  return static_cast<int>(std::atan2(static_cast<double>(rise), static_cast<double>(run)) * kStepsPerRadian);
}

int GroundAt(CPosition position) { return GetGroundHeightAt(&position); }
int LiquidAt(CPosition position) { return GetLiquidHeightAt(&position); }
int ShoreAt(CPosition position) {
  // The higher of the ground and 32 below the liquid: with liquid at 1050 the shore is 1018, so
  // ground at 1000 gives 1018 and ground at 1030 gives 1030.
  int ground = GroundAt(position), shore = LiquidAt(position) - kShoreDepth;
  return ground > shore ? ground : shore;
}

int PassiveTopHeight(const CMapObject& piece) {
  // Without the hook the piece's own height is used, with the three level bits of z masked off.
  return MapHooks().passiveTopHeight ? MapHooks().passiveTopHeight(&piece) : piece.z & 0x1FFF;
}

// The top of the passive piece of a cell of kind 5, or the cell's terrain height without one.
int PassivePieceHeight(int cellX, int cellY) {
  CRefPtr<CMapObject> piece;
  GetCellKind(cellX, cellY, 0, &piece);
  return piece ? PassiveTopHeight(*piece.GetHeldObject()) : TerrainHeights[cellY][cellX];
}

CPosition CellCentre(int cellX, int cellY, uint16_t levelBits) {
  return {static_cast<uint16_t>(cellX * 256 + 128), static_cast<uint16_t>(cellY * 256 + 128), levelBits};
}

uint8_t LightNibble(int height) {
  // Rounds up in steps of 64 above the base: 385 to 448 give 1, 449 gives 2, and from 1281 on it
  // is 15. Callers must pass a height above the base, as a low one would come out negative.
  int level = (height - kLightBase + 63) / 64;
  return static_cast<uint8_t>(level > 15 ? 15 : level);  // more would run into the next cell's nibble
}

void SetLightNibble(int cellX, int cellY, uint8_t value) {
  // One byte lights two cells, the even column in the high nibble and the odd one in the low.
  // Writing 9 into 0x35 gives 0x95 for an even column and 0x39 for an odd one. The value must not
  // exceed 15.
  uint8_t& pair = HalfCellLight[cellY][cellX / 2];
  pair = (cellX & 1) ? static_cast<uint8_t>((pair & 0xF0) | value) : static_cast<uint8_t>((pair & 0x0F) | value << 4);
}

}  // namespace

int CMapObject::HeightMode() const { return record ? record->GetCell(eCellHeightMode) : eHeightNone; }

int CMapObject::SurfaceHeightAt(CPosition position, bool* liquid) const {
  *liquid = false;
  int level = position.z >> 13;
  int kind = LevelCellKind(CellWordTable[position.y >> 8][position.x >> 8], level);
  // Only units with a record can ride on a liquid; everything else is measured on the ground
  // beneath it.
  if (IsKindOf(GetClassId(), kClassIdUnit) && record) {
    bool anyClass = (record->GetCell(eCellMovement) & kMovementAnyClass) != 0;
    bool onWater = anyClass || record->GetCell(eCellWaterClass) != 0;
    bool onLava = anyClass || record->GetCell(eCellLavaClass) != 0;
    if ((kind == kKindWater && onWater) || (IsLavaKind(kind) && onLava)) {
      *liquid = true;
      return LiquidAt(position);
    }
    // The shore leaves the liquid flag false, so AdjustToGround does not sink a unit there by the
    // shore depth.
    if (kind == kKindShore && onWater) return ShoreAt(position);
  }
  return GroundAt(position);
}

void CMapObject::RockOnLiquid(CAngles* angles, int rise) const {
  int cellX = x >> 8, cellY = y >> 8;
  // Bit 3 of the tick lets the roll change for eight ticks and rest for eight. The cell product
  // shifts the phase, so objects in different cells need not rock together.
  if (((cellX * cellY) ^ GameTick) & 8) return;
  uint16_t extents[4] = {};
  if (model) ModelServices().GetBaseExtents(model, extents);
  int target = AngleOf(rise, extents[1]);
  // The signed byte takes the short way round the circle: roll 250 against target 4 is -10, not
  // 246.
  int offset = static_cast<int8_t>(angles->roll - target);
  if (offset > kFloatingReach) angles->roll = static_cast<uint8_t>(target + kFloatingReach);
  if (offset < -kFloatingReach) angles->roll = static_cast<uint8_t>(target - kFloatingReach);
  int draw = GameGenerator.Next() * 48 / 32767;
  // The chance to roll up shrinks as the roll rises. At the target, draws below 16 go up, 16 to 31
  // go down and the rest do nothing; 16 steps above it no draw from 0 up goes up, and 16 below it
  // all draws under 32 do. This keeps the rocking around the target.
  if (draw < static_cast<int8_t>(target + kFloatingReach - angles->roll)) {
    ++angles->roll;
  } else if (draw < 32) {
    --angles->roll;
  }
}

int CMapObject::AdjustToGround(CPosition* position, CAngles* angles, int adjust, int heightOnly) {
  uint16_t levelBits = position->z & 0xE000;
  // Any level but the surface is flat at kGroundHeight. With adjust 0 the height is only reported;
  // the surface branches below do not look at adjust.
  if (levelBits) {
    if (!adjust) return position->z & 0x1FFF;
    position->z = levelBits | kGroundHeight;
    if (!heightOnly) angles->pitch = angles->roll = 0;
    return kGroundHeight;
  }
  int cellX = position->x >> 8, cellY = position->y >> 8;
  // A passive piece gives one flat top for the whole cell, so no corners are sampled and the
  // object stands level.
  if (CellKindNibble(CellWordTable[cellY][cellX]) == kCellKindPassive) {
    int height = PassivePieceHeight(cellX, cellY);
    position->z = static_cast<uint16_t>(levelBits | (height & 0x1FFF));
    if (!heightOnly) angles->pitch = angles->roll = 0;
    return height;
  }
  // Corner samples write to a flag of their own. Only the centre's flag may decide whether the
  // object is lowered into the liquid further down.
  bool liquid = false, sampleLiquid = false;
  int centre = SurfaceHeightAt(*position, &liquid);
  uint16_t extents[4] = {};
  if (model) ModelServices().GetBaseExtents(model, extents);
  int front = extents[0], left = extents[1], right = extents[2], back = extents[3];
  float s = SinTable[angles->heading], c = CosTable[angles->heading];
  int o0 = static_cast<int>(front * c - left * s), o1 = static_cast<int>(right * c + front * s);
  int o2 = static_cast<int>(back * c + right * s), o3 = static_cast<int>(back * s - left * c);
  auto sample = [&](int dx, int dy) {
    CPosition at{Clamp16(position->x + dx), Clamp16(position->y + dy), position->z};
    return SurfaceHeightAt(at, &sampleLiquid);
  };
  // The corners front-right, back-right, back-left and front-left as the heading turns them.
  int h0 = sample(o0, -o1), h2 = sample(-o0, o1), h1 = sample(o2, -o3), h3 = sample(-o2, o3);
  // The height never falls below the centre's, and the mean of two opposite corners can raise it:
  // centre 100 with corners 140 and 100 gives 120.
  int height = centre;
  if ((h0 + h2) / 2 > height) height = (h0 + h2) / 2;
  if ((h1 + h3) / 2 > height) height = (h1 + h3) / 2;
  int mode = HeightMode();
  if (!heightOnly) {
    int highest = h0;
    for (int h : {h1, h2, h3}) highest = h > highest ? h : highest;
    // The slope toward the side of the highest corner: up toward the front or the right.
    bool frontHigher = highest == h0 || highest == h3;
    // With the front corners at 140, the back ones at 100 and the height at 120, the rise is 20;
    // over a front extent of 64 that makes a pitch of 12 steps. A higher back makes the rise
    // negative.
    int pitchRise = frontHigher ? (h0 + h3) / 2 - height : height - (h1 + h2) / 2;
    bool rightHigher = highest == h0 || highest == h1;
    int rollRise = rightHigher ? (h0 + h1) / 2 - height : height - (h2 + h3) / 2;
    angles->pitch = static_cast<uint8_t>(AngleOf(pitchRise, front));
    if (mode == eHeightSlope) angles->roll = static_cast<uint8_t>(AngleOf(rollRise, left));
    if (mode == eHeightFloating) RockOnLiquid(angles, rollRise);
    if (mode == eHeightFlying && IsKindOf(GetClassId(), kClassIdFlyingUnit))
      angles->roll = MapHooks().bankAngle ? MapHooks().bankAngle(this) : 0;
  }
  // Sinking and lift come after the slopes, which need the height of the surface itself.
  if (mode == eHeightSlope && liquid) height -= kShoreDepth;
  if (mode == eHeightFlying) height += kFlyingLift;
  // Only 13 bits fit beside the level, while the returned height is not cut.
  position->z = static_cast<uint16_t>(levelBits | (height & 0x1FFF));
  return height;
}

void CMapObject::SettleOnGround() {
  int mode = HeightMode();
  if (!(mode & 3) || IsAirUnit(*this)) return;
  // Works on copies and takes back only z, pitch and roll. As x and y stay, the object's square
  // does not change and its list entry remains right.
  CPosition position = GetPosition();
  CAngles angles = GetAngles();
  AdjustToGround(&position, &angles, 1, 0);
  z = position.z;
  pitch = angles.pitch, roll = angles.roll;
}

int CMapObject::GetGroundHeight(int cellX, int cellY, int flat) const {
  if (!IsGridCell(cellX, cellY)) return kGroundHeight;
  int mode = HeightMode();
  bool liquid = false;
  int height = kGroundHeight;
  uint16_t levelBits = z & 0xE000;
  // Flat asks for the plain level height and reads no terrain. The flying lift is still added
  // below.
  if (!flat) {
    if (!levelBits && CellKindNibble(CellWordTable[cellY][cellX]) == kCellKindPassive) {
      height = PassivePieceHeight(cellX, cellY);
    } else {
      height = SurfaceHeightAt(CellCentre(cellX, cellY, levelBits), &liquid);
    }
  }
  if (mode == eHeightSlope && liquid) height -= kShoreDepth;
  if (mode == eHeightFlying) height += kFlyingLift;
  return height;
}

int GetCellSurfaceHeight(int cellX, int cellY) {
  if (!IsGridCell(cellX, cellY)) return kGroundHeight;
  CPosition centre = CellCentre(cellX, cellY, 0);
  // Goes by the cell alone, unlike SurfaceHeightAt: a liquid cell gives the liquid's height
  // whoever may stand there.
  switch (CellKindNibble(CellWordTable[cellY][cellX])) {
    case kCellKindPassive:
      return PassivePieceHeight(cellX, cellY);
    case 8:
    case 9:
    case 10:
    case 14:
      return LiquidAt(centre);
    case kKindShore:
      return ShoreAt(centre);
    default:
      return GroundAt(centre);
  }
}

void SetCellLayerKind(int kind, int cellX, int cellY, int level, int height) {
  if (!IsGridCell(cellX, cellY) || level < 0 || level > 1) return;
  WriteLayerKind(cellX, cellY, level, kind);
  int base = level == 0 ? TerrainHeights[cellY][cellX] : kGroundHeight;
  // Kind 0 puts the height back to the base. On the surface, terrain 500 with an object of 640
  // stores 1140 and a light nibble of 4.
  LevelHeights[level][cellY][cellX] = static_cast<uint16_t>(base + (kind ? height : 0));
  // Clearing must pass the height that was set: with kind 0 and a height of 384 or less the old
  // light nibble stays.
  if (level == 0 && height > kLightBase) SetLightNibble(cellX, cellY, kind ? LightNibble(height) : 0);
}

void SetCellLightLevel(int set, int cellX, int cellY, int height) {
  if (!IsGridCell(cellX, cellY)) return;
  // Clearing works for any height, but setting with a height at or below the base leaves the old
  // nibble in place.
  if (!set) {
    SetLightNibble(cellX, cellY, 0);
  } else if (height > kLightBase) {
    SetLightNibble(cellX, cellY, LightNibble(height));
  }
}
