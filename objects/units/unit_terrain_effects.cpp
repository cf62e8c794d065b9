// The effects a ground unit shows by the terrain it moves over: the trail while moving, the
// effect slot of shallow and deep ground, and the splash into a cell of water.
#include "core/random.h"
#include "objects/effects/attached_effect.h"
#include "objects/effects/explosion.h"
#include "objects/units/unit.h"
#include "world/class_registry.h"
#include "world/level_grid.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/param_records.h"

namespace {

// Chooses effects by terrain code from words of the unit's record and keeps the running ones in
// two slot pairs, A and B. StartMovingEffects puts the trail in A and leaves B to
// SetMovingTerrainEffect, while SetStandingTerrainEffect empties A and keeps at most a deep-ground
// effect in B. These changes go through SetTerrainEffect, which stops the old pair before
// NewTerrainEffect builds a replacement. The splash stands apart: it takes no slot and is limited
// by a mark on the grid cell. A record word of 0 or -1 means no effect.
constexpr int kOwnPosition = 50;  // the unit's own position, and no second effect
// Bit of CellFootprintMap; a cell that has it gets no further splash.
constexpr uint8_t kSplashShown = 0x4;

// Record words of the terrain effects.
enum : int {
  eCellMovingEffect = 36,
  eCellShallowEffect = 38,
  eCellDeepMovingEffect = 40,
  eCellDeepStandingEffect = 42,
  eCellSplash = 44,
};

bool IsDeep(int terrain) { return terrain >= 8 && terrain <= 10; }
bool IsShallow(int terrain) { return terrain == 1 || terrain == 3; }

// The effect is stopped while the slot still holds its reference, and the slot is then cleared so
// it cannot be released twice.
void StopEffect(CGameObject*& slot) {
  if (auto* effect = dynamic_cast<CAttachedEffect*>(slot)) effect->Stop();
  ReleasePersistentRef(slot);
  slot = nullptr;
}

}  // namespace

int32_t CUnit::RecordWord(int n) const { return record ? record->GetCell(n) : 0; }

// Hands the caller a reference to keep in a slot, or null if the type, the attach point or Init
// fails.
CGameObject* CUnit::NewTerrainEffect(int32_t type, int point, int drift, int followHeading) {
  // Only attached effects: a word that names another kind of type shows nothing.
  const CParamRecord* effectRecord = GetParamRecord(type);
  if (!effectRecord || !IsKindOf(effectRecord->GetClassId(), kClassIdAttachedEffect)) return nullptr;
  CPosition at = GetPosition();
  CPosition offset;
  if (point != kOwnPosition) {
    if (!model || !ModelServices().RotateAttachPoint(model, point, heading, &offset)) return nullptr;
    // The sums wrap at 16 bits, which lets an unsigned offset act as a negative one: 1000 with an
    // offset of 65526 (-10) gives 990.
    at = {static_cast<uint16_t>(at.x + offset.x), static_cast<uint16_t>(at.y + offset.y),
          static_cast<uint16_t>(at.z + offset.z)};
  }
  auto* effect = new CAttachedEffect;
  if (!effect->Init(type)) {
    ReleasePersistentRef(effect);
    return nullptr;
  }
  if (followHeading)
    effect->SetFlags38();
  else
    effect->SetFlags28();
  effect->SetPosition(at, GetAngles(), 1);
  effect->Attach(this);
  effect->SetFollow();
  if (!drift) effect->SetVisible();
  return effect;
}

// Type -1 just clears the pair. A pointB of kOwnPosition or more leaves the second slot empty.
void CUnit::SetTerrainEffect(int slot, int32_t type, int pointA, int pointB, int drift, int followHeading) {
  CGameObject** effects = slot == eEffectSlotA ? effectSlotA : effectSlotB;
  StopEffect(effects[0]);
  if (type != -1) effects[0] = NewTerrainEffect(type, pointA, drift, followHeading);
  StopEffect(effects[1]);
  if (type != -1 && pointB < kOwnPosition) effects[1] = NewTerrainEffect(type, pointB, drift, followHeading);
}

void CUnit::SetMovingTerrainEffect(int terrain, int previousTerrain, int level, bool crossing) {
  int32_t deep = RecordWord(eCellDeepMovingEffect), shallow = RecordWord(eCellShallowEffect);
  if (IsDeep(terrain) && deep && deep != -1) {
    // When crossing between two deep cells, say 8 to 9, the running effect goes on; from 3 to 8 it
    // is started anew.
    if (!crossing || !IsDeep(previousTerrain)) SetTerrainEffect(eEffectSlotB, deep, 42, 43, 0, 1);
  } else if (IsShallow(terrain) && shallow && shallow != -1) {
    // Shallow ground carries its effect on in the same way, but only at level 0; at other levels
    // each call restarts it.
    if (!crossing || level != 0 || !IsShallow(previousTerrain)) SetTerrainEffect(eEffectSlotB, shallow, 38, 39, 1, 1);
  } else {
    SetTerrainEffect(eEffectSlotB, -1, kOwnPosition, kOwnPosition, 1, 1);
  }
}

void CUnit::SetStandingTerrainEffect(int terrain) {
  SetTerrainEffect(eEffectSlotA, -1, kOwnPosition, kOwnPosition, 1, 1);
  int32_t deep = RecordWord(eCellDeepStandingEffect);
  bool shown = IsDeep(terrain) && deep && deep != -1;
  SetTerrainEffect(eEffectSlotB, shown ? deep : -1, kOwnPosition, kOwnPosition, 0, 1);
}

void CUnit::StartMovingEffects(int terrain, int level) {
  int32_t moving = RecordWord(eCellMovingEffect);
  if (moving && moving != -1) SetTerrainEffect(eEffectSlotA, moving, 40, 41, 1, 1);
  // Passing crossing as false makes the effect start even though both terrains are the same.
  SetMovingTerrainEffect(terrain, terrain, level, false);
}

void CUnit::SpawnTerrainSplash(int terrain, int cellX, int cellY, int level) {
  int32_t splash = RecordWord(eCellSplash);
  // IsGridCell must come before the map lookup, as it guards the indexes.
  if (!IsShallow(terrain) || !IsGridCell(cellX, cellY) || (CellFootprintMap[cellY][cellX] & kSplashShown) || !splash ||
      splash == -1)
    return;
  // A category without records has no splash to choose (the choice divides by their count).
  CParamType* category = GetParamType(splash >> 16);
  int count = category ? category->GetRecordCount() : 0;
  if (count <= 0) return;
  // The upper half of the word names the category and the lower half is replaced by a random
  // record: 0x00050002 with 3 records and a draw of 7 gives 0x00050001.
  int32_t type = (splash & ~0xFFFF) | (EffectsGenerator.Next() % count);
  auto* explosion = new CExplosion;
  if (explosion->Init(type)) {
    explosion->SetPosition(GetPosition(), GetAngles(), 1);
    MarkCellFootprint(*explosion);
  }
  // The reference taken at creation is dropped whether or not Init succeeded; the unit keeps no
  // link to the explosion.
  ReleasePersistentRef(explosion);
}
