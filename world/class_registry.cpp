// The class registry as a list of registrations, and its installation as the core's class lookup.
#include "world/class_registry.h"

#include "core/class_lookup.h"
#include "core/object_base.h"

namespace {

CClassRegistration* g_classList = nullptr;

class CRegistryLookup : public CClassLookup {
 public:
  int IsRegistered(uint32_t classId) const override { return FindClass(classId) ? 1 : 0; }
  CSerializable* CreateObjectById(uint32_t classId) const override { return ::CreateObjectById(classId); }
};

const CClassLookup& Lookup() {
  static const CRegistryLookup lookup;
  return lookup;
}

}  // namespace

bool IsKindOf(const CSerializable& object, uint32_t mask) { return IsKindOf(object.GetClassId(), mask); }

int RegisterClass(CClassRegistration* node) {
  if (!node || FindClass(node->classId)) return 0;
  node->next = g_classList;
  g_classList = node;
  SetClassLookup(&Lookup());
  return 1;
}

int RegisterClasses(CClassRegistration* nodes, int count) {
  int all = 1;
  for (int i = 0; i < count; ++i) all &= RegisterClass(&nodes[i]);
  return all;
}

const CClassRegistration* FindClass(uint32_t classId) {
  for (const CClassRegistration* node = g_classList; node; node = node->next) {
    if (node->classId == classId) return node;
  }
  return nullptr;
}

CSerializable* CreateObjectById(uint32_t classId) {
  const CClassRegistration* node = FindClass(classId);
  return node && node->factory ? node->factory() : nullptr;
}

void ClearClassRegistry() { g_classList = nullptr; }
