// What object persistence in the core needs of the class registry, which the world model owns.
#pragma once

#include <cstdint>

class CSerializable;

// The registry as the object stream sees it. The world model installs its registry at start-up;
// until then (and in tests without one) the registry is empty.
class CClassLookup {
 public:
  virtual ~CClassLookup() = default;
  // 1 when a registered class has exactly this id.
  virtual int IsRegistered(uint32_t classId) const = 0;
  // A new empty object of the class (count 1, owned by the caller), or null.
  virtual CSerializable* CreateObjectById(uint32_t classId) const = 0;
};

// Installs the registry; null empties it again.
void SetClassLookup(const CClassLookup* lookup);

// The registry halves of the object stream's class-id helpers. For writing: 1 and the object's
// class id when its class is registered, else 0 (nothing is to be written). For reading: the
// new object of a class id read, or null when no class has it.
int FindClassIdToWrite(const CSerializable& object, uint32_t* classId);
CSerializable* CreateRegisteredObject(uint32_t classId);
