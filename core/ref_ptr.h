// A one-pointer holder of a counted reference.
#pragma once

#include "core/object_base.h"

// Holds one counted reference to a CPersistentObject, CRefCounted or CSharedSerializable and
// releases it by that base's rule when destroyed. Copies take a reference of their own.
template <class T>
class CRefPtr {
 public:
  CRefPtr() = default;
  explicit CRefPtr(T* adopted) : m_object(adopted) {}  // takes over the caller's reference
  CRefPtr(const CRefPtr& other) : m_object(other.m_object) {
    if (m_object) m_object->AddRef();
  }
  CRefPtr& operator=(const CRefPtr& other) {
    T* object = other.m_object;
    if (object) object->AddRef();
    ReleaseCountedRef(m_object);
    m_object = object;
    return *this;
  }
  ~CRefPtr() { ReleaseCountedRef(m_object); }

  // Releases the held object and holds `adopted` in its place (taking over its reference).
  void Assign(T* adopted) {
    T* old = m_object;
    m_object = adopted;
    ReleaseCountedRef(old);
  }
  // Stores null without releasing (the reference went elsewhere).
  void Reset() { m_object = nullptr; }

  T* GetHeldObject() const { return m_object; }
  T* operator->() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }

 private:
  T* m_object = nullptr;
};

// Releases the held object and empties the holder.
template <class T>
void ReleaseRefHolder(CRefPtr<T>& holder) {
  holder.Assign(nullptr);
}

template <class T>
T* GetHeldObject(const CRefPtr<T>& holder) {
  return holder.GetHeldObject();
}
