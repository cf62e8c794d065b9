// The stream forms of strings, string arrays, the object bases and small value records.
#include "core/stream_forms.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "core/object_base.h"
#include "core/str_array.h"
#include "core/stream.h"

namespace {

// Characters are moved in pieces of this many, so no byte count outgrows 32 bits and a stored
// length only claims memory as its characters arrive.
constexpr int kCharsPerPiece = 32 * 1024;

// A stored grow step above this is refused: the next growth would claim its whole size.
constexpr int32_t kMaxStoredGrowStep = 1 << 16;

bool Good(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

template <class Char>
void WriteChars(CStream& stream, const Char* chars, int32_t length) {
  stream.WriteDword(static_cast<uint32_t>(length));
  for (int32_t done = 0; done < length;) {
    int32_t n = Min(length - done, kCharsPerPiece);
    stream.Write(chars + done, n * static_cast<int32_t>(sizeof(Char)));
    done += n;
  }
}

template <class Array>
int SaveStrings(const Array& array, CStream& stream) {
  using Char = std::remove_cvref_t<decltype(*array[0].c_str())>;
  stream.WriteDword(static_cast<uint32_t>(array.GetSize()))
      .WriteDword(static_cast<uint32_t>(array.GetGrowStep()));
  for (int i = 0; i < array.GetSize(); ++i) {
    // An element's length is taken up to its terminating zero; one without a buffer is empty.
    const Char* chars = array[i].GetBuffer() ? array[i].c_str() : nullptr;
    int32_t length = 0;
    while (chars && chars[length]) ++length;
    WriteChars(stream, chars, length);
  }
  return Good(stream) ? 1 : 0;
}

// The strings are read into a new array first, so a refused or cut-off list leaves the old one.
template <class Array>
int LoadStrings(Array& array, CStream& stream) {
  int32_t count = 0, step = 0;
  stream.ReadDword(count).ReadDword(step);
  if (!Good(stream)) return 0;
  if (count < 0 || step < -1 || step > kMaxStoredGrowStep) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  Array loaded;
  for (int32_t i = 0; i < count; ++i) {
    typename Array::Element text;
    Array::Element::ReadFrom(stream, text);
    if (!Good(stream)) return 0;
    loaded.Add(text);
  }
  array.SetSize(0, step);
  for (int i = 0; i < loaded.GetSize(); ++i) array.Add(loaded[i]);
  return 1;
}

}  // namespace

template <class Char>
CStream& CBasicStr<Char>::ReadFrom(CStream& stream, CBasicStr& handle) {
  int32_t length = 0;
  if (!Good(stream.ReadDword(length))) return stream;
  if (length < 0) {
    stream.SetError(eStreamFailed);
    return stream;
  }
  CStrBuffer* fresh = CStrBuffer::New(Min(length, kCharsPerPiece), 0);  // length 0: its own buffer
  for (int32_t have = 0; have < length;) {
    if (have == fresh->m_capacity) {
      if (have == kMaxStrCapacity) {  // more characters than any buffer holds
        CStrBuffer::Release(fresh);
        stream.SetError(eStreamFailed);
        return stream;
      }
      int64_t capacity = std::min<int64_t>({length, 2 * int64_t{have}, kMaxStrCapacity});
      CStrBuffer* larger = CStrBuffer::New(static_cast<int32_t>(capacity), 0);
      memcpy(larger->Chars<Char>(), fresh->Chars<Char>(), have * sizeof(Char));
      CStrBuffer::Release(fresh);
      fresh = larger;
    }
    int32_t n = Min(fresh->m_capacity - have, kCharsPerPiece);
    stream.Read(fresh->Chars<Char>() + have, n * static_cast<int32_t>(sizeof(Char)));
    if (stream.GetError() != eStreamOk) {
      CStrBuffer::Release(fresh);
      return stream;
    }
    have += n;
  }
  fresh->m_length = length;
  CStrBuffer::Release(handle.m_buffer);
  handle.m_buffer = fresh;
  return stream;
}

template <class Char>
CStream& CBasicStr<Char>::WriteTo(CStream& stream, const CBasicStr& handle) {
  WriteChars(stream, handle.c_str(), handle.GetLength());
  return stream;
}

template CStream& CBasicStr<char>::ReadFrom(CStream&, CBasicStr<char>&);
template CStream& CBasicStr<char16_t>::ReadFrom(CStream&, CBasicStr<char16_t>&);
template CStream& CBasicStr<char>::WriteTo(CStream&, const CBasicStr<char>&);
template CStream& CBasicStr<char16_t>::WriteTo(CStream&, const CBasicStr<char16_t>&);

int CNarrowStrArray::Load(CStream& stream) { return LoadStrings(*this, stream); }
int CNarrowStrArray::Save(CStream& stream) { return SaveStrings(*this, stream); }
int CWideStrArray::Load(CStream& stream) { return LoadStrings(*this, stream); }
int CWideStrArray::Save(CStream& stream) { return SaveStrings(*this, stream); }

int CFlagObject::Load(CStream& stream) {
  uint32_t flags = m_flags;
  if (!Good(stream.ReadDword(flags))) return 0;
  m_flags = flags;
  return 1;
}

int CFlagObject::Save(CStream& stream) { return Good(stream.WriteDword(m_flags)) ? 1 : 0; }

// A stored count below 1 would free the object while it is still held: refused with error 2.
int CPersistentObject::Load(CStream& stream) {
  uint32_t flags = m_flags;
  int32_t count = m_refCount;
  if (!Good(stream.ReadDword(flags).ReadDword(count))) return 0;
  if (count < 1) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  m_flags = flags;
  m_refCount = count;
  return 1;
}

int CPersistentObject::Save(CStream& stream) {
  return Good(stream.WriteDword(m_flags).WriteDword(static_cast<uint32_t>(m_refCount))) ? 1 : 0;
}

namespace {

// Reads `count` little-endian values of T's size; all or none are stored.
template <class T>
int ReadValues(CStream& stream, T* values, int count) {
  uint8_t bytes[4 * sizeof(uint32_t)];
  stream.Read(bytes, count * static_cast<int>(sizeof(T)));
  if (!Good(stream)) return 0;
  for (int i = 0; i < count; ++i) {
    uint32_t v = 0;
    for (size_t b = 0; b < sizeof(T); ++b) v |= static_cast<uint32_t>(bytes[i * sizeof(T) + b]) << (8 * b);
    values[i] = static_cast<T>(v);
  }
  return 1;
}

template <class T>
int WriteValues(CStream& stream, const T* values, int count) {
  uint8_t bytes[4 * sizeof(uint32_t)];
  for (int i = 0; i < count; ++i) {
    for (size_t b = 0; b < sizeof(T); ++b)
      bytes[i * sizeof(T) + b] = static_cast<uint8_t>(values[i] >> (8 * b));
  }
  stream.Write(bytes, count * static_cast<int>(sizeof(T)));
  return Good(stream) ? 1 : 0;
}

}  // namespace

int ReadByte(CStream& stream, uint8_t& value) { return ReadValues(stream, &value, 1); }
int WriteByte(CStream& stream, uint8_t value) { return WriteValues(stream, &value, 1); }
int ReadWord(CStream& stream, uint16_t& value) { return ReadValues(stream, &value, 1); }
int WriteWord(CStream& stream, uint16_t value) { return WriteValues(stream, &value, 1); }
int ReadThreeShorts(CStream& stream, uint16_t* values) { return ReadValues(stream, values, 3); }
int WriteThreeShorts(CStream& stream, const uint16_t* values) { return WriteValues(stream, values, 3); }
int ReadThreeBytes(CStream& stream, uint8_t* values) { return ReadValues(stream, values, 3); }
int WriteThreeBytes(CStream& stream, const uint8_t* values) { return WriteValues(stream, values, 3); }
int ReadFourDwords(CStream& stream, uint32_t* values) { return ReadValues(stream, values, 4); }
int WriteFourDwords(CStream& stream, const uint32_t* values) { return WriteValues(stream, values, 4); }
