// Growable arrays with one growth rule, for plain values and for counted elements.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/alloc.h"
#include "core/object_base.h"

// How an array treats the elements it drops: plain values are left as they are.
struct CPlainElements {
  template <class T>
  static void Release(T*, int) {}
};

// Counted references are released by their base's rule.
struct CCountedElements {
  template <class T>
  static void Release(T** elements, int n) {
    for (int i = 0; i < n; ++i) {
      ReleaseCountedRef(elements[i]);
      elements[i] = nullptr;
    }
  }
};

// Owned pointers, deleted when the array drops them.
struct COwnedElements {
  template <class T>
  static void Release(T** elements, int n) {
    for (int i = 0; i < n; ++i) {
      delete elements[i];
      elements[i] = nullptr;
    }
  }
};

// Elements with destructors of their own (strings inside records) are destroyed; the array
// then zeroes the slots they leave.
struct CDestructedElements {
  template <class T>
  static void Release(T* elements, int n) {
    for (int i = 0; i < n; ++i) elements[i].~T();
    if (n > 0) memset(static_cast<void*>(elements), 0, sizeof(T) * n);
  }
};

// Data, size, capacity and grow step. New elements are zero-filled (a zero string handle or
// pointer is empty); elements are moved as bytes. Growth past the capacity adds the grow step,
// or when it is 0 one eighth of the size clamped to 4..1024 elements, or goes straight to the
// size asked for when that is larger.
template <class T, class Elements = CPlainElements>
class CArrayBase : public CSerializable {
 public:
  using Element = T;

  ~CArrayBase() override {
    Elements::Release(m_data, m_size);
    free(m_data);
  }

  // A grow step other than -1 is stored first. Size 0 with `freeWhenEmpty` frees the block.
  void SetSize(int n, int growStep = -1, int freeWhenEmpty = 0) {
    if (growStep != -1) m_growStep = growStep;
    if (n < 0) n = 0;
    if (n == 0 && freeWhenEmpty) {
      Elements::Release(m_data, m_size);
      free(m_data);
      m_data = nullptr;
      m_size = m_capacity = 0;
      return;
    }
    if (!m_data) {
      m_data = static_cast<T*>(AllocZeroedArray(n, sizeof(T)));
      m_size = m_capacity = n;
      return;
    }
    if (n > m_capacity) {
      int step = m_growStep;
      if (step == 0) step = m_size / 8 < 4 ? 4 : m_size / 8 > 1024 ? 1024 : m_size / 8;
      int64_t capacity = int64_t{m_capacity} + step;
      if (n >= capacity) capacity = n;
      T* data = static_cast<T*>(AllocZeroedArray(capacity, sizeof(T)));
      memcpy(static_cast<void*>(data), m_data, sizeof(T) * m_size);
      free(m_data);
      m_data = data;
      m_capacity = static_cast<int>(capacity);
    } else if (n > m_size) {
      memset(static_cast<void*>(m_data + m_size), 0, sizeof(T) * (n - m_size));
    } else {
      Elements::Release(m_data + n, m_size - n);
    }
    m_size = n;
  }

  int GetSize() const { return m_size; }
  int GetCapacity() const { return m_capacity; }
  int GetGrowStep() const { return m_growStep; }
  T* GetData() const { return m_data; }
  T& operator[](int index) { return m_data[index]; }
  const T& operator[](int index) const { return m_data[index]; }

  // Inserts a copy of the value at the index (0..size); later elements move up by one. Counted
  // pointers are stored as given: the array takes over the caller's reference.
  void InsertAt(int index, const T& value) {
    T copy(value);  // the value may be an element of this array
    int size = m_size;
    if (index < 0) index = 0;
    if (index > size) index = size;
    SetSize(size + 1);
    memmove(static_cast<void*>(m_data + index + 1), m_data + index, sizeof(T) * (size - index));
    new (&m_data[index]) T(std::move(copy));
  }
  void Add(const T& value) { InsertAt(m_size, value); }

  // Releases `count` elements from the index and moves the later ones down.
  void RemoveAt(int index, int count = 1) {
    if (index < 0 || count <= 0 || index >= m_size) return;
    if (count > m_size - index) count = m_size - index;
    Elements::Release(m_data + index, count);
    memmove(static_cast<void*>(m_data + index), m_data + index + count, sizeof(T) * (m_size - index - count));
    m_size -= count;
    memset(static_cast<void*>(m_data + m_size), 0, sizeof(T) * count);
  }

 protected:
  T* m_data = nullptr;
  int32_t m_size = 0;
  int32_t m_capacity = 0;
  int32_t m_growStep = 0;
};

// An array of plain values (4-byte values, pointers, records).
template <class T>
class CGrowableArray : public CArrayBase<T> {};

// Two 4-byte values per element.
struct CValuePair {
  uint32_t first;
  uint32_t second;
};
using CPairVector = CGrowableArray<CValuePair>;

// Counted references; dropped ones are released by the rule of T's counted base (a
// CPersistentObject is deactivated first when active).
template <class T = CPersistentObject>
class CRefArray : public CArrayBase<T*, CCountedElements> {};

// The resize of a reference array, under the name its callers use.
template <class Array>
void SetRefArraySize(Array& array, int n, int growStep = -1, int freeWhenEmpty = 0) {
  array.SetSize(n, growStep, freeWhenEmpty);
}

template <class Array>
int GetSize(const Array& array) {
  return array.GetSize();
}
