// Explosions: binding, the start with its effect, object and chain, the one-shot animation, the
// cell marks, and the explosion fixed to a host.
#include "objects/effects/explosion.h"

#include "core/math_tables.h"
#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "objects/angles.h"
#include "objects/effects/attached_effect.h"
#include "objects/effects/debris.h"
#include "objects/position_stream.h"
#include "world/class_registry.h"
#include "world/level_grid.h"
#include "world/object_creation.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/param_records.h"

namespace {

int32_t RecordFlags(int32_t type) {
  const CParamRecord* record = GetParamRecord(type);
  return record ? record->GetCell(eCellExplosionFlags) : 0;
}

// The footprint byte bit an explosion of these flags marks at the level; 0 for none.
uint8_t MarkBit(int32_t flags, int level) {
  // Flag 0x10 wins over 0x20. A height of 0x6000 is level 3 and gives bit 8; level 2 gives 4, the
  // same bit that flag 0x20 marks at every level.
  if (flags & kExplosionChainAtEnd) return static_cast<uint8_t>(1 << level);
  return (flags & kExplosionMarkBit2) ? 4 : 0;
}

// A random record of the handle's type.
int32_t RandomRecordOf(int32_t type) {
  const CParamType* records = GetParamType(type >> 16);
  int count = records ? records->GetRecordCount() : 0;
  // Leaves the handle as it is when the type has no records, which also keeps the modulo below
  // from dividing by zero.
  if (count <= 0) return type;
  // The high 16 bits name the type and the low 16 the record: with 3 records, a draw of 8 turns
  // 0x00050001 into 0x00050002.
  return (type & ~0xFFFF) | (EffectsGenerator.Next() % count);
}

}  // namespace

void MarkCellFootprint(const CGameObject& explosion, int mark) {
  // A cell is 256 position units wide and a level 8192 high, so x 0x1280 lies in cell 18.
  int cellX = explosion.x >> 8, cellY = explosion.y >> 8;
  uint8_t bit = MarkBit(explosion.record ? explosion.record->GetCell(eCellExplosionFlags) : 0, explosion.z >> 13);
  if (!bit || !IsGridCell(cellX, cellY)) return;
  uint8_t& marks = CellFootprintMap[cellY][cellX];
  // The mark is a bit and not a count: one clear removes it however often it was set.
  marks = static_cast<uint8_t>(mark ? marks | bit : marks & ~bit);
}

int ChooseRecordVariant(int32_t type, const CPosition& point, int32_t* chosen) {
  *chosen = type;
  // Types without the flag are accepted without a look at the marks.
  if (!(RecordFlags(type) & kRandomRecord)) return 1;
  *chosen = RandomRecordOf(type);
  int cellX = point.x >> 8, cellY = point.y >> 8, level = point.z >> 13;
  // Outside the grid there are no marks to test, so the answer there is 1.
  if (IsGridCell(cellX, cellY) && (CellFootprintMap[cellY][cellX] & (1 << level))) return 0;
  return 1;
}

void SpawnExplosionAt(int32_t type, const CPosition& position, const CAngles& angles) {
  if (type == -1) return;
  auto* explosion = new CExplosion;
  if (explosion->Init(type)) {
    explosion->SetPosition(position, angles, 1);
    // Comes after SetPosition, because the cell and level are read from the explosion itself.
    MarkCellFootprint(*explosion);
  }
  // Reached after a refused Init too, so the maker's reference is given up on both paths.
  ReleasePersistentRef(explosion);
}

int32_t CExplosion::Flags() const { return record ? record->GetCell(eCellExplosionFlags) : 0; }

int CExplosion::Init(int32_t type) {
  const CParamType* records = type == -1 ? nullptr : GetParamType(type >> 16);
  // A record number past the end falls back to record 0: with 3 records, 0x00050007 becomes
  // 0x00050000.
  if (records && (type & 0xFFFF) >= records->GetRecordCount()) type &= ~0xFFFF;
  if (!CTransient::Init(type)) return 0;
  SetLifetime(record ? record->GetCell(eCellExplosionLife) : 0);
  int frames = model ? ModelServices().GetOneShotFrameCount(model) : 0;
  // With a single frame or no model there is nothing to play, and -1 makes AnimationStep return at
  // once.
  if (frames <= 1) frame = -1;
  return 1;
}

