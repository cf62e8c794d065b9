// The object stream: graphs of objects stored over an inner stream, each object once.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object_base.h"
#include "core/stream.h"

// A pointer is stored as a reference value (0 for null). The first time an object is stored
// its class id and its fields follow the value; later pointers to it store the value alone.
// Reference values are running numbers from 1, so the same graph gives the same bytes. The
// reader creates each object through the class registry and enters it before reading its fields,
// so pointers back to it (cycles) resolve to it.
//
// The stream buffers and compresses itself over the inner stream's raw primitives. Any failure
// in a graph (an unknown class id, a failed Load or Save, a graph nested too deeply) is error 2,
// after which every transfer does nothing and every read gives null.
//
// Counted objects keep the counts stored with them. Until each outermost read returns, no counted
// object the stream made is freed, however often a failing part lets it go; then those that a
// release took to zero are, and a later pointer to one is error 2. A failed object counts only
// the pointers back to it: its stored count was never finished.
class CObjectStream : public CStream, private CReleaseWatch {
 public:
  // Objects whose Load or Save may run inside one another at once. A level takes a few frames
  // of stack (about 1 KiB for a game object), so a hostile or runaway graph stops here, well
  // inside an 8 MiB stack; real graphs nest a few hundred levels at most.
  static constexpr int kMaxDepth = 2048;

  CObjectStream() = default;
  // Takes the inner stream and attaches to it.
  explicit CObjectStream(CStream* inner);
  ~CObjectStream() override;

  // Takes ownership of the inner stream and opens with its flags, offset and length, taking its
  // error code over. Error 4 (and 0) for an inner stream that is not open, and while another is
  // attached (the new one is destroyed). Starts both object tables afresh.
  int Attach(CStream* inner);
  // Finishes this stream, then closes and destroys the inner stream; returns 1. When writing
  // failed, the inner stream closes with the error, so it reports the failure too.
  int Close() override;

  int32_t RawRead(void* buffer, int32_t* count, int32_t position) override;
  int32_t RawWrite(const void* buffer, int32_t* count, int32_t position) override;
  int32_t RawFlush() override;

  // The object is stored whole at its first pointer. An object whose class is not registered
  // cannot be read back: it sets error 2.
  CObjectStream& WriteObjectRef(CSerializable* object);
  // The slot gets the object, or null (null also for any failure).
  CObjectStream& ReadObjectRef(CSerializable*& slot);
  // The same for a slot of a derived class: an object of another class is error 2 and null.
  template <class T>
  CObjectStream& ReadObjectRef(T*& slot);
  // The same for a pointer that holds no count of its own (a part's carrier): the object is
  // handed out without one, so a graph that fails to load still frees it.
  template <class T>
  CObjectStream& ReadUncountedRef(T*& slot);

  // The class-id helpers. Writing: 1 when the class is registered and its id was written into an
  // open, error-free stream, else 0 (nothing written for an unregistered class). Reading: reads a
  // class id and creates an empty object of the class; null on a failed read or unknown id.
  static int WriteClassId(CStream& stream, const CSerializable& object);
  static CSerializable* ReadAndCreate(CStream& stream);

  CStream* GetInner() const { return m_inner; }

 private:
  // Keys to values by open addressing, for graphs of any size; key 0 is no key, value 0 none.
  class CKeyTable {
   public:
    CKeyTable() = default;
    CKeyTable(const CKeyTable&) = delete;
    CKeyTable& operator=(const CKeyTable&) = delete;
    ~CKeyTable() { Clear(); }
    uintptr_t Find(uintptr_t key) const;  // 0 when the key is not there
    void Set(uintptr_t key, uintptr_t value);
    int GetCount() const { return m_count; }
    void Clear();

   private:
    struct CEntry {
      uintptr_t key;
      uintptr_t value;
    };
    // The key's entry, or the free entry where it goes.
    int Place(uintptr_t key) const;
    void Grow();

    CEntry* m_entries = nullptr;
    int m_capacity = 0;  // a power of two, at least twice the count
    int m_shift = 32;
    int m_count = 0;
  };

  // An error of the inner stream becomes this stream's; the inner's 0 never clears one.
  void TakeInnerError();
  // What the stream knows of a counted object it made.
  struct CCounted {
    CPersistentObject* object;
    uint32_t reference;
    int32_t handed;    // pointers to it the stream gave out
    int32_t released;  // releases seen
    bool failed;       // its Load failed: nobody's but the pointers back to it
    bool ranOut;       // a release took its count to zero
    bool touched;      // changed since the last settling
  };

  void ReadGraphRef(CSerializable*& slot);
  // Starts counting a newly made object; 0 for one without a reference count.
  int Watch(CSerializable* object, uint32_t reference);
  CCounted* CountedOf(CSerializable* object);
  void Touch(CCounted& counted);
  void CountHandOut(CSerializable* object);
  void UncountHandOut(CSerializable* object);
  // A pointer given out that its slot could not take.
  void Disown(CSerializable* object);
  bool TakeRelease(CPersistentObject* object) override;
  // Frees the objects touched since the last time whose count has run out.
  void Settle();
  static bool IsUnheld(const CCounted& counted);
  void FreeUnheld();
  void StopWatching();

  CStream* m_inner = nullptr;
  CKeyTable m_written;    // object address -> reference value
  CKeyTable m_read;       // reference value -> object
  CKeyTable m_countedOf;  // object address -> index in m_counted + 1
  std::vector<CCounted> m_counted;
  std::vector<int> m_touched;
  std::vector<int> m_unheld;  // found while freeing
  bool m_freeing = false;
  bool m_watching = false;
  CReleaseWatch* m_previousWatch = nullptr;
  int m_depth = 0;
};

template <class T>
CObjectStream& CObjectStream::ReadObjectRef(T*& slot) {
  CSerializable* object = nullptr;
  ReadObjectRef(object);
  slot = dynamic_cast<T*>(object);
  if (object && !slot) {
    SetError(eStreamMisuse);
    Disown(object);
  }
  return *this;
}

template <class T>
CObjectStream& CObjectStream::ReadUncountedRef(T*& slot) {
  ReadObjectRef(slot);
  if (slot) UncountHandOut(slot);
  return *this;
}

// For Load and Save, which are handed a CStream: the object stream's transfers, or error 2 (and
// a null slot) when the stream is not an object stream.
CStream& WriteObjectRef(CStream& stream, CSerializable* object);

template <class T>
CStream& ReadObjectRef(CStream& stream, T*& slot) {
  slot = nullptr;
  if (auto* objects = dynamic_cast<CObjectStream*>(&stream))
    objects->ReadObjectRef(slot);
  else
    stream.SetError(eStreamMisuse);
  return stream;
}

template <class T>
CStream& ReadUncountedRef(CStream& stream, T*& slot) {
  slot = nullptr;
  if (auto* objects = dynamic_cast<CObjectStream*>(&stream))
    objects->ReadUncountedRef(slot);
  else
    stream.SetError(eStreamMisuse);
  return stream;
}

// For a counted pointer: what the slot holds is released, then the stored object is read into it.
template <class T>
CStream& ReadCountedRef(CStream& stream, T*& slot) {
  ReleasePersistentRef(slot);
  slot = nullptr;
  return ReadObjectRef(stream, slot);
}
