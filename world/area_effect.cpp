// The area effect's stages: set-up, timing, the point of each part and what each stage makes.
#include "world/area_effect.h"

#include "core/debug_screen.h"
#include "core/math_tables.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/object_hooks.h"
#include "world/param_database.h"
#include "world/param_names.h"
#include "world/param_records.h"
#include "world/world.h"
#include "world/world_hooks.h"

namespace {

// Stage k: the type at 20 + 5k, its step, heading offset and distance in the cells after it.
constexpr int kFirstStageCell = 20;
// Eight stages take cells 20 to 59; stage 2, for example, starts at cell 30 and has its heading
// offset in cell 32.
constexpr int kStageCells = 5;
constexpr int kStepOffset = 1, kHeadingOffset = 2, kDistanceOffset = 3;

// A part of a stage made by class id and bound to its type; null when it cannot be had.
CGameObject* MakePart(uint32_t classId, int32_t partType) {
  CGameObject* part = AsGameObject(CreateObjectById(classId));
  if (part && !part->Init(partType)) {
    ReleasePersistentRef(part);
    return nullptr;
  }
  return part;
}

}  // namespace

CAreaEffect::~CAreaEffect() { ReleasePersistentRef(source); }

void CAreaEffect::SetSource(CGameObject* object) {
  // The new reference is taken before the old one is dropped, so setting the same source again
  // cannot free it in between.
  if (object) object->AddRef();
  ReleasePersistentRef(source);
  source = object;
}

int32_t CAreaEffect::StageCell(int stageIndex, int offset) const {
  int cell = kFirstStageCell + kStageCells * stageIndex + offset;
  // Without a record each stage reads as type -1, the mark that ends the script.
  if (!record) return -1;
  return offset == 0 ? record->GetHandleCell(cell) : record->GetCell(cell);
}

int CAreaEffect::InitAt(int32_t effectType, CWorld* world, const CPosition& at, const CAngles& turned,
                        int effectValue) {
  if (!world) world = WorldSlots.current;
  if (!world) return 0;
  type = effectType;
  record = GetParamRecord(effectType);
  if (!record) return 0;
  position = at;
  angles = turned;
  value = static_cast<int16_t>(effectValue);
  stepCounter = 0;
  // An effect with no first stage counts as set up, but is neither queued nor ticked.
  if (StageCell(0, 0) == -1) return 1;
  stage = 0;
  nextStep = StageCell(0, kStepOffset);
  // Step 0 fires inside this call and leaves the counter at 1; an effect whose first stage comes
  // later is queued with the counter still at 0.
  if (nextStep == 0 && !Tick(world)) return 1;  // over before it was queued
  world->AddAreaEffect(this);
  return 1;
}

// Compares the counter as it was before this call's increment. With stages at steps 0, 0, 5 and 3,
// the first two fire in one call and the third in the call that finds 5; the fourth never fires,
// since 3 is already past and 0 is returned.
int CAreaEffect::Tick(CWorld* world) {
  int32_t old = stepCounter++;
  if (old != nextStep) return 1;
  for (;;) {
    SpawnStagePart(world, StageCell(stage, 0), StageCell(stage, kHeadingOffset), StageCell(stage, kDistanceOffset));
    if (stage == kStages - 1 || StageCell(stage + 1, 0) == -1) return 0;
    ++stage;
    nextStep = StageCell(stage, kStepOffset);
    if (nextStep == old) continue;  // stages of the same step fire in the same tick
    // A stage timed before the one just fired could never come: the effect is over.
    return nextStep > old ? 1 : 0;
  }
}

CPosition CAreaEffect::OffsetPosition(CWorld* world, int headingOffset, int distance) const {
  if (distance <= 0 || !world) return position;
  uint8_t a = static_cast<uint8_t>(angles.heading + headingOffset);
  // Positions count 256 units to a cell, so a quarter cell is 64 and a distance of 6 moves 384
  // units, a cell and a half.
  int d = distance * 64;
  CPosition moved{static_cast<uint16_t>(position.x + Nearest(SinTable[a] * d)),
                  static_cast<uint16_t>(position.y - Nearest(CosTable[a] * d)), position.z};
  int cellX = moved.x >> 8, cellY = moved.y >> 8;
  const CGridRect& area = world->area;
  // The right and bottom bounds are exclusive. A point outside falls back to the effect's own
  // position, so the part is still made.
  if (cellX < area.left || cellX >= area.right || cellY < area.top || cellY >= area.bottom) return position;
  return moved;
}

