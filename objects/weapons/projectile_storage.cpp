// The projectile's stored form and its hooks.
#include <vector>

#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "objects/effects/attached_effect.h"
#include "objects/position_stream.h"
#include "objects/weapons/projectile.h"
#include "world/object_hooks.h"
#include "world/player.h"
#include "world/unit_hooks.h"

namespace {

bool Good(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

// The stored wave list: every entry is read before the old list is let go; a list that breaks
// off releases what it read and leaves error 2.
int ReadTargets(CStream& stream, CBlastTargets* targets) {
  int32_t count = 0, step = 0;
  stream.ReadDword(count).ReadDword(step);
  std::vector<CBlastTarget> read;
  // The header is checked before any entry is read, so a negative count or a grow step out of
  // range fails without touching the projectile's list.
  bool good = Good(stream) && count >= 0 && step >= -1 && step <= kMaxSortedArrayGrowStep;
  for (int32_t i = 0; good && i < count; ++i) {  // each entry needs its bytes, so a lying count ends here
    CBlastTarget entry;
    entry.Load(stream);
    good = Good(stream);
    // An entry whose object did not resolve is left out. An entry read just as the stream failed
    // is still kept here, so that the failure path releases its reference.
    if (entry.object) read.push_back(entry);
  }
  if (!good) {
    for (CBlastTarget& entry : read) ReleasePersistentRef(entry.object);
    stream.SetError(eStreamMisuse);
    return 0;
  }
  // The old objects are released by hand before the array is cleared; the references in the read
  // list then pass to the array without another count.
  for (int i = 0; i < targets->GetSize(); ++i) ReleasePersistentRef((*targets)[i].object);
  targets->SetSize(0, step, 1);
  for (const CBlastTarget& entry : read) targets->Append(entry);
  return 1;
}

}  // namespace

// Reads the fields in exactly the order Save writes them; a change to one needs the same change in
// the other. On failure it returns 0, and the fields read so far keep their new values.
int CProjectile::Load(CStream& stream) {
  if (!CTransient::Load(stream)) return 0;
  stream.ReadDword(flightKind).ReadDword(subKind);
  // The routine pointer is not stored, so it is chosen again from the kinds just read.
  SetFlightKind();
  stream.ReadDword(reaimCountdown);
  ReadByte(stream, repeatHit);
  ReadByte(stream, beamCountdown);
  stream.ReadDword(beamDealt1).ReadDword(beamStep1).ReadDword(beamDealt2).ReadDword(beamStep2);
  if (!Good(stream) || !ReadTargets(stream, &targets)) return 0;
  stream.ReadDword(waveRadius);
  if (!ReadPosition(stream, &aimPoint)) return 0;
  ReadCountedRef(stream, target);
  ReadByte(stream, targetPart);
  ReadCountedRef(stream, owner);
  // This pointer is not counted, so it is simply cleared before the read, with nothing to release.
  ownerPlayer = nullptr;
  ReadObjectRef(stream, ownerPlayer);
  stream.ReadDword(reserved1);
  ReadByte(stream, weaponSlot);
  // The order of this list is part of the stored form and matches the one in Save.
  for (int32_t* value : {&heading16, &pitch16, &turnRate, &pitchLimit, &accX, &accY, &accZ, &velX, &velY, &velZ,
                         &speedH, &speed3D, &pitchFixed, &pitchRate, &yawRate, &phase, &distLeft, &distTotal,
                         &damage1, &damage2, &range, &finalAimPending})
    stream.ReadDword(*value);
  if (!Good(stream) || !ReadPosition(stream, &popPoint)) return 0;
  stream.ReadDword(popDelay);
  ReadWord(stream, apexZ);
  stream.ReadDword(reserved2).ReadDword(needsTest).ReadDword(hasTail).ReadDword(tailOffset);
  ReadCountedRef(stream, trailEffect);
  ReadByte(stream, offerFlags);
  return Good(stream) ? 1 : 0;
}

// Writes the flight as it stands, including a kind changed since launch and a wave's remaining
// targets. Stream errors are looked at once, at the end.
int CProjectile::Save(CStream& stream) {
  if (!CTransient::Save(stream)) return 0;
  stream.WriteDword(static_cast<uint32_t>(flightKind)).WriteDword(static_cast<uint32_t>(subKind));
  stream.WriteDword(static_cast<uint32_t>(reaimCountdown));
  WriteByte(stream, repeatHit);
  WriteByte(stream, beamCountdown);
  for (int32_t value : {beamDealt1, beamStep1, beamDealt2, beamStep2}) stream.WriteDword(static_cast<uint32_t>(value));
  targets.Save(stream);
  stream.WriteDword(static_cast<uint32_t>(waveRadius));
  WritePosition(stream, aimPoint);
  WriteObjectRef(stream, target);
  WriteByte(stream, targetPart);
  WriteObjectRef(stream, owner);
  // Goes through OwnerPlayer so that a player who has left is stored as null rather than as a
  // stale pointer.
  WriteObjectRef(stream, OwnerPlayer());
  stream.WriteDword(static_cast<uint32_t>(reserved1));
  WriteByte(stream, weaponSlot);
  for (int32_t value : {heading16, pitch16, turnRate, pitchLimit, accX, accY, accZ, velX, velY, velZ, speedH, speed3D,
                        pitchFixed, pitchRate, yawRate, phase, distLeft, distTotal, damage1, damage2, range,
                        finalAimPending})
    stream.WriteDword(static_cast<uint32_t>(value));
  WritePosition(stream, popPoint);
  stream.WriteDword(static_cast<uint32_t>(popDelay));
  WriteWord(stream, apexZ);
  for (int32_t value : {reserved2, needsTest, hasTail, tailOffset}) stream.WriteDword(static_cast<uint32_t>(value));
  WriteObjectRef(stream, trailEffect);
  WriteByte(stream, offerFlags);
  return Good(stream) ? 1 : 0;
}

void InstallProjectileHooks() {
  // Returns the owner without adding a reference, and null for an object that is no projectile.
  UnitHooks().projectileOwner = [](const CGameObject* object) -> CGameObject* {
    auto* projectile = dynamic_cast<const CProjectile*>(object);
    return projectile ? projectile->owner : nullptr;
  };
  ObjectHooks().projectileBlastAt = [](int32_t type, const CPosition& position, const CAngles& angles,
                                       CGameObject* source) {
    auto* projectile = new CProjectile;
    // A type that fails to initialise makes no blast, and the unused projectile is released below.
    if (projectile->Init(type)) {
      projectile->BlastAt(position, angles);
      // The source becomes the owner after BlastAt, which clears that field. It is still in time
      // for the credit, since the wave deals its damage only on later ticks.
      if (source) source->AddRef();
      ReleasePersistentRef(projectile->owner);
      projectile->owner = source;
    }
    ReleasePersistentRef(projectile);
  };
}
