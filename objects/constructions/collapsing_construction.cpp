// The collapsing construction: its smoke, the collapse with its remains, sinking and shaking, and
// its stored form.
#include "objects/constructions/collapsing_construction.h"

#include <algorithm>

#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "objects/effects/attached_effect.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/param_records.h"

namespace {

// Smoke rises from these two attachment points of the model.
constexpr int kSmokePoint = 36;
// Cells of a collapse-type area effect (the death effect of cell 13).
constexpr int kCellCollapses = 16, kCellStandTicks = 17, kCellSinkTicks = 18;

// Runs a passive piece that smokes from two model points and, when its death effect is of the
// collapse type, goes down in stages instead of dying at once. Die only starts the countdown and
// stores the death arguments; Tick then lets the piece stand, spawns the remains, sinks and shakes
// it, and finally calls EndCollapse. The smoke effects are counted references, given up on
// removal, death, link release and destruction. The countdown and the smoke are part of the stored
// form, so a collapse can continue after loading.
bool Good(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

// Moves a coordinate to the middle of its 256-unit cell: 0x1234 becomes 0x1280.
uint16_t Centred(uint16_t v) { return static_cast<uint16_t>((v & 0xFF00) + 0x80); }

// The collapse-type death effect's record, or null.
const CParamRecord* CollapseRecord(const CParamRecord* record) {
  int32_t death = record ? record->GetHandleCell(eCellExplosion) : -1;
  const CParamRecord* effect = GetParamRecord(death);
  // The effect must be an area effect with a nonzero collapse cell; otherwise the piece dies the
  // ordinary way.
  if (!effect || !IsKindOf(effect->GetClassId(), kClassIdAreaEffect) || !effect->GetCell(kCellCollapses))
    return nullptr;
  return effect;
}

}  // namespace

CCollapsingConstruction::~CCollapsingConstruction() {
  for (CAttachedEffect*& effect : smoke) ReleasePersistentRef(effect);
}

int CCollapsingConstruction::PlaceAtCell(int cellX, int cellY, int level, uint8_t angle, int flags) {
  int result = CPassiveObject::PlaceAtCell(cellX, cellY, level, angle, flags);
  // Smoke is placed from the piece's position and heading, so it is made after the base placement.
  MakeSmoke();
  return result;
}

void CCollapsingConstruction::MakeSmoke() {
  int32_t type = record ? record->GetHandleCell(eCellPieceEffect) : -1;
  // No smoke without an effect type or a model, nor in the editor.
  if (type == -1 || !model || GameState == kGameStateEditor) return;
  for (int i = 0; i < 2; ++i) {
    CPosition offset;
    // A slot already filled is kept, so placing the piece again does not double its smoke. The
    // heading's top two bits give the quarter turn: 128 gives 2.
    if (smoke[i] || !ModelServices().RotateAttachPointQuarter(model, kSmokePoint + i, heading >> 6, &offset)) continue;
    auto* effect = new CAttachedEffect;
    if (effect->Init(type)) {
      effect->SetFollow();
      effect->BeginEnding();
      CPosition at{static_cast<uint16_t>(x + offset.x), static_cast<uint16_t>(y + offset.y),
                   static_cast<uint16_t>(z + offset.z)};
      effect->SetPosition(at, GetAngles(), 1);
      // The array takes over the reference from the creation; the failure branch releases it
      // instead.
      smoke[i] = effect;
    } else {
      ReleasePersistentRef(effect);
    }
  }
}

// Clears each slot after releasing it, so a second call, as when death is followed by removal,
// finds nothing to do.
void CCollapsingConstruction::StopSmoke() {
  for (CAttachedEffect*& effect : smoke) {
    if (!effect) continue;
    effect->Stop();
    ReleasePersistentRef(effect);
    effect = nullptr;
  }
}

void CCollapsingConstruction::ReleaseLinks(int mode) {
  for (CAttachedEffect*& effect : smoke) {
    // Here the effects are let go without being stopped, unlike in StopSmoke.
    ReleasePersistentRef(effect);
    effect = nullptr;
  }
  CPassiveObject::ReleaseLinks(mode);
}

void CCollapsingConstruction::RemoveFromWorld(int mode) {
  StopSmoke();
  CPassiveObject::RemoveFromWorld(mode);
}

void CCollapsingConstruction::OnKilled() {
  StopSmoke();
  CPassiveObject::OnKilled();
}

int CCollapsingConstruction::HighestFootprintHeight() const {
  CFootprint print(GetFootprint(heading));
  // The footprint is taken for the current heading, and the same quarter turn is passed on for the
  // heights. An empty footprint leaves -10.
  int highest = -10;
  int quadrant = heading >> 6;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (print.Has(row, column)) highest = std::max(highest, FootprintHeight(row, column, quadrant));
    }
  }
  return highest;
}

void CCollapsingConstruction::Die(int damage, uint32_t damageFlags) {
  const CParamRecord* collapse = CollapseRecord(record);
  if (!collapse) {
    CPassiveObject::Die(damage, damageFlags);
    return;
  }
  // Further deaths during a collapse are ignored, so the countdown and stored arguments are not
  // restarted.
  if (collapsing) return;
  m_flags &= ~kObjectAlive;
  SpawnExplosion();
  collapsing = 1;
  // The counter covers both stages: 40 standing and 20 sinking ticks give 60, and sinking begins
  // when it has fallen to 20.
  collapseTicks = static_cast<int16_t>(collapse->GetCell(kCellStandTicks) + collapse->GetCell(kCellSinkTicks));
  sinkTicks = static_cast<int16_t>(collapse->GetCell(kCellSinkTicks));
  // Kept because the remains are spawned in a later tick but need the arguments of this death.
  deathArg1 = damage;
  deathArg2 = static_cast<int32_t>(damageFlags);
  sinkDepth = static_cast<int16_t>(HighestFootprintHeight());
}

