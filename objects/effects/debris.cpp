// Debris: the throw, the arc or fall, the landing with what it makes, and the stored form.
#include "objects/effects/debris.h"

#include "core/math_tables.h"
#include "core/object_stream.h"
#include "core/stream.h"
#include "objects/effects/attached_effect.h"
#include "objects/effects/explosion.h"
#include "world/area_effect.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/param_database.h"
#include "world/param_records.h"

namespace {

// A value spread between three quarters and one and a quarter of itself by the draw.
int Spread(int r, int value) { return (r % value) / 2 + (3 * value) / 4; }

// With no current area the answer is false, so debris that enters another cell is then removed.
bool InCurrentArea(int cellX, int cellY) {
  CGridRect area;
  if (!GetCurrentWorldArea(&area)) return false;
  return area.Contains(cellX, cellY);
}

}  // namespace

void LaunchDebris(CGameObject* object, const CPosition& position, const CAngles& angles) {
  if (auto* debris = dynamic_cast<CDebris*>(object)) debris->Launch(position, angles);
}

CDebris::~CDebris() { ReleasePersistentRef(trailEffect); }

int CDebris::Init(int32_t type) {
  if (!CTransient::Init(type)) return 0;
  // The record is read without a test, relying on the base Init having succeeded.
  return SetLifetime(record->GetCell(eCellDebrisLife));
}

void CDebris::Launch(const CPosition& position, const CAngles& angles) {
  SetPosition(position, angles, 1);
  // A single draw feeds speed, distance, pitch and heading, so they vary together. Spread turns a
  // value of 100 into 75 to 124.
  int r = EffectsGenerator.Next();
  int speed = record ? record->GetCell(eCellDebrisSpeed) : 0;
  int pitchMost = record ? record->GetCell(eCellLaunchPitch) : 0;
  int distance0 = record ? (record->GetCell(eCellThrowDistance) & 0xFFFFFF) * 64 : 0;
  if (speed <= 0) speed = 5;
  if (pitchMost >= 63) pitchMost = 62;
  speed = Spread(r, speed);
  if (speed < 1) speed = 1;  // a record speed of 1 spreads to 0, which would divide by zero below
  // Spread takes a remainder by its value, so a distance of 0 must not reach it; the pitch below
  // is guarded for the same reason.
  int distance = distance0 ? Spread(r, distance0) : 0;
  if (pitchMost > 0) pitchMost = Spread(r, pitchMost);
  // Spread can lift 62 to 76, so the pitch is capped again. A quarter turn is 64, and 63 keeps the
  // tangent used in Tick finite.
  pitch = static_cast<uint8_t>(pitchMost > 63 ? 63 : pitchMost);
  // The masked bit is 0 or 32, so the heading swings 16 steps to one side or the other.
  heading = static_cast<uint8_t>(heading + (r & 32) - 16);
  int steps = distance / speed;
  if (steps == 0) steps = 1;
  pitch16 = static_cast<int32_t>(pitch) << 16;
  if (pitch16 > 0) {
    // The pitch is held in 16.16 fixed point and set to go from its start to the opposite over the
    // flight: 40 over 20 steps drops 4 a tick and is level after 10.
    pitchRate = (2 * pitch16) / steps;
    speedH = distance / steps;
    velX = Nearest(SinTable[heading] * speedH);
    velY = -Nearest(CosTable[heading] * speedH);
  } else {
    pitchRate = 0;
    // With no upward pitch, Tick uses velY as the falling speed, so it must start at zero; on an
    // arc it is the step along y.
    velY = 0;
  }
  int32_t trailType = record ? record->GetHandleCell(eCellTrailEffect) : -1;
  if (trailType != -1) {
    auto* effect = new CAttachedEffect;
    if (effect->Init(trailType)) {
      effect->SetPosition(GetPosition(), GetAngles(), 1);
      effect->SetVisible();
      ReleasePersistentRef(trailEffect);
      trailEffect = effect;
    } else {
      ReleasePersistentRef(effect);
    }
  }
  // Enough ticks to cover 384 units, a cell and a half: a speed of 5 gives 77. During them
  // GroundUnder looks at the bare terrain on level 0, not at LevelHeights.
  graceTicks = 384 / speed + 1;
}

// Each call inside the grid uses up a grace tick, so call it once per tick. Off the grid the
// ground is 0, which no height lies below.
int CDebris::GroundUnder(const CPosition& point) {
  int cellX = point.x >> 8, cellY = point.y >> 8, level = point.z >> 13;
  if (!IsGridCell(cellX, cellY)) return 0;
  if (graceTicks > 0) {
    --graceTicks;
    return level == 0 ? TerrainHeights[cellY][cellX] : kGroundHeight;
  }
  return level <= 1 ? LevelHeights[level][cellY][cellX] : kGroundHeight;
}

