// The stored form of a world's respawn queue.
#include "world/respawns.h"

#include "world/param_names.h"
#include "world/stored_arrays.h"

namespace {

// Stores the queue through the shared array helpers, with a callback for each entry. Both
// directions walk this one list of members after the type, so its order is the stored order.
constexpr int32_t CRespawn::*kValues[] = {&CRespawn::x,      &CRespawn::y,      &CRespawn::level,
                                          &CRespawn::value1, &CRespawn::value2, &CRespawn::countdown};

}  // namespace

int CRespawnArray::Save(CStream& stream) {
  return SaveStoredArray(stream, *this, [](CStream& s, CRespawn entry) {
    WriteTypeName(s, entry.type);
    for (auto value : kValues) s.WriteDword(static_cast<uint32_t>(entry.*value));
  });
}

int CRespawnArray::Load(CStream& stream) {
  return LoadStoredArray(stream, *this, [](CStream& s, CRespawn& entry) {
    // A failed type read ends the entry before its six values are read.
    if (!ReadTypeName(s, &entry.type)) return 0;
    for (auto value : kValues) s.ReadDword(entry.*value);
    return 1;
  });
}