void CCollapsingConstruction::EndCollapse() {
  // Removal may drop the last other reference, yet the position and record are still read
  // afterwards.
  AddRef();
  // Undoes a shake left over from the last tick before the piece is taken out of the world.
  if ((x & 0x7F) || (y & 0x7F)) x = Centred(x), y = Centred(y);
  RemoveFromWorld(0);
  int32_t remainsType = record ? record->GetHandleCell(eCellRemains) : -1;
  int cellX = x >> 8, cellY = y >> 8, level = z >> 13;
  CPassiveObject* remains = nullptr;
  // Object lists are kept by squares of 4 by 4 cells, so cell 13 is looked up in square 3 and the
  // exact cell is compared inside.
  WalkSquareList(cellX >> 2, cellY >> 2, [&](CGameObject* entry) {
    auto* piece = dynamic_cast<CPassiveObject*>(entry);
    if (!piece || piece->typeId != remainsType || (piece->x >> 8) != cellX || (piece->y >> 8) != cellY ||
        (piece->z >> 13) != level)
      return false;
    remains = piece;
    return true;
  });
  if (remains) {
    remains->AddRef();
    // Remains that are touch objects keep the cell kinds as they are; others mark their cells.
    if (!IsKindOf(remains->GetClassId(), kClassIdTouchObject)) remains->SetCellKinds(kMarkCode, -1, -1, -1, -1);
    ReleasePersistentRef(remains);
  }
  ReleasePersistentRef(this);
}

int CCollapsingConstruction::Tick(int step) {
  AnimateAndLight(step);
  if (!collapsing) return 1;
  // Returns 0 on the tick that ends the collapse, after the piece has left the world.
  if (collapseTicks < 1) {
    EndCollapse();
    return 0;
  }
  // The counter drops by one per tick, so equality holds on a single tick: the remains appear just
  // as the sinking starts.
  if (collapseTicks == sinkTicks) SpawnRemains(deathArg1, static_cast<uint32_t>(deathArg2));
  // The test for a positive sinkTicks also guards the division below.
  if (collapseTicks <= sinkTicks && sinkTicks > 0) {
    // The step is a whole number: depth 1000 over 30 ticks sinks 33 a tick, 990 in all. Results
    // below 1 become 0, so the unsigned z does not wrap.
    int sunk = static_cast<int16_t>(z - sinkDepth / sinkTicks);
    z = static_cast<uint16_t>(sunk < 1 ? 0 : sunk);
    // A centred coordinate has its low seven bits clear. The offset runs from -16 to 15, so the
    // low byte stays within 0x70 to 0x8F and the piece never shakes out of its cell.
    if (!(x & 0x7F) && !(y & 0x7F)) {  // shakes on every other tick
      x = static_cast<uint16_t>(x + (GameGenerator.Next() & 31) - 16);
      y = static_cast<uint16_t>(y + (GameGenerator.Next() & 31) - 16);
    } else {
      x = Centred(x), y = Centred(y);
    }
  }
  --collapseTicks;
  return 1;
}

int CCollapsingConstruction::Load(CStream& stream) {
  if (!CPassiveObject::Load(stream)) return 0;
  // The 16-bit values travel unsigned and are cast back, so a depth of -10 is stored as 65526 and
  // returns as -10.
  uint16_t ticks = 0, sink = 0, depth = 0;
  stream.ReadDword(collapsing);
  ReadWord(stream, ticks);
  ReadWord(stream, sink);
  stream.ReadDword(deathArg1).ReadDword(deathArg2);
  ReadWord(stream, depth);
  collapseTicks = static_cast<int16_t>(ticks);
  sinkTicks = static_cast<int16_t>(sink);
  sinkDepth = static_cast<int16_t>(depth);
  for (CAttachedEffect*& effect : smoke) {
    // References held before loading are released first, or they would be lost when overwritten.
    ReleasePersistentRef(effect);
    effect = nullptr;
    ReadObjectRef(stream, effect);
  }
  return Good(stream) ? 1 : 0;
}

// The field order here is the format Load expects; the smoke references come last.
int CCollapsingConstruction::Save(CStream& stream) {
  if (!CPassiveObject::Save(stream)) return 0;
  uint16_t ticks = static_cast<uint16_t>(collapseTicks), sink = static_cast<uint16_t>(sinkTicks),
           depth = static_cast<uint16_t>(sinkDepth);
  stream.WriteDword(static_cast<uint32_t>(collapsing));
  WriteWord(stream, ticks);
  WriteWord(stream, sink);
  stream.WriteDword(static_cast<uint32_t>(deathArg1)).WriteDword(static_cast<uint32_t>(deathArg2));
  WriteWord(stream, depth);
  for (CAttachedEffect* effect : smoke) WriteObjectRef(stream, effect);
  return Good(stream) ? 1 : 0;
}