int CExplosion::Load(CStream& stream) {
  if (!CTransient::Load(stream)) return 0;
  return stream.ReadDword(frame).GetError() == eStreamOk ? 1 : 0;
}

int CExplosion::Save(CStream& stream) {
  if (!CTransient::Save(stream)) return 0;
  return stream.WriteDword(static_cast<uint32_t>(frame)).GetError() == eStreamOk ? 1 : 0;
}

int CExplosion::Tick(int step) {
  // Unlike in CTransient::Tick, a lifetime of 0 is not unlimited here: the first tick skips Start
  // and goes straight to the ending below.
  if (lifetime > 0) {
    // True on one tick only, since the count drops right after. A start delay holds it back: with
    // a total of 10 and a lifetime of 13, three ticks pass and the fourth starts the explosion.
    if (lifetime == totalLife) Start();
    if (--lifetime != 0) {
      AnimationStep();
      return 1;
    }
  }
  // Must come before the chain: a chained type with a random record is refused where the level's
  // bit is set, and this explosion's own bit would block it.
  MarkCellFootprint(*this, 0);
  if (record && record->GetHandleCell(eCellChain) != -1 && (Flags() & kExplosionChainAtEnd)) SpawnChain();
  RemoveFromWorld(0);
  return 0;
}

void CExplosion::Start() {
  TriggerSoundEvent(1);
  if (!record) return;
  int32_t effectType = record->GetHandleCell(eCellStartEffect);
  if (effectType != -1) {
    auto* effect = new CAttachedEffect;
    if (effect->Init(effectType)) effect->SetPosition(GetPosition(), GetAngles(), 1);
    ReleasePersistentRef(effect);
  }
  int32_t objectType = record->GetHandleCell(eCellStartObject);
  if (objectType != -1) {
    if (CGameObject* made = CreateObjectOfType(objectType, GetPlayer(), 1)) {
      uint32_t classId = made->GetClassId();
      // Debris is thrown, as its PlaceAtCell does nothing; passive objects go on the cell and
      // level below the explosion; the rest take its exact position and angles.
      if (auto* debris = dynamic_cast<CDebris*>(made)) {
        debris->Launch(GetPosition(), GetAngles());
      } else if (IsKindOf(classId, kClassIdPassiveObject)) {
        made->PlaceAtCell(x >> 8, y >> 8, z >> 13, heading, 1);
      } else {
        made->SetPosition(GetPosition(), GetAngles(), 1);
      }
      ReleasePersistentRef(made);
    }
  }
  // Tick tests the same flag the other way round, so a chain is made either here or at the end,
  // not at both.
  if (record->GetHandleCell(eCellChain) != -1 && !(Flags() & kExplosionChainAtEnd)) SpawnChain();
}

// Both callers have checked that there is a record and that its chain cell is not -1.
void CExplosion::SpawnChain() {
  int32_t chained = -1;
  if (ChooseRecordVariant(record->GetHandleCell(eCellChain), GetPosition(), &chained))
    SpawnExplosionAt(chained, GetPosition(), GetAngles());
}

void CExplosion::AnimationStep() {
  if (frame < 0 || lifetime > totalLife) return;
  int frames = model ? ModelServices().GetOneShotFrameCount(model) : 0;
  // With 3 frames the calls show 0, 1 and 2; the fourth sets -1 and the last frame stays on show.
  if (frame >= (frames < 1 ? 1 : frames)) {
    frame = -1;  // played once
    return;
  }
  animFrames[0] = static_cast<uint8_t>(frame);
  ++frame;
}

// Does less than Tick: the start only raises the sound event, with no effect, object or chain, and
// the end neither clears the mark nor leaves the world. The holder acts on the 0.
int CExplosion::StepLife() {
  if (lifetime <= 0) return 0;
  if (lifetime == totalLife) TriggerSoundEvent(1);
  if (--lifetime == 0) return 0;
  AnimationStep();
  return 1;
}

