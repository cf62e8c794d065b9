// The installed class registry and the class-id look-ups over it.
#include "core/class_lookup.h"

#include "core/object_base.h"

namespace {

const CClassLookup* g_lookup = nullptr;

}  // namespace

void SetClassLookup(const CClassLookup* lookup) { g_lookup = lookup; }

int FindClassIdToWrite(const CSerializable& object, uint32_t* classId) {
  uint32_t id = object.GetClassId();
  if (!g_lookup || !g_lookup->IsRegistered(id)) return 0;
  *classId = id;
  return 1;
}

CSerializable* CreateRegisteredObject(uint32_t classId) {
  return g_lookup ? g_lookup->CreateObjectById(classId) : nullptr;
}
