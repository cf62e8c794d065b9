// The object stream: attaching, the pass-through primitives, storing and restoring pointers.
#include "core/object_stream.h"

#include <bit>
#include <cstdlib>

#include "core/alloc.h"
#include "core/class_lookup.h"
#include "core/object_base.h"

namespace {

// Checked before and after transfers, so the first failure in a graph stops the steps that follow
// it.
bool Good(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }

// The reference value of an object that was freed while its graph was being read.
constexpr uintptr_t kFreedObject = 1;

}  // namespace

CObjectStream::CObjectStream(CStream* inner) { Attach(inner); }

// Closing has to happen here: once the base destructor runs, this class's RawWrite and RawFlush
// can no longer be reached.
CObjectStream::~CObjectStream() { CObjectStream::Close(); }

int CObjectStream::Attach(CStream* inner) {
  if (m_inner) {
    if (inner != m_inner) delete inner;
    m_error = eStreamFailed;
    return 0;
  }
  m_inner = inner;
  // One object stream serves one file: references of an earlier one must not resolve here.
  StopWatching();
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

// The direction and the error are read before CStream::Close, because they decide afterwards what
// the inner stream is told. The inner stream must outlive that call, since this stream's raw
// transfers go through it. The result is 1 even after a failure, so callers have to look at
// GetError.
int CObjectStream::Close() {
  StopWatching();
  bool writing = IsWriting();
  int32_t error = m_error;
  int finished = CStream::Close();
  if (m_inner) {
    // Without the error a virtual file would be registered with what little reached it.
    if (writing && !finished) m_inner->SetError(error != eStreamOk ? error : eStreamFailed);
    // This stream compressed the data itself; the inner one must not add a zlib stream of its own.
    m_inner->m_flags &= ~eStreamLevelMask;
    m_inner->Close();
    // Copied before the delete, so the final flags and error can still be read from this stream.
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

// Folds the key to 32 bits, multiplies it and keeps the top bits: with 64 entries the shift is 26,
// which gives an index from 0 to 63. A taken entry sends the search to the next one, wrapping at
// the end. The search ends because Set keeps at least half of the entries free. Must not be called
// on a table without entries; Find and Set see to that.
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

// Grows before placing, since growing moves the entries: 32 keys fit in 64 entries, and at a count
// of 32 the test 2 x 33 > 64 doubles the table. Setting a value to 0 makes Find report nothing,
// but the key stays, so searches that pass over its entry still work.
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
  // Each key is placed anew, because its index depends on the shift just changed.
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

// For an object A that points to B, which points back to A, the stream gets 1, A's class id and
// fields up to the pointer, 2, B's class id and fields, and for the pointer back just 1.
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
  // The count grows only with new keys, so the numbers run 1, 2, 3 without gaps.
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
  ReadGraphRef(slot);
  // Load methods come back here for their own pointers with a depth above 0, so only the outermost
  // read settles. Before that, a part still loading may yet point at an object whose count has run
  // out.
  if (m_depth == 0) Settle();
  return *this;
}

// The caller has set the slot to null, so each early return leaves it null.
void CObjectStream::ReadGraphRef(CSerializable*& slot) {
  uint32_t reference = 0;
  if (!Good(ReadDword(reference)) || reference == 0) return;
  if (uintptr_t known = m_read.Find(reference)) {
    if (known == kFreedObject) {  // a damaged graph points at an object nobody held
      SetError(eStreamMisuse);
      return;
    }
    slot = reinterpret_cast<CSerializable*>(known);
    // Repeated pointers are counted too: if the object's own Load fails later, these are the
    // holders it still has.
    CountHandOut(slot);
    return;
  }
  if (m_depth >= kMaxDepth) {
    SetError(eStreamMisuse);
    return;
  }
  CSerializable* object = ReadAndCreate(*this);
  if (!object) {
    SetError(eStreamMisuse);
    return;
  }
  // Entered before its fields are read, so pointers back to it resolve to it.
  m_read.Set(reference, reinterpret_cast<uintptr_t>(object));
  // Must come before Load, so that releases made while the fields are read are already caught.
  int counted = Watch(object, reference);
  ++m_depth;
  int loaded = object->Load(*this);
  --m_depth;
  // An object that failed, or that read itself but left the stream failed, is nobody's.
  if (!loaded || !Good(*this)) {
    m_read.Set(reference, 0);
    // A counted object may already be pointed to by parts read inside it, so it is only marked,
    // and Settle decides. It is reached by index because nested reads may have grown m_counted and
    // moved its elements.
    if (counted) {
      m_counted[counted - 1].failed = true;
      Touch(m_counted[counted - 1]);
    } else {
      delete object;
    }
    if (!loaded) SetError(eStreamMisuse);
    return;
  }
  slot = object;
  CountHandOut(object);
}

// Returns the index plus 1, so that 0 can mean an uncounted object. The first counted object
// installs this stream as the thread's watch, which stays until StopWatching, also between
// outermost reads.
int CObjectStream::Watch(CSerializable* object, uint32_t reference) {
  auto* counted = dynamic_cast<CPersistentObject*>(object);
  if (!counted) return 0;
  if (!m_watching) {
    m_previousWatch = SwapReleaseWatch(this);
    m_watching = true;
  }
  m_counted.push_back({counted, reference, 0, 0, false, false, false});
  int index = static_cast<int>(m_counted.size());
  m_countedOf.Set(reinterpret_cast<uintptr_t>(object), static_cast<uintptr_t>(index));
  Touch(m_counted.back());
  return index;
}

// The pointer holds only until the next Watch, whose push_back may move the elements.
CObjectStream::CCounted* CObjectStream::CountedOf(CSerializable* object) {
  uintptr_t index = m_countedOf.Find(reinterpret_cast<uintptr_t>(object));
  return index ? &m_counted[index - 1] : nullptr;
}

void CObjectStream::Touch(CCounted& counted) {
  if (counted.touched) return;
  counted.touched = true;
  m_touched.push_back(static_cast<int>(&counted - m_counted.data()));
}

void CObjectStream::CountHandOut(CSerializable* object) {
  if (CCounted* counted = CountedOf(object)) {
    ++counted->handed;
    Touch(*counted);
  }
}

void CObjectStream::UncountHandOut(CSerializable* object) {
  if (CCounted* counted = CountedOf(object)) {
    --counted->handed;
    Touch(*counted);
  }
}

// Takes back the hand-out and marks the object failed, so Settle replaces its stored count by the
// pointers still out.
void CObjectStream::Disown(CSerializable* object) {
  if (CCounted* counted = CountedOf(object)) {
    --counted->handed;
    counted->failed = true;
    Touch(*counted);
  }
  if (m_depth == 0) Settle();
}

// Objects this stream did not make return false and are released in the usual way. For its own,
// the release is noted and the freeing waits for the next Settle.
bool CObjectStream::TakeRelease(CPersistentObject* object) {
  CCounted* counted = CountedOf(object);
  if (!counted) return false;
  ++counted->released;
  if (object->m_refCount == 0) counted->ranOut = true;
  Touch(*counted);
  // While freeing, destructors release further objects; those that run out join the queue that
  // FreeUnheld is working through.
  if (m_freeing && IsUnheld(*counted)) m_unheld.push_back(static_cast<int>(counted - m_counted.data()));
  return true;
}

// A low count alone is not enough: a loaded object stored with count 0 stays until a release takes
// it to zero.
bool CObjectStream::IsUnheld(const CCounted& counted) {
  return counted.object->m_refCount <= 0 && (counted.failed || counted.ranOut);
}

void CObjectStream::Settle() {
  for (int index : m_touched) {
    CCounted& counted = m_counted[index];
    CPersistentObject* object = counted.object;
    // Handed out twice and released once leaves 1, and the object stays; never handed out gives 0,
    // and it is freed.
    if (counted.failed) object->m_refCount = counted.handed - counted.released;
    counted.touched = false;
    if (IsUnheld(counted)) m_unheld.push_back(index);
  }
  m_touched.clear();
  // Nothing is deleted until the loop above has ended, because destructors can add to m_touched.
  FreeUnheld();
}

void CObjectStream::FreeUnheld() {
  m_freeing = true;
  while (!m_unheld.empty()) {
    CCounted& counted = m_counted[m_unheld.back()];
    m_unheld.pop_back();
    CPersistentObject* object = counted.object;
    if (!object || !m_countedOf.Find(reinterpret_cast<uintptr_t>(object))) continue;  // freed already
    // Forgotten before the delete, so a release made during its destruction cannot queue it again.
    m_countedOf.Set(reinterpret_cast<uintptr_t>(object), 0);
    if (!counted.failed) m_read.Set(counted.reference, kFreedObject);
    counted.object = nullptr;
    // An object marked failed is deleted without being deactivated.
    if (!counted.failed && object->IsActive()) object->Deactivate();
    delete object;
  }
  m_freeing = false;
  // What the freeing touched is settled by the releases it made.
  for (int index : m_touched) m_counted[index].touched = false;
  m_touched.clear();
}

// Inside a running read nothing is settled, as objects may be half loaded. The watch put back is
// the one found when watching began, so streams that overlap on a thread have to stop in reverse
// order.
void CObjectStream::StopWatching() {
  if (m_depth == 0) Settle();
  if (m_watching) SwapReleaseWatch(m_previousWatch);
  m_watching = false;
  m_previousWatch = nullptr;
  m_counted.clear();
  m_countedOf.Clear();
  m_touched.clear();
  m_unheld.clear();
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
  // Save gets a plain CStream, but the reference tables exist only in an object stream, hence the
  // cast.
  if (auto* objects = dynamic_cast<CObjectStream*>(&stream))
    objects->WriteObjectRef(object);
  else
    stream.SetError(eStreamMisuse);
  return stream;
}
