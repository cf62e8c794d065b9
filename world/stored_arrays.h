// The stored form shared by the world's growable arrays (a count, a grow step, the elements),
// and the arrays of 16-bit words, of points and of object references that use it.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/array.h"
#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"

// A stored grow step above this is refused: the next growth would claim its whole size.
constexpr int32_t kMaxStoredGrowStep = 1 << 16;

inline bool IsStreamGood(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

// Count, grow step, then each element through `write`(stream, element). 1 when the stream is
// still good.
template <class Array, class Write>
int SaveStoredArray(CStream& stream, const Array& array, Write write) {
  stream.WriteDword(static_cast<uint32_t>(array.GetSize()))
      .WriteDword(static_cast<uint32_t>(array.GetGrowStep()));
  for (int i = 0; i < array.GetSize(); ++i) write(stream, array[i]);
  return IsStreamGood(stream);
}

// Reads what SaveStoredArray wrote, each element through `read`(stream, element) -> 1 or 0; a
// stored grow step of -1 keeps the array's own. The elements are gathered aside as they arrive
// (so a count beyond the data claims nothing) and replace the array's only when all were read;
// a count or step out of range, or an element that cannot be read, is error 2 and the array
// keeps what it held.
template <class Array, class Read>
int LoadStoredArray(CStream& stream, Array& array, Read read) {
  int32_t count = 0, step = 0;
  if (!IsStreamGood(stream.ReadDword(count).ReadDword(step))) return 0;
  if (count < 0 || step < -1 || step > kMaxStoredGrowStep) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  Array loaded;
  for (int32_t i = 0; i < count; ++i) {
    typename Array::Element element{};
    int ok = read(stream, element);
    if (ok && IsStreamGood(stream)) {
      loaded.Add(element);
      continue;
    }
    stream.SetError(eStreamMisuse);
    loaded.Add(element);  // so a reference read before the failure is released with the rest
    return 0;
  }
  array.SetSize(0, -1, 1);
  array.SetSize(count, step);
  if (count > 0) {
    memcpy(static_cast<void*>(array.GetData()), loaded.GetData(), sizeof(typename Array::Element) * count);
    memset(static_cast<void*>(loaded.GetData()), 0, sizeof(typename Array::Element) * count);
  }
  return 1;
}

// Unsigned 16-bit values, one word each on file.
class CWordArray : public CGrowableArray<uint16_t> {
 public:
  int Save(CStream& stream) override {
    return SaveStoredArray(stream, *this, [](CStream& s, uint16_t value) { WriteWord(s, value); });
  }
  int Load(CStream& stream) override {
    return LoadStoredArray(stream, *this, [](CStream& s, uint16_t& value) { return ReadWord(s, value); });
  }
};

// A point of three unsigned 16-bit values.
struct CArrayPoint {
  uint16_t x;
  uint16_t y;
  uint16_t z;
};

// Points, each written as its three shorts x, y, z.
class CPointArray : public CGrowableArray<CArrayPoint> {
 public:
  int Save(CStream& stream) override {
    return SaveStoredArray(stream, *this, [](CStream& s, const CArrayPoint& point) {
      uint16_t values[3] = {point.x, point.y, point.z};
      WriteThreeShorts(s, values);
    });
  }
  int Load(CStream& stream) override {
    return LoadStoredArray(stream, *this, [](CStream& s, CArrayPoint& point) {
      uint16_t values[3] = {};
      if (!ReadThreeShorts(s, values)) return 0;
      point = {values[0], values[1], values[2]};
      return 1;
    });
  }
};

// Counted object references, each stored through the object stream. A loaded element takes no
// reference of its own: the stored count of the object includes it.
template <class T = CPersistentObject>
class CPersistentRefArray : public CRefArray<T> {
 public:
  int Save(CStream& stream) override {
    return SaveStoredArray(stream, *this, [](CStream& s, T* object) { WriteObjectRef(s, object); });
  }
  int Load(CStream& stream) override {
    return LoadStoredArray(stream, *this, [](CStream& s, T*& object) {
      ReadObjectRef(s, object);
      return 1;
    });
  }
};

// Signed 32-bit values, one dword each on file.
class CIntArray : public CGrowableArray<int32_t> {
 public:
  int Save(CStream& stream) override {
    return SaveStoredArray(stream, *this, [](CStream& s, int32_t value) { s.WriteDword(static_cast<uint32_t>(value)); });
  }
  int Load(CStream& stream) override {
    return LoadStoredArray(stream, *this, [](CStream& s, int32_t& value) { return IsStreamGood(s.ReadDword(value)); });
  }
};

// Object references of class T as CPersistentRefArray stores them, where a null one is refused.
template <class T>
int LoadObjectRefsNotNull(CStream& stream, CRefArray<T>& array) {
  return LoadStoredArray(stream, array, [](CStream& s, T*& object) {
    ReadObjectRef(s, object);
    return object ? 1 : 0;
  });
}
template <class T>
int SaveObjectRefs(CStream& stream, const CRefArray<T>& array) {
  return SaveStoredArray(stream, array, [](CStream& s, T* object) { WriteObjectRef(s, object); });
}
