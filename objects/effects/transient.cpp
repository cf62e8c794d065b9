// The transient's lifetime and stored form.
#include "objects/effects/transient.h"

#include "core/stream.h"

// A variant of 0 to 3 left by the base constructor is kept; a greater one is replaced by a draw
// modulo 4.
CTransient::CTransient() {
  if (variant > 3) variant = static_cast<uint8_t>(VariantGenerator.Next() % 4);
}

int CTransient::Load(CStream& stream) {
  if (!CMapObject::Load(stream)) return 0;
  stream.ReadDword(lifetime).ReadDword(totalLife);
  return stream.GetError() == eStreamOk ? 1 : 0;
}

int CTransient::Save(CStream& stream) {
  if (!CMapObject::Save(stream)) return 0;
  stream.WriteDword(static_cast<uint32_t>(lifetime)).WriteDword(static_cast<uint32_t>(totalLife));
  return stream.GetError() == eStreamOk ? 1 : 0;
}

int CTransient::Tick(int step) {
  // Zero is tested before the count drops, so an unlimited object never reaches the removal; a
  // lifetime of 1 ends on its first tick.
  if (lifetime <= 0) return 1;
  if (--lifetime == 0) {
    RemoveFromWorld(0);
    return 0;
  }
  return 1;
}

int CTransient::SetLifetime(int ticks) {
  lifetime = totalLife = ticks;
  return 1;
}
