// The attached effect's least form: binding, following its carrier, its phases' time.
#include "objects/attached_effect.h"

#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "world/param_records.h"

// Gives a map effect a lifetime of its three phase times together and moves it along with a
// carrier. Attach takes the counted reference and notes the carrier's position, Tick applies later
// movement as a difference, and Tick, ReleaseLinks or this destructor gives the reference back.
// BeginEnding, Restart and Stop work by rewriting the remaining lifetime.
CAttachedEffect::~CAttachedEffect() { ReleasePersistentRef(carrier); }

int CAttachedEffect::PhaseTime(int phase) const {
  int ticks = record ? record->GetCell(eCellEffectPhase0 + phase) : 0;
  return ticks > 0 ? ticks : 0;
}

int CAttachedEffect::Init(int32_t type) {
  if (!CTransient::Init(type)) return 0;
  mode = 0;
  int ticks = PhaseTime(0) + PhaseTime(1) + PhaseTime(2);
  SetLifetime(ticks > 0 ? ticks : 1);
  return 1;
}

int CAttachedEffect::Load(CStream& stream) {
  if (!CTransient::Load(stream)) return 0;
  // Only `mode` follows the base data, in the order Save writes it; the carrier link is not stored
  // here.
  return ReadByte(stream, mode);
}

int CAttachedEffect::Save(CStream& stream) {
  if (!CTransient::Save(stream)) return 0;
  return WriteByte(stream, mode);
}

int CAttachedEffect::Tick(int step) {
  if (carrier) {
    // A carrier that is dead or off the map is let go, and Stop cuts the lifetime before the base
    // tick below runs.
    if ((carrier->GetFlags() & (kObjectAlive | kObjectOnMap)) != (kObjectAlive | kObjectOnMap)) {
      ReleasePersistentRef(carrier);
      carrier = nullptr;
      Stop();
    } else if ((mode & kFollowPosition) && carrier->GetPosition() != carrierPosition) {
      CPosition at = GetPosition();
      // Adding the carrier's change keeps the offset: a carrier going from x 1000 to 1010 takes an
      // effect at 1050 to 1060.
      at.x = static_cast<uint16_t>(at.x + carrier->x - carrierPosition.x);
      at.y = static_cast<uint16_t>(at.y + carrier->y - carrierPosition.y);
      at.z = static_cast<uint16_t>(at.z + carrier->z - carrierPosition.z);
      carrierPosition = carrier->GetPosition();
      SetPosition(at, GetAngles(), 3);
    }
  }
  return CTransient::Tick(step);
}

void CAttachedEffect::ReleaseLinks(int mode) {
  ReleasePersistentRef(carrier);
  carrier = nullptr;
  CTransient::ReleaseLinks(mode);
}

void CAttachedEffect::Attach(CMapObject* object) {
  // The new reference is taken before the old one is released, so attaching the same carrier again
  // cannot drop its last reference.
  if (object) object->AddRef();
  ReleasePersistentRef(carrier);
  carrier = object;
  if (carrier) carrierPosition = carrier->GetPosition();
}

void CAttachedEffect::FollowTo(const CPosition& position, int status) { SetPosition(position, GetAngles(), 3); }

void CAttachedEffect::BeginEnding() {
  mode |= kEnding;
  int ending = PhaseTime(2);
  lifetime = ending > 0 ? ending : 1;
}

void CAttachedEffect::Restart() {
  mode &= static_cast<uint8_t>(~kEnding);
  int ticks = PhaseTime(0) + PhaseTime(1) + PhaseTime(2);
  SetLifetime(ticks > 0 ? ticks : 1);
}

void CAttachedEffect::Stop() {
  mode &= static_cast<uint8_t>(~(kLoop | kEnding));
  lifetime = 1;  // gone on the next tick
}
