// The class registry: the class test, and the factories that make an empty object by class id.
#pragma once

#include <cstdint>

class CSerializable;

// A new empty object of one class (count 1, owned by the caller, not active, no type yet).
using ClassFactory = CSerializable* (*)();

// One registered class. Each subsystem keeps its nodes in a static table and registers them from
// its set-up function, which the start-up table calls; a node stays registered for the run.
struct CClassRegistration {
  CClassRegistration* next;  // the node registered before this one
  uint32_t classId;
  ClassFactory factory;
};

// The factory of class T. A pooled class's own operator new takes the slot from its pool.
template <class T>
CSerializable* NewObjectOf() {
  return new T;
}

// True for the class whose id is `mask` and every class derived from it; mask 0 matches all.
constexpr bool IsKindOf(uint32_t classId, uint32_t mask) { return (classId & mask) == mask; }
bool IsKindOf(const CSerializable& object, uint32_t mask);

// Pushes the node at the head of the registry, which the object stream then sees. A class id
// registered already is refused (0, nothing changed).
int RegisterClass(CClassRegistration* node);
// Registers the nodes in order; 1 when every one was registered.
int RegisterClasses(CClassRegistration* nodes, int count);

// The registration of the class id, or null. The newest registration is met first.
const CClassRegistration* FindClass(uint32_t classId);
// A new object of the class, or null when no class has the id.
CSerializable* CreateObjectById(uint32_t classId);

// Forgets every registration (tests that register classes of their own).
void ClearClassRegistry();