void CAreaEffect::SpawnStagePart(CWorld* world, int32_t partType, int headingOffset, int distance) {
  const CParamRecord* partRecord = GetParamRecord(partType);
  // A type without a record makes nothing, yet Tick goes on to the next stage as usual.
  if (!partRecord) return;
  uint32_t classId = partRecord->GetClassId();
  CPosition at = OffsetPosition(world, headingOffset, distance);
  const CObjectHooks& hooks = ObjectHooks();
  if (IsKindOf(classId, kClassIdExplosion)) {
    if (CGameObject* explosion = MakePart(kClassIdExplosion, partType)) {
      explosion->SetPosition(at, angles, 1);
      if (hooks.markExplosionCell) hooks.markExplosionCell(explosion);
      ReleasePersistentRef(explosion);
    }
  } else if (IsKindOf(classId, kClassIdAttachedEffect)) {
    if (CGameObject* effect = MakePart(kClassIdAttachedEffect, partType)) {
      effect->SetPosition(at, angles, 1);
      ReleasePersistentRef(effect);
    }
  } else if (IsKindOf(classId, kClassIdDebris)) {
    if (CGameObject* debris = MakePart(kClassIdDebris, partType)) {
      // Debris gets the heading offset in its angles as well as in its position; the other kinds
      // keep the effect's own heading.
      CAngles thrown{static_cast<uint8_t>(angles.heading + headingOffset), angles.pitch, angles.roll};
      if (hooks.launchDebris) hooks.launchDebris(debris, at, thrown);
      ReleasePersistentRef(debris);
    }
  } else if (IsKindOf(classId, kClassIdProjectile)) {
    if (hooks.projectileBlastAt) {
      hooks.projectileBlastAt(partType, at, angles, source);
    } else {
      DebugPrintf("Area effect stage skipped, no projectiles yet: %s\n", partRecord->GetName());
    }
  } else if (IsKindOf(classId, kClassIdAreaEffect)) {
    auto* nested = new CAreaEffect;
    // The source must be set before InitAt, which may fire step 0 stages at once and hand the
    // source to their projectile blasts.
    nested->SetSource(source);
    nested->InitAt(partType, world, at, angles, value);
    ReleasePersistentRef(nested);
  }
}

void CAreaEffect::CacheStagePart(CWorld* world, int32_t partType) {
  const CParamRecord* partRecord = GetParamRecord(partType);
  if (!partRecord) return;
  uint32_t classId = partRecord->GetClassId();
  if (IsKindOf(classId, kClassIdAreaEffect)) {
    auto* nested = new CAreaEffect;
    nested->InitAt(partType, world, CPosition(), angles, value);
    ReleasePersistentRef(nested);
    return;
  }
  // Binding the part to its type is all that is wanted here, so no position or hook call follows.
  // A projectile is made as an object, while SpawnStagePart leaves it to a hook.
  for (uint32_t partClass : {kClassIdExplosion, kClassIdAttachedEffect, kClassIdDebris, kClassIdProjectile}) {
    if (!IsKindOf(classId, partClass)) continue;
    ReleasePersistentRef(MakePart(partClass, partType));
    return;
  }
}

// Reads the fields in the exact order Save writes them, so the two must change together. The type
// is stored by name, and the record is looked up again from the handle that name gives. After a 0
// some fields may already be overwritten.
int CAreaEffect::Load(CStream& stream) {
  if (!CPersistentObject::Load(stream)) return 0;
  int32_t handle = -1;
  if (!ReadTypeName(stream, &handle)) return 0;
  uint16_t at[3];
  uint8_t turned[3];
  if (!ReadThreeShorts(stream, at) || !ReadThreeBytes(stream, turned)) return 0;
  stream.ReadDword(stepCounter).ReadDword(nextStep).ReadDword(stage);
  if (stream.GetError() != eStreamOk) return 0;
  type = handle;
  record = GetParamRecord(handle);
  position = {at[0], at[1], at[2]};
  angles = {turned[0], turned[1], turned[2]};
  // Save does not write the value, so a nested effect made after a load starts with 0.
  value = 0;
  ReleasePersistentRef(source);
  source = nullptr;
  // The stage picks the record cells to read; a stored 8 would reach cell 60, past the last stage.
  if (stage < 0 || stage >= kStages) {
    stream.SetError(eStreamMisuse);  // no such stage
    return 0;
  }
  return record ? 1 : 0;
}

int CAreaEffect::Save(CStream& stream) {
  if (!CPersistentObject::Save(stream)) return 0;
  WriteTypeName(stream, type);
  uint16_t at[3] = {position.x, position.y, position.z};
  uint8_t turned[3] = {angles.heading, angles.pitch, angles.roll};
  WriteThreeShorts(stream, at);
  WriteThreeBytes(stream, turned);
  stream.WriteDword(static_cast<uint32_t>(stepCounter))
      .WriteDword(static_cast<uint32_t>(nextStep))
      .WriteDword(static_cast<uint32_t>(stage));
  return stream.GetError() == eStreamOk ? 1 : 0;
}

void InstallAreaEffectHooks() {
  CObjectHooks& hooks = ObjectHooks();
  hooks.initAreaEffect = [](CPersistentObject* effect, int32_t type, CWorld* world, const CPosition& position,
                            const CAngles& angles, int value) {
    // The hook takes the base class, so an object of another class is answered with 0, nothing set
    // up.
    auto* area = dynamic_cast<CAreaEffect*>(effect);
    return area ? area->InitAt(type, world, position, angles, value) : 0;
  };
  hooks.cacheAreaEffectStage = [](CPersistentObject* effect, CWorld* world, int32_t type) {
    if (auto* area = dynamic_cast<CAreaEffect*>(effect)) area->CacheStagePart(world, type);
  };
  WorldHooks().tickAreaEffect = [](CPersistentObject* effect, CWorld* world) {
    auto* area = dynamic_cast<CAreaEffect*>(effect);
    // For an object of another class the 0 reads as a finished effect.
    return area ? area->Tick(world) : 0;
  };
}
