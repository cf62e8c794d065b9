// The game object root: type binding, persistence, the default operations, death, explosions
// and remains.
#include "world/game_object.h"

#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/object_creation.h"
#include "world/object_hooks.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/param_names.h"
#include "world/resource_cache.h"

CRandom VariantGenerator;
CRandom GameGenerator;
CRandom EffectsGenerator;

namespace {

bool Good(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

// Remains are made while an object binds its type, and remains have remains of their own; a
// record chain that loops back would recurse without end, so the chain stops at this depth.
constexpr int kMaxRemainsDepth = 16;
int g_remainsDepth = 0;

// A one-shot sound request is heard for this many ticks.
constexpr uint32_t kSoundEventTicks = 30;

// An explosion made by class id and bound to the type, placed and marked in its cell.
void PlaceExplosion(int32_t type, const CPosition& position, const CAngles& angles) {
  CGameObject* explosion = AsGameObject(CreateObjectById(kClassIdExplosion));
  if (!explosion) return;
  if (explosion->Init(type)) {
    explosion->SetPosition(position, angles, 1);
    if (ObjectHooks().markExplosionCell) ObjectHooks().markExplosionCell(explosion);
  }
  ReleasePersistentRef(explosion);
}

void StartAreaEffect(int32_t type, CWorld* world, const CPosition& position, const CAngles& angles) {
  CPersistentObject* effect = NewAreaEffect();
  if (!effect) return;
  if (ObjectHooks().initAreaEffect)
    ObjectHooks().initAreaEffect(effect, type, world, position, angles, 0x7FFF);
  ReleasePersistentRef(effect);
}

}  // namespace

void DiscardObject(CSerializable* object) {
  if (!object) return;
  if (auto* persistent = dynamic_cast<CPersistentObject*>(object)) {
    ReleasePersistentRef(persistent);
  } else if (auto* shared = dynamic_cast<CSharedSerializable*>(object)) {
    shared->Release();
  } else {
    delete object;
  }
}

CGameObject* AsGameObject(CSerializable* object) {
  auto* gameObject = dynamic_cast<CGameObject*>(object);
  if (!gameObject) DiscardObject(object);
  return gameObject;
}

CGameObject::~CGameObject() {
  if (soundBank) SoundServices().ReleaseSoundBank(soundBank);
  ReleaseModels();
}

void CGameObject::ReleaseModels() {
  if (model) ModelServices().ReleaseObjectModel(model);
  if (model2) ModelServices().ReleaseObjectModel(model2);
  model = model2 = nullptr;
}

void CGameObject::Deactivate() {
  if (parent) parent->RemoveEquipment(this, -1);
  ReleaseModels();
  m_flags &= ~(kObjectActive | kObjectAlive);
}

int CGameObject::BindType(int32_t type) {
  CParamRecord* bound = GetParamRecord(type);
  if (!bound) return 0;
  record = bound;
  const char* name = record->GetText(eCellModel);
  if (!name) name = "";
  CObjectModel* first = ModelServices().GetObjectModel(name);
  if (!first) return 0;
  ReleaseModels();
  model = first;
  const char* secondName = record->GetText(eCellSecondModel);
  model2 = secondName && *secondName ? ModelServices().GetObjectModel(secondName) : nullptr;
  // Otherwise the first model again: the cache gives the same model with a reference of its own.
  if (!model2) model2 = ModelServices().GetObjectModel(name);
  int32_t soundType = record->GetHandleCell(eCellSoundData);
  CSoundBank* bank = soundType == -1 ? nullptr : SoundServices().GetSoundBank(soundType);
  if (soundType != -1 && !bank) return 0;
  if (soundBank) SoundServices().ReleaseSoundBank(soundBank);
  soundBank = bank;
  return 1;
}

int CGameObject::Init(int32_t type) {
  Activate();
  typeId = type;
  x = y = z = 0;
  heading = pitch = roll = 0;
  parent = nullptr;
  for (uint8_t& frame : animFrames) frame = 0;
  if (type >= 0 && !BindType(type)) return 0;
  m_flags |= kObjectActive | kObjectAlive;
  if (!record) return 1;
  RunResourceCacheOnce(this);
  if (record->GetHandleCell(eCellRemains) != -1) PrepareRemains();
  return 1;
}

void CGameObject::PrepareRemains() {
  if (g_remainsDepth >= kMaxRemainsDepth) return;
  ++g_remainsDepth;
  CGameObject* remains = CreateObjectByType(record->GetHandleCell(eCellRemains));
  CPlayerGroup* player = GetPlayer();
  if (remains && (!player || remains->SetPlayer(player))) remains->Init2(-1);
  ReleasePersistentRef(remains);
  --g_remainsDepth;
}

int CGameObject::Load(CStream& stream) {
  if (!CPersistentObject::Load(stream)) return 0;
  int32_t type = -1;
  ReadTypeName(stream, &type);
  if (type == -1 || !BindType(type)) return 0;
  typeId = type;
  ReadByte(stream, variant);
  ReadByte(stream, soundEvents);
  stream.ReadDword(soundEventTick);
  uint16_t position[3] = {x, y, z};
  if (!ReadThreeShorts(stream, position)) stream.SetError(eStreamMisuse);
  x = position[0], y = position[1], z = position[2];
  uint8_t angles[3] = {heading, pitch, roll};
  if (!ReadThreeBytes(stream, angles)) stream.SetError(eStreamMisuse);
  heading = angles[0], pitch = angles[1], roll = angles[2];
  ReadUncountedRef(stream, parent);  // the carrier holds the count
  stream.Read(animFrames, sizeof animFrames);
  ReadByte(stream, lights);
  // Failing here lets the object stream free the object it made for this read.
  return Good(stream) ? 1 : 0;
}

int CGameObject::Save(CStream& stream) {
  if (!CPersistentObject::Save(stream)) return 0;
  WriteTypeName(stream, typeId);
  WriteByte(stream, variant);
  WriteByte(stream, soundEvents);
  stream.WriteDword(soundEventTick);
  const uint16_t position[3] = {x, y, z};
  WriteThreeShorts(stream, position);
  const uint8_t angles[3] = {heading, pitch, roll};
  WriteThreeBytes(stream, angles);
  WriteObjectRef(stream, parent);
  stream.Write(animFrames, sizeof animFrames);
  WriteByte(stream, lights);
  return Good(stream) ? 1 : 0;
}

void CGameObject::RemoveFromWorld(int mode) {
  if (mode != 1) ReleaseLinks(mode);
  if (mode == 0) m_flags &= ~kObjectAlive;
}

void CGameObject::RandomizeVariant() {
  if (variant >= 4) variant = static_cast<uint8_t>(VariantGenerator.Next() % 4);
}

uint8_t CGameObject::GetAimPoint(const CPosition& from, CPosition* out) const {
  *out = GetPosition();
  return 0;
}

uint8_t CGameObject::GetEffectPoint(const CPosition& from, CPosition* out) const {
  *out = GetPosition();
  return 0;
}

CGameObject* CGameObject::GetQueryObject() { return parent ? parent->GetQueryObject() : nullptr; }

CGameObject* CGameObject::TakeQueryMark(int counter) {
  return parent ? parent->TakeQueryMark(counter) : nullptr;
}

CPlayerGroup* CGameObject::GetPlayer() const { return parent ? parent->GetPlayer() : nullptr; }

int CGameObject::SetPlayer(CPlayerGroup* player) {
  if (parent) parent->SetPlayer(player);
  return 1;
}

int CGameObject::Tick(int step) {
  int frames = model ? ModelServices().GetLoopFrameCount(model) : 1;
  if (frames == 0) frames = 1;
  animFrames[0] = static_cast<uint8_t>(animFrames[0] + 1);
  if (animFrames[0] == frames) animFrames[0] = 0;
  return 1;
}

int CGameObject::MoveBy(int dx, int dy, int turn) {
  x = static_cast<uint16_t>(x + dx);
  y = static_cast<uint16_t>(y + dy);
  heading = static_cast<uint8_t>(heading + turn);
  return 1;
}

int CGameObject::SetPosition(const CPosition& position, const CAngles& angles, int flags) {
  x = position.x, y = position.y, z = position.z;
  heading = angles.heading, pitch = angles.pitch, roll = angles.roll;
  return 1;
}

int CGameObject::GetDrawKind() const { return record ? record->GetCell(eCellDrawKind) : 0; }

void CGameObject::Kill(int damage, uint32_t damageFlags) {
  m_flags &= ~kObjectAlive;
  OnKilled();
  Die(damage, damageFlags);
}

void CGameObject::Die(int damage, uint32_t damageFlags) {
  AddRef();
  RemoveFromWorld(0);
  SpawnExplosion();
  SpawnRemains(damage, damageFlags);
  ReleasePersistentRef(this);
}

CPosition CGameObject::SumAttachmentOffsets() const {
  if (!parent) return GetPosition();
  CPosition position = parent->SumAttachmentOffsets();
  CPosition offset;
  parent->GetMountPosition(this, &offset);
  position.x = static_cast<uint16_t>(position.x + offset.x);
  position.y = static_cast<uint16_t>(position.y + offset.y);
  position.z = static_cast<uint16_t>(position.z + offset.z);
  return position;
}

uint8_t CGameObject::GetTotalAngle() const {
  uint8_t angle = heading;
  for (const CGameObject* carrier = parent; carrier; carrier = carrier->parent) angle += carrier->heading;
  return angle;
}

void CGameObject::SpawnExplosion() {
  int32_t type = record ? record->GetHandleCell(eCellExplosion) : -1;
  if (type == -1) return;
  CPosition position = SumAttachmentOffsets();
  CAngles angles{GetTotalAngle(), 0, 0};
  CPosition anchor;
  if (model && ModelServices().RotateAttachPoint(model, kExplosionPoint, angles.heading, &anchor)) {
    position.x = static_cast<uint16_t>(position.x + anchor.x);
    position.y = static_cast<uint16_t>(position.y + anchor.y);
  }
  const CParamRecord* explosion = GetParamRecord(type);
  if (explosion && IsKindOf(explosion->GetClassId(), kClassIdExplosion))
    PlaceExplosion(type, position, angles);
  else
    StartAreaEffect(type, GetPlayerWorld(*this), position, angles);
}

CGameObject* CGameObject::SpawnRemains(int damage, uint32_t damageFlags) {
  int32_t type = record ? record->GetHandleCell(eCellRemains) : -1;
  if (type == -1) return nullptr;
  CPosition position = SumAttachmentOffsets();
  CAngles angles{GetTotalAngle(), 0, 0};
  CGameObject* remains = CreateObjectByType(type);
  if (!remains) return nullptr;
  CPlayerGroup* player = GetPlayer();
  if (player && !remains->SetPlayer(player)) {
    ReleasePersistentRef(remains);
    return nullptr;
  }
  remains->Init2(-1);
  int cellX = position.x >> 8, cellY = position.y >> 8, level = position.z >> 13;
  const CObjectHooks& hooks = ObjectHooks();
  uint32_t classId = remains->GetClassId();
  if (IsKindOf(classId, kClassIdArtefact)) {
    remains->PlaceAtCell(cellX, cellY, level, heading, 1);
    if (hooks.walkingHeight) remains->z = hooks.walkingHeight(cellX, cellY);
  } else if (IsKindOf(classId, kClassIdPassiveObject)) {
    remains->PlaceAtCell(cellX, cellY, level, heading, 1);
    if (damage > 0 && hooks.takeDamage) hooks.takeDamage(remains, position, damage, damageFlags);
  } else if (IsKindOf(classId, kClassIdDebris)) {
    if (hooks.launchDebris) hooks.launchDebris(remains, position, angles);
  } else if (IsKindOf(classId, kClassIdExplosion)) {
    remains->SetPosition(position, angles, 1);
    if (hooks.markExplosionCell) hooks.markExplosionCell(remains);
  } else {
    remains->SetPosition(position, angles, 1);
  }
  ReleasePersistentRef(remains);
  return remains;
}

void CGameObject::TriggerSoundEvent(uint8_t bits) {
  soundEventTick = GameTick;
  soundEvents |= bits;
}

uint8_t CGameObject::TakeSoundEvents() {
  uint8_t events = soundEvents;
  if (GameTick > soundEventTick + kSoundEventTicks) events &= 0xF0;
  soundEvents &= 0xF0;
  return events;
}
