// An array of small records kept in the order of a comparison, found by key.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#include "core/alloc.h"
#include "core/object_base.h"
#include "core/stream.h"

// A stored grow step above this is refused: the next growth would claim its whole size.
constexpr int32_t kMaxSortedArrayGrowStep = 1 << 16;

// Entry is a plain record whose default construction is the fresh entry; `Key` names its int key.
// It reads and writes itself with Load(stream) and Save(stream) const. The comparison tells
// whether a orders before b. The stored form: count, grow step, then the entries in order.
template <class Entry, int32_t Entry::*Key>
class CSortedArray : public CSerializable {
  static_assert(std::is_trivially_copyable_v<Entry>);

 public:
  using Compare = bool (*)(const Entry& a, const Entry& b);

  explicit CSortedArray(Compare compare) : m_compare(compare) {}
  ~CSortedArray() override { free(m_data); }

  int GetSize() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  int GetGrowStep() const { return m_growStep; }
  Entry& operator[](int index) { return m_data[index]; }
  const Entry& operator[](int index) const { return m_data[index]; }

  // A grow step other than -1 is stored first. Size 0 with `freeWhenEmpty` frees the buffer.
  // Growth past the capacity adds the grow step (0: an eighth of the count, 4 to 1024), at least
  // up to n; every entry that growth adds is a fresh one.
  void SetSize(int n, int growStep = -1, int freeWhenEmpty = 0) {
    if (growStep != -1) m_growStep = growStep;
    if (n < 0) n = 0;
    if (n == 0 && freeWhenEmpty) {
      free(m_data);
      m_data = nullptr;
      m_count = m_capacity = 0;
      return;
    }
    if (n > m_capacity) {
      int step = m_growStep;
      if (step == 0) step = m_count / 8 < 4 ? 4 : m_count / 8 > 1024 ? 1024 : m_count / 8;
      int64_t capacity = int64_t{m_capacity} + step;
      if (capacity < n) capacity = n;
      auto* data = static_cast<Entry*>(AllocZeroedArray(capacity, sizeof(Entry)));
      for (int i = 0; i < m_count; ++i) data[i] = m_data[i];
      free(m_data);
      m_data = data;
      m_capacity = static_cast<int>(capacity);
    }
    for (int i = m_count; i < n; ++i) new (&m_data[i]) Entry();
    m_count = n;
  }
  void RemoveAll() { SetSize(0, -1, 1); }

  // The first position whose entry does not order before an entry with this key.
  int LowerBound(const Entry& entry) const {
    int lo = 0, hi = m_count;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (m_compare(m_data[mid], entry))
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  // The position of the first entry with the key, or -1.
  int IndexOf(int32_t key) const {
    Entry probe;
    probe.*Key = key;
    int at = LowerBound(probe);
    return at < m_count && m_data[at].*Key == key ? at : -1;
  }
  // Inserts before any entry with an equal key; returns the position.
  int InsertSorted(const Entry& entry) {
    int at = LowerBound(entry);
    InsertAt(at, entry, 1);
    return at;
  }
  // `count` copies of the entry at the index; an index past the end leaves fresh entries between.
  void InsertAt(int index, const Entry& entry, int count = 1) {
    if (count <= 0 || index < 0) return;
    Entry copy = entry;  // the entry may live in this array
    if (index < m_count) {
      int old = m_count;
      SetSize(m_count + count);
      for (int i = old - 1; i >= index; --i) m_data[i + count] = m_data[i];
    } else {
      SetSize(index + count);
    }
    for (int i = index; i < index + count; ++i) m_data[i] = copy;
  }
  void Append(const Entry& entry) { InsertAt(m_count, entry, 1); }

  int Save(CStream& stream) override {
    stream.WriteDword(static_cast<uint32_t>(m_count)).WriteDword(static_cast<uint32_t>(m_growStep));
    for (int i = 0; i < m_count; ++i) m_data[i].Save(stream);
    return stream.IsOpen() && stream.GetError() == eStreamOk;
  }
  // Empties the array, takes the stored grow step and appends the entries as stored. A count or
  // grow step out of range is error 2; on any failure the array keeps what it held.
  int Load(CStream& stream) override {
    int32_t count = 0, step = 0;
    stream.ReadDword(count).ReadDword(step);
    if (!Good(stream)) return 0;
    if (count < 0 || step < -1 || step > kMaxSortedArrayGrowStep) {
      stream.SetError(eStreamMisuse);
      return 0;
    }
    CSortedArray loaded(m_compare);  // grows by the automatic step while it fills
    for (int32_t i = 0; i < count; ++i) {
      Entry entry;
      entry.Load(stream);
      if (!Good(stream)) return 0;
      loaded.Append(entry);
    }
    loaded.m_growStep = step == -1 ? m_growStep : step;
    Swap(loaded);
    return 1;
  }

 private:
  static bool Good(const CStream& stream) { return stream.IsOpen() && stream.GetError() == eStreamOk; }
  void Swap(CSortedArray& other) {
    std::swap(m_data, other.m_data);
    std::swap(m_count, other.m_count);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_growStep, other.m_growStep);
  }

  Entry* m_data = nullptr;
  int32_t m_count = 0;
  int32_t m_capacity = 0;
  int32_t m_growStep = 0;
  Compare m_compare;
};