void CExplosion::RestoreAfterLoad() {
  CTransient::RestoreAfterLoad();
  // The mark is not among the fields Save writes here, so it is set again from the loaded
  // position.
  MarkCellFootprint(*this);
}

int CExplosion::GetCameraEffectLevel() const { return Flags() & kExplosionCameraLevel; }

CAttachedExplosion::~CAttachedExplosion() { ReleasePersistentRef(host); }

void CAttachedExplosion::Attach(CMapObject* newHost, int turn) {
  // The new host is counted before the old one is released, so attaching to the same host again
  // can't drop its last reference in between.
  if (newHost) newHost->AddRef();
  ReleasePersistentRef(host);
  host = newHost;
  if (!host) return;
  hostPos = host->GetPosition();
  turnWithHost = turn;
  if (!turn) return;
  hostHeading = host->heading;
  int dx = x - host->x, dy = y - host->y;
  // Stored relative to the host's heading, wrapping in a byte: bearing 10 at host heading 200
  // gives 66, and Tick gets 10 back from 66 + 200. The explosion must already stand in its place,
  // as these offsets come from its own position.
  relHeading = static_cast<uint8_t>(HeadingTo(dx, dy) - host->heading);
  relDistance = static_cast<uint16_t>(OctagonalDistance(dx, dy));
  relHeight = static_cast<int16_t>(z - host->z);
}

void CAttachedExplosion::ReleaseLinks(int mode) {
  ReleasePersistentRef(host);
  host = nullptr;
  CExplosion::ReleaseLinks(mode);
}

int CAttachedExplosion::Tick(int step) {
  if (!CExplosion::Tick(step)) return 0;
  if (!host || !host->IsAlive()) {
    // Losing the host ends the explosion early, without the chain of a full life.
    RemoveFromWorld(0);
    return 0;
  }
  CPosition now = host->GetPosition();
  if (!turnWithHost) {
    if (now != hostPos) {
      // Shifts by the host's own movement, so the offset is kept: a host going from 1000 to 990
      // takes an explosion at 500 to 490.
      CPosition moved{static_cast<uint16_t>(x - hostPos.x + now.x), static_cast<uint16_t>(y - hostPos.y + now.y),
                      static_cast<uint16_t>(z - hostPos.z + now.z)};
      SetPosition(moved, GetAngles(), 3);
      hostPos = now;
    }
  } else if (now != hostPos || host->heading != hostHeading) {
    uint8_t h = static_cast<uint8_t>(relHeading + host->heading);
    CPosition around{static_cast<uint16_t>(now.x + Nearest(SinTable[h] * relDistance)),
                     static_cast<uint16_t>(now.y - Nearest(CosTable[h] * relDistance)),
                     static_cast<uint16_t>(now.z + relHeight)};
    SetPosition(around, CAngles{host->heading, pitch, 0}, 3);
    hostHeading = host->heading;
    hostPos = now;
  }
  return 1;
}

int CAttachedExplosion::Load(CStream& stream) {
  if (!CExplosion::Load(stream)) return 0;
  ReleasePersistentRef(host);
  host = nullptr;
  ReadObjectRef(stream, host);
  if (!ReadPosition(stream, &hostPos)) return 0;
  uint16_t distance = 0, height = 0;
  stream.ReadDword(turnWithHost);
  ReadByte(stream, hostHeading);
  ReadByte(stream, relHeading);
  ReadWord(stream, distance);
  ReadWord(stream, height);
  relDistance = distance;
  // The height is negative for an explosion below its host; the cast restores the sign, so a
  // stored 0xFFF6 becomes -10.
  relHeight = static_cast<int16_t>(height);
  return stream.GetError() == eStreamOk ? 1 : 0;
}

int CAttachedExplosion::Save(CStream& stream) {
  if (!CExplosion::Save(stream)) return 0;
  WriteObjectRef(stream, host);
  WritePosition(stream, hostPos);
  stream.WriteDword(static_cast<uint32_t>(turnWithHost));
  WriteByte(stream, hostHeading);
  WriteByte(stream, relHeading);
  WriteWord(stream, relDistance);
  WriteWord(stream, static_cast<uint16_t>(relHeight));
  return stream.GetError() == eStreamOk ? 1 : 0;
}
