// The unit base's life: construction, initialisation, stored form, the tick, hits, speech, the
// target and what it passes on to the parts in its equipment slots.
#include "world/unit_base.h"

#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/object_services.h"
#include "world/order.h"
#include "world/param_records.h"
#include "world/player_group.h"
#include "world/unit_hooks.h"

namespace {

bool Good(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

// The world the group belongs to; null without a group.
CWorld* WorldOf(const CPlayerGroup* group) { return group ? group->GetWorld() : nullptr; }

// Null also when the hook is not installed; OnHit then treats the source as one without an owner.
CGameObject* ProjectileOwner(const CGameObject* projectile) {
  return UnitHooks().projectileOwner ? UnitHooks().projectileOwner(projectile) : nullptr;
}

}  // namespace

CUnitBase::CUnitBase() { lights = 0; }

CUnitBase::~CUnitBase() {
  recordedOrders.SetSize(0, -1, 1);
  ReleasePersistentRef(currentOrder);
  currentOrder = nullptr;
  ReleasePersistentRef(target);
  target = nullptr;
  if (speechBank) SoundServices().ReleaseSoundBank(speechBank);
  speechBank = nullptr;
  // The parts may live on elsewhere, so they are told they hang on nothing any more.
  for (int n = 3; n >= 0; --n) ReleasePart(subParts[n]);
  for (int n = 3; n >= 0; --n) ReleasePart(equipment[n]);
}

// The slot is emptied first, so nothing that runs during the release finds the part through it.
// The parent link is cut only while it still names this unit, so a part since hung on another
// keeps its new parent. That must happen before the reference is given back, as the part may not
// outlive it.
void CUnitBase::ReleasePart(CGameObject*& slot) {
  CGameObject* part = slot;
  slot = nullptr;
  if (!part) return;
  if (part->parent == this) part->parent = nullptr;
  ReleasePersistentRef(part);
}

void CUnitBase::UnlinkAllParts() {
  for (CGameObject*& part : equipment) UnlinkPart(part);
  for (CGameObject*& part : subParts) UnlinkPart(part);
}

void CUnitBase::Deactivate() {
  UnlinkAllParts();
  CMapObject::Deactivate();
}

int CUnitBase::Init(int32_t type) {
  if (!CMapObject::Init(type)) return 0;
  // The parts may live on elsewhere, so they are told they hang on nothing any more.
  for (CGameObject*& part : equipment) ReleasePart(part);
  for (CGameObject*& part : subParts) ReleasePart(part);
  // The cell mask alone: the anchor bits above it say where the cell lies, not that there are more.
  uint32_t mask = model ? ModelServices().GetFootprint(model, 0) & 0xFFFF : 0;
  // Taking away the lowest set bit leaves zero when at most one cell is covered: 0x0010 & 0x000F
  // is 0, so 1, while 0x0030 & 0x002F is 0x0020, so 0. A unit without a model has mask 0 and
  // counts as single too.
  singleCell = (mask & (mask - 1)) == 0 ? 1 : 0;
  return 1;
}

// Answers 0 only when a wanted bank cannot be had. A unit with no record, no speech sound or no
// player whose flags are set needs none, which is success and leaves a bank already held in place.
// The new bank is fetched before the old one is given back, so a failure changes nothing.
int CUnitBase::TakeSpeechBank() {
  if (!record || record->GetHandleCell(eCellSpeechSound) == -1) return 1;
  if (!player || UnitHooks().playerFlags == nullptr || UnitHooks().playerFlags(player) == 0) return 1;
  CSoundBank* bank = SoundServices().GetSoundBank(record->GetHandleCell(eCellSpeechSound));
  if (!bank) return 0;
  if (speechBank) SoundServices().ReleaseSoundBank(speechBank);
  speechBank = bank;
  return 1;
}

int CUnitBase::Init2(int32_t value) { return TakeSpeechBank(); }

// Reads the fields in exactly the order Save writes them; a change to one needs the same change in
// the other. What the unit held before is released slot by slot, so loading over a used unit leaks
// no references.
int CUnitBase::Load(CStream& stream) {
  if (!CMapObject::Load(stream)) return 0;
  ReadObjectRef(stream, player);
  for (CGameObject*& part : equipment) {
    ReleasePart(part);
    ReadObjectRef(stream, part);
  }
  for (CGameObject*& part : subParts) {
    ReleasePart(part);
    ReadObjectRef(stream, part);
  }
  if (!Good(stream)) return 0;
  // The bank itself is not among the fields Save writes here. It is taken anew, which must wait
  // until the player has been read, since the player's flags decide whether one is wanted.
  if (!TakeSpeechBank()) return 0;
  ReadByte(stream, colourOverride);
  ReadByte(stream, unitFlags);
  ReadByte(stream, armedFlags);
  ReadByte(stream, activeState);
  ReleasePersistentRef(target);
  target = nullptr;
  ReadObjectRef(stream, target);
  stream.ReadDword(lastHitTick);
  SetCurrentOrder(nullptr);
  currentOrder = ReadOrderRef(stream);
  stream.ReadDword(recordFlags);
  if (Good(stream)) LoadOrderList(stream, &recordedOrders);
  stream.ReadDword(recordIndex);
  return 1;
}

int CUnitBase::Save(CStream& stream) {
  if (!CMapObject::Save(stream)) return 0;
  WriteObjectRef(stream, player);
  for (CGameObject* part : equipment) WriteObjectRef(stream, part);
  for (CGameObject* part : subParts) WriteObjectRef(stream, part);
  WriteByte(stream, colourOverride);
  WriteByte(stream, unitFlags);
  WriteByte(stream, armedFlags);
  WriteByte(stream, activeState);
  WriteObjectRef(stream, target);
  stream.WriteDword(static_cast<uint32_t>(lastHitTick));
  WriteObjectRef(stream, currentOrder);
  stream.WriteDword(recordFlags);
  SaveOrderList(stream, recordedOrders);
  stream.WriteDword(static_cast<uint32_t>(recordIndex));
  return 1;
}

void CUnitBase::ReleaseLinks(int mode) {
  CMapObject::ReleaseLinks(mode);
  for (CGameObject* part : equipment) {
    if (part) part->ReleaseLinks(mode);
  }
  for (CGameObject* part : subParts) {
    if (part) part->ReleaseLinks(mode);
  }
  SetCurrentOrder(nullptr);
  ClearTarget();
  recordedOrders.SetSize(0, -1, 1);
}

// Forgets the orders and the target that lead into the given world. An object belongs to a world
// through its player, so one without a player matches no world and references to it stay.
void CUnitBase::DropWorldReferences(CWorld* world) {
  // A part that has gone away leaves its slot null, so there is nothing to skip over.
  for (CGameObject* part : equipment) {
    if (part) part->DropWorldReferences(world);
  }
  auto inWorld = [world](CGameObject* object) {
    return object && object->GetPlayer() && WorldOf(object->GetPlayer()) == world;
  };
  if (currentOrder && inWorld(currentOrder->target)) SetCurrentOrder(nullptr);
  if (inWorld(target)) ClearTarget();
  for (int i = 0; i < recordedOrders.GetSize();) {
    if (!inWorld(recordedOrders[i]->target)) {
      ++i;
      continue;
    }
    recordedOrders.RemoveAt(i);
    // The index keeps naming the same order as entries before it vanish: with recordIndex 3,
    // removing entry 1 makes it 2, and removing entry 3 itself makes it kRecordNone. The loop
    // leaves i alone after a removal because the next entry has moved into its place.
    if (i == recordIndex) {
      recordIndex = kRecordNone;
    } else if (i < recordIndex) {
      --recordIndex;
    }
  }
}

// Mode 2 alone discards the recorded orders; in other modes they are kept through the removal.
void CUnitBase::RemoveFromWorld(int mode) {
  if (mode == 2) {
    recordedOrders.SetSize(0, -1, 1);
    recordIndex = kRecordNone;
  }
  CMapObject::RemoveFromWorld(mode);
}

// Collects the answers of the parts bit by bit. Bit 2 ends the round, so later parts are not
// asked: answers 1 and then 2 give 3, and a third part never hears of the projectile.
uint8_t CUnitBase::OnIncomingProjectile(CGameObject* projectile, int value) {
  uint8_t combined = 0;
  for (CGameObject* part : equipment) {
    if (!part) continue;
    combined |= part->OnIncomingProjectile(projectile, value);
    if (combined & 2) break;
  }
  return combined;
}

void CUnitBase::RandomizeVariant() {
  CMapObject::RandomizeVariant();
  for (CGameObject* part : equipment) {
    if (part) part->RandomizeVariant();
  }
  for (CGameObject* part : subParts) {
    if (part) part->RandomizeVariant();
  }
}

void CUnitBase::SetLights(uint8_t bits) {
  for (CGameObject* part : equipment) {
    if (part) part->SetLights(bits);
  }
  lights = bits;
}

int CUnitBase::SetPlayer(CPlayerGroup* group) {
  player = group;
  return 1;
}

// kSideColour in colourOverride means no override, so the colour follows the player's side.
// Without a player or the hook the answer is 0.
uint8_t CUnitBase::GetSideColour() const {
  if (colourOverride != kSideColour) return colourOverride;
  return player && UnitHooks().sideColour ? UnitHooks().sideColour(player) : 0;
}

// The best range among the unit and its equipment, not a sum: a record of 6 with parts of 4 and 9
// gives 9.
int CUnitBase::GetDetectionRange() const {
  int range = record ? record->GetCell(eCellDetectionRange) : 0;
  for (CGameObject* part : equipment) {
    if (part && part->GetDetectionRange() > range) range = part->GetDetectionRange();
  }
  return range;
}

int CUnitBase::Tick(int step) {
  if (!CMapObject::Tick(step)) return 0;
  // The order is taken out of currentOrder before it runs, so an order set during its execution is
  // neither overwritten nor released here and waits for the next tick. The local pointer carries
  // the reference until it is given back.
  if (COrder* order = currentOrder) {
    currentOrder = nullptr;
    ExecuteOrder(order);
    ReleasePersistentRef(order);
  }
  if (activeState == 1) UpdateLights();
  for (CGameObject* part : equipment) {
    if (part) part->Tick(step);
  }
  return 1;
}

uint16_t CUnitBase::GetRounds() const {
  // The sum is kept in 16 bits and wraps: 40000 and 30000 rounds give 4464.
  uint16_t sum = 0;
  for (CGameObject* part : equipment) {
    if (part) sum = static_cast<uint16_t>(sum + part->GetRounds());
  }
  return sum;
}

uint16_t CUnitBase::GetMaxRounds() const {
  uint16_t sum = 0;
  for (CGameObject* part : equipment) {
    if (part) sum = static_cast<uint16_t>(sum + part->GetMaxRounds());
  }
  return sum;
}

void CUnitBase::NotifyEquipment() {
  for (CGameObject* part : equipment) {
    if (part) part->OnKilled();
  }
}

void CUnitBase::SpawnExplosion() {
  CGameObject::SpawnExplosion();
  for (CGameObject* part : equipment) {
    if (part) part->SpawnExplosion();
  }
}

// The parts leave remains of their own with no damage passed on; the caller gets only the unit's.
CGameObject* CUnitBase::SpawnRemains(int damage, uint32_t damageFlags) {
  CGameObject* remains = CGameObject::SpawnRemains(damage, damageFlags);
  for (CGameObject* part : equipment) {
    if (part) part->SpawnRemains(0, 0);
  }
  return remains;
}

void CUnitBase::RestoreAfterLoad() {
  if (m_flags & kObjectOnMap) AddToSquareCounts();
}

// Reacts to the hit before the base class applies it. A projectile with an owner makes the unit
// speak and stamps lastHitTick, whoever fired it, but only an owner who is not a friend becomes
// the target. The base call gets notify as 1 whatever was passed in.
int CUnitBase::OnHit(CGameObject* source, const CPosition& from, int pointIndex, int damage, int spare,
                     uint32_t damageFlags, int* out, int notify) {
  if (out) *out = 0;
  if (notify && source) {
    if (CGameObject* owner = ProjectileOwner(source)) {
      Speak(0);
      CPlayerGroup* side = owner->GetPlayer();
      uint16_t friends = player ? player->GetFriends() : 0;
      // Friends are a mask of side bits: side bit 4 against friends 6 gives 4, a friend. An owner
      // without a side counts as hostile, and so does every owner when this unit has no player.
      if (!side || (side->GetSideBit() & friends) == 0) {
        SetTarget(owner);
        OnAttacked();
      }
      lastHitTick = static_cast<int32_t>(GameTick);
    } else if (source->record) {
      int kind = source->record->GetCell(eCellDetectionRange);
      if (kind == 9 || kind == 10) Speak(0);
    }
  }
  return CMapObject::OnHit(source, from, pointIndex, damage, spare, damageFlags, out, 1);
}

void CUnitBase::ClearTarget() {
  ReleasePersistentRef(target);
  target = nullptr;
}

void CUnitBase::SetTarget(CGameObject* object) {
  // The new reference is taken before the old one is dropped, so setting the same target again
  // cannot destroy it in between. Null just clears the target.
  if (object) object->AddRef();
  ReleasePersistentRef(target);
  target = object;
}

void CUnitBase::GetFirePosition(CPosition* out, uint8_t* outHeading) const {
  *out = GetPosition();
  *outHeading = heading;
}

void CUnitBase::Speak(int kind) {
  if (!player || !UnitHooks().hasController || !UnitHooks().hasController(player)) return;
  if (UnitHooks().playSpeech) UnitHooks().playSpeech(player, speechBank, kind, BadlyDamaged());
}

void CUnitBase::SpeakAlso(int kind, int spare) {
  if (!player || !UnitHooks().hasController || !UnitHooks().hasController(player)) return;
  if (UnitHooks().playSpeechAlso) UnitHooks().playSpeechAlso(player, speechBank, kind, spare, BadlyDamaged());
}

// The half is rounded down: with a maximum of 25, 12 points count as badly damaged and 13 do not.
int CUnitBase::BadlyDamaged() const { return hp <= GetMaxHP() / 2 ? 1 : 0; }

void CUnitBase::SetHighlighted(int on) {
  if (on)
    m_flags |= kObjectHighlighted;
  else
    m_flags &= ~kObjectHighlighted;
}

// The colour is stored even when the viewing side cannot see the unit; the answer only tells
// whether the map symbol was updated. Passing kSideColour returns the unit to its side's colour.
int CUnitBase::Repaint(uint8_t colour) {
  colourOverride = colour;
  if (!IsVisibleTo(ViewingSide)) return 0;
  UpdateMapSymbol(1);
  return 1;
}

void CUnitBase::SetActiveState(uint8_t state) {
  activeState = state;
  // Tick and OnTimeOfDay update the lights in state 1 alone, so lights left on here would stay on.
  if (state == 0) SetLights(0);
}

void CUnitBase::SetInvisible(int on) {
  if (on)
    unitFlags |= kUnitInvisible;
  else
    unitFlags &= static_cast<uint8_t>(~kUnitInvisible);
}

int CUnitBase::OnTimeOfDay(int spare) {
  if (activeState == 1) UpdateLights();
  return 1;
}

// The day clock is reduced to a phase of 0 to 255. Lights are off from 81 to 194 and on below 70
// and above 205; from 70 to 80 they go off by chance, from 195 to 205 they come on by chance. A
// DayClock of 4800 gives phase 75, in the first chance band.
void CUnitBase::UpdateLights() {
  // Heights whose top three bits are 001, 0x2000 to 0x3FFF in 16 bits, keep the lights on at any
  // hour.
  if ((z & 0xE000) == 0x2000) {
    SetLights(255);
    return;
  }
  int phase = static_cast<int>((DayClock >> 6) & 0xFF);
  // At dawn and dusk each unit switches on its own draw, so they do not all switch at once.
  auto drawSwitches = [] {
    int r = GameGenerator.Next();
    // The integer quotient is nonzero for r up to 3275 (32767 / 32760 is 1) and zero from 3276 on
    // (32767 / 32770).
    return 32767 / ((r + 1) * 10) != 0;
  };
  if (phase > 80 && phase < 195) {
    if (lights != 0) SetLights(0);
  } else if (phase < 70 || phase > 205) {
    if (lights != 255) SetLights(255);
  } else if (phase <= 80) {
    // The lights are tested first, so a unit already switched draws no number. Swapping the two
    // tests would advance the shared generator more often and change what later draws return.
    if (lights != 0 && drawSwitches()) SetLights(0);
  } else if (lights == 0 && drawSwitches()) {
    SetLights(255);
  }
}

CGameObject* CUnitBase::FindNearestOwnBuilding(int spare) {
  if (!player || !UnitHooks().findNearestBuilding) return nullptr;
  // Positions hold 256 steps to a cell, so the shift gives the cell: 4660 becomes 18.
  return UnitHooks().findNearestBuilding(player, spare, x >> 8, y >> 8);
}

CGameObject* CUnitBase::PickOwnBuildingNear(int spare) {
  if (!player || !UnitHooks().pickBuildingNear) return nullptr;
  return UnitHooks().pickBuildingNear(player, spare, x >> 8, y >> 8);
}

int CUnitBase::IsInsideWorld(int cellX, int cellY, int level) const {
  CGridRect area;
  if (!GetOwnWorldArea(&area) || (level != 0 && level != 1)) return 0;
  return area.Contains(cellX, cellY) ? 1 : 0;
}

// On failure the area is reset to a default rectangle, so the caller never reads an unset one, but
// the answer 0 is what tells that there is no area.
int CUnitBase::GetOwnWorldArea(CGridRect* area) const {
  CWorld* world = WorldOf(player);
  if (!world || !MapHooks().worldArea || !MapHooks().worldArea(world, area)) {
    *area = CGridRect();
    return 0;
  }
  return 1;
}
