// The saveable and counted base classes of every engine object, and their release rules.
#pragma once

#include <cstdint>

#include "core/alloc.h"

class CStream;

// Object flags, bit 0: the object is active.
constexpr uint32_t kObjectActive = 0x1;

// Base of everything an object stream can store. Objects start zero-filled.
class CSerializable : public CZeroedNew {
 public:
  CSerializable() = default;
  CSerializable(const CSerializable&) = delete;
  CSerializable& operator=(const CSerializable&) = delete;

  virtual uint32_t GetClassId() const { return 0; }
  virtual int Load(CStream& stream) { return 1; }
  virtual int Save(CStream& stream) { return 1; }
  virtual ~CSerializable() = default;
};

// A saveable object with a flags word.
class CFlagObject : public CSerializable {
 public:
  uint32_t GetClassId() const override { return 0; }
  int Load(CStream& stream) override;  // the flags dword
  int Save(CStream& stream) override;
  ~CFlagObject() override = default;
  virtual void Activate() { m_flags |= kObjectActive; }
  virtual void Deactivate() { m_flags &= ~kObjectActive; }

  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }

 protected:
  uint32_t m_flags = 0;
};

// Base of all game objects: flags and a reference count, both saved with the object so a loaded
// graph gets back the counts it had. The last release deactivates an active object, then
// deletes it (ReleasePersistentRef).
class CPersistentObject : public CSerializable {
 public:
  uint32_t GetClassId() const override { return 0; }
  int Load(CStream& stream) override;  // the flags dword, then the reference count
  int Save(CStream& stream) override;
  ~CPersistentObject() override = default;
  virtual void Activate() { m_flags |= kObjectActive; }
  virtual void Deactivate() { m_flags &= ~kObjectActive; }

  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  bool IsActive() const { return (m_flags & kObjectActive) != 0; }
  int32_t GetRefCount() const { return m_refCount; }
  int32_t AddRef() { return ++m_refCount; }

 protected:
  friend int32_t ReleasePersistentRef(CPersistentObject* object);
  friend class CObjectStream;  // sets the counts of a graph it read
  uint32_t m_flags = 0;
  int32_t m_refCount = 1;
};

// While an object stream reads a graph, it counts the releases of the objects it made and frees
// them itself, so that a stored count below the object's holders cannot free it under one.
class CReleaseWatch {
 public:
  // True when the object is watched: the release is counted and nothing is freed now.
  virtual bool TakeRelease(CPersistentObject* object) = 0;

 protected:
  ~CReleaseWatch() = default;
};

// Sets this thread's watch (null for none) and returns the one it replaces.
CReleaseWatch* SwapReleaseWatch(CReleaseWatch* watch);

// A counted object whose only virtual operation is its destructor.
class CRefCounted : public CZeroedNew {
 public:
  CRefCounted() = default;
  CRefCounted(const CRefCounted&) = delete;
  CRefCounted& operator=(const CRefCounted&) = delete;
  virtual ~CRefCounted() = default;

  int32_t GetRefCount() const { return m_refCount; }
  int32_t AddRef() { return ++m_refCount; }
  // Drops one reference; the last deletes the object. Returns the new count.
  int32_t Release();

 protected:
  int32_t m_refCount = 1;
};

// A saveable object with a reference count and no flags.
class CSharedSerializable : public CSerializable {
 public:
  ~CSharedSerializable() override = default;

  int32_t GetRefCount() const { return m_refCount; }
  int32_t AddRef() { return ++m_refCount; }
  int32_t Release();

 protected:
  int32_t m_refCount = 1;
};

// Null-safe releases of one reference; they return the new count (0 for null). A release below
// zero or twice is the caller's fault and not checked.
int32_t ReleasePersistentRef(CPersistentObject* object);
int32_t ReleaseRefCounted(CRefCounted* object);
inline int32_t ReleaseSharedRef(CSharedSerializable* object) { return object ? object->Release() : 0; }

// One release rule per counted base, for the holders and reference arrays.
inline int32_t ReleaseCountedRef(CPersistentObject* object) { return ReleasePersistentRef(object); }
inline int32_t ReleaseCountedRef(CRefCounted* object) { return ReleaseRefCounted(object); }
inline int32_t ReleaseCountedRef(CSharedSerializable* object) { return ReleaseSharedRef(object); }

// Points a counted slot at the object: the new reference is taken before the old one is
// released, so replacing a slot's object by itself keeps it alive.
template <class T, class U>
void ReplaceCountedRef(T*& slot, U* object) {
  if (object) object->AddRef();
  T* old = slot;
  slot = object;
  ReleaseCountedRef(old);
}

static_assert(sizeof(CPersistentObject) == 12, "virtual table, flags, reference count");
static_assert(sizeof(CRefCounted) == 8, "virtual table, reference count");
