// The object stream: attaching, the pass-through primitives, storing and restoring pointers.
#include "core/object_stream.h"

#include <bit>
#include <cstdlib>

#include "core/alloc.h"
#include "core/class_lookup.h"
#include "core/object_base.h"

namespace {

bool Good(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

}  // namespace

CObjectStream::CObjectStream(CStream* inner) { Attach(inner); }

CObjectStream::~CObjectStream() { CObjectStream::Close(); }

int CObjectStream::Attach(CStream* inner) {
  if (m_inner) {
    if (inner != m_inner) delete inner;
    m_error = eStreamFailed;
    return 0;
  }
  m_inner = inner;
  // One object stream serves one file: references of an earlier one must not resolve here.
  m_written.Clear();
  m_read.Clear();
  m_depth = 0;
  if (!inner || !inner->IsOpen()) {
    m_error = eStreamFailed;
    return 0;
  }
  if (!Open(inner->GetFlags(), inner->GetOffset(), inner->GetLength())) return 0;
  m_error = inner->GetError();
  return 1;
}

int CObjectStream::Close() {
  bool writing = IsWriting();
  int32_t error = m_error;
  int finished = CStream::Close();
  if (m_inner) {
    // Without the error a virtual file would be registered with what little reached it.
    if (writing && !finished) m_inner->SetError(error != eStreamOk ? error : eStreamFailed);
    // This stream compressed the data itself; the inner one must not add a zlib stream of its own.
    m_inner->m_flags &= ~eStreamLevelMask;
    m_inner->Close();
    m_flags = m_inner->GetFlags();
    m_error = m_inner->GetError();
    delete m_inner;
    m_inner = nullptr;
  }
  return 1;
}

void CObjectStream::TakeInnerError() {
  if (m_inner->GetError() != eStreamOk) m_error = m_inner->GetError();
}

int32_t CObjectStream::RawRead(void* buffer, int32_t* count, int32_t position) {
  if (!m_inner) {
    *count = 0;
    return eStreamFailed;
  }
  int32_t result = m_inner->RawRead(buffer, count, position);
  TakeInnerError();
  return result;
}

int32_t CObjectStream::RawWrite(const void* buffer, int32_t* count, int32_t position) {
  if (!m_inner) {
    *count = 0;
    return eStreamFailed;
  }
  int32_t result = m_inner->RawWrite(buffer, count, position);
  TakeInnerError();
  return result;
}

int32_t CObjectStream::RawFlush() {
  if (!m_inner) return eStreamFailed;
  int32_t result = m_inner->RawFlush();
  TakeInnerError();
  return result;
}

int CObjectStream::CKeyTable::Place(uintptr_t key) const {
  uint64_t wide = key;
  auto hash = static_cast<uint32_t>(wide ^ (wide >> 32)) * 2654435761u;
  int at = static_cast<int>(hash >> m_shift);
  while (m_entries[at].key != 0 && m_entries[at].key != key) at = (at + 1) & (m_capacity - 1);
  return at;
}

uintptr_t CObjectStream::CKeyTable::Find(uintptr_t key) const {
  if (m_count == 0) return 0;
  const CEntry& entry = m_entries[Place(key)];
  return entry.key == key ? entry.value : 0;
}

void CObjectStream::CKeyTable::Set(uintptr_t key, uintptr_t value) {
  if (2 * (m_count + 1) > m_capacity) Grow();
  CEntry& entry = m_entries[Place(key)];
  if (entry.key == 0) ++m_count;
  entry.key = key;
  entry.value = value;
}

void CObjectStream::CKeyTable::Grow() {
  CEntry* old = m_entries;
  int oldCapacity = m_capacity;
  m_capacity = m_capacity ? 2 * m_capacity : 64;
  m_shift = 32 - std::countr_zero(static_cast<uint32_t>(m_capacity));
  m_entries = static_cast<CEntry*>(AllocZeroedArray(m_capacity, sizeof(CEntry)));
  for (int i = 0; i < oldCapacity; ++i) {
    if (old[i].key != 0) m_entries[Place(old[i].key)] = old[i];
  }
  free(old);
}

void CObjectStream::CKeyTable::Clear() {
  free(m_entries);
  m_entries = nullptr;
  m_capacity = m_count = 0;
  m_shift = 32;
}

CObjectStream& CObjectStream::WriteObjectRef(CSerializable* object) {
  if (!Good(*this)) return *this;
  auto address = reinterpret_cast<uintptr_t>(object);
  if (uintptr_t stored = object ? m_written.Find(address) : 0; stored || !object) {
    WriteDword(static_cast<uint32_t>(stored));
    return *this;
  }
  if (m_depth >= kMaxDepth) {
    SetError(eStreamMisuse);
    return *this;
  }
  uint32_t reference = static_cast<uint32_t>(m_written.GetCount()) + 1;
  if (!Good(WriteDword(reference))) return *this;
  // Entered before its fields, so pointers back to it from inside them store the value alone.
  m_written.Set(address, reference);
  if (!WriteClassId(*this, *object)) {
    SetError(eStreamMisuse);
    return *this;
  }
  ++m_depth;
  int saved = object->Save(*this);
  --m_depth;
  if (!saved) SetError(eStreamMisuse);
  return *this;
}

CObjectStream& CObjectStream::ReadObjectRef(CSerializable*& slot) {
  slot = nullptr;
  uint32_t reference = 0;
  if (!Good(ReadDword(reference)) || reference == 0) return *this;
  if (uintptr_t known = m_read.Find(reference)) {
    slot = reinterpret_cast<CSerializable*>(known);
    HoldWhileLoading(slot);
    return *this;
  }
  if (m_depth >= kMaxDepth) {
    SetError(eStreamMisuse);
    return *this;
  }
  CSerializable* object = ReadAndCreate(*this);
  if (!object) {
    SetError(eStreamMisuse);
    return *this;
  }
  // Entered before its fields are read, so pointers back to it resolve to it.
  m_read.Set(reference, reinterpret_cast<uintptr_t>(object));
  m_loading[m_depth] = {object, 0};
  ++m_depth;
  int loaded = object->Load(*this);
  --m_depth;
  int holds = m_loading[m_depth].holds;
  // An object that failed, or that read itself but left the stream failed, is nobody's.
  if (!loaded || !Good(*this)) {
    m_read.Set(reference, 0);
    delete object;
    if (!loaded) SetError(eStreamMisuse);
    return *this;
  }
  if (!DropLoadingHolds(object, holds)) {
    // The stored count was below the pointers to it that let it go: a damaged graph.
    m_read.Set(reference, 0);
    SetError(eStreamMisuse);
    return *this;
  }
  slot = object;
  return *this;
}

void CObjectStream::HoldWhileLoading(CSerializable* object) {
  auto* counted = dynamic_cast<CPersistentObject*>(object);
  if (!counted) return;
  for (int i = 0; i < m_depth; ++i) {
    if (m_loading[i].object == object) {
      counted->AddRef();
      ++m_loading[i].holds;
      return;
    }
  }
}

int CObjectStream::DropLoadingHolds(CSerializable* object, int holds) {
  auto* counted = dynamic_cast<CPersistentObject*>(object);
  for (int i = 0; i < holds; ++i) {
    if (ReleasePersistentRef(counted) == 0) return 0;
  }
  return 1;
}

int CObjectStream::WriteClassId(CStream& stream, const CSerializable& object) {
  uint32_t classId = 0;
  if (!FindClassIdToWrite(object, &classId)) return 0;
  return Good(stream.WriteDword(classId)) ? 1 : 0;
}

CSerializable* CObjectStream::ReadAndCreate(CStream& stream) {
  uint32_t classId = 0;
  if (!Good(stream.ReadDword(classId))) return nullptr;
  return CreateRegisteredObject(classId);
}

CStream& WriteObjectRef(CStream& stream, CSerializable* object) {
  if (auto* objects = dynamic_cast<CObjectStream*>(&stream))
    objects->WriteObjectRef(object);
  else
    stream.SetError(eStreamMisuse);
  return stream;
}