int CDebris::Tick(int step) {
  if (!CGameObject::Tick(step)) return 0;
  if (--lifetime < 1) {
    Land();
    RemoveFromWorld(0);
    return 0;
  }
  CPosition next = GetPosition();
  CAngles angles = GetAngles();
  int nz;
  if (pitchRate < 1) {
    // After a flat launch the drops grow by 7 a tick: 0, 7, 14, 21.
    nz = z - 7 * velY;
    ++velY;
    angles.roll = 0;
  } else {
    pitch16 -= pitchRate;
    int p = static_cast<int8_t>(pitch16 >> 16);
    // True on the tick where the pitch turns from level or rising to falling; a rate of 4 becomes
    // 6, so the way down is steeper than the way up.
    if (static_cast<int8_t>(pitch) >= 0 && p < 0) pitchRate += pitchRate / 2;  // past the apex
    if (p < -60) {
      p = -60;
      pitchRate = 0;
    }
    next.x = static_cast<uint16_t>(x + velX);
    next.y = static_cast<uint16_t>(y + velY);
    nz = z + Nearest(TanTable[static_cast<uint8_t>(p)] * speedH);
    angles = CAngles{heading, static_cast<uint8_t>(p), 0};
  }
  nz = static_cast<int16_t>(nz);
  // Held at 0, since a negative height would wrap to a very large one.
  next.z = static_cast<uint16_t>(nz < 0 ? 0 : nz);
  int cellX = next.x >> 8, cellY = next.y >> 8;
  // Tested just when the cell changes. Debris leaving the area goes without Land, so it makes no
  // explosion and no pieces.
  if ((cellX != x >> 8 || cellY != y >> 8) && !InCurrentArea(cellX, cellY)) {
    RemoveFromWorld(0);
    return 0;
  }
  if ((next.z & 0x1FFF) < GroundUnder(next)) {
    // SetPosition has not run yet, so the landing happens at the last point above the ground.
    Land();
    RemoveFromWorld(0);
    return 0;
  }
  next.x = static_cast<uint16_t>(next.x + driftX);
  next.y = static_cast<uint16_t>(next.y + driftY);
  angles.heading = static_cast<uint8_t>(angles.heading + headingTurn);
  angles.roll = static_cast<uint8_t>(angles.roll + rollTurn);
  spinAngle = static_cast<uint8_t>(spinAngle + spinStep);
  SetPosition(next, angles, 3);
  if (trailEffect) trailEffect->FollowTo(next, 0);
  return 1;
}

void CDebris::Land() {
  if (!record) return;
  CAngles flat{heading, 0, 0};
  int32_t landing = record->GetHandleCell(eCellLanding);
  const CParamRecord* landingRecord = GetParamRecord(landing);
  // The class of the landing record decides between an explosion and an area effect; -1 makes
  // neither.
  if (landingRecord && IsKindOf(landingRecord->GetClassId(), kClassIdExplosion)) {
    int32_t chosen = -1;
    if (ChooseRecordVariant(landing, GetPosition(), &chosen)) SpawnExplosionAt(chosen, GetPosition(), flat);
  } else if (landing != -1) {
    auto* effect = new CAreaEffect;
    effect->InitAt(landing, nullptr, GetPosition(), flat, 0x7FFF);
    ReleasePersistentRef(effect);
  }
  for (int n = 0; n < 4; ++n) {
    // Each piece takes three record words, the first its type and the second a heading offset, so
    // an offset of 128 throws it backwards. A type of -1 skips that entry, and pieces may have
    // pieces of their own.
    int32_t type = record->GetHandleCell(eCellFirstPiece + 3 * n);
    if (type == -1) continue;
    auto* piece = new CDebris;
    if (piece->Init(type)) {
      uint8_t offset = static_cast<uint8_t>(record->GetCell(eCellFirstPiece + 3 * n + 1));
      piece->Launch(GetPosition(), CAngles{static_cast<uint8_t>(heading + offset), 0, 0});
    }
    ReleasePersistentRef(piece);
  }
}

// Just drops the reference. RemoveFromWorld stops the trail effect first, so that it ages out by
// itself after the debris is gone.
void CDebris::ReleaseLinks(int mode) {
  ReleasePersistentRef(trailEffect);
  trailEffect = nullptr;
  CTransient::ReleaseLinks(mode);
}

void CDebris::RemoveFromWorld(int mode) {
  if (trailEffect) {
    trailEffect->Stop();
    ReleasePersistentRef(trailEffect);
    trailEffect = nullptr;
  }
  CTransient::RemoveFromWorld(mode);
}

int CDebris::Load(CStream& stream) {
  if (!CTransient::Load(stream)) return 0;
  stream.ReadDword(velX).ReadDword(velY).ReadDword(speedH).ReadDword(pitch16).ReadDword(pitchRate).ReadDword(
      graceTicks);
  ReleasePersistentRef(trailEffect);
  trailEffect = nullptr;
  ReadObjectRef(stream, trailEffect);
  // These are not in the stream, so loaded debris starts without drift or spin.
  driftX = driftY = 0;
  headingTurn = rollTurn = 0;
  spinAngle = spinStep = 0;
  return stream.GetError() == eStreamOk ? 1 : 0;
}

int CDebris::Save(CStream& stream) {
  if (!CTransient::Save(stream)) return 0;
  // The order has to match the reads in Load.
  for (int32_t value : {velX, velY, speedH, pitch16, pitchRate, graceTicks})
    stream.WriteDword(static_cast<uint32_t>(value));
  WriteObjectRef(stream, trailEffect);
  return stream.GetError() == eStreamOk ? 1 : 0;
}
